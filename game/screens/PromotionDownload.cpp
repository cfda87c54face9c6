/*
 * Fetches a promotion over the web and, when it applies to this build, puts its picture on the
 * button it was given and shows that button. Run is a coroutine that sends up to three requests in
 * turn: an index, then the list and the picture whose addresses the index holds. After each wait
 * it checks that the screen and button still exist, since either may go while it is suspended. The
 * list text is left in SceneModel, where PromoView reads it. A failed request or an unreadable
 * index or picture ends the routine with the button untouched.
 */
#include "game/screens/PromotionDownload.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "engine/net/HttpClient.h"
#include "engine/platform/Platform.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/core/ClientConfig.h"
#include "game/core/IClient.h"
#include "game/data/NumberText.h"
#include "game/data/SceneModel.h"
#include "game/screens/WebPicture.h"

namespace Game::Screens {

using Core::Trace;

namespace {

Engine::HttpOptions RequestOptions(size_t maxBytes) {
    Engine::HttpOptions o;
    o.timeoutSeconds = PromotionDownload::REQUEST_TIMEOUT;
    o.connectTimeoutSeconds = PromotionDownload::CONNECT_TIMEOUT;
    o.maxBodyBytes = maxBytes;
    return o;
}

// Two things can go separately: the object behind the token, and the button node. The answer holds
// only until the next suspension, so Run asks again after each co_await.
bool Alive(const PromotionDownload::Target& t) {
    return !t.alive.expired() && t.button;
}

// Resumes once the answer is in, or as soon as the screen is gone (the request is then dropped with
// the routine, which cancels it).
Engine::WaitUntil Answered(Engine::HttpRequest* request, const PromotionDownload::Target* target) {
    // The predicate holds plain pointers. They stay good because the request and the target both
    // live in Run's coroutine frame, which outlasts the wait.
    return Engine::WaitUntil([request, target] { return request->IsDone() || !Alive(*target); });
}

}  // namespace

PromotionDownload::Settings PromotionDownload::DefaultSettings() {
    Settings s;
    s.address = ZORVO_PROMOTION_URL;
    // A run can point at another service (a test's local server); empty turns the promotion off.
    if (const char* address = std::getenv("ZORVO_PROMOTION_URL")) s.address = address;
    // Without a platform versionText keeps its initial value.
    if (Engine::Platform* p = Engine::GetPlatform()) s.versionText = p->AppVersion();
    return s;
}

// Exactly one dot is accepted: "1.12" gives 12, while "1" and "1.2.3" give nothing, which makes
// Run stop before any request.
std::optional<int> PromotionDownload::MinorVersion(const std::string& versionText) {
    size_t dot = versionText.find('.');
    if (dot == std::string::npos || versionText.find('.', dot + 1) != std::string::npos) return std::nullopt;
    int32_t minor = 0;
    if (!Data::NumberText::ParseInt(std::string_view(versionText).substr(dot + 1), minor))
        return std::nullopt;
    return int(minor);
}

// Exactly one comma is required, and blanks around either number are allowed: "12, -40" gives x =
// 12, y = -40.
std::optional<Engine::Vec2> PromotionDownload::ParsePos(const std::string& pos) {
    size_t comma = pos.find(',');
    if (comma == std::string::npos || pos.find(',', comma + 1) != std::string::npos) return std::nullopt;
    auto trim = [](std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    };
    float x = 0, y = 0;
    std::string_view all(pos);
    if (!Data::NumberText::ParseFloat(trim(all.substr(0, comma)), x) ||
        !Data::NumberText::ParseFloat(trim(all.substr(comma + 1)), y))
        return std::nullopt;
    return Engine::Vec2{x, y};
}

std::optional<PromotionDownload::Index> PromotionDownload::ParseIndex(const std::string& text,
                                                                      std::string& error) {
    nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        error = "not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        error = "not a JSON object";
        return std::nullopt;
    }
    Index index;
    for (const char* name : {"icon", "url", "pos"}) {
        auto it = doc.find(name);
        // A missing or null member is no error here; Run decides afterwards whether an empty icon
        // or url matters.
        if (it == doc.end() || it->is_null()) continue;
        if (!it->is_string()) {
            error = std::string("\"") + name + "\" is not a string";
            return std::nullopt;
        }
        std::string value = it->get<std::string>();
        // The first letter is enough to tell the three names apart. A further name starting with
        // i, u or p would land in the wrong field.
        if (name[0] == 'i')
            index.icon = value;
        else if (name[0] == 'u')
            index.url = value;
        else
            index.pos = value;
    }
    auto ver = doc.find("ver");
    if (ver != doc.end() && !ver->is_null()) {
        // The unsigned case is compared as uint64_t, since a huge value read as int64_t could come
        // out negative and pass. 2147483647 fits; 2147483648 is refused.
        bool fits = ver->is_number_integer() &&
                    (ver->is_number_unsigned()
                         ? ver->get<uint64_t>() <= uint64_t(INT32_MAX)
                         : ver->get<int64_t>() >= INT32_MIN && ver->get<int64_t>() <= INT32_MAX);
        if (!fits) {
            error = "\"ver\" is not an integer";
            return std::nullopt;
        }
        index.ver = int(ver->get<int64_t>());
    }
    // An unreadable position does not fail the index; it stays empty and Run shows the button
    // without moving it.
    index.position = ParsePos(index.pos);
    return index;
}

