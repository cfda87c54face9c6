// A component that carries a list of sprites (the art variants an item switches among, the frames of
// a flip-book). Components implement it beside Engine::Component so that code which only needs the
// list (the asset-bundle manager's icons) finds it without knowing the component's own type:
//
//   for (Component* c : node->Components())
//       if (auto* list = dynamic_cast<const SpriteListSource*>(c)) ...
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/render/Sprite.h"

namespace Engine {

class SpriteListSource {
public:
    virtual ~SpriteListSource() = default;
    /// The sprites in their authored order.
    virtual const std::vector<std::shared_ptr<Sprite>>& SpriteList() const = 0;

    /// The first sprite of the list with exactly that name, or nullptr.
    std::shared_ptr<Sprite> FindInList(std::string_view name) const {
        for (const auto& s : SpriteList())
            if (s && s->Name() == name) return s;
        return nullptr;
    }
};

}  // namespace Engine
