#include "game/components/WWWImage.h"

#include "engine/core/Log.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Image.h"

namespace Game::Components {

namespace {
WWWImage::Requester& TheRequester() {
    static WWWImage::Requester r;
    return r;
}
}  // namespace

void WWWImage::SetRequester(Requester requester) {
    TheRequester() = std::move(requester);
}

void WWWImage::Init(std::string address, Engine::Image* image, Action onDone) {
    url = std::move(address);
    img = image;
    action = std::move(onDone);
}

void WWWImage::Load() {
    if (url.empty()) return;
    StartRoutine(Download(url));
}

Engine::Co WWWImage::Download(std::string address) {
    loading_ = true;
    std::shared_ptr<WebRequest> request;
    if (TheRequester()) request = TheRequester()(address);
    if (request) {
        // A named awaitable: temporaries with captures inside a co_await expression are not safe
        // with every compiler.
        WebRequest* pending = request.get();
        Engine::WaitUntil answered([pending] { return pending->IsDone(); });
        co_await answered;
    } else {
        // No web client: the request fails, seen at the next frame like any answer.
        Engine::Log::Warning("WWWImage: no web client for " + address);
        co_await Engine::NextFrame{};
    }
    if (request && !request->HasError()) {
        if (Engine::Image* image = img.Get()) {
            const auto& bytes = request->Bytes();
            std::string error;
            auto tex = Engine::Texture::Decode(bytes.data(), bytes.size(), address, false, &error, true);
            if (tex) {
                image->SetSprite(Engine::Sprite::FromTexture(tex, address));
                image->SetNativeSize();
            } else {
                Engine::Log::Warning("WWWImage: " + address + ": " + error);
            }
        }
    }
    request.reset();
    loading_ = false;
    if (action) {
        Action done = action;  // the callback may replace it or start the next load
        done(this);
    }
}

std::unique_ptr<Engine::Component> WWWImage::Clone() const {
    auto c = std::make_unique<WWWImage>();
    c->url = url;
    return c;
}

}  // namespace Game::Components
