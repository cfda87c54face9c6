/*
 * Wires the back button to a press zoom, a sound and the change to the map, and refuses touches
 * while the mask is active. OnLoaded fills the node handles that the other methods use; until it
 * has run they are empty, and SetMaskActive changes nothing.
 */
#include "game/screens/GameView.h"

#include "game/core/AudioConst.h"
#include "game/resources/AudioManager.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIEventSystem.h"

namespace Game::Screens {

using Engine::PointerEventKind;

GameView::GameView(SceneController* clr) : BaseView("prefabs/ui/scene/gameview", "GameView"), clr(clr) {}

void GameView::OnLoaded() {
    btnBack = GetChild("BtnBack");
    if (Engine::Node* btn = btnBack.Get()) {
        auto* zoom = btn->GetComponent<Components::ButtonObject>();
        if (!zoom) zoom = btn->AddComponent<Components::ButtonObject>();
        zoom->InitParams(MAX_SCALE, MAX_SCALE, MIN_SCALE, MIN_SCALE);
        btnBackObj = zoom;
        UIEventSystem* events = UIEventSystem::Get(btn);
        // The handlers capture this as a bare pointer. Guard tests the view's token before each
        // call, so an event that arrives after the view is gone is dropped.
        events->AddEventListener(PointerEventKind::Down, Guard([this] { OnBtnBackDown(); }));
        events->AddEventListener(PointerEventKind::Exit, Guard([this] { OnBtnBackExit(); }));
        events->AddEventListener(PointerEventKind::Up, Guard([this] { OnBtnBackUp(); }));
        events->AddEventListener(PointerEventKind::Click, Guard([this] { OnBtnBackClick(); }));
    }
    mask = GetChild("Mask");
    // A place that finished building before this screen loaded has already asked for the mask to go.
    if (clr && clr->PlaceReady()) SetMaskActive(false);
}

void GameView::OnBtnBackDown() {
    if (auto* zoom = btnBackObj.Get()) zoom->ZoomIn();
    Resources::AudioManager::Instance().PlaySound(Const::AudioConst::BTN_START);
}

void GameView::OnBtnBackExit() {
    auto* zoom = btnBackObj.Get();
    // Leaving the button and releasing it both end here, so one press can ask twice; the zoom back
    // starts only while the timer is above zero.
    if (zoom && zoom->timer > 0) zoom->ZoomOut();
}

void GameView::OnBtnBackUp() {
    OnBtnBackExit();
}

void GameView::OnBtnBackClick() {
    if (clr) clr->ChangeScene(SceneType::MAP_VIEW);
}

bool GameView::AcceptsTouches() const {
    const Engine::Node* m = mask.Get();
    // A template without a mask node counts as unmasked.
    return IsOpen() && !(m && m->ActiveSelf());
}

void GameView::SetMaskActive(bool show) {
    if (Engine::Node* m = mask.Get()) m->SetActive(show);
}

}  // namespace Game::Screens
