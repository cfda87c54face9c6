// The start screen's promotion button: when the application's version has the form "major.minor"
// and the promotion service offers something for that minor version, the promotion list is kept for
// the promotion screen and the button shows the service's picture, at the place the service names,
// pulsing. Any failure on the way (no address, no answer, a bad document, a picture that does not
// decode, the screen gone meanwhile) leaves the button hidden; nothing is shown to the child.
//
// The start screen starts it once it is built:
//
//   PromotionDownload::Start(PromotionDownload::TargetOf(*this));
//
// The routine runs on the entry object and stops at its next step once the screen is gone. Every
// request it made is released when it ends (a request still running is cancelled).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Math.h"
#include "engine/core/Node.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"
#include "engine/ui/Image.h"

namespace Game::Screens {

class PromotionDownload {
public:
    /// Whole-request limit of each of the three requests, seconds of real time.
    static constexpr double REQUEST_TIMEOUT = 15;
    static constexpr double CONNECT_TIMEOUT = 10;
    /// Longest answers taken: the documents are read on the main thread, the picture decoded there.
    static constexpr size_t INDEX_MAX_BYTES = 64u << 10;
    static constexpr size_t LIST_MAX_BYTES = 1u << 20;
    static constexpr size_t PICTURE_MAX_BYTES = 1u << 20;

    /// Where the button goes and what it belongs to.
    struct Target {
        std::weak_ptr<void> alive;            ///< the screen's life: the routine stops once it expires
        Engine::Handle<Engine::Node> button;  ///< the promotion button ("BtnRecommend")
        Engine::Handle<Engine::Image> image;  ///< its image; the button's own image when empty
        std::function<void()> onShown;        ///< starts the button's pulse (the screen's own loop)
    };

    /// The build's settings: the index address (the build setting ZORVO_PROMOTION_URL, empty in builds
    /// without one; the environment variable of the same name replaces it for a run) and the
    /// application's version text (from the platform).
    struct Settings {
        std::string address;
        std::string versionText;
    };
    static Settings DefaultSettings();

    /// The promotion index document.
    struct Index {
        std::string icon;                      ///< address of the button picture
        std::string url;                       ///< address of the promotion list
        std::string pos;                       ///< "x,y": the button's anchored position
        int ver = 0;                           ///< lowest minor version the promotion is for
        std::optional<Engine::Vec2> position;  ///< pos read as two decimals; none when malformed
    };

    /// The minor version of a version text: it must split at "." into exactly two parts and the
    /// second must be a decimal integer. None otherwise ("1", "1.2.3", "1.x", "1.").
    static std::optional<int> MinorVersion(const std::string& versionText);

    /// Reads the index document: a JSON object whose members "icon", "url", "pos" (strings) and
    /// "ver" (an integer) may each be missing (then empty or 0). Not JSON, not an object, or a member
    /// of another type: none, with the reason in error.
    static std::optional<Index> ParseIndex(const std::string& text, std::string& error);

    /// "x,y" as two decimals ("." separator, spaces around each allowed); none when malformed.
    static std::optional<Engine::Vec2> ParsePos(const std::string& pos);

    /// The download itself (see the top of this file). With an empty address nothing is requested.
    static Engine::Co Run(Target target, Settings settings);

    /// Starts Run on the entry object (on nothing when there is none, as in tests).
    static Engine::RoutineHandle Start(Target target, Settings settings = DefaultSettings());

    /// The target of a start screen: its life token, "BtnRecommend", its image and its pulse.
    template <class View>
    static Target TargetOf(View& view) {
        View* v = &view;
        return Target{view.AliveToken(), view.btnRecommend, view.recomendImage,
                      [v] { v->ShowRecommendButton(); }};
    }
};

}  // namespace Game::Screens
