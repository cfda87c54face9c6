/*
 * Collects typed digits in text slots, joins them into a year at the fourth one and plays the
 * verdict in a coroutine that then closes the view. OnLoaded has to run first, because it finds
 * the slots, mask and icon and registers the listeners that drive the rest. ValidateAge raises
 * checking and only ResetPad lowers it, so no key counts in between.
 */
#include "game/screens/ValidationView.h"

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/platform/Platform.h"
#include "engine/ui/RectTransform.h"
#include "game/core/AudioConst.h"
#include "game/core/ClientConfig.h"
#include "game/core/IClient.h"
#include "game/core/TextConst.h"
#include "game/data/NumberText.h"
#include "game/resources/AudioManager.h"
#include "game/scene/MathUtil.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIEventSystem.h"

namespace Game::Screens {

using Engine::PointerEventKind;

// The build's age range (see the header); a range that could take a year in the future would let a
// child through by mistake.
const int ValidationView::MIN_AGE = ZORVO_GATE_MIN_AGE;
const int ValidationView::AGE_SPAN = ZORVO_GATE_AGE_SPAN;
// A span of 1 still leaves one accepted age, while 0 would refuse everybody. A least age of 1
// refuses the current year too, as its age is 0.
static_assert(ZORVO_GATE_MIN_AGE >= 1 && ZORVO_GATE_AGE_SPAN >= 1,
              "the gate must refuse a year in the future");

namespace {

// The number of digits of a year: the fourth one starts the check.
constexpr int YEAR_DIGITS = 4;
// Press feedback of the close button.
constexpr float CLOSE_PRESS = 1.25f;

void SetText(const Engine::Handle<Engine::Text>& text, std::string s) {
    if (Engine::Text* t = text.Get()) t->SetText(std::move(s));
}

// Prefers the anchored position and falls back on the local one. SetAnchoredX chooses the same
// way, so a value read here can be written back there.
float AnchoredX(Engine::Node* node) {
    if (!node) return 0;
    if (auto* rect = node->GetComponent<Engine::RectTransform>()) return rect->AnchoredPosition().x;
    return node->LocalPosition().x;
}

void SetAnchoredX(Engine::Node* node, float x) {
    if (!node) return;
    if (auto* rect = node->GetComponent<Engine::RectTransform>()) {
        Engine::Vec2 p = rect->AnchoredPosition();
        rect->SetAnchoredPosition({x, p.y});
    } else {
        Engine::Vec3 p = node->LocalPosition();
        node->SetLocalPosition({x, p.y, p.z});
    }
}

}  // namespace

ValidationView::ValidationView(SceneController* clr) : BaseView(PREFAB_PATH, VIEW_NAME), clr(clr) {}

// The upper end is open. With a minimum of 18 and a span of 82, in 2024 the year 2006 gives 18 and
// passes, 2007 gives 17 and fails, and 1924 gives 100 and fails.
bool ValidationView::IsAccepted(int currentYear, int year) {
    const int age = currentYear - year;
    return age >= MIN_AGE && age < MIN_AGE + AGE_SPAN;
}

void ValidationView::OnLoaded() {
    if (Engine::Node* n = GetChild("TxtVerify"))
        if (auto* t = n->GetComponent<Engine::Text>()) t->SetText(Const::TextConst::TEXT_3);
    if (Engine::Node* n = GetChild("TxtTips"))
        if (auto* t = n->GetComponent<Engine::Text>()) t->SetText(Const::TextConst::TEXT_4);

    if (Engine::Node* btn = GetChild("BtnClose")) {
        auto* zoom = btn->GetComponent<Components::ButtonObject>();
        if (!zoom) zoom = btn->AddComponent<Components::ButtonObject>();
        zoom->InitParams(CLOSE_PRESS, CLOSE_PRESS, 1, 1);
        btnCloseZoom = zoom;
        UIEventSystem* events = UIEventSystem::Get(btn);
        events->AddEventListener(PointerEventKind::Down, Guard([this] { OnBtnCloseDown(); }));
        events->AddEventListener(PointerEventKind::Exit, Guard([this] { OnBtnCloseRelease(); }));
        events->AddEventListener(PointerEventKind::Up, Guard([this] { OnBtnCloseRelease(); }));
        events->AddEventListener(PointerEventKind::Click, Guard([this] { CloseGate(); }));
    }

    // Child order is the order in which digits are filled and later joined. Clearing first keeps a
    // repeated load from doubling the slots.
    numTxts.clear();
    if (Engine::Node* year = GetChild("Year"))
        for (Engine::Node* slot : year->Children()) {
            auto* t = slot->GetComponent<Engine::Text>();
            if (!t) continue;
            t->SetText("");
            numTxts.push_back(t);
        }
    if (Engine::Node* nums = GetChild("Nums"))
        for (Engine::Node* key : nums->Children()) {
            std::string name = key->Name();
            UIEventSystem::Get(key)->AddEventListener(PointerEventKind::Click,
                                                      Guard([this, name] { OnNumClick(name); }));
        }
    mask = GetChild("Mask");
    icon = GetChild("Icon");
}

void ValidationView::OnBtnCloseDown() {
    PlaySound(Const::AudioConst::BTN_START);
    if (auto* zoom = btnCloseZoom.Get()) zoom->ZoomIn();  // nothing once fully pressed
}

// Exit and Up both lead here, so one press can call this twice, and Exit can come without a press;
// hence the test of the timer.
void ValidationView::OnBtnCloseRelease() {
    auto* zoom = btnCloseZoom.Get();
    if (zoom && zoom->timer > 0) zoom->ZoomOut();
}

void ValidationView::OnNumClick(const std::string& key) {
    // The mask covers the pad while a result plays; a template without one must not check twice.
    if (checking) return;
    PlaySound(Const::AudioConst::BTN_START);
    if (key == "X") {
        // The index names the next free slot, so it steps back before the slot is emptied: after
        // "19" it is 2 and slot 1 holds the 9. On an empty pad it stays 0.
        if (curNumIndex >= 1) {
            --curNumIndex;
            if (size_t(curNumIndex) < numTxts.size()) SetText(numTxts[size_t(curNumIndex)], "");
        }
        return;
    }
    if (key.size() != 1 || key[0] < '0' || key[0] > '9') {
        Core::Trace::LogWarning("gate: a key named \"" + key + "\" enters nothing");
        return;
    }
    if (size_t(curNumIndex) < numTxts.size()) SetText(numTxts[size_t(curNumIndex)], key);
    // Counts the digit even when no slot could show it, so a template with three slots still
    // reaches the check at the fourth digit.
    ++curNumIndex;
    if (curNumIndex >= YEAR_DIGITS) ValidateAge(GetYear());
}

int ValidationView::GetYear() const {
    std::string digits;
    for (const auto& slot : numTxts)
        if (const Engine::Text* t = slot.Get()) digits += t->GetText();
    int32_t year = 0;
    // The -1 gives an age one above the current year, 2025 in 2024, which a sensible AGE_SPAN
    // refuses.
    if (!Data::NumberText::ParseInt(digits, year)) return -1;
    return int(year);
}

void ValidationView::ValidateAge(int year) {
    checking = true;
    if (Engine::Node* m = mask.Get()) m->SetActive(true);
    const bool accepted = IsAccepted(CurrentYear(), year);
    Core::IClient* client = Core::IClient::Current();
    Engine::ObjectId host = client ? client->RoutineHost().Id() : Engine::ObjectId{};
    Engine::RoutineScheduler::Get().Start(ResultRoutine(this, accepted), host);
}

Engine::Co ValidationView::ResultRoutine(ValidationView* self, bool accepted) {
    // The gate may go meanwhile (a switch of screens): the routine then ends at its next step.
    std::weak_ptr<void> life = self->AliveToken();
    // The token is tested first because self may be read only while the view lives. The test is
    // repeated after each wait and after calls that can take the view away.
    auto gone = [self, &life] { return life.expired() || !self->prefab; };
    if (accepted) {
        {
            auto pause = Engine::WaitSeconds{ACCEPTED_PAUSE};
            co_await pause;
        }
        if (gone()) co_return;
        if (self->validationType == TYPE_PROMOTION) self->OpenPromotion();
        if (gone()) co_return;
        self->CloseGate();
    } else {
        // Sideways, out and back twice: a triangle wave of period 2 in the timer.
        Engine::Handle<Engine::Node> picture = self->icon;
        // The resting place is the base of every offset, so the shake does not drift from frame to
        // frame.
        const float x0 = AnchoredX(picture.Get());
        float timer = 0;
        while (true) {
            co_await Engine::EndOfFrame{};
            if (gone()) co_return;
            timer += SHAKE_SPEED * Engine::Time::deltaTime;
            // At 5 a second the timer reaches 4 after 0.8 s. The end is tested before the picture
            // moves, so the last frame puts it exactly at rest, however far the timer overshot.
            if (timer >= SHAKE_END) {
                SetAnchoredX(picture.Get(), x0);
                break;
            }
            SetAnchoredX(picture.Get(), x0 + SHAKE_AMPLITUDE * Utils::MathUtil::GetCurveValue(2 * timer));
        }
        {
            auto pause = Engine::WaitSeconds{REFUSED_PAUSE};
            co_await pause;
        }
        if (gone()) co_return;
        self->CloseGate();
    }
    if (gone()) co_return;
    self->ResetPad();
}

void ValidationView::ResetPad() {
    if (Engine::Node* m = mask.Get()) m->SetActive(false);
    for (const auto& slot : numTxts) SetText(slot, "");
    // Left at 4, the index would make the next digit start a check at once.
    curNumIndex = 0;
    checking = false;
}

void ValidationView::OpenPromotion() {
    if (clr) clr->OCPromoView(true, false);
}

void ValidationView::CloseGate() {
    if (clr)
        clr->OCValidationView(false, false, TYPE_CLOSE_ONLY);
    else
        Close(false);
}

void ValidationView::PlaySound(const char* name) {
    Resources::AudioManager::Instance().PlaySound(name);
}

int ValidationView::CurrentYear() const {
    Engine::Platform* p = Engine::GetPlatform();
    // Without a platform the year is the one a default LocalDateTime holds, not today's.
    return p ? p->LocalTime().year : Engine::LocalDateTime{}.year;
}

}  // namespace Game::Screens
