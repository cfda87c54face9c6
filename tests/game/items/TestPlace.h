// A small stand-in for the play scene, for tests: reads a place template whose "SceneLayer/Item"
// children name items by catalogue id (children of an item node: "id,depth,attach"), makes their
// records and items from model templates in code-made sprites, attaches the children, sorts the
// depth tree. It follows the play scene's order of work so that item behaviour can be tested on a
// real tree before the scene exists.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/assets/Template.h"
#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsComponents.h"
#include "engine/physics/Rigidbody2D.h"
#include "engine/render/Renderer.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "game/behaviours/ItemScriptTypeTable.h"
#include "game/data/CatalogueSource.h"
#include "game/items/BaseItem.h"
#include "game/items/IItemScene.h"

namespace ItemsTest {

// A file that can't be opened gives an empty string with no error here; the failure shows later,
// as a parse exception in the callers.
inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

inline std::string DataPath(const std::string& name) {
    return std::string(ZORVO_TEST_DATA_DIR) + "/items/" + name;
}

/// Sprites made in code: one solid colour each, 100 pixels per unit, pivot at the centre.
class SpriteContext : public Engine::TemplateContext {
public:
    std::map<std::string, std::shared_ptr<Engine::Sprite>> sprites;
    mutable std::vector<std::string> warnings;
    void Add(const std::string& name, int w, int h, Engine::Color32 c) {
        // Four bytes a pixel in RGBA order: table, 200 by 120, needs 96000 bytes and gets its
        // pivot at pixel (100, 60). The buffer is moved into the texture, so px must not be used
        // after that.
        std::vector<uint8_t> px(size_t(w) * size_t(h) * 4);
        for (size_t i = 0; i < px.size(); i += 4) {
            px[i] = c.r;
            px[i + 1] = c.g;
            px[i + 2] = c.b;
            px[i + 3] = c.a;
        }
        auto tex = Engine::Texture::FromPixels(w, h, Engine::TextureFormat::RGBA8, std::move(px), name, true);
        sprites[name] = std::make_shared<Engine::Sprite>(name, tex, Engine::Rect{0, 0, float(w), float(h)},
                                                         Engine::Vec2{w / 2.0f, h / 2.0f});
    }
    std::shared_ptr<Engine::Sprite> FindSprite(std::string_view name) const override {
        auto it = sprites.find(std::string(name));
        return it == sprites.end() ? nullptr : it->second;
    }
    void Warn(const std::string& message) const override { warnings.push_back(message); }
};

// Order of use: the constructor loads catalogue and models and makes this the current scene, Build
// then makes the place's nodes and the root of the depth tree, and after that CreateItem can add
// single items. The nodes live in the world, not in this object.
class TestPlace : public Game::Items::IItemScene {
public:
    using BaseItem = Game::Items::BaseItem;
    using DepthType = Game::Items::DepthType;

    Engine::World& world;
    int mapId = 1;
    // Records take their index from here, also those a test makes itself, so that GetItem finds
    // one item by it. Parent records name their children by this number.
    int nextIndex = 10000000;
    // Grows with each LoadCatalogue call. Find returns the first match, so for an id loaded twice
    // the earlier entry wins.
    std::vector<std::shared_ptr<Game::Data::ItemData>> catalogue;
    std::map<std::string, std::shared_ptr<Engine::TemplateAsset>> models;
    SpriteContext context;
    Engine::Node* map = nullptr;
    Engine::Node* sceneLayer = nullptr;
    Engine::Node* sceneLayerItem = nullptr;
    std::unique_ptr<Game::Items::DepthSystem> sceneRoot;
    // Build makes an item for each entry here, not just for those it adds, so it has to run once
    // and before any CreateItem.
    std::vector<std::shared_ptr<Game::Data::ItemArchiveData>> records;
    // Plain pointers in order of creation. No method here takes an entry out, so the lookups below
    // need the items' nodes to be still alive.
    std::vector<BaseItem*> items;

    explicit TestPlace(Engine::World& w) : world(w) {
        Engine::RegisterPhysicsComponents();
        Engine::RegisterRenderComponents();
        context.Add("floor", 1600, 100, {120, 200, 120, 255});
        context.Add("table", 200, 120, {150, 90, 40, 255});
        context.Add("table_front", 200, 20, {190, 120, 60, 255});
        context.Add("table_back", 220, 140, {90, 50, 20, 255});
        context.Add("plate", 120, 20, {240, 240, 250, 255});
        context.Add("cup", 50, 60, {220, 40, 40, 255});
        context.Add("ball", 80, 80, {40, 90, 230, 255});
        context.Add("sparkle", 20, 20, {255, 240, 0, 255});
        context.Add("ghost", 100, 100, {200, 200, 200, 255});
        context.Add("boxless", 60, 100, {160, 60, 200, 255});
        context.Add("hook", 40, 300, {80, 80, 80, 255});
        LoadCatalogue(ReadFile(DataPath("catalogue.json")));
        auto doc = nlohmann::json::parse(ReadFile(DataPath("models.json")));
        for (auto& [name, root] : doc.items()) {
            nlohmann::json stored = {{"format", 1}, {"root", root}};
            std::string error;
            auto t = Engine::TemplateAsset::FromJson(name, stored.dump(), {}, &error);
            EXPECT_TRUE(t) << name << ": " << error;
            if (t) models[name] = t;
        }
        Game::Items::IItemScene::SetCurrent(this);
    }
    ~TestPlace() override {
        // If a second place was made before this one goes, the second stays current.
        if (Game::Items::IItemScene::Current() == this) Game::Items::IItemScene::SetCurrent(nullptr);
    }

