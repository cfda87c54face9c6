// Shared pieces of the container and door tests: whole frames (flip-books step before the items' late
// steps), effect pools whose instances carry one particle system, and a food stand-in that counts the
// heating calls it gets.
#pragma once

#include <string>

#include "engine/core/Time.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics2D.h"
#include "engine/render/ParticleSystem.h"
#include "game/behaviours/BehaviourTestSupport.h"
#include "game/components/MotionComponents.h"
#include "game/core/Constants.h"
#include "game/resources/GamePoolManager.h"

namespace ContainersTest {

using Game::Items::BaseItem;

/// Counts StartBurn and Burn; everything else is the plain item.
class CountedFood : public BaseItem {
public:
    int starts = 0;
    int burns = 0;
    float burned = 0;
    void StartBurn() override { ++starts; }
    void Burn(float t) override {
        ++burns;
        burned += t;
    }
};

struct ContainerPlace : BehavioursTest::BehaviourPlace {
    void OpenWith(const std::string& catalogue,
                  const std::vector<std::pair<std::string, std::string>>& models) {
        Game::Components::RegisterMotionComponents();
        world.CreateNode(Game::Resources::GamePoolManager::CANVAS_NAME);
        Open(catalogue, models);
    }
    void TearDown() override {
        Game::Resources::GamePoolManager::Instance().ClearPerfabPool();
        BehaviourPlace::TearDown();
    }
    /// Whole frames of 1/60 s for seconds: starts, updates (flip-books) with the tweens at their end,
    /// late steps (items).
    void Frames(float seconds) {
        Engine::Time::deltaTime = 1.0f / 60.0f;
        for (int i = 0; i < int(seconds * 60.0f + 0.5f); ++i) {
            Engine::Time::time += Engine::Time::deltaTime;
            world.RunStarts();
            world.RunUpdate();
            world.RunStage(Engine::FrameStage::UpdateEnd);
            world.RunLateUpdate();
        }
    }
    /// Late steps of one item in frames of 1/64 s, whose sums are exact: a slide of one second ends
    /// on its 64th frame.
    template <class T>
    static void Slide(T* item, float seconds) {
        Engine::Time::deltaTime = 1.0f / 64.0f;
        for (int i = 0; i < int(seconds * 64.0f + 0.5f); ++i) item->LateUpdate();
        Engine::Time::deltaTime = 1.0f / 60.0f;
    }
    void AddEffectPool(const std::string& name) {
        Engine::Node* prefab = world.CreateNode(name);
        prefab->AddComponent<Engine::ParticleSystem>();
        prefab->SetActive(false);
        Game::Resources::GamePoolManager::Instance().InitPrefabPool(
            std::string(Game::Const::PathConst::EFFECT) + name, prefab, 1);
    }
    size_t Shown(const std::string& name) {
        auto* pool = Game::Resources::GamePoolManager::Instance().spawnPool.Get();
        return pool ? pool->SpawnedCount(std::string(Game::Const::PathConst::EFFECT) + name) : 0;
    }
    /// A counted food of catalogue id, free in the scene layer.
    CountedFood* MakeFood(int id, Engine::Vec2 at) {
        auto data = place->Find(id);
        Engine::Node* node = data ? place->MakeModelNode(data->model) : nullptr;
        if (!node) return nullptr;
        auto rec = BaseItem::CreateBasicData(data, 0, at.x, at.y, false);
        rec->index = place->nextIndex++;
        rec->mapId = place->mapId;
        place->records.push_back(rec);
        auto* food = node->AddComponent<CountedFood>();
        food->Init(rec);
        place->SetItemParent(food);
        food->SetPosition(at.x, at.y);
        place->items.push_back(food);
        return food;
    }
    /// Whether a finger at the world point would find the item: its body is among the item hits there.
    static bool Touchable(BaseItem* item, Engine::Vec2 at) {
        for (const auto& h : Engine::Physics2D::OverlapPointAll(
                 at, Engine::Physics2D::LayerMask(Game::Const::LayerConst::ITEM)))
            if (h.collider.Get() == static_cast<Engine::Collider*>(item->coll.Get())) return true;
        return false;
    }
};

}  // namespace ContainersTest