Engine::Co PromotionDownload::Run(Target target, Settings settings) {
    std::optional<int> minor = MinorVersion(settings.versionText);
    if (!minor) {
        Trace::Log("promotion: version \"" + settings.versionText + "\" has no minor version");
        co_return;
    }
    if (settings.address.empty()) co_return;  // a build without a promotion service

    auto indexRequest =
        Engine::HttpClient::Get().Send(settings.address, RequestOptions(PromotionDownload::INDEX_MAX_BYTES));
    auto indexAnswered = Answered(indexRequest.get(), &target);
    co_await indexAnswered;
    if (!Alive(target)) co_return;
    if (!indexRequest->Succeeded()) {
        Trace::LogWarning("promotion: index " + settings.address + ": " + indexRequest->Error());
        co_return;
    }
    std::string error;
    std::optional<Index> index = ParseIndex(indexRequest->Text(), error);
    // ParseIndex has copied what it needs, so the answer is released before the next downloads.
    indexRequest.reset();
    if (!index) {
        Trace::LogWarning("promotion: index " + settings.address + ": " + error);
        co_return;
    }
    // The index applies only when its ver is at least this build's minor version: for version
    // "1.6", ver 5 stops here and ver 6 goes on. Without both addresses there is nothing to fetch.
    if (index->ver < *minor || index->icon.empty() || index->url.empty()) co_return;

    auto listRequest =
        Engine::HttpClient::Get().Send(index->url, RequestOptions(PromotionDownload::LIST_MAX_BYTES));
    auto listAnswered = Answered(listRequest.get(), &target);
    co_await listAnswered;
    if (!Alive(target)) co_return;
    if (!listRequest->Succeeded()) {
        Trace::LogWarning("promotion: list " + index->url + ": " + listRequest->Error());
        co_return;
    }

    auto iconRequest =
        Engine::HttpClient::Get().Send(index->icon, RequestOptions(PromotionDownload::PICTURE_MAX_BYTES));
    auto iconAnswered = Answered(iconRequest.get(), &target);
    co_await iconAnswered;
    if (!Alive(target)) co_return;
    if (!iconRequest->Succeeded()) {
        Trace::LogWarning("promotion: picture " + index->icon + ": " + iconRequest->Error());
        co_return;
    }

    // Stored only after both downloads have succeeded, but before the picture is checked, so the
    // text remains in the model even if the picture is then refused.
    Data::SceneModel::Instance().promoTxt = listRequest->Text();
    listRequest.reset();
    const auto& bytes = iconRequest->Body();
    if (!WebPicture::Fits(bytes.data(), bytes.size(), error)) {
        Trace::LogWarning("promotion: picture " + index->icon + ": " + error);
        co_return;
    }
    auto texture = Engine::Texture::Decode(bytes.data(), bytes.size(), index->icon, false, &error, true);
    // bytes refers to the body inside this request, so the request can be released only after
    // decoding.
    iconRequest.reset();
    if (!texture) {
        Trace::LogWarning("promotion: picture " + index->icon + ": " + error);
        co_return;
    }
    // No suspension follows the last Alive check, which is why the button is used here without a
    // null test.
    Engine::Node* button = target.button.Get();
    Engine::Image* image = target.image.Get();
    // The image handle is optional: the button's own Image is tried next, and with neither the
    // button is still shown, without a new picture.
    if (!image) image = button->GetComponent<Engine::Image>();
    if (image) {
        image->SetSprite(Engine::Sprite::FromTexture(texture, index->icon));
        image->SetNativeSize();
    }
    button->SetActive(true);
    if (index->position) {
        if (auto* rect = button->GetComponent<Engine::RectTransform>())
            rect->SetAnchoredPosition(*index->position);
        else
            button->SetLocalPosition({index->position->x, index->position->y, button->LocalPosition().z});
    } else {
        // A position that does not read leaves the button where the screen's layout put it.
        Trace::LogWarning("promotion: position \"" + index->pos + "\" is not \"x,y\"");
    }
    // Called last, when picture, visibility and position are all set, so the callback can start
    // from the finished button.
    if (target.onShown) target.onShown();
}

Engine::RoutineHandle PromotionDownload::Start(Target target, Settings settings) {
    Core::IClient* client = Core::IClient::Current();
    // The routine is started under the id of the client's routine host, or under a default id when
    // there is no current client.
    Engine::ObjectId host = client ? client->RoutineHost().Id() : Engine::ObjectId{};
    return Engine::RoutineScheduler::Get().Start(Run(std::move(target), std::move(settings)), host);
}

}  // namespace Game::Screens
