/*
 * Registers the place's depth roots; Init has to run before children are attached, because each
 * child copies its parent's base pointer on attachment.
 */
#include "game/scene/DepthManager.h"

namespace Game::Scene {

void DepthManager::Init(DepthSystem* scene, DepthSystem* dist, DepthSystem* storageBox) {
    sceneLayer = scene;
    distLayer = dist;
    storageBoxLayer = storageBox;
    for (DepthSystem* root : {sceneLayer, distLayer, storageBoxLayer})
        if (root) root->baseNode = root;
}

void DepthManager::Clear() {
    sceneLayer = nullptr;
    distLayer = nullptr;
}

}  // namespace Game::Scene
