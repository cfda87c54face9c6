// Sets the sorting order of every renderer under its node (sprite renderers and particle systems,
// inactive ones included) at start, then removes itself.
//
// Template fields: "order": int [0].
#pragma once

#include <memory>

#include "engine/core/Component.h"

namespace Game::Components {

class UIDepth : public Engine::Component {
public:
    int order = 0;  ///< the sorting order given

    void Start() override;
    std::unique_ptr<Engine::Component> Clone() const override;
};

}  // namespace Game::Components
