// The browser build's requests: none are made yet. Every request fails, at the next frame like any
// answer, so the promotion download and web pictures take their failure paths and the game goes on.
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"

namespace Engine {

namespace Detail {
struct HttpTransfer {};
}  // namespace Detail

HttpClient& HttpClient::Get() {
    static HttpClient client;
    return client;
}

struct HttpClient::Impl {};

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {}
HttpClient::~HttpClient() = default;
void HttpClient::Shutdown() {}

std::shared_ptr<HttpRequest> HttpClient::Send(const std::string& url, const HttpOptions&) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = url;
    request->startFrame_ = Time::frameCount;
    request->error_ = url.empty() ? "no address" : "web requests are not available in the browser build";
    return request;
}

HttpRequest::~HttpRequest() = default;

bool HttpRequest::IsDone() {
    if (done_) return true;
    if (Time::frameCount <= startFrame_) return false;
    done_ = true;
    return true;
}

void HttpRequest::Abort() {
    if (done_) return;
    body_.clear();
    error_ = "aborted";
    done_ = true;
}

WaitUntil HttpRequest::Wait() {
    HttpRequest* self = this;
    return WaitUntil([self] { return self->IsDone(); });
}

}  // namespace Engine
