// The promotion list: the maker's other apps, one row each, read from the list the start screen
// downloaded (SceneModel::promoTxt). Apps not installed come first, installed ones last (marked), each
// group in the list's order; every row shows its title, description, stars and picture, and a tap on
// it opens its web address in the system browser. Only the parental gate leads here.
//
// The list is outside input and is read defensively: text that is not a JSON array shows no rows; an
// entry that is not an object, or whose members have other types than these, is left out:
//
//   [{"id": "package name", "title": "...", "des": "...", "icon": "picture address",
//     "url": "web address", "star": 4}, ...]
//
// Missing members read as empty (no stars: the row's one template star). At most MAX_ROWS rows and
// MAX_STARS stars are shown. The pictures load one after another through the web-picture loader;
// one that fails leaves its row without a picture and the next starts. Only an http or https address
// is ever opened; a headless run logs the address instead of opening it.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Object.h"
#include "game/components/WWWImage.h"
#include "game/screens/BaseView.h"

namespace Game::Screens {

class SceneController;

class PromoView : public BaseView {
public:
    static constexpr const char* PREFAB_PATH = "prefabs/ui/scene/promoview";
    static constexpr const char* VIEW_NAME = "PromoView";
    /// Row layout in the scroll content: row i anchored at (ROW_X, -ROW_STEP * i - ROW_TOP); the
    /// content is ROW_STEP * rows + ROW_TOP high. Star k of a row at (STAR_STEP * k, 0).
    static constexpr float ROW_X = -300;
    static constexpr float ROW_STEP = 170;
    static constexpr float ROW_TOP = 20;
    static constexpr float STAR_STEP = 24;
    /// What a list from outside can make of the screen.
    static constexpr size_t MAX_ROWS = 50;
    static constexpr int MAX_STARS = 5;
    static constexpr size_t MAX_TEXT_BYTES = 256;

    /// One promoted app.
    struct App {
        std::string id;     ///< package name, compared with the installed packages
        std::string title;  ///< row title
        std::string des;    ///< row description
        std::string icon;   ///< picture address
        std::string url;    ///< address opened by a tap on the row
        int star = 0;       ///< stars shown, 0..MAX_STARS
        bool install = false;
    };

    /// Reads a promotion list (see the top of this file). Not JSON or not an array: none, with the
    /// reason in error. Entries left out are counted in skipped.
    static std::optional<std::vector<App>> ParseList(const std::string& text, std::string& error,
                                                     size_t* skipped = nullptr);
    /// Marks the installed apps and puts them last, each group in list order.
    static void OrderByInstalled(std::vector<App>& apps, const std::vector<std::string>& installed);
    /// Whether the address may be opened: http or https, with a host, no spaces or control bytes.
    static bool IsWebAddress(const std::string& url);

    /// Where the installed packages come from. None (a desktop build): an empty list, unless the
    /// environment variable ZORVO_INSTALLED_APPS names some, separated by commas (for test runs).
    static inline std::function<std::vector<std::string>()> installedAppsSource;

    explicit PromoView(SceneController* clr);
    ~PromoView() override;

    SceneController* clr;
    Engine::Handle<Engine::Node> btnClose;                          ///< "Content/BtnClose"
    Engine::Handle<Engine::Node> content;                           ///< "Content"
    std::vector<Engine::Handle<Components::WWWImage>> iconLoaders;  ///< rows' loaders still waiting

    void OnLoaded() override;
    /// The package names of the apps installed on the device; empty when they cannot be asked.
    static std::vector<std::string> GetAllApps();
    static bool IsInstallApp(const std::string& name, const std::vector<std::string>& apps);
    /// A row's picture has loaded (or failed): the next one starts.
    void IconLoadComplete(Components::WWWImage* loader);
    /// The rows shown, in order (for the checks of tests and the harness).
    const std::vector<App>& Rows() const { return rows; }

protected:
    /// Opens a row's address with the platform's URL opener (a headless run only logs it).
    virtual void OpenAddress(const std::string& url);
    virtual void CloseList();

private:
    void BuildRows();
    void StartNextLoader();
    std::vector<App> rows;
};

/// The web-picture loader's requests, made by the engine's web client with the limits the
/// promotion list's pictures get. Installed by every promotion screen that is made.
void InstallWebPictureRequests();

}  // namespace Game::Screens
