/*
 * Turns the downloaded promotion text into a scrolling list of rows, and handles taps and finished
 * pictures. Once the copy of the template exists, OnLoaded runs BuildRows, which parses the text,
 * moves installed apps to the end, clones the template row for each app and queues a picture
 * loader for each row that has an icon node. The queue in iconLoaders is worked from the front:
 * StartNextLoader starts one loader, and its callback IconLoadComplete removes it and starts the
 * following one. The constructor installs the request maker for those loaders, so it is in place
 * before any row exists.
 */
#include "game/screens/PromoView.h"

#include <algorithm>
#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/ClientConfig.h"
#include "game/data/SceneModel.h"
#include "game/screens/SceneController.h"
#include "game/screens/UIEventSystem.h"
#include "game/screens/WebPicture.h"

namespace Game::Screens {

using Core::Trace;
using Engine::PointerEventKind;

namespace {

// A row's picture: a small icon; a longer answer is refused before it reaches the decoder.
constexpr size_t PICTURE_MAX_BYTES = 1u << 20;
constexpr double PICTURE_TIMEOUT = 15;
constexpr double PICTURE_CONNECT_TIMEOUT = 10;

// A web-picture request served by the engine's web client (its transfer runs off the main thread).
class HttpPictureRequest : public Components::WebRequest {
public:
    explicit HttpPictureRequest(std::shared_ptr<Engine::HttpRequest> r) : request(std::move(r)) {}
    bool IsDone() const override { return request->IsDone(); }
    // An answer that arrived still counts as failed when WebPicture::Fits rejects its bytes, so
    // this has to be asked before Bytes() is used as a picture.
    bool HasError() const override {
        std::string why;
        if (!request->Succeeded())
            why = request->Error();
        else if (WebPicture::Fits(request->Body().data(), request->Body().size(), why))
            return false;
        // The flag keeps repeated questions about one failed request from logging the same line
        // again; it is mutable because this method is const.
        if (!reported) Trace::LogWarning("promotion: picture " + request->Url() + ": " + why);
        reported = true;
        return true;
    }
    const std::vector<uint8_t>& Bytes() const override { return request->Body(); }

private:
    std::shared_ptr<Engine::HttpRequest> request;
    mutable bool reported = false;
};

// The text cut to at most n bytes, at a character boundary.
std::string Clip(std::string s, size_t n) {
    if (s.size() <= n) return s;
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut steps back until it stands
    // on a first byte. With n = 256 and a three-byte character at 255..257, byte 256 is a
    // continuation, the cut moves to 255 and the whole character is dropped.
    size_t cut = n;
    while (cut > 0 && (static_cast<unsigned char>(s[cut]) & 0xC0) == 0x80) --cut;
    s.resize(cut);
    return s;
}

// False means only that the member has the wrong type. A missing or null member returns true and
// leaves out as it was, which is how optional members stay empty without costing the entry its
// row.
bool ReadString(const nlohmann::json& o, const char* name, std::string& out) {
    auto it = o.find(name);
    if (it == o.end() || it->is_null()) return true;
    if (!it->is_string()) return false;
    out = Clip(it->get<std::string>(), PromoView::MAX_TEXT_BYTES);
    return true;
}

Engine::RectTransform* RectOf(Engine::Node* n) {
    return n ? n->GetComponent<Engine::RectTransform>() : nullptr;
}

// A node without a RectTransform gets the same x and y as its local position and keeps its z.
void SetAnchored(Engine::Node* n, Engine::Vec2 p) {
    if (!n) return;
    if (auto* r = RectOf(n))
        r->SetAnchoredPosition(p);
    else
        n->SetLocalPosition({p.x, p.y, n->LocalPosition().z});
}

// A missing child, or one without a Text, is passed over, so a template may lack a label.
void SetTextOf(Engine::Node* row, const char* child, const std::string& s) {
    Engine::Node* n = row->Find(child);
    if (auto* t = n ? n->GetComponent<Engine::Text>() : nullptr) t->SetText(s);
}

}  // namespace

void InstallWebPictureRequests() {
    // The requester is set on the class, not on one loader. The lambda captures nothing, so it
    // stays valid after the view that installed it is gone.
    Components::WWWImage::SetRequester([](const std::string& url) -> std::shared_ptr<Components::WebRequest> {
        Engine::HttpOptions o;
        o.timeoutSeconds = PICTURE_TIMEOUT;
        o.connectTimeoutSeconds = PICTURE_CONNECT_TIMEOUT;
        o.maxBodyBytes = PICTURE_MAX_BYTES;
        return std::make_shared<HttpPictureRequest>(Engine::HttpClient::Get().Send(url, o));
    });
}

// ---- the list ----

std::optional<std::vector<PromoView::App>> PromoView::ParseList(const std::string& text, std::string& error,
                                                                size_t* skipped) {
    // The last argument turns parse exceptions off; malformed text comes back as a discarded
    // value, tested next.
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_array()) {
        error = "not a JSON array";
        return std::nullopt;
    }
    std::vector<App> apps;
    size_t left = 0;
    for (const nlohmann::json& o : doc) {
        // Entries past the cap are counted without being looked at, so skipped mixes them with the
        // malformed ones: 60 good entries give 50 rows and skipped = 10.
        if (apps.size() >= MAX_ROWS) {
            ++left;
            continue;
        }
        App app;
        bool ok = o.is_object() && ReadString(o, "id", app.id) && ReadString(o, "title", app.title) &&
                  ReadString(o, "des", app.des) && ReadString(o, "icon", app.icon) &&
                  ReadString(o, "url", app.url);
        if (ok) {
            auto star = o.find("star");
            if (star != o.end() && !star->is_null()) {
                // Unsigned must be tested first, because is_number_integer is true for it too.
                // Read as int64_t, a value above INT64_MAX would turn negative and clamp to 0
                // instead of MAX_STARS. So 9 gives 5, -2 gives 0, and 4.5 drops the entry.
                if (star->is_number_unsigned())
                    app.star = int(std::min<uint64_t>(star->get<uint64_t>(), uint64_t(MAX_STARS)));
                else if (star->is_number_integer())
                    app.star = int(std::clamp<int64_t>(star->get<int64_t>(), 0, MAX_STARS));
                else
                    ok = false;
            }
        }
        if (!ok) {
            ++left;
            continue;
        }
        apps.push_back(std::move(app));
    }
    if (skipped) *skipped = left;
    return apps;
}

