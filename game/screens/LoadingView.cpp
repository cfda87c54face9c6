/*
 * Runs the loading screen's fades from one routine that steps at each frame end, while the methods
 * only set flags and opacities for it to act on. IsAppear may be called before the template is
 * loaded: the values are kept in the fields, and OnLoaded applies them and starts the routine. The
 * routine ends when the view or its copy is gone, or once the fade-out is complete.
 */
#include "game/screens/LoadingView.h"

#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/core/GameEvent.h"
#include "game/screens/SceneController.h"

namespace Game::Screens {

namespace {

// Runs at every frame end while the screen and its copy exist.
Engine::Co FadeLoop(LoadingView* view, std::weak_ptr<void> alive, Engine::Handle<Engine::Node> instance) {
    while (true) {
        co_await Engine::EndOfFrame{};
        if (alive.expired() || !instance) co_return;
        const float dt = Engine::Time::deltaTime;
        // The fade-in is tested first, so a CloseView during it takes effect only after the screen
        // is opaque. At speed 2 and 0.1 s frames the opacity grows by 0.2 a frame, opaque in about
        // half a second.
        if (view->isAppear) {
            view->canvasAlpha += dt * view->appearSpeed;
            if (view->canvasAlpha >= 1) {
                view->isAppear = false;
                view->canvasAlpha = 1;
                if (auto* g = view->canvasGroup.Get()) g->SetAlpha(1);
                view->Fire(Core::BaseEvent(Core::GameEvent::LOADING_VIEW_APPEAR));
                // A handler of the event may have dropped the view, so go back to the wait and the
                // token check before touching it again.
                continue;
            }
            if (auto* g = view->canvasGroup.Get()) g->SetAlpha(view->canvasAlpha);
        } else if (view->isClosing) {
            if (view->iconAlpha > 0) {
                view->iconAlpha -= 2 * dt;
                if (auto* g = view->iconCanvas.Get()) g->SetAlpha(std::max(0.0f, view->iconAlpha));
            }
            // The picture leads: at 2 per second it falls from 1 to 0.4 in about 0.3 s, and only
            // then does the whole screen start its own half second.
            if (view->iconAlpha < 0.4f) {
                view->canvasAlpha -= 2 * dt;
                if (auto* g = view->canvasGroup.Get()) g->SetAlpha(std::max(0.0f, view->canvasAlpha));
                if (view->canvasAlpha <= 0) {
                    // Destroys this screen: nothing of it may be touched after the call.
                    if (view->clr) view->clr->DestroyLoadingView();
                    co_return;
                }
            }
        }
    }
}

}  // namespace

LoadingView::LoadingView(SceneController* clr)
    : BaseView("prefabs/ui/scene/loadingview", "LoadingView"), clr(clr) {}

void LoadingView::IsAppear(bool appear, float speed) {
    isAppear = appear;
    if (appear) {
        appearSpeed = speed;
        canvasAlpha = 0;
        RandomIcon();
    } else {
        // Opaque at once: isAppear is false here, so the routine does not fire the appear event on
        // this path.
        canvasAlpha = 1;
    }
    ApplyCanvasAlpha();
}

void LoadingView::ApplyCanvasAlpha() {
    if (!prefab) return;
    if (auto* g = canvasGroup.Get()) g->SetAlpha(canvasAlpha);
}

void LoadingView::OnLoaded() {
    Engine::Node* root = prefab.Get();
    canvasGroup = root->GetComponent<Engine::CanvasGroup>();
    if (!canvasGroup) canvasGroup = root->AddComponent<Engine::CanvasGroup>();
    // Applied before the routine's first step, so the copy does not keep the template's own
    // opacity until then.
    ApplyCanvasAlpha();
    iconTrans = GetChild("Icon");
    if (Engine::Node* icon = iconTrans.Get()) {
        iconCanvas = icon->GetComponent<Engine::CanvasGroup>();
        if (!iconCanvas) iconCanvas = icon->AddComponent<Engine::CanvasGroup>();
    }
    // A pick made by IsAppear before loading had no "Icon" to work on, so one is made here.
    RandomIcon();
    Engine::StartRoutine(FadeLoop(this, AliveToken(), prefab));
}

void LoadingView::RandomIcon() {
    Engine::Node* icon = iconTrans.Get();
    if (!icon) return;
    const auto& pictures = icon->Children();
    if (pictures.empty()) return;
    const int shown = Engine::Random::RandIndex(int(pictures.size()));
    for (int i = 0; i < int(pictures.size()); ++i) pictures[i]->SetActive(i == shown);
}

}  // namespace Game::Screens
