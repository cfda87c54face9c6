/*
 * Drives the title screen with two routines. AnimLoop calls AnimStep every frame to sway the logo
 * and background and to pulse the buttons; StartZoomRoutine takes over the start button once it is
 * pressed and ends by asking the controller for the map. They share the start button's scale, so
 * the press turns the pulse off before the zoom begins. Both hold the view as a bare pointer and
 * test its token after each wait.
 */
#include "game/screens/MainView.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/core/AudioConst.h"
#include "game/resources/AudioManager.h"
#include "game/screens/PromotionDownload.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIEventSystem.h"

namespace Game::Screens {

namespace {

// Clamping t matters because the timers overshoot: a last step at t = 1.04 still lands exactly on
// b.
float Lerp01(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

void SetLocalX(Engine::Node* node, float x) {
    if (!node) return;
    Engine::Vec3 p = node->LocalPosition();
    p.x = x;
    node->SetLocalPosition(p);
}

// Only x and y are scaled; z keeps its value.
void SetUniformScale(Engine::Node* node, float s) {
    if (!node) return;
    node->SetLocalScale({s, s, node->LocalScale().z});
}

// The sway and pulse loop, every frame until the screen or its copy is gone.
Engine::Co AnimLoop(MainView* view, std::weak_ptr<void> alive, Engine::Handle<Engine::Node> instance) {
    while (!alive.expired() && instance) {
        view->AnimStep(Engine::Time::deltaTime);
        co_await Engine::EndOfFrame{};
    }
}

// The pressed start button swells to its target, then shrinks to nothing and the map is asked for.
Engine::Co StartZoomRoutine(MainView* view, std::weak_ptr<void> alive, Engine::Handle<Engine::Node> instance,
                            Engine::Handle<Engine::Node> button) {
    // Starts from wherever the pulse left the button, so the swelling begins without a jump. With
    // no button the count starts at 1 and the map is still asked for.
    float scale = button ? button->LocalScale().x : 1;
    while (scale < MainView::BTN_START_TARGET_VAL) {
        if (alive.expired() || !instance) co_return;
        // The scale changes by 1 per second both ways, so shrinking from the target to nothing
        // takes as many seconds as the target's value.
        scale += Engine::Time::deltaTime;
        SetUniformScale(button.Get(), std::min(scale, MainView::BTN_START_TARGET_VAL));
        co_await Engine::EndOfFrame{};
    }
    // The loop's last wait goes straight to its condition and can leave without passing the check
    // inside, so the view is tested again here.
    if (alive.expired() || !instance) co_return;
    scale = MainView::BTN_START_TARGET_VAL;
    SetUniformScale(button.Get(), scale);
    while (scale > 0) {
        co_await Engine::EndOfFrame{};
        if (alive.expired() || !instance) co_return;
        scale -= Engine::Time::deltaTime;
        SetUniformScale(button.Get(), std::max(scale, 0.0f));
    }
    SetUniformScale(button.Get(), 0);
    // No wait lies between the last token check and this call, so the view still exists here.
    // Nothing of it is used afterwards.
    if (view->clr) view->clr->ChangeScene(SceneType::MAP_VIEW);
}

}  // namespace

MainView::MainView(SceneController* clr) : BaseView("prefabs/ui/scene/mainview", "MainView"), clr(clr) {}

void MainView::OnLoaded() {
    using Engine::PointerEventKind;
    mask = GetChild("Mask");
    logo = GetChild("Logo");
    bgIcon = GetChild("BGIcon");
    btnStart = GetChild("BtnStart");
    btnRecommend = GetChild("BtnRecommend");
    if (Engine::Node* b = btnRecommend.Get()) recomendImage = b->GetComponent<Engine::Image>();
    if (Engine::Node* b = btnStart.Get())
        UIEventSystem::Get(b)->AddEventListener(PointerEventKind::Down, Guard([this] { OnBtnStartDown(); }));
    if (Engine::Node* b = btnRecommend.Get())
        UIEventSystem::Get(b)->AddEventListener(PointerEventKind::Down,
                                                Guard([this] { OnBtnRecommendClick(); }));
    // Started after the children are looked up, since each step moves and scales them through
    // those handles. A child the template lacks is skipped by the helpers.
    Engine::StartRoutine(AnimLoop(this, AliveToken(), prefab));
    PromotionDownload::Start(PromotionDownload::TargetOf(*this));
    Resources::AudioManager::Instance().PlayMusic(Const::AudioConst::MAIN_VIEW);
}

// Three independent timers each run from 0 to 1, then restart and flip their direction flag.
void MainView::AnimStep(float dt) {
    // The logo sways one way over three seconds while the background goes the other way.
    logoAnimTimer += dt / 3;
    if (isLogoMoveLeft) {
        SetLocalX(logo.Get(), Lerp01(MIN_LOGO_X, MAX_LOGO_X, logoAnimTimer));
        SetLocalX(bgIcon.Get(), Lerp01(MAX_BG_ICON_X, MIN_BG_ICON_X, logoAnimTimer));
    } else {
        SetLocalX(logo.Get(), Lerp01(MAX_LOGO_X, MIN_LOGO_X, logoAnimTimer));
        SetLocalX(bgIcon.Get(), Lerp01(MIN_BG_ICON_X, MAX_BG_ICON_X, logoAnimTimer));
    }
    if (logoAnimTimer >= 1) {
        // The overshoot is dropped, not carried over. The clamped blend has already reached the
        // end, and the flipped direction starts from that same end, so nothing jumps.
        logoAnimTimer = 0;
        isLogoMoveLeft = !isLogoMoveLeft;
    }
    if (isBtnRecommendShow) {
        // At 1.5 per second each half of the pulse lasts about two thirds of a second.
        btnRecomendAnimTimer += 1.5f * dt;
        SetUniformScale(btnRecommend.Get(), isBtnRecommendAppear ? Lerp01(1, 1.1f, btnRecomendAnimTimer)
                                                                 : Lerp01(1.1f, 1, btnRecomendAnimTimer));
        if (btnRecomendAnimTimer >= 1) {
            btnRecomendAnimTimer = 0;
            isBtnRecommendAppear = !isBtnRecommendAppear;
        }
    }
    // Stops for good at the press: while this ran, it would overwrite the scale that the zoom
    // routine sets in the same frames.
    if (isStartAnimPlaying) {
        startAnimTimer += 1.5f * dt;
        SetUniformScale(btnStart.Get(), isStartAnimZoomOut
                                            ? Lerp01(BTN_START_MAX_VAL, BTN_START_MIN_VAL, startAnimTimer)
                                            : Lerp01(BTN_START_MIN_VAL, BTN_START_MAX_VAL, startAnimTimer));
        if (startAnimTimer >= 1) {
            startAnimTimer = 0;
            isStartAnimZoomOut = !isStartAnimZoomOut;
        }
    }
}

bool MainView::AcceptsTouches() const {
    const Engine::Node* m = mask.Get();
    // The zoom flag is tested besides the mask, so touches are refused during the zoom even when
    // the template has no mask.
    return IsOpen() && !startZoomRunning && !(m && m->ActiveSelf());
}

void MainView::OnBtnStartDown() {
    // The mask covers the button from the first press; a template without one still starts once.
    if (startZoomRunning) return;
    Resources::AudioManager::Instance().PlaySound(Const::AudioConst::BTN_START);
    isStartAnimPlaying = false;
    StartZoom();
    if (Engine::Node* m = mask.Get()) m->SetActive(true);
}

void MainView::StartZoom() {
    // Raised before the routine starts, so a further press returns early in OnBtnStartDown and no
    // second zoom runs.
    startZoomRunning = true;
    Engine::StartRoutine(StartZoomRoutine(this, AliveToken(), prefab, btnStart));
}

void MainView::OnBtnRecommendClick() {
    if (clr) clr->OCValidationView(true, false, VALIDATION_TYPE_PROMOTION);
}

void MainView::ShowRecommendButton() {
    if (Engine::Node* b = btnRecommend.Get()) b->SetActive(true);
    isBtnRecommendShow = true;
    btnRecomendAnimTimer = 0;
    // False makes the first half pulse a shrink: the button starts near 1.1 and settles to 1. With
    // a 0.1 s step the timer reaches 0.15 and the scale is 1.085.
    isBtnRecommendAppear = false;
}

}  // namespace Game::Screens