void PromoView::OrderByInstalled(std::vector<App>& apps, const std::vector<std::string>& installed) {
    for (App& a : apps) a.install = IsInstallApp(a.id, installed);
    // The partition has to be the stable one to keep list order inside each group: A(installed),
    // B, C(installed), D becomes B, D, A, C.
    std::stable_partition(apps.begin(), apps.end(), [](const App& a) { return !a.install; });
}

bool PromoView::IsWebAddress(const std::string& url) {
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
        return s;
    };
    size_t hostStart = 0;
    const std::string head = lower(url.substr(0, 8));
    if (head.rfind("http://", 0) == 0)
        hostStart = 7;
    else if (head.rfind("https://", 0) == 0)
        hostStart = 8;
    else
        return false;
    if (url.size() <= hostStart || url[hostStart] == '/') return false;
    for (unsigned char c : url)
        if (c <= 0x20 || c == 0x7F) return false;
    return true;
}

bool PromoView::IsInstallApp(const std::string& name, const std::vector<std::string>& apps) {
    return std::find(apps.begin(), apps.end(), name) != apps.end();
}

std::vector<std::string> PromoView::GetAllApps() {
    if (installedAppsSource) return installedAppsSource();
    // A desktop build has no package manager to ask; a test run may name packages.
    std::vector<std::string> apps;
    const char* named = std::getenv("ZORVO_INSTALLED_APPS");
    if (!named) return apps;
    std::string all(named);
    size_t start = 0;
    // Empty names are dropped: "a,,b" gives "a" and "b". After the last name start becomes size +
    // 1, which ends the loop.
    while (start <= all.size()) {
        size_t comma = all.find(',', start);
        if (comma == std::string::npos) comma = all.size();
        if (comma > start) apps.push_back(all.substr(start, comma - start));
        start = comma + 1;
    }
    return apps;
}

// ---- the screen ----

PromoView::PromoView(SceneController* clr) : BaseView(PREFAB_PATH, VIEW_NAME), clr(clr) {
    InstallWebPictureRequests();
}

PromoView::~PromoView() = default;

void PromoView::OnLoaded() {
    // BuildRows looks for the row template below content, so this handle must be set before it
    // runs.
    content = GetChild("Content");
    if (!Data::SceneModel::Instance().promoTxt.empty()) BuildRows();
    btnClose = GetChild("Content/BtnClose");
    if (Engine::Node* b = btnClose.Get())
        UIEventSystem::Get(b)->AddEventListener(PointerEventKind::Click, Guard([this] { CloseList(); }));
}