    void LoadCatalogue(const std::string& text) {
        Game::Data::Catalogue c;
        Game::Data::CatalogueSource::Add(c, nlohmann::json::parse(text), "items catalogue");
        for (auto& d : c.items) catalogue.push_back(std::make_shared<Game::Data::ItemData>(d));
    }

    std::shared_ptr<Game::Data::ItemData> Find(int id) const {
        for (const auto& d : catalogue)
            if (d->id == id) return d;
        return nullptr;
    }

    /// A node made from a model template, as the item's root.
    Engine::Node* MakeModelNode(const std::string& model) {
        auto it = models.find(model);
        // An unknown model gives null, which InitItem reports. A known one is made without a
        // parent; SetItemParent hangs it into the place.
        if (it == models.end()) return nullptr;
        return it->second->Instantiate(world, nullptr, context);
    }

    // ---- building from a place template ----
    /// Builds the place: records from the template's item nodes (indices in the scene's order), items
    /// from the records, attachments, pose, depth.
    void Build(const std::string& placeJson) {
        nlohmann::json stored = {{"format", 1}, {"root", nlohmann::json::parse(placeJson)}};
        std::string error;
        auto t = Engine::TemplateAsset::FromJson("place", stored.dump(), {}, &error);
        ASSERT_TRUE(t) << error;
        map = t->Instantiate(world, nullptr, context);
        sceneLayer = map->Find("SceneLayer");
        sceneLayerItem = map->Find("SceneLayer/Item");
        ASSERT_TRUE(sceneLayer && sceneLayerItem);
        sceneLayer->SetPosition({0, 0, 0});
        if (Engine::Node* tex = map->Find("SceneLayer/Texture")) tex->SetPosition({0, 0.5f, 5});
        // Needed before the first InitItem, because SetItemParent enters an item into the depth
        // tree only if this root exists.
        sceneRoot = std::make_unique<Game::Items::DepthSystem>(sceneLayer);
        std::vector<Engine::Node*> nodes = sceneLayerItem->Children();
        // Goes from the last child to the first and numbers each subtree before the next child. On
        // a fresh place with children A, B and C, where C has one child, C gets 10000000, its
        // child 10000001, B 10000002 and A 10000003.
        for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
            Engine::Node* child = *it;
            int id = std::atoi(child->Name().c_str());
            auto data = Find(id);
            // atoi stops at the first character that is no digit, so the number is turned back
            // into text and compared: 21201x would find item 21201 but is refused here.
            if (data && std::to_string(id) == child->Name()) {
                Engine::Vec3 p = child->Position();
                auto rec = BaseItem::CreateBasicData(data, 0, p.x, p.y, true);
                rec->index = nextIndex++;
                rec->mapId = mapId;
                records.push_back(rec);
                ReadChildren(*rec, child);
            } else {
                Engine::Log::Error("ID为" + child->Name() + "的物件不存在");
            }
        }
        // Names and positions are in the records by now. The template's nodes go at once, so that
        // the parent holds just the real items made next.
        for (Engine::Node* n : nodes) world.DestroyImmediate(n);
        // Every item is made before the attaching starts, because children are looked up by index
        // among the items already made.
        for (const auto& rec : records) InitItem(rec);
        for (BaseItem* item : std::vector<BaseItem*>(items)) {
            AttachChildNode(item, item->archiveData->frontNodes, DepthType::Front);
            AttachChildNode(item, item->archiveData->aheadNodes, DepthType::Ahead);
            AttachChildNode(item, item->archiveData->behindNodes, DepthType::Behind);
            AttachChildNode(item, item->archiveData->backNodes, DepthType::Back);
        }
        // Poses are reset once the attachments are done, and the depth sort comes last, over the
        // finished tree.
        for (BaseItem* item : items) item->ResetState();
        sceneRoot->SortSelf(true);
    }

