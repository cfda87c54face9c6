// Shared pieces of the behaviour tests: a small place with item models written in the test, a recorder
// of global events, and the one-shot sounds heard since the last look.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/core/EventObject.h"
#include "game/items/TestPlace.h"
#include "game/resources/AudioManager.h"
#include "game/items/TouchEventData.h"

namespace BehavioursTest {

/// Records the global events of the names it listens to, in order, while alive.
class EventRecorder {
public:
    struct Seen {
        std::string name;
        Game::Core::EventPayload payload;
    };
    std::vector<Seen> seen;

    explicit EventRecorder(std::vector<std::string> names) : names_(std::move(names)) {
        for (const auto& n : names_)
            Game::Core::GlobalEventSystem::Bind(
                n, Game::Core::EventObjectHandler::Make(this, &EventRecorder::On));
    }
    ~EventRecorder() {
        for (const auto& n : names_)
            Game::Core::GlobalEventSystem::UnBind(
                n, Game::Core::EventObjectHandler::Make(this, &EventRecorder::On));
    }
    void On(Game::Core::BaseEvent& e) { seen.push_back({e.EventName(), e.Parameters()}); }
    size_t Count(const std::string& name) const {
        size_t n = 0;
        for (const auto& s : seen) n += s.name == name;
        return n;
    }

private:
    std::vector<std::string> names_;
};

/// One-shot sounds started since the last call (the audio manager's start times), then forgotten.
inline std::vector<std::string> TakeSounds() {
    auto& audio = Game::Resources::AudioManager::Instance();
    std::vector<std::string> out;
    for (const auto& [name, t] : audio.playTimes) out.push_back(name);
    audio.playTimes.clear();
    return out;
}

inline bool Heard(const std::vector<std::string>& sounds, const std::string& name) {
    return std::find(sounds.begin(), sounds.end(), name) != sounds.end();
}

/// A place with an empty scene layer, the test catalogue plus the given entries, and models given as
/// JSON node trees by name.
struct BehaviourPlace : ::testing::Test {
    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;

    void Open(const std::string& catalogue, const std::vector<std::pair<std::string, std::string>>& models) {
        place = std::make_unique<ItemsTest::TestPlace>(world);
        place->LoadCatalogue(catalogue);
        for (const auto& [name, tree] : models) {
            nlohmann::json stored = {{"format", 1}, {"root", nlohmann::json::parse(tree)}};
            std::string error;
            place->models[name] = Engine::TemplateAsset::FromJson(name, stored.dump(), {}, &error);
            ASSERT_TRUE(place->models[name]) << name << ": " << error;
        }
        place->Build(
            R"({"name": "Map1", "children": [{"name": "SceneLayer", "children": [{"name": "Item"}]}]})");
        Engine::Time::deltaTime = 1.0f / 60.0f;
        TakeSounds();
    }
    void TearDown() override {
        world.Clear();
        place.reset();
    }
    /// The behaviour made for a fresh item of catalogue id, as T (nullptr when it is another class).
    template <class T>
    T* Make(int id, Engine::Vec2 at = {0, 0}) {
        return dynamic_cast<T*>(place->CreateItem(id, at, 0));
    }
    /// An item of id built from a saved record, as edit leaves it.
    template <class T>
    T* Restore(int id, const std::function<void(Game::Data::ItemArchiveData&)>& edit,
               Engine::Vec2 at = {0, 0}) {
        auto data = place->Find(id);
        if (!data) return nullptr;
        auto rec = Game::Items::BaseItem::CreateBasicData(data, 0, at.x, at.y, false);
        rec->index = place->nextIndex++;
        rec->mapId = place->mapId;
        edit(*rec);
        place->records.push_back(rec);
        return dynamic_cast<T*>(place->InitItem(rec));
    }
    /// An item of id built from a saved record whose "33" is state.
    template <class T>
    T* Restore(int id, int state, Engine::Vec2 at = {0, 0}) {
        return Restore<T>(
            id, [state](Game::Data::ItemArchiveData& r) { r.state = state; }, at);
    }
    /// Frames of 1/60 s for that many seconds: the update pass (frame animations), then the late pass
    /// (items).
    void Frames(float seconds) {
        Engine::Time::deltaTime = 1.0f / 60.0f;
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) {
            world.RunStarts();
            world.RunUpdate();
            world.RunLateUpdate();
        }
    }
    /// Runs only the late frame step of item for seconds of frames of 1/60 s.
    template <class T>
    static void Run(T* item, float seconds) {
        Engine::Time::deltaTime = 1.0f / 60.0f;
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) item->LateUpdate();
    }
    /// A quick tap: down and up with no time between.
    static void Tap(Game::Items::BaseItem* item, Engine::Vec2 at = {0, 0}) {
        Game::Scene::TouchEventData touch(0);
        touch.curPos = at;
        item->TouchDown(touch);
        item->TouchUp(touch);
    }
    /// The packed saved object of item.
    static nlohmann::ordered_json Pack(Game::Items::BaseItem* item) {
        nlohmann::ordered_json obj;
        item->PackData(obj);
        return obj;
    }
};

}  // namespace BehavioursTest
