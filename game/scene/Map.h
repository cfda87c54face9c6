// The background of one place: loads the place's template "prefabs/map/map<id>", copies it into a
// root node "Map", lays its two item layers at their depths and keeps the nodes the scene builds on.
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "game/core/EventObject.h"

namespace Engine {
class Node;
class SpriteRenderer;
}  // namespace Engine

namespace Game::Resources {
class ResourceLoader;
}

namespace Game::Scene {

class Map : public Core::EventObject {
public:
    Map();
    ~Map() override;

    int mapId = 0;                                 ///< the place's id, 1 to 6
    Engine::Handle<Engine::Node> map;              ///< root of the copied template, "Map"
    Engine::Handle<Engine::Node> sceneLayer;       ///< "SceneLayer"
    Engine::Handle<Engine::Node> sceneLayerItem;   ///< "SceneLayer/Item": parent of scene-layer items
    Engine::Handle<Engine::Node> sceneLyaerFront;  ///< "SceneLayer/Texture/Front", may be absent
    float sceneLayerBorder = 0;                    ///< world x of "SceneLayer/Border": the place's right end
    Engine::Handle<Engine::Node> distLayer;        ///< "DistLayer"
    Engine::Handle<Engine::Node> distLayerItem;    ///< "DistLayer/Item": parent of distant-layer items
    std::vector<Engine::Handle<Engine::SpriteRenderer>> distLayerSprites;  ///< the sky's sprites
    float distLayerWidth = 0;  ///< world x of "DistLayer/Border": the distant layer's width

    /// Starts loading the template; "load.load_complete" on this object when the layers are ready.
    /// A template that cannot be loaded is logged and fires "load.load_error".
    void Init() override;
    /// Tints the sky: 0 night (130, 115, 150) to 1 day (255, 235, 232).
    void SetSkyColor(float val);
    /// Destroys the copied template, if any.
    void ClearMap();

private:
    void OnResourceLoadComplete(Core::BaseEvent& evt);
    void OnResourceLoadError(Core::BaseEvent& evt);
    void DropLoader();
    std::shared_ptr<Resources::ResourceLoader> loader;
};

}  // namespace Game::Scene
