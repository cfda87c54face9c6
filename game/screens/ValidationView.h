// The parental gate: a year of birth typed on a digit pad, accepted only when it makes an adult. It
// stands in front of everything that leads out of the game (the promotion list, and the gate button
// of the map).
//
// The pad: each key of "Nums" is named by what it enters, a digit "0" to "9" or "X" (delete the last
// digit). The fourth digit starts the check at once and "Mask" blocks the pad until the result has
// played: an accepted year waits half a second, opens what the gate was opened for and closes the
// gate; a refused one shakes the padlock picture "Icon" sideways and closes the gate. Either way the
// slots are emptied so that the gate opens clean the next time.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "engine/ui/Text.h"
#include "game/components/ButtonObject.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

class SceneController;

class ValidationView : public BaseView {
public:
    static constexpr const char* PREFAB_PATH = "prefabs/ui/scene/validationview";
    static constexpr const char* VIEW_NAME = "ValidationView";
    /// What a correct answer opens: nothing more than closing the gate (the map's button), or the
    /// promotion list (the start screen's button).
    static constexpr int TYPE_CLOSE_ONLY = 0;
    static constexpr int TYPE_PROMOTION = 3;
    /// The accepted ages (current year minus the year entered): from MIN_AGE up to, not including,
    /// MIN_AGE + AGE_SPAN. Build settings ZORVO_GATE_MIN_AGE and ZORVO_GATE_AGE_SPAN; by default 18
    /// to 99: every adult passes, and a small child who types its own year (or any recent one) does
    /// not. A year in the future is always refused.
    static const int MIN_AGE;
    static const int AGE_SPAN;
    /// The refusal shake: a timer from 0 to SHAKE_END at SHAKE_SPEED per second, the picture moved
    /// SHAKE_AMPLITUDE interface units at the wave's peaks; then a pause before the gate closes.
    static constexpr float SHAKE_SPEED = 5;
    static constexpr float SHAKE_END = 4;
    static constexpr float SHAKE_AMPLITUDE = 10;
    static constexpr double REFUSED_PAUSE = 0.4;
    static constexpr double ACCEPTED_PAUSE = 0.5;

    explicit ValidationView(SceneController* clr);

    SceneController* clr;
    std::vector<Engine::Handle<Engine::Text>> numTxts;  ///< the digit slots: the texts under "Year"
    int validationType = TYPE_CLOSE_ONLY;               ///< set by the controller before each opening
    int curNumIndex = 0;                                ///< the next slot to fill

    /// Whether the year typed makes an adult in the year now (both as four-digit years).
    static bool IsAccepted(int currentYear, int year);

    void OnLoaded() override;
    /// A key of the pad was clicked: a digit or "X".
    void OnNumClick(const std::string& key);
    /// The slots' texts joined, read as a decimal integer (-1 when they do not read as one).
    int GetYear() const;
    /// Blocks the pad, reads the year from the device's local date and plays the result.
    void ValidateAge(int year);
    /// Whether a result is playing (the pad is blocked).
    bool IsChecking() const { return checking; }

protected:
    // What the gate asks of the rest of the game (tests record them).
    virtual void OpenPromotion();
    virtual void CloseGate();
    virtual void PlaySound(const char* name);
    virtual int CurrentYear() const;

private:
    static Engine::Co ResultRoutine(ValidationView* self, bool accepted);
    void ResetPad();
    void OnBtnCloseDown();
    void OnBtnCloseRelease();

    Engine::Handle<Engine::Node> mask;                      // "Mask": blocks the pad during a result
    Engine::Handle<Engine::Node> icon;                      // "Icon": the picture that shakes
    Engine::Handle<Components::ButtonObject> btnCloseZoom;  // press feedback of "BtnClose"
    bool checking = false;
};

}  // namespace Game::Screens