void PromoView::BuildRows() {
    // 1. The list, and the installed packages asked once.
    std::string error;
    size_t skipped = 0;
    auto apps = ParseList(Data::SceneModel::Instance().promoTxt, error, &skipped);
    if (!apps) {
        Trace::LogWarning("promotion: list: " + error);
        return;
    }
    if (skipped) Trace::LogWarning("promotion: list: " + std::to_string(skipped) + " entries left out");
    // 2. Installed apps last.
    OrderByInstalled(*apps, GetAllApps());

    // 3. The row template and its first star.
    Engine::Node* list = content ? content->Find("ScrollView/Viewport/Content") : nullptr;
    Engine::Node* demo = list ? list->FindChild("Demo") : nullptr;
    if (!demo) {
        Engine::Log::Warning("PromoView: no ScrollView/Viewport/Content/Demo");
        return;
    }
    // The list is taken over only once the template row is found; after any earlier return Rows()
    // is still empty.
    rows = std::move(*apps);

    // 4. One row for each app.
    Engine::World& world = list->GetWorld();
    // Guard makes callbacks for pointer events only, so the picture callback below carries the
    // life token and tests it itself before touching this.
    std::weak_ptr<void> life = AliveToken();
    for (size_t i = 0; i < rows.size(); ++i) {
        const App& app = rows[i];
        Engine::Node* row = world.Instantiate(demo, list);
        row->SetName(std::to_string(i));
        row->SetLocalScale({1, 1, 1});
        // y grows upwards, so later rows get lower values: row 0 is at -20, row 1 at -190, row 2
        // at -360.
        SetAnchored(row, {ROW_X, -ROW_STEP * float(i) - ROW_TOP});
        row->SetActive(true);
        SetTextOf(row, "Title", app.title);
        SetTextOf(row, "Description", app.des);
        if (Engine::Node* icon = row->FindChild("Icon")) {
            auto* loader = icon->AddComponent<Components::WWWImage>();
            loader->Init(app.icon, icon->GetComponent<Engine::Image>(),
                         [this, life](Components::WWWImage* l) {
                             if (!life.expired()) IconLoadComplete(l);
                         });
            iconLoaders.push_back(loader);
        }
        if (Engine::Node* done = row->Find("Btn/Complete")) done->SetActive(app.install);
        if (Engine::Node* down = row->Find("Btn/Down")) down->SetActive(!app.install);
        Engine::Node* stars = row->FindChild("Stars");
        Engine::Node* firstStar = stars ? stars->FindChild("0") : nullptr;
        if (firstStar)
            for (int k = 1; k < app.star; ++k) {
                // Star "0" is already part of the cloned row, so the loop adds only the others:
                // star = 4 adds three at x = 24, 48 and 72. Both 0 and 1 add nothing and show the
                // template's one star.
                Engine::Node* star = world.Instantiate(firstStar, stars);
                star->SetName(std::to_string(k));
                SetAnchored(star, {STAR_STEP * float(k), 0});
            }
        // The listener keeps its own copy of the address and so does not depend on rows staying
        // unchanged.
        std::string url = app.url;
        UIEventSystem::Get(row)->AddEventListener(PointerEventKind::Click,
                                                  Guard([this, url] { OpenAddress(url); }));
    }

    // 5. The pictures, one after another.
    StartNextLoader();

    // 6. The content as high as its rows.
    if (auto* r = RectOf(list)) {
        Engine::Vec2 size = r->SizeDelta();
        // Only the height changes; three rows give 170 * 3 + 20 = 530.
        r->SetSizeDelta({size.x, ROW_STEP * float(rows.size()) + ROW_TOP});
    }
}

void PromoView::StartNextLoader() {
    // A row without a picture address has nothing to wait for.
    while (!iconLoaders.empty()) {
        Components::WWWImage* next = iconLoaders.front().Get();
        if (next && !next->url.empty()) {
            // Load is the last step before returning because its callback edits iconLoaders. The
            // loader stays at the front while it works, and IconLoadComplete takes it out.
            next->Load();
            return;
        }
        iconLoaders.erase(iconLoaders.begin());
    }
}

void PromoView::IconLoadComplete(Components::WWWImage* loader) {
    // Handles whose loader has been destroyed are cleared in the same pass, so they cannot hold up
    // the queue.
    iconLoaders.erase(std::remove_if(iconLoaders.begin(), iconLoaders.end(),
                                     [loader](const auto& h) { return !h || h.Get() == loader; }),
                      iconLoaders.end());
    // The view can outlive its copy, for example after Close(true). The remaining rows are gone
    // then, so the queue is emptied instead of continued.
    if (!prefab) {
        iconLoaders.clear();
        return;
    }
    StartNextLoader();
}

void PromoView::OpenAddress(const std::string& url) {
    // The address comes from the downloaded list, so it is checked before either the headless log
    // or the system sees it. The refused text is cut to 80 bytes for the log.
    if (!IsWebAddress(url)) {
        Engine::Log::Warning("promotion: not a web address, not opened: \"" + Clip(url, 80) + "\"");
        return;
    }
    Engine::Platform* platform = Engine::GetPlatform();
    if (!platform || platform->IsHeadless()) {
        Engine::Log::Info("promotion: would open " + url);
        return;
    }
    if (!platform->OpenURL(url)) Engine::Log::Warning("promotion: the system could not open " + url);
}

void PromoView::CloseList() {
    // With a controller the closing goes through it; the view hides itself only when it was made
    // without one.
    if (clr)
        clr->OCPromoView(false, false);
    else
        Close(false);
}

}  // namespace Game::Screens
