// The base of the game's controllers: an event object with one hook that binds its global handlers.
#pragma once

#include "game/core/EventObject.h"

namespace Game::Screens {

class BaseController : public Core::EventObject {
public:
    BaseController() = default;
    ~BaseController() override = default;

    /// Binds the controller's handlers of the global events; empty here. A C++ constructor cannot
    /// reach a subclass's override, so each subclass calls it first thing in its own constructor.
    virtual void BindGlobalEvents() {}
};

}  // namespace Game::Screens
