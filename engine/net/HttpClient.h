// Asynchronous HTTP GET. Transfers run on one worker thread (several at a time); their answers are
// handed to the main thread when it asks whether a request is done, and never within the frame the
// request was made, so a routine sees the answer at the earliest in the next frame.
//
//   auto request = Engine::HttpClient::Get().Send("http://example.invalid/index.json");
//   auto answered = request->Wait();
//   co_await answered;
//   if (request->Succeeded()) Use(request->Text());
//
// Dropping the last reference to a request cancels its transfer. Only http and https addresses are
// fetched; anything else (an empty address too) fails at the next frame.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Routine.h"

namespace Engine {

/// Limits of one request.
struct HttpOptions {
    double timeoutSeconds = 30;         ///< whole transfer, real seconds; 0: no limit
    double connectTimeoutSeconds = 10;  ///< connection set-up, real seconds; 0: libcurl's default
    size_t maxBodyBytes = 32u << 20;    ///< a longer answer fails ("answer too large")
};

namespace Detail {
struct HttpTransfer;
}

class HttpRequest {
public:
    ~HttpRequest();
    HttpRequest(const HttpRequest&) = delete;
    HttpRequest& operator=(const HttpRequest&) = delete;

    const std::string& Url() const { return url_; }

    /// Whether the answer (or the failure) has arrived. Main thread only; false within the frame the
    /// request was made. Once true the fields below are final.
    bool IsDone();
    /// Done with a transfer that completed and a status from 200 to 299.
    bool Succeeded() const { return done_ && error_.empty(); }
    /// The HTTP status of the answer; 0 when no status line came (refused, garbage, a timeout before
    /// the answer began).
    long Status() const { return status_; }
    /// The bytes of the answer's body (also kept for a failed status such as 404).
    const std::vector<uint8_t>& Body() const { return body_; }
    /// The body as text (the bytes as they are).
    std::string Text() const { return std::string(body_.begin(), body_.end()); }
    /// Why the request failed ("" on success): libcurl's reason, or "HTTP <status>".
    const std::string& Error() const { return error_; }

    /// Cancels the transfer; the request then counts as done with the error "aborted".
    void Abort();

    /// An awaitable that resumes in the first routine slot in which IsDone() holds. The request must
    /// outlive the wait (keep the shared pointer in the routine).
    WaitUntil Wait();

private:
    friend class HttpClient;
    HttpRequest() = default;

    std::string url_;
    std::shared_ptr<Detail::HttpTransfer> transfer_;
    int64_t startFrame_ = 0;
    bool done_ = false;
    long status_ = 0;
    std::vector<uint8_t> body_;
    std::string error_;
};

class HttpClient {
public:
    static HttpClient& Get();
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    /// Starts a GET of url. Never blocks; the worker thread starts with the first request.
    std::shared_ptr<HttpRequest> Send(const std::string& url, const HttpOptions& options = {});

    /// Transfers handed to the worker that have not finished yet.
    size_t InFlight() const { return inFlight_.load(); }

    /// Cancels every transfer and stops the worker (it starts again with the next request).
    void Shutdown();

private:
    HttpClient();
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::atomic<size_t> inFlight_{0};
};

}  // namespace Engine
