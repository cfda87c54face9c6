// The screens the controller makes by default for the promotion button and the gate buttons.
#include "game/screens/PromoView.h"
#include "game/screens/SceneController.h"
#include "game/screens/ValidationView.h"

namespace Game::Screens {

SceneController::ViewFactory SceneController::promoViewFactory = [](SceneController& clr) {
    return std::unique_ptr<BaseView>(std::make_unique<PromoView>(&clr));
};

SceneController::ViewFactory SceneController::validationViewFactory = [](SceneController& clr) {
    return std::unique_ptr<BaseView>(std::make_unique<ValidationView>(&clr));
};

std::function<void(BaseView&, int)> SceneController::setValidationType = [](BaseView& view, int type) {
    if (auto* gate = dynamic_cast<ValidationView*>(&view)) gate->validationType = type;
};

}  // namespace Game::Screens
