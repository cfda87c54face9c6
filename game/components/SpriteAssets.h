// A holder of a sprite list, read by items that switch among art variants (tyres, displays, garment
// pictures, photos) and by the asset bundle manager for the tops icons.
//
// Template fields: "sprites": ["name", ...]  sprites from the template's bundle or its dependencies,
// in order (a missing one is reported and left out).
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "game/components/AtlasData.h"

namespace Game::Components {

class SpriteAssets : public Engine::Component {
public:
    SpriteAssets() : data(std::make_shared<AtlasData>()) {}

    std::shared_ptr<AtlasData> data;  ///< never null

    std::unique_ptr<Engine::Component> Clone() const override {
        auto c = std::make_unique<SpriteAssets>();
        c->data = data;  // the list is stored data, shared by every copy
        return c;
    }
};

}  // namespace Game::Components
