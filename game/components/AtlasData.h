// A stored list of sprites (flip-book frames, art variants), shared by the components that read it.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace Game::Components {

struct AtlasData {
    /// The sprites in their authored order; created empty.
    std::vector<std::shared_ptr<Engine::Sprite>> sprites;

    /// The first sprite of that exact name, or nullptr.
    std::shared_ptr<Engine::Sprite> Find(std::string_view name) const {
        for (const auto& s : sprites)
            if (s && s->Name() == name) return s;
        return nullptr;
    }
};

}  // namespace Game::Components
