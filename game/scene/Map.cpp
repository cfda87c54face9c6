/*
 * Turns a place id into background nodes and reports the outcome through its own load events. Init
 * creates a ResourceLoader and binds two handlers: one copies the template into the world, finds
 * the layers by node path and sets their depths, the other reports failure. mapId has to be set
 * before Init, and the node handles are ready when LOAD_COMPLETE fires.
 */
#include "game/scene/Map.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/render/SpriteRenderer.h"
#include "game/core/Constants.h"
#include "game/core/GameEvent.h"
#include "game/resources/ResourceLoader.h"

namespace Game::Scene {

using Core::EventObjectHandler;
using Core::LoadEvent;

Map::Map() : Core::EventObject("Map") {}

// A running load keeps its loader alive by itself; dropping the handlers here keeps it from
// calling into a destroyed map.
Map::~Map() {
    DropLoader();
}

void Map::Init() {
    const std::string id = std::to_string(mapId);
    loader = Resources::ResourceLoader::Create("prefabs/map/map" + id, "Map" + id + ".prefab", false);
    loader->Bind(LoadEvent::LOAD_COMPLETE, EventObjectHandler::Make(this, &Map::OnResourceLoadComplete));
    loader->Bind(LoadEvent::LOAD_ERROR, EventObjectHandler::Make(this, &Map::OnResourceLoadError));
    loader->Load();
}

// Moves the pointer out first, so the member is already empty while the loader shuts down and a
// nested call returns at once.
void Map::DropLoader() {
    if (!loader) return;
    auto l = std::move(loader);
    l->Destroy();
}

void Map::OnResourceLoadError(Core::BaseEvent&) {
    Engine::Log::Error("Map: the template of place " + std::to_string(mapId) + " could not be loaded");
    DropLoader();
    Fire(Core::BaseEvent(LoadEvent::LOAD_ERROR));
}

void Map::OnResourceLoadComplete(Core::BaseEvent&) {
    auto tmpl = loader ? loader->GetTemplate() : nullptr;
    Engine::World* world = Engine::World::Current();
    if (!tmpl || !world) {
        Core::BaseEvent err(LoadEvent::LOAD_ERROR);
        OnResourceLoadError(err);
        return;
    }
    Engine::Node* root = tmpl->Instantiate(*world, nullptr);
    root->SetName("Map");
    root->SetLocalPosition({0, 0, 0});
    map = root;
    Engine::Node* scene = root->Find("SceneLayer");
    sceneLayer = scene;
    if (scene) {
        sceneLayerItem = scene->Find("Item");
        if (Engine::Node* border = scene->Find("Border")) sceneLayerBorder = border->Position().x;
        // Parents are placed before their children, because moving a node in world space carries
        // its children along: layer, then Texture, then Front.
        scene->SetPosition({0, 0, Const::ZAxisConst::SCENE_LAYER_Z});
        if (Engine::Node* tex = scene->Find("Texture"))
            tex->SetPosition({0, 0, Const::ZAxisConst::SCENE_LAYER_TEXTURE_Z});
        Engine::Node* front = scene->Find("Texture/Front");
        sceneLyaerFront = front;
        if (front) front->SetPosition({0, 0, 0});
    }
    if (!sceneLayer || !sceneLayerItem) {
        // Without the layer that holds the items nothing of the place can be put anywhere.
        Engine::Log::Error("Map: place " + std::to_string(mapId) + " has no SceneLayer/Item");
        // The copied root is already stored in map, so ClearMap can still take it down after this
        // failure.
        Core::BaseEvent err(LoadEvent::LOAD_ERROR);
        OnResourceLoadError(err);
        return;
    }
    Engine::Node* dist = root->Find("DistLayer");
    distLayer = dist;
    distLayerSprites.clear();
    if (dist) {
        distLayerItem = dist->Find("Item");
        if (Engine::Node* border = dist->Find("Border")) distLayerWidth = border->Position().x;
        if (Engine::Node* tex = dist->Find("Texture")) {
            std::vector<Engine::SpriteRenderer*> renderers;
            tex->GetComponentsInChildren(renderers, true);
            for (auto* r : renderers) distLayerSprites.emplace_back(r);
        }
        dist->SetPosition({0, 0, Const::ZAxisConst::DIST_LAYER_Z});
    }
    DropLoader();
    Fire(Core::BaseEvent(LoadEvent::LOAD_COMPLETE));
}

void Map::SetSkyColor(float val) {
    if (distLayerSprites.empty()) return;
    // Clamps to 0..255 and rounds to nearest. For red, val 0.5 gives 192.5, stored as 193; val 1.2
    // gives 280, stored as 255.
    auto channel = [](float v) {
        float c = v < 0 ? 0 : (v > 255 ? 255 : v);
        return static_cast<uint8_t>(c + 0.5f);
    };
    Engine::Color32 c{channel(125 * val + 130), channel(120 * val + 115), channel(82 * val + 150), 255};
    for (auto& s : distLayerSprites)
        if (s) s->SetColor(c);
}

// Drops the loader first, so a load still under way cannot put a new copy in place afterwards.
void Map::ClearMap() {
    DropLoader();
    if (map) {
        if (Engine::World* world = Engine::World::Current()) world->DestroyImmediate(map.Get());
    }
    map.Reset();
    sceneLayer.Reset();
    sceneLayerItem.Reset();
    sceneLyaerFront.Reset();
    distLayer.Reset();
    distLayerItem.Reset();
    distLayerSprites.clear();
}

}  // namespace Game::Scene
