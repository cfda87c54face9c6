/*
 * Runs the town map screen: a scrolling picture with place buttons, a lamp, a day or night sky and
 * a reset button that must be held. OnLoaded finds the nodes by name and wires them; pointer
 * events then drive the handlers, and changes of screen go through the scene controller. The reset
 * button is animated by coroutines that share flags: a zoom or the drain lowers its flag, waits
 * for the end of the frame so the running one can stop, then raises it again.
 */
#include "game/mapscreen/MapView.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "game/core/AudioConst.h"
#include "game/core/ClientConfig.h"
#include "game/core/IClient.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"
#include "game/mapscreen/MapViewAmbience.h"
#include "game/resources/AudioManager.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIEventSystem.h"

namespace Game::MapScreen {

using Engine::PointerEventKind;
using Screens::SceneType;
using Screens::UIEventSystem;

namespace {

constexpr const char* SOUND_RESET_2 = "sound_btn_reset_2";

// Scale of a pressed place button: a slight squash.
constexpr float PLACE_PRESS_X = 1.01f, PLACE_PRESS_Y = 0.95f;
// Scale of the pressed gate and back buttons.
constexpr float BUTTON_PRESS = 1.25f;

// The first node named name in the subtree of root (inactive ones too), root excluded.
Engine::Node* FindDescendant(Engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    for (Engine::Node* c : root->Children()) {
        if (c->Name() == name) return c;
        if (Engine::Node* found = FindDescendant(c, name)) return found;
    }
    return nullptr;
}

void CollectActive(Engine::Node* node, std::vector<Engine::Node*>& out) {
    if (!node || !node->ActiveInHierarchy()) return;
    out.push_back(node);
    for (Engine::Node* c : node->Children()) CollectActive(c, out);
}

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// Components made from code rather than from a template: nothing to look up, problems logged.
class CodeContext : public Engine::TemplateContext {
public:
    std::shared_ptr<Engine::Sprite> FindSprite(std::string_view) const override { return nullptr; }
    void Warn(const std::string& message) const override { Core::Trace::LogWarning(message); }
};

}  // namespace

MapView::MapView(Screens::SceneController* clr) : BaseView(PREFAB_PATH, VIEW_NAME), clr(clr) {
    btnResetMinScale = 1;
    btnResetMaxScale = 1.25f;
}

MapView::~MapView() = default;

// Gives the normalised scroll positions at which the pull stops, a little outside 0 to 1 and
// further out on wider screens. At 1280 by 720 the ratio is 1.78 and r about 1.34, so left is
// about -0.087 and right about 1.127. A height of zero or less uses r = 1.
void MapView::ScrollLimits(float width, float height, float& left, float& right) {
    float r = height > 0 ? (width / height) / 1.33f : 1;
    left = -0.065f * r;
    right = 1 + 0.095f * r;
}

// The letters do not follow the place numbers: BtnSceneA opens SCENE_5. An unknown name gives
// nullopt and the click does nothing, so a new place button needs an entry here and in the name
// list in OnLoaded.
std::optional<SceneType> MapView::PlaceOfButton(const std::string& name) {
    static const std::pair<const char*, SceneType> table[] = {
        {"BtnSceneA", SceneType::SCENE_5}, {"BtnSceneB", SceneType::SCENE_3},
        {"BtnSceneC", SceneType::SCENE_1}, {"BtnSceneD", SceneType::SCENE_2},
        {"BtnSceneE", SceneType::SCENE_6}, {"BtnSceneF", SceneType::SCENE_4},
    };
    for (const auto& [button, place] : table)
        if (name == button) return place;
    return std::nullopt;
}

// ---- building ----

void MapView::OnLoaded() {
    Data::SceneModel& model = Data::SceneModel::Instance();

    // 1. The scroll view opens where it was left, or in the middle of the town.
    if (Engine::Node* view = GetChild("ScrollView")) scrollRect = view->GetComponent<Engine::ScrollView>();
    if (Engine::ScrollView* scroll = scrollRect.Get()) {
        float x = model.mapViewScrollX == NO_SCROLL_X ? FIRST_SCROLL_X : model.mapViewScrollX;
        scroll->SetHorizontalNormalizedPosition(x);
        // The callback tests the view's life token first, so a scroll event arriving after the
        // view is gone is dropped before this is used.
        std::weak_ptr<void> life = AliveToken();
        scroll->onValueChanged = [this, life](Engine::Vec2 pos) {
            if (!life.expired()) OnScrollRectValueChange(pos);
        };
    }

    // 2. The six place buttons.
    scrollArea = GetChild("ScrollView/Area");
    for (const char* name : {"BtnSceneA", "BtnSceneB", "BtnSceneC", "BtnSceneD", "BtnSceneE", "BtnSceneF"}) {
        Engine::Node* button = FindDescendant(scrollArea.Get(), name);
        Engine::Node* image = button ? button->FindChild("Image") : nullptr;
        if (image)
            AddButtonScript(image);
        else
            Core::Trace::Log(std::string("map: no ") + name + "/Image");
    }

    // 3. The picture's ambience, by the start of each active node's name.
    std::vector<Engine::Node*> nodes;
    // The nodes are gathered first and given components afterwards, so attaching does not happen
    // while the children are being walked. Nodes inactive at this point get no component from this
    // step.
    CollectActive(scrollArea.Get(), nodes);
    for (Engine::Node* n : nodes) {
        const std::string& name = n->Name();
        if (StartsWith(name, "Character"))
            AttachByName(n, "MapViewCharacter");
        else if (StartsWith(name, "Cars"))
            AttachByName(n, "MapViewCarManager");
        else if (StartsWith(name, "Cat"))
            AttachByName(n, "MapViewCat");
        else if (StartsWith(name, "Clound"))
            AttachByName(n, "MapViewClound");
    }

    // 4. The reset button.
    btnReset = GetChild("BtnReset");
    btnResetIcon = GetChild("BtnReset/Icon");
    if (Engine::Node* fill = GetChild("BtnReset/FillBG")) btnResetBG = fill->GetComponent<Engine::Image>();
    if (Engine::Node* b = btnReset.Get()) {
        UIEventSystem* events = UIEventSystem::Get(b);
        events->AddEventListener(PointerEventKind::Down, [this](auto&) { OnBtnResetDown(); });
        events->AddEventListener(PointerEventKind::Up, [this](auto&) { OnBtnResetUp(); });
        events->AddEventListener(PointerEventKind::Exit, [this](auto&) { OnBtnResetExit(); });
    }

    // 5. The parental gate.
    WireButton(GetChild("BtnValidation"), &MapView::OnBtnValidationClick);

    // 6. The lamp, as the child left it.
    if (Engine::Node* light = FindDescendant(scrollArea.Get(), "BtnLight")) {
        lampImage = light->FindChild("Image");
        if (Engine::Node* lamp = lampImage.Get())
            lamp->SetActive(Data::SaveManager::Instance().IsMapViewLampOpen());
        UIEventSystem::Get(light)->AddEventListener(PointerEventKind::Click,
                                                    [this](auto&) { OnBtnLightClick(); });
    } else {
        Core::Trace::Log("map: no BtnLight");
    }

    // 7. Back to the start screen.
    WireButton(GetChild("BtnBack"), &MapView::OnBtnBackClick);

    // 8.
    if (Engine::Node* m = GetChild("Mask")) mask = m->GetComponent<Engine::Image>();
    if (Engine::Node* s = GetChild("Sky")) sky = s->GetComponent<Engine::Image>();

    // 9. Day or night by the local clock.
    IsSunVisibled(IsDayHour(LocalHour()));

    // 10. How far the picture may be pulled past its ends.
    Engine::Vec2 screen = ScreenSize();
    ScrollLimits(screen.x, screen.y, leftBorad, rightBoard);

    // 11.
    PlayMusic(Const::AudioConst::MAIN_SCENE);
}

// Remembers the scroll position for the next opening, unhooks the callback and gives up the reset
// sound, all before the base class's own Destroy, while the scroll view can still be reached.
void MapView::Destroy() {
    if (Engine::ScrollView* scroll = scrollRect.Get()) {
        Data::SceneModel::Instance().mapViewScrollX = scroll->HorizontalNormalizedPosition();
        scroll->onValueChanged = nullptr;
    }
    if (resetAudioPlayer) {
        if (Resources::AudioManager::HasInstance()) {
            Resources::AudioManager::Instance().StopAudio(resetAudioPlayer);
            Resources::AudioManager::Instance().RemoveAudio(resetAudioPlayer);
        }
        resetAudioPlayer.reset();
    }
    BaseView::Destroy();
}

// Builds the component from the factory registered under typeName, with an empty object where a
// template would give settings.
void MapView::AttachByName(Engine::Node* node, const char* typeName) {
    const Engine::ComponentFactory* make = Engine::ComponentRegistry::Find(typeName);
    if (!make) return;  // a build without the map's ambience
    CodeContext context;
    if (auto c = (*make)(nlohmann::json::object(), context)) node->AttachComponent(std::move(c));
}

// Gives a button its press zoom, sound and click handler; a null button is skipped. An existing
// ButtonObject is reused, so the node does not get a second one.
void MapView::WireButton(Engine::Node* button, void (MapView::*onClick)()) {
    if (!button) return;
    auto* zoom = button->GetComponent<Components::ButtonObject>();
    if (!zoom) zoom = button->AddComponent<Components::ButtonObject>();
    zoom->InitParams(BUTTON_PRESS, BUTTON_PRESS, 1, 1);
    Engine::Handle<Components::ButtonObject> z = zoom;
    UIEventSystem* events = UIEventSystem::Get(button);
    events->AddEventListener(PointerEventKind::Down, [this, z](auto&) {
        PlaySound(Const::AudioConst::BTN_START);
        if (auto* b = z.Get()) b->ZoomIn();
    });
    auto release = [z](auto&) {
        if (auto* b = z.Get()) b->ZoomOut();
    };
    events->AddEventListener(PointerEventKind::Exit, release);
    events->AddEventListener(PointerEventKind::Up, release);
    events->AddEventListener(PointerEventKind::Click, [this, onClick](auto&) { (this->*onClick)(); });
}

// Like WireButton, but the image hears the events while its parent is the node that zooms; a click
// looks the place up by the parent's name.
void MapView::AddButtonScript(Engine::Node* image) {
    Engine::Node* button = image ? image->Parent() : nullptr;
    if (!button) return;
    auto* zoom = button->GetComponent<Components::ButtonObject>();
    if (!zoom) zoom = button->AddComponent<Components::ButtonObject>();
    zoom->InitParams(PLACE_PRESS_X, PLACE_PRESS_Y, 1, 1);
    btns.push_back(zoom);
    Engine::Handle<Components::ButtonObject> z = zoom;
    UIEventSystem* events = UIEventSystem::Get(image);
    // Dragging across a place button scrolls the map.
    events->AddEventListener(PointerEventKind::BeginDrag, [this](Engine::PointerEventData& d) {
        if (auto* s = scrollRect.Get()) s->OnBeginDrag(d);
    });
    events->AddEventListener(PointerEventKind::Drag, [this](Engine::PointerEventData& d) {
        if (auto* s = scrollRect.Get()) s->OnDrag(d);
    });
    events->AddEventListener(PointerEventKind::EndDrag, [this](Engine::PointerEventData& d) {
        if (auto* s = scrollRect.Get()) s->OnEndDrag(d);
    });
    events->AddEventListener(PointerEventKind::Down, [this, z](auto&) {
        PlaySound(Const::AudioConst::BTN_START);
        if (auto* b = z.Get()) b->ZoomIn();
    });
    auto release = [z](auto&) {
        if (auto* b = z.Get()) b->ZoomOut();
    };
    events->AddEventListener(PointerEventKind::Exit, release);
    events->AddEventListener(PointerEventKind::Up, release);
    std::string name = button->Name();
    events->AddEventListener(PointerEventKind::Click, [this, name](auto&) {
        if (auto place = PlaceOfButton(name)) ChangeScene(*place);
    });
}

// ---- scroll, sky, buttons ----

void MapView::OnScrollRectValueChange(Engine::Vec2 pos) {
    Engine::ScrollView* scroll = scrollRect.Get();
    if (!scroll) return;
    if (pos.x < leftBorad)
        scroll->SetHorizontalNormalizedPosition(leftBorad);
    else if (pos.x > rightBoard)
        scroll->SetHorizontalNormalizedPosition(rightBoard);
}

void MapView::IsSunVisibled(bool val) {
    isSun = val;
    if (Engine::Image* s = sky.Get()) s->SetColor32(val ? DAY_SKY : NIGHT_SKY);
    Engine::Node* shown = FindDescendant(scrollArea.Get(), val ? "Sun" : "Moon");
    Engine::Node* hidden = FindDescendant(scrollArea.Get(), val ? "Moon" : "Sun");
    if (shown) {
        // The ids of nodes already given a MapViewSunMoon are kept, so showing the same body again
        // does not attach a second one. The hidden body gets none until it is first shown.
        if (std::find(sunMoonAttached.begin(), sunMoonAttached.end(), shown->Id()) == sunMoonAttached.end()) {
            sunMoonAttached.push_back(shown->Id());
            AttachByName(shown, "MapViewSunMoon");
        }
        shown->SetActive(true);
    }
    if (hidden) hidden->SetActive(false);
}

void MapView::OnBtnValidationClick() {
    OpenValidation();
}

void MapView::OnBtnBackClick() {
    ChangeScene(SceneType::MAIN_VIEW);
}

// Flips the lamp node's own active flag and saves the result, which OnLoaded reads back. Without
// the node there is neither sound nor save.
void MapView::OnBtnLightClick() {
    Engine::Node* lamp = lampImage.Get();
    if (!lamp) return;
    bool open = !lamp->ActiveSelf();
    lamp->SetActive(open);
    PlaySound(Const::AudioConst::LAMP_OPEN_CLOSE);
    Data::SaveManager::Instance().SetMapViewLampOpen(open);
}

// ---- the reset button ----

void MapView::OnBtnResetDown() {
    // No new press while the ring is filling or draining. unfillRunning covers the wait in
    // UnfillRoutine during which the other flag is down; without it a press there could start a
    // fill against the drain.
    if (isBtnResetFillAnimPlaying || unfillRunning) return;
    // The touch belongs to a screen that is being left.
    if (IsSwitching()) return;
    isInBtnResetArea = true;
    PlayResetSound(Const::AudioConst::RESET);
    StartOwnRoutine(ZoomInRoutine(this));
    StartOwnRoutine(FillRoutine(this));
}

void MapView::OnBtnResetUp() {
    if (!isInBtnResetArea) return;
    isInBtnResetArea = false;
    ExitBtnReset();
}

// Sliding off the button ends the press like letting go. When Exit and Up both arrive,
// isInBtnResetArea lets only the first one through.
void MapView::OnBtnResetExit() {
    OnBtnResetUp();
}

// Ends a press, whether by release or by a full ring: the second sound replaces the first on the
// same player, and button and ring go back side by side.
void MapView::ExitBtnReset() {
    StopResetSound();
    PlayResetSound(SOUND_RESET_2);
    StartOwnRoutine(ZoomOutRoutine(this));
    StartOwnRoutine(UnfillRoutine(this));
}

// Routines run on the client's host rather than on a node of this screen, so one may be resumed
// after the screen is gone. That is why each routine tests Live after every wait before it touches
// the view.
void MapView::StartOwnRoutine(Engine::Co routine) {
    Core::IClient* client = Core::IClient::Current();
    Engine::ObjectId host = client ? client->RoutineHost().Id() : Engine::ObjectId{};
    Engine::RoutineScheduler::Get().Start(std::move(routine), host);
}

// The token is tested first: self is a plain pointer and may be read only while the token has not
// expired. A view that lives on without its prefab also counts as gone.
bool MapView::Live(const MapView* self, const std::weak_ptr<void>& life) {
    return !life.expired() && self->prefab;
}

void MapView::SetResetScale(float s) {
    if (Engine::Node* b = btnReset.Get()) b->SetLocalScale({s, s, b->LocalScale().z});
}

void MapView::SetResetFill(float f) {
    if (Engine::Image* ring = btnResetBG.Get()) ring->SetFillAmount(f);
}

void MapView::SetResetIconAngle(float degrees) {
    if (Engine::Node* icon = btnResetIcon.Get()) icon->SetLocalEulerZ(degrees);
}

// Grows the button by 1 per second, so 1 to 1.25 takes a quarter of a second. It starts at the
// current scale, which avoids a jump when it interrupts a shrinking.
Engine::Co MapView::ZoomInRoutine(MapView* self) {
    std::weak_ptr<void> life = self->AliveToken();
    self->isBtnResetAnimPlaying = false;  // a running zoom ends at its next step
    // The handover needs the older zoom to be resumed in this wait, while the flag is down. If the
    // flag went up first, both zooms would carry on and write the scale in turn.
    co_await Engine::EndOfFrame{};
    if (!Live(self, life)) co_return;
    self->isBtnResetAnimPlaying = true;
    Engine::Node* b = self->btnReset.Get();
    float s = b ? b->LocalScale().x : self->btnResetMinScale;
    while (true) {
        if (!self->isBtnResetAnimPlaying) co_return;
        s += Engine::Time::deltaTime;
        if (s >= self->btnResetMaxScale) {
            self->SetResetScale(self->btnResetMaxScale);
            co_return;
        }
        self->SetResetScale(s);
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }
}

// Shrinks the button by 1 per second: a quarter of a second from 1.25, half a second from the
// pulse's 1.5. Reaching the minimum also stops the reset player, cutting off what is left of the
// second sound.
Engine::Co MapView::ZoomOutRoutine(MapView* self) {
    std::weak_ptr<void> life = self->AliveToken();
    self->isBtnResetAnimPlaying = false;
    co_await Engine::EndOfFrame{};
    if (!Live(self, life)) co_return;
    self->isBtnResetAnimPlaying = true;
    Engine::Node* b = self->btnReset.Get();
    float s = b ? b->LocalScale().x : self->btnResetMaxScale;
    while (true) {
        if (!self->isBtnResetAnimPlaying) co_return;
        s -= Engine::Time::deltaTime;
        if (s <= self->btnResetMinScale) {
            self->SetResetScale(self->btnResetMinScale);
            self->isBtnResetAnimPlaying = false;
            self->StopResetSound();
            co_return;
        }
        self->SetResetScale(s);
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }
}

// The held press: fills the ring and, once it is full, clears the saves, flashes the screen,
// pulses the button, starts the drain and at last spins the icon. A release before that leaves
// through the flag test with nothing cleared.
Engine::Co MapView::FillRoutine(MapView* self) {
    std::weak_ptr<void> life = self->AliveToken();
    self->isBtnResetFillAnimPlaying = true;
    co_await Engine::EndOfFrame{};
    if (!Live(self, life)) co_return;
    Engine::Image* ring = self->btnResetBG.Get();
    Engine::Node* icon = self->btnResetIcon.Get();
    float f = ring ? ring->FillAmount() : 0;
    float a = icon ? icon->LocalEulerZ() : 0;
    // One second to fill from empty, the icon turning once a second meanwhile.
    while (true) {
        if (!self->isBtnResetFillAnimPlaying) co_return;  // let go: the drain has taken over
        self->SetResetFill(f);
        float dt = Engine::Time::deltaTime;
        f += dt;
        a += 360 * dt;
        if (f >= 1) break;
        self->SetResetFill(f);
        self->SetResetIconAngle(a);
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }

    // Full: every saved place goes now, and the release that follows changes nothing.
    self->SetResetFill(1);
    self->SetResetIconAngle(0);
    self->ClearArchive();
    // With the press marked as over, the finger's real release is ignored by OnBtnResetUp;
    // otherwise ExitBtnReset would run twice.
    self->isInBtnResetArea = false;
    self->StartOwnRoutine(FlashRoutine(self));
    Engine::Node* b = self->btnReset.Get();
    float s = b ? b->LocalScale().x : self->btnResetMinScale;
    // A quick pulse to 1.2 times the current scale at 2 per second: from 1.25 to 1.5 takes an
    // eighth of a second.
    float target = 1.2f * s;
    float cur = s;
    while (true) {
        cur += 2 * Engine::Time::deltaTime;
        if (cur >= target) {
            self->SetResetScale(target);
            break;
        }
        self->SetResetScale(cur);
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }

    self->ExitBtnReset();
    {
        // Lets UnfillRoutine get past its first wait, where it lowers the flag and raises it
        // again. From then on the flag stays up until the ring is empty, which is what the loop
        // below waits for.
        auto pause = Engine::WaitSeconds{0.1};
        co_await pause;
    }
    if (!Live(self, life)) co_return;
    while (self->isBtnResetFillAnimPlaying) {
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }

    // Two turns the other way in two seconds.
    self->rotateTime = 0;
    while (self->rotateTime < 2) {
        // The angle comes from the elapsed time: 0.5 seconds gives -180, and 2 seconds would give
        // -720, which is upright again.
        self->SetResetIconAngle(-360 * self->rotateTime);
        self->rotateTime += Engine::Time::deltaTime;
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }
    self->SetResetIconAngle(0);
    // Makes sure the mask is off at the end. FlashRoutine has normally hidden it by now, since its
    // 2.2 seconds are shorter than pulse, drain and spin together.
    if (Engine::Image* m = self->mask.Get()) m->GetNode()->SetActive(false);
}

// Drains the ring and turns the icon back from where they stand. A press let go at half has the
// icon at 180 degrees; the ring loses 0.5 in a quarter of a second while the icon turns back 720 *
// 0.25 = 180, so both arrive at zero together.
Engine::Co MapView::UnfillRoutine(MapView* self) {
    std::weak_ptr<void> life = self->AliveToken();
    self->unfillRunning = true;
    self->isBtnResetFillAnimPlaying = false;  // the fill ends at its next step
    co_await Engine::EndOfFrame{};
    if (!Live(self, life)) co_return;
    self->isBtnResetFillAnimPlaying = true;
    Engine::Image* ring = self->btnResetBG.Get();
    Engine::Node* icon = self->btnResetIcon.Get();
    float f = ring ? ring->FillAmount() : 0;
    float a = icon ? icon->LocalEulerZ() : 0;
    // Twice as fast back: a full ring drains in half a second.
    while (self->isBtnResetFillAnimPlaying) {
        self->SetResetFill(f);
        float dt = Engine::Time::deltaTime;
        f -= 2 * dt;
        a -= 720 * dt;
        if (f <= 0) {
            self->SetResetFill(0);
            self->SetResetIconAngle(0);
            // Lowering both flags lets the button be pressed again; this one also ends the loop
            // here and FillRoutine's wait for the drain.
            self->isBtnResetFillAnimPlaying = false;
            self->unfillRunning = false;
        } else {
            self->SetResetFill(f);
            self->SetResetIconAngle(a);
        }
        co_await Engine::EndOfFrame{};
        if (!Live(self, life)) co_return;
    }
    self->unfillRunning = false;
}

// Fades the mask in for one second, holds it for 0.2 and fades it out for one, 2.2 seconds in all.
// Without a mask image it does nothing.
Engine::Co MapView::FlashRoutine(MapView* self) {
    std::weak_ptr<void> life = self->AliveToken();
    Engine::Image* m = self->mask.Get();
    if (!m) co_return;
    m->GetNode()->SetActive(true);
    m->SetColor({1, 1, 1, 0});
    struct Phase {
        float seconds;
        std::function<float(float)> alpha;
    };
    const Phase phases[] = {
        {1.0f, [](float t) { return t; }},
        {0.2f, [](float) { return 1.0f; }},
        {1.0f, [](float t) { return 1 - t; }},
    };
    for (const Phase& phase : phases) {
        float t = 0;
        while (t < phase.seconds) {
            if (Engine::Image* img = self->mask.Get()) img->SetAlpha(std::clamp(phase.alpha(t), 0.0f, 1.0f));
            t += Engine::Time::deltaTime;
            co_await Engine::EndOfFrame{};
            if (!Live(self, life)) co_return;
        }
    }
    // The last step stops a little short of zero, for example 0.02 at t = 0.98, so the alpha is
    // set to 0 before the mask is hidden.
    if (Engine::Image* img = self->mask.Get()) {
        img->SetAlpha(0);
        img->GetNode()->SetActive(false);
    }
}

// ---- what the screen asks of the game ----

void MapView::ChangeScene(SceneType type) {
    if (clr) clr->ChangeScene(type);
}

void MapView::OpenValidation() {
    // Without a parental gate in the build the controller logs it and opens nothing.
    if (clr) clr->OCValidationView(true, true, 0);
}

void MapView::ClearArchive() {
    if (clr) clr->ClearArchive();
}

bool MapView::IsSwitching() const {
    return clr && clr->IsLoading();
}

void MapView::PlaySound(const char* name) {
    Resources::AudioManager::Instance().PlaySound(name);
}

void MapView::PlayMusic(const char* name) {
    Resources::AudioManager::Instance().PlayMusic(name);
}

void MapView::PlayResetSound(const char* name) {
    Resources::AudioManager& audio = Resources::AudioManager::Instance();
    // The player is made at the first press and kept for later ones, so both reset sounds share it
    // and StopResetSound silences whichever is playing.
    if (!resetAudioPlayer) resetAudioPlayer = audio.CreateAudioPlayer(prefab.Get(), true);
    audio.PlayAudio(name, false, resetAudioPlayer);
}

void MapView::StopResetSound() {
    if (resetAudioPlayer) Resources::AudioManager::Instance().StopAudio(resetAudioPlayer);
}

int MapView::LocalHour() const {
    Engine::Platform* p = Engine::GetPlatform();
    return p ? p->LocalTime().hour : 12;
}

Engine::Vec2 MapView::ScreenSize() const {
    Engine::Platform* p = Engine::GetPlatform();
    // A fixed size stands in when there is no platform or no usable height, so ScrollLimits gets a
    // real ratio.
    if (!p || p->ScreenHeight() <= 0) return {1280, 720};
    return {float(p->ScreenWidth()), float(p->ScreenHeight())};
}

// Must run before the scene controller is to open the map, since it gives the controller the
// function that makes the view. The caller owns each view returned; the view keeps the
// controller's address, so the controller must outlive it.
void RegisterMapView() {
    RegisterMapAmbience();
    Screens::SceneController::mapViewFactory = [](Screens::SceneController& clr) {
        return std::unique_ptr<Screens::BaseView>(std::make_unique<MapView>(&clr));
    };
}

}  // namespace Game::MapScreen
