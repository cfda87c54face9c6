// The town map: a horizontally scrolling picture of the town with the six place buttons, a lamp that
// stays as the child left it, a back button to the start screen, the parental-gate button and the
// reset button, which erases every saved place when held until its ring has filled (one second).
//
// The picture opens in the middle of the town on the first visit of a run and where it was left on
// later visits. It may be pulled a little past its ends, by an amount that grows with the screen's
// width-to-height ratio. Day or night follows the device's local hour.
//
// The reset button: held, it swells and its ring fills while the icon spins; let go early, it
// shrinks back and the ring drains at twice the speed, and nothing is erased. Full, the saved places
// are cleared at that moment, the screen flashes white, the button swells a little more, then
// shrinks, drains, and the icon spins twice the other way. A press is refused while the ring fills
// or drains, and while the screens are being switched.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollView.h"
#include "game/components/ButtonObject.h"
#include "game/screens/BaseView.h"
#include "game/screens/SceneType.h"

namespace Game::Resources {
class AudioPlayer;
}
namespace Game::Screens {
class SceneController;
}

namespace Game::MapScreen {

class MapView : public Screens::BaseView {
public:
    static constexpr const char* PREFAB_PATH = "prefabs/ui/scene/mapview";
    static constexpr const char* VIEW_NAME = "MapView";
    /// SceneModel::mapViewScrollX before the first visit of a run.
    static constexpr float NO_SCROLL_X = -2147483648.0f;
    /// Where the picture opens on the first visit: the middle of the town.
    static constexpr float FIRST_SCROLL_X = 0.5f;
    /// Day from this local hour to DAY_LAST_HOUR, both included.
    static constexpr int DAY_FIRST_HOUR = 7;
    static constexpr int DAY_LAST_HOUR = 18;
    static constexpr Engine::Color32 DAY_SKY{125, 174, 244, 255};
    static constexpr Engine::Color32 NIGHT_SKY{34, 37, 91, 255};

    explicit MapView(Screens::SceneController* clr);
    ~MapView() override;

    Screens::SceneController* clr;                               ///< the controller that opened it
    Engine::Handle<Engine::Node> scrollArea;                     ///< "ScrollView/Area": the picture
    std::vector<Engine::Handle<Components::ButtonObject>> btns;  ///< press feedback of the place buttons
    Engine::Handle<Engine::Image> mask;                          ///< "Mask": the white reset flash
    Engine::Handle<Engine::Image> sky;                           ///< "Sky"
    Engine::Handle<Engine::ScrollView> scrollRect;               ///< the scroll view of "ScrollView"
    float leftBorad = 0;                        ///< lowest horizontal scroll position allowed (below 0)
    float rightBoard = 1;                       ///< highest horizontal scroll position allowed (above 1)
    Engine::Handle<Engine::Node> btnReset;      ///< "BtnReset"
    Engine::Handle<Engine::Node> btnResetIcon;  ///< "BtnReset/Icon": spins while the ring fills
    Engine::Handle<Engine::Image> btnResetBG;   ///< "BtnReset/FillBG": the ring, filled 0..1
    bool isInBtnResetArea = false;              ///< the reset button is being held
    bool isBtnResetAnimPlaying = false;         ///< a zoom routine of the reset button runs
    bool isBtnResetFillAnimPlaying = false;     ///< the fill or the drain runs
    float rotateTime = 0;                       ///< seconds into the spin after a reset
    float btnResetMinScale = 1;                 ///< the reset button's resting scale
    float btnResetMaxScale = 1.25f;             ///< its scale while held
    bool isSun = true;                          ///< day look (true) or night look
    std::shared_ptr<Resources::AudioPlayer> resetAudioPlayer;  ///< made on the first press

    /// The scroll limits for a screen of that size (pixels): r = (width / height) / 1.33, left
    /// -0.065 r, right 1 + 0.095 r.
    static void ScrollLimits(float width, float height, float& left, float& right);
    /// The place a place button opens, by the button node's name; none for any other name.
    static std::optional<Screens::SceneType> PlaceOfButton(const std::string& name);
    /// Whether the local hour has the day look.
    static bool IsDayHour(int hour) { return hour >= DAY_FIRST_HOUR && hour <= DAY_LAST_HOUR; }

    void OnLoaded() override;
    /// Remembers the scroll position for the next visit of the run, then goes (Close(true)).
    void Destroy() override;

    void IsSunVisibled(bool val);
    /// Holds the horizontal scroll position within [leftBorad, rightBoard].
    void OnScrollRectValueChange(Engine::Vec2 pos);
    /// Press feedback and events of one place button's "Image" child.
    void AddButtonScript(Engine::Node* image);
    void OnBtnResetDown();
    void OnBtnResetUp();
    void OnBtnResetExit();
    void ExitBtnReset();

protected:
    // What the screen asks of the rest of the game, one place each (tests record them).
    virtual void ChangeScene(Screens::SceneType type);
    virtual void OpenValidation();
    virtual void ClearArchive();
    virtual bool IsSwitching() const;
    virtual void PlaySound(const char* name);
    virtual void PlayMusic(const char* name);
    virtual void PlayResetSound(const char* name);
    virtual void StopResetSound();
    virtual int LocalHour() const;
    virtual Engine::Vec2 ScreenSize() const;

private:
    // The reset button's routines. They are not member coroutines: each holds the screen's life token
    // and touches the screen only while the token lives.
    static Engine::Co ZoomInRoutine(MapView* self);
    static Engine::Co ZoomOutRoutine(MapView* self);
    static Engine::Co FillRoutine(MapView* self);
    static Engine::Co UnfillRoutine(MapView* self);
    static Engine::Co FlashRoutine(MapView* self);
    void StartOwnRoutine(Engine::Co routine);
    /// False once the screen or its copy is gone: every routine checks it after each wait.
    static bool Live(const MapView* self, const std::weak_ptr<void>& life);
    void SetResetScale(float s);
    void SetResetFill(float f);
    void SetResetIconAngle(float degrees);
    void AttachByName(Engine::Node* node, const char* typeName);
    void WireButton(Engine::Node* button, void (MapView::*onClick)());
    void OnBtnValidationClick();
    void OnBtnBackClick();
    void OnBtnLightClick();

    Engine::Handle<Engine::Node> lampImage;  // "BtnLight/Image"
    bool unfillRunning = false;              // the drain runs (from its first frame on): presses are refused
    std::vector<Engine::ObjectId> sunMoonAttached;
};

/// Makes the controller open this screen for the map, with its ambience (call once at start-up).
void RegisterMapView();

}  // namespace Game::MapScreen
