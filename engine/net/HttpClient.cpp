/*
 * Carries out HTTP requests on one worker thread, so the game thread is not held up by the
 * network. Send wraps the address in a transfer shared by both sides and queues it; the worker's
 * Loop hands it to a libcurl multi handle, collects the body through WriteBody and ends it in
 * Finish. The request polls in IsDone and takes the result from the next frame on. Two atomic
 * flags link the sides: finished passes the results back, aborted asks the worker to give up. The
 * mutex guards the incoming queue and the life of the multi handle.
 */
#include "engine/net/HttpClient.h"

#include <curl/curl.h>

#include <cctype>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/core/Time.h"

namespace Engine {

namespace Detail {

// What the worker and the request share. The worker writes the result fields and then sets finished;
// the main thread reads them only after it has seen finished.
struct HttpTransfer {
    std::string url;
    HttpOptions options;
    std::atomic<bool> finished{false};
    std::atomic<bool> aborted{false};
    long status = 0;
    std::vector<uint8_t> body;
    std::string error;
    bool tooLarge = false;
    char curlError[CURL_ERROR_SIZE] = {};
    CURL* easy = nullptr;  // worker thread only
};

}  // namespace Detail

using Detail::HttpTransfer;

namespace {

// Bytes are checked before they are stored: with a limit of 1000 and 900 held, a chunk of 200 is
// refused whole, while one of 100 still fits.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<HttpTransfer*>(user);
    size_t n = size * count;
    if (t->aborted.load()) return 0;
    if (t->body.size() + n > t->options.maxBodyBytes) {
        t->tooLarge = true;
        return 0;  // libcurl ends the transfer with a write error
    }
    t->body.insert(t->body.end(), data, data + n);
    return n;
}

bool IsWebAddress(const std::string& url) {
    auto starts = [&](const char* p) {
        size_t n = std::char_traits<char>::length(p);
        if (url.size() <= n) return false;
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != p[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

}  // namespace

struct HttpClient::Impl {
    std::mutex mutex;
    std::deque<std::shared_ptr<HttpTransfer>> incoming;  // posted, not yet seen by the worker
    std::vector<std::shared_ptr<HttpTransfer>> active;   // worker thread only
    CURLM* multi = nullptr;
    std::thread thread;
    std::atomic<bool> quit{false};
    std::atomic<size_t>* inFlight = nullptr;

    // Holds the lock because Stop clears multi under it. curl_multi_wakeup is the libcurl call
    // made for other threads to interrupt a poll.
    void Wake() {
        std::lock_guard<std::mutex> lock(mutex);
        if (multi) curl_multi_wakeup(multi);
    }

    void Finish(const std::shared_ptr<HttpTransfer>& t, CURLcode code) {
        if (t->easy) {
            long status = 0;
            // The status must be read while the handle exists, and libcurl wants an easy handle
            // taken off the multi handle before it is cleaned up.
            curl_easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
            t->status = status;
            curl_multi_remove_handle(multi, t->easy);
            curl_easy_cleanup(t->easy);
            t->easy = nullptr;
        }
        // An abort outranks whatever libcurl reported. Next come transport errors, then statuses
        // outside 200 to 299: 404 becomes "HTTP 404" and its body is kept.
        if (t->aborted.load()) {
            t->error = "aborted";
        } else if (code != CURLE_OK) {
            if (t->tooLarge)
                t->error = "answer too large";
            else
                t->error = t->curlError[0] ? std::string(t->curlError) : curl_easy_strerror(code);
        } else if (t->status < 200 || t->status > 299) {
            t->error = "HTTP " + std::to_string(t->status);
        }
        // Stored after the result fields, because the main thread may read and move them as soon
        // as it sees true.
        t->finished.store(true);
        inFlight->fetch_sub(1);
    }

    void Begin(const std::shared_ptr<HttpTransfer>& t) {
        CURL* e = curl_easy_init();
        if (!e) {
            t->error = "cannot start a transfer";
            t->finished.store(true);
            inFlight->fetch_sub(1);
            return;
        }
        t->easy = e;
        curl_easy_setopt(e, CURLOPT_URL, t->url.c_str());
        curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(e, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(e, CURLOPT_ACCEPT_ENCODING, "");
        curl_easy_setopt(e, CURLOPT_USERAGENT, "ZorvoTown");
        curl_easy_setopt(e, CURLOPT_ERRORBUFFER, t->curlError);
        curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &WriteBody);
        // libcurl keeps this bare pointer; the shared pointer in active holds the transfer alive
        // until Finish has cleaned up the handle.
        curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
        // Seconds become milliseconds, 2.5 giving 2500; zero or less leaves libcurl's default in
        // force.
        if (t->options.timeoutSeconds > 0)
            curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, long(t->options.timeoutSeconds * 1000));
        if (t->options.connectTimeoutSeconds > 0)
            curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, long(t->options.connectTimeoutSeconds * 1000));
        if (curl_multi_add_handle(multi, e) != CURLM_OK) {
            Finish(t, CURLE_FAILED_INIT);
            return;
        }
        active.push_back(t);
    }

    void Loop() {
        while (!quit.load()) {
            std::deque<std::shared_ptr<HttpTransfer>> fresh;
            {
                std::lock_guard<std::mutex> lock(mutex);
                fresh.swap(incoming);
            }
            for (auto& t : fresh) {
                if (t->aborted.load()) {
                    t->error = "aborted";
                    t->finished.store(true);
                    inFlight->fetch_sub(1);
                } else {
                    Begin(t);
                }
            }
            // Requests dropped by the game are cancelled here.
            for (size_t i = 0; i < active.size();) {
                if (active[i]->aborted.load()) {
                    Finish(active[i], CURLE_ABORTED_BY_CALLBACK);
                    active.erase(active.begin() + long(i));
                } else {
                    ++i;
                }
            }
            int running = 0;
            curl_multi_perform(multi, &running);
            int left = 0;
            while (CURLMsg* msg = curl_multi_info_read(multi, &left)) {
                if (msg->msg != CURLMSG_DONE) continue;
                for (size_t i = 0; i < active.size(); ++i) {
                    if (active[i]->easy != msg->easy_handle) continue;
                    // This copy keeps the transfer alive after the erase drops the worker's entry.
                    // The result code is read before Finish removes the handle, since that
                    // invalidates msg.
                    auto t = active[i];
                    active.erase(active.begin() + long(i));
                    Finish(t, msg->data.result);
                    break;
                }
            }
            // Sleeps until a socket is ready, a wakeup arrives or 100 ms pass. A wakeup sent
            // before the poll begins still ends it at once, so a fresh post is not left waiting.
            curl_multi_poll(multi, nullptr, 0, 100, nullptr);
        }
        // On quit, running and queued transfers are finished as aborted, so that a routine waiting
        // on one is released rather than waiting for ever.
        for (auto& t : active) {
            t->aborted.store(true);
            Finish(t, CURLE_ABORTED_BY_CALLBACK);
        }
        active.clear();
        std::lock_guard<std::mutex> lock(mutex);
        for (auto& t : incoming) {
            t->error = "aborted";
            t->finished.store(true);
            inFlight->fetch_sub(1);
        }
        incoming.clear();
    }

    void Start() {
        if (thread.joinable()) return;
        quit.store(false);
        {
            std::lock_guard<std::mutex> lock(mutex);
            multi = curl_multi_init();
        }
        thread = std::thread([this] { Loop(); });
    }

    void Stop() {
        if (!thread.joinable()) return;
        quit.store(true);
        Wake();
        // The join comes before the cleanup because Loop uses multi without the lock.
        thread.join();
        std::lock_guard<std::mutex> lock(mutex);
        curl_multi_cleanup(multi);
        multi = nullptr;
    }
};

HttpClient& HttpClient::Get() {
    static HttpClient client;
    return client;
}

HttpClient::HttpClient() : impl_(std::make_unique<Impl>()) {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    impl_->inFlight = &inFlight_;
}

HttpClient::~HttpClient() {
    impl_->Stop();
    curl_global_cleanup();
}

void HttpClient::Shutdown() {
    impl_->Stop();
}

std::shared_ptr<HttpRequest> HttpClient::Send(const std::string& url, const HttpOptions& options) {
    std::shared_ptr<HttpRequest> request(new HttpRequest());
    request->url_ = url;
    request->startFrame_ = Time::frameCount;
    auto t = std::make_shared<HttpTransfer>();
    t->url = url;
    t->options = options;
    request->transfer_ = t;
    if (!IsWebAddress(url)) {
        // Failed at once; the request still reports it at the next frame like any other answer.
        t->error = url.empty() ? "no address" : "not a web address: " + url;
        t->finished.store(true);
        return request;
    }
    // Counted before the worker can see the transfer; otherwise a quick finish could lower the
    // count first and wrap it below zero. Refused addresses above are not counted.
    inFlight_.fetch_add(1);
    impl_->Start();
    {
        std::lock_guard<std::mutex> lock(impl_->mutex);
        impl_->incoming.push_back(t);
        if (impl_->multi) curl_multi_wakeup(impl_->multi);
    }
    return request;
}

HttpRequest::~HttpRequest() {
    if (transfer_ && !transfer_->finished.load()) {
        transfer_->aborted.store(true);
        // The worker notices at its next turn (at most a tenth of a second later).
    }
}

bool HttpRequest::IsDone() {
    if (done_) return true;
    if (!transfer_ || !transfer_->finished.load()) return false;
    // A request sent in frame 10 reports at the earliest in frame 11, even if the answer is
    // already there.
    if (Time::frameCount <= startFrame_) return false;
    status_ = transfer_->status;
    body_ = std::move(transfer_->body);
    error_ = transfer_->error;
    done_ = true;
    transfer_.reset();
    return true;
}

void HttpRequest::Abort() {
    if (done_ || !transfer_) return;
    transfer_->aborted.store(true);
    // The failure is final at once: no answer that arrives later is used.
    transfer_.reset();
    status_ = 0;
    body_.clear();
    error_ = "aborted";
    done_ = true;
}

// The predicate captures a bare pointer, so the caller must keep the request alive until the wait
// ends.
WaitUntil HttpRequest::Wait() {
    HttpRequest* self = this;
    return WaitUntil([self] { return self->IsDone(); });
}

}  // namespace Engine
