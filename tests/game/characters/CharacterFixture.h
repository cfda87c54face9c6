// A test world with the characters' test content: the catalogue entries of tests/content/catalogue/
// characters.json, the character rig, the character library and the furniture models read from their
// template sources, sprites made in code with the sizes and pivots of the test art, and a stand-in
// place (the items tests' TestPlace) that holds the items.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>

#include "engine/assets/TemplateSource.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "game/characters/CharacterItem.h"
#include "game/items/TestPlace.h"
#include "game/resources/AssetBundleManager.h"

namespace CharactersTest {

inline std::string ContentPath(const std::string& rel) {
    return std::string(ZORVO_TEST_DATA_DIR) + "/../content/" + rel;
}

/// Adds every picture of an art family with the size and pivot its SVG declares.
inline void AddArtFamily(ItemsTest::SpriteContext& context, const std::string& family) {
    namespace fs = std::filesystem;
    const std::regex size(R"re(width="(\d+)" height="(\d+)")re");
    const std::regex pivot(R"re(data-pivot="([0-9.]+) ([0-9.]+)")re");
    for (const auto& e : fs::directory_iterator(ContentPath("art/" + family))) {
        if (e.path().extension() != ".svg") continue;
        const std::string text = ItemsTest::ReadFile(e.path().string());
        std::smatch m, p;
        if (!std::regex_search(text, m, size)) continue;
        const int w = std::stoi(m[1]), h = std::stoi(m[2]);
        const std::string name = e.path().stem().string();
        context.Add(name, w, h, {255, 255, 255, 255});
        float px = 0.5f, py = 0.5f;
        if (std::regex_search(text, p, pivot)) {
            px = std::stof(p[1]);
            py = std::stof(p[2]);
        }
        auto& s = context.sprites[name];
        s = std::make_shared<Engine::Sprite>(name, s->GetTexture(), Engine::Rect{0, 0, float(w), float(h)},
                                             Engine::Vec2{px * w, py * h});
    }
}

/// A template from its authoring source under tests/content/templates.
inline std::shared_ptr<Engine::TemplateAsset> LoadTemplate(const std::string& rel,
                                                           const std::vector<std::string>& spriteNames) {
    auto authoring = nlohmann::ordered_json::parse(ItemsTest::ReadFile(ContentPath("templates/" + rel)));
    Engine::TemplateSource::Document doc;
    std::vector<std::string> errors;
    const std::string stem = std::filesystem::path(rel).stem().string();
    EXPECT_TRUE(Engine::TemplateSource::Expand(authoring, stem, spriteNames, doc, errors)) << rel;
    std::string error;
    auto t = Engine::TemplateAsset::FromJson(stem, doc.stored.dump(), {}, &error);
    EXPECT_TRUE(t) << rel << ": " << error;
    return t;
}

struct CharacterFixture : ::testing::Test {
    using CharacterItem = Game::Characters::CharacterItem;
    using BaseItem = Game::Items::BaseItem;
    using AttachType = Game::Items::AttachType;
    using DepthType = Game::Items::DepthType;

    Engine::World world;
    std::unique_ptr<ItemsTest::TestPlace> place;

    static constexpr const char* EMPTY_PLACE =
        R"({"name": "Map", "children": [{"name": "SceneLayer", "children": [
            {"name": "Floor", "layer": 8, "components": [{"type": "BoxCollider", "size": [40, 1], "offset": [0, -0.5]}]},
            {"name": "Item"}]}]})";

    void SetUp() override {
        Engine::Time::deltaTime = 1.0f / 60;
        place = std::make_unique<ItemsTest::TestPlace>(world);
        AddArtFamily(place->context, "testcharacter");
        std::vector<std::string> icons;
        auto& bundles = Game::Resources::AssetBundleManager::Instance();
        bundles.topsIcons.clear();
        for (int id : {1, 7}) {
            const std::string name = "tops_icon_" + std::to_string(id);
            place->context.Add(name, 64, 64, {200, 80, 80, 255});
            icons.push_back(name);
            bundles.topsIcons.push_back(place->context.sprites[name]);
        }
        place->LoadCatalogue(ItemsTest::ReadFile(ContentPath("catalogue/characters.json")));
        for (const char* m : {"character", "charschair", "charsbench", "charsbedl", "charsbedr", "charsbed",
                              "charsmug", "charshat", "charsglasses", "charsapple"})
            if (auto t = LoadTemplate(std::string("prefabs/model/") + m + ".json", icons))
                place->models[m] = t;
        if (auto lib = LoadTemplate("prefabs/model/charactermodel.json", icons)) {
            Engine::Node* library = lib->Instantiate(world, nullptr, place->context);
            library->SetActive(false);
            bundles.characterResource = library;
        }
        place->Build(EMPTY_PLACE);
    }

    void TearDown() override {
        Game::Resources::AssetBundleManager::Instance().characterResource.Reset();
        Game::Resources::AssetBundleManager::Instance().topsIcons.clear();
        world.Clear();
        place.reset();
    }

    BaseItem* Make(int id, float x = 0, float y = 0) { return place->CreateItem(id, {x, y}, 0); }
    CharacterItem* MakeCharacter(int id, float x = 0, float y = 0) {
        return dynamic_cast<CharacterItem*>(Make(id, x, y));
    }

    /// One frame of the passes the items use: trigger contacts, updates, late steps, destroys.
    void Frame() {
        world.RunStage(Engine::FrameStage::Physics);
        world.RunStarts();
        world.RunUpdate();
        world.RunLateUpdate();
        world.ProcessDestroys();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }

    /// The sprite name the renderer of node's "Sprite" child shows, or "" for none.
    static std::string SpriteName(const Engine::Node* node) {
        auto* r = Game::Characters::CharacterComponent::SpriteOf(node);
        return r && r->GetSprite() ? r->GetSprite()->Name() : std::string();
    }
};

}  // namespace CharactersTest