    void ReadChildren(Game::Data::ItemArchiveData& parent, Engine::Node* node) {
        for (Engine::Node* child : node->Children()) {
            std::vector<std::string> f;
            std::stringstream ss(child->Name());
            for (std::string part; std::getline(ss, part, ',');) f.push_back(part);
            // Exactly three parts are needed: "21204,front,1" finds item 21204, for the front list
            // with attach value 1. A trailing comma adds no part, so "21204,front," has two and is
            // refused.
            auto data = f.size() == 3 ? Find(std::atoi(f[0].c_str())) : nullptr;
            if (!data) {
                Engine::Log::Error("ID为" + child->Name() + "的物件不存在");
                // This drops the node's whole subtree too, as the recursion below is not reached.
                continue;
            }
            Engine::Vec3 p = child->Position();
            auto rec = BaseItem::CreateBasicData(data, 0, p.x, p.y, true);
            rec->mapId = mapId;
            rec->index = nextIndex++;
            records.push_back(rec);
            Game::Data::NodeList* list = f[1] == "front"    ? &parent.frontNodes
                                         : f[1] == "ahead"  ? &parent.aheadNodes
                                         : f[1] == "behind" ? &parent.behindNodes
                                         : f[1] == "back"   ? &parent.backNodes
                                                            : nullptr;
            // With an unknown depth word the record stays but no parent lists it, so Build makes
            // it a free item.
            if (list) {
                if (!*list) list->emplace();
                (*list)->push_back({rec->index, std::atoi(f[2].c_str())});
            }
            // The record sits behind its shared pointer, so this reference stays good while the
            // records vector grows during the recursion.
            ReadChildren(*rec, child);
        }
    }

    BaseItem* InitItem(const std::shared_ptr<Game::Data::ItemArchiveData>& rec) {
        Engine::Node* node = MakeModelNode(rec->itemData->model);
        if (!node) {
            // The record stays in the list without an item. If a parent names it, AttachChildNode
            // warns and goes on; CreateItem hands the null to its caller.
            Engine::Log::Error("不存在该模型 " + std::to_string(rec->itemData->id) + " " +
                               rec->itemData->model);
            return nullptr;
        }
        node->SetName(std::to_string(rec->index) + "." + std::to_string(rec->itemData->id) + "." +
                      rec->itemData->model);
        if (rec->itemData->canDrag && !node->GetComponent<Engine::Rigidbody2D>())
            node->AddComponent<Engine::Rigidbody2D>();
        BaseItem* item =
            Game::Behaviours::ItemScriptTypeTable::AttachBehaviour(node, rec->itemData->scriptType);
        item->Init(rec);
        // The parent is set without keeping the world pose, so scale and position are written
        // after it, from the record.
        SetItemParent(item);
        const float s = rec->itemData->scale;
        item->SetLocalScale(s, s, 1);
        item->SetPosition(rec->x, rec->y);
        items.push_back(item);
        return item;
    }

    // keepWorld is false for a new item, whose position the caller sets next, and true for one
    // that changes layer and has to stay where it is.
    void SetItemParent(BaseItem* item, bool keepWorld = false) {
        item->GetNode()->SetParent(sceneLayerItem, keepWorld);
        if (sceneRoot && item->depthSystem)
            sceneRoot->AddChildNode(item->depthSystem.get(), DepthType::Behind, false);
    }

    void AttachChildNode(BaseItem* item, const Game::Data::NodeList& nodes, DepthType type) {
        if (!nodes) return;
        for (const auto& n : *nodes) {
            BaseItem* child = GetItem(n.index);
            if (!child) {
                Engine::Log::Warning(std::to_string(item->ItemId()) + "物件的子节点丢失：" +
                                     std::to_string(n.index));
                continue;
            }
            if (child->archiveData->layer == item->archiveData->layer)
                item->AttachItem(child, type, Game::Items::AttachType(n.attachType), true);
        }
    }

    BaseItem* ItemById(int id) const {
        // The first in order of creation. Build starts at the template's end, so of two top-level
        // nodes with the same id this finds the later one.
        for (BaseItem* i : items)
            if (i->ItemId() == id) return i;
        return nullptr;
    }

    // ---- the scene's side for items ----
    void AttachItemToLayer(BaseItem* item, int layer) override {
        item->SetLayer(layer, mapId);
        SetItemParent(item, true);
    }
    BaseItem* CreateItem(int id, Engine::Vec2 pos, int layer) override {
        auto data = Find(id);
        if (!data) return nullptr;
        auto rec = BaseItem::CreateBasicData(data, layer, pos.x, pos.y, false);
        rec->index = nextIndex++;
        rec->mapId = mapId;
        records.push_back(rec);
        return InitItem(rec);
    }
    BaseItem* GetItem(int index) override {
        for (BaseItem* i : items)
            if (i->Index() == index) return i;
        return nullptr;
    }
    BaseItem* GetItemByScriptType(int type) override {
        for (BaseItem* i : items)
            if (i->ScriptType() == type) return i;
        return nullptr;
    }
    int GetMapId() const override { return mapId; }
};

}  // namespace ItemsTest
