// The web client against a server of the test's own on 127.0.0.1, with frames stepped by hand.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LocalHttpServer.h"

using namespace Engine;
using TestNet::LocalHttpServer;
using TestNet::Reply;

namespace {

// One frame: the clock moves on and waiting routines get their turn.
void Frame() {
    // Only the frame slot is resumed here, so a routine waiting for the end of the frame would not
    // advance. The short sleep gives the client's worker and the server real time to make progress
    // between frames.
    Time::frameCount += 1;
    Time::time += 1.0 / 60;
    RoutineScheduler::Get().ResumeFrameSlot(Time::time);
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

// Steps frames until the request is done; returns the frames it took (-1: not within limitSeconds).
int FramesUntilDone(HttpRequest& r, double limitSeconds = 5) {
    // A frame is stepped before the first check, so the result is at least 1 even for a request
    // that is already done. Callers can thus read "greater than 0" as "finished within the limit".
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    int frames = 0;
    while (std::chrono::steady_clock::now() < end) {
        Frame();
        ++frames;
        if (r.IsDone()) return frames;
    }
    return -1;
}

// Steps no frames itself, so it suits conditions that other threads fulfil; a condition that needs
// frames has to step them. The last check after the deadline catches a change made during the
// final sleep.
bool WaitFor(const std::function<bool()>& cond, double seconds = 3) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (cond()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return cond();
}

}  // namespace

TEST(HttpClient, SuccessDeliversStatusAndBytesButNeverInTheFrameOfTheRequest) {
    LocalHttpServer server;
    // The length is given because the text holds a zero byte, at which a plain C string would end:
    // 3 + 1 + 1 + 1 + 4 = 10 bytes.
    std::string bytes("pic\0\xff\x01tail", 10);
    server.Route("/pic.png", {200, bytes});
    auto r = HttpClient::Get().Send(server.Url("/pic.png"));
    // Even once the worker has the answer, the frame that made the request does not see it.
    ASSERT_TRUE(WaitFor([] { return HttpClient::Get().InFlight() == 0; }));
    EXPECT_FALSE(r->IsDone());
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(FramesUntilDone(*r), 1);
    EXPECT_TRUE(r->Succeeded());
    EXPECT_EQ(r->Status(), 200);
    EXPECT_EQ(r->Error(), "");
    EXPECT_EQ(std::vector<uint8_t>(bytes.begin(), bytes.end()), r->Body());
    EXPECT_EQ(r->Text(), bytes);
    EXPECT_EQ(server.Hits("/pic.png"), 1);
}

TEST(HttpClient, FailuresAreReportedWithStatusAndReason) {
    LocalHttpServer server;
    server.Route("/gone", {404, "nothing"});
    // The last flag sends the bytes without a status line, so the client receives something it
    // cannot parse as HTTP.
    server.Route("/garbage", {0, "\x13\x37 this is not HTTP at all\r\n\r\n", 0, false, true});
    server.Route("/hang", {200, "", 0, true});
    struct Case {
        const char* name;
        std::string url;
        HttpOptions options;
        long status;
        std::string body;
    };
    HttpOptions quick;
    // Far below the 5 second limit of FramesUntilDone, so the client's own timeout is what ends
    // the hanging request.
    quick.timeoutSeconds = 0.3;
    std::vector<Case> cases = {
        {"not found", server.Url("/gone"), {}, 404, "nothing"},
        {"refused", "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/x", {}, 0, ""},
        {"garbage", server.Url("/garbage"), {}, 0, ""},
        {"timeout", server.Url("/hang"), quick, 0, ""},
        {"no address", "", {}, 0, ""},
        {"not a web address", "file:///etc/hostname", {}, 0, ""},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto r = HttpClient::Get().Send(c.url, c.options);
        // Holds for the empty address too: a refusal that needs no network is still not visible in
        // the call that made the request.
        EXPECT_FALSE(r->IsDone());
        EXPECT_GT(FramesUntilDone(*r), 0);
        EXPECT_FALSE(r->Succeeded());
        // A 404 is a failure that keeps its status and body; the cases without a usable HTTP
        // answer report status 0 and an empty text.
        EXPECT_EQ(r->Status(), c.status);
        EXPECT_EQ(r->Text(), c.body);
        EXPECT_NE(r->Error(), "");
    }
    EXPECT_EQ(HttpClient::Get().Send(server.Url("/gone"))->Url(), server.Url("/gone"));
}

TEST(HttpClient, ASlowAnswerKeepsFramesRunningAndDoesNotHoldUpAFastOne) {
    LocalHttpServer server;
    server.Route("/slow", {200, "late", 0.4});
    server.Route("/fast", {200, "soon"});
    auto slow = HttpClient::Get().Send(server.Url("/slow"));
    auto fast = HttpClient::Get().Send(server.Url("/fast"));
    int fastFrames = FramesUntilDone(*fast);
    ASSERT_GT(fastFrames, 0);
    // Relies on the fast answer arriving well within the slow route's 0.4 seconds.
    EXPECT_FALSE(slow->IsDone());
    EXPECT_GT(FramesUntilDone(*slow), 0);
    EXPECT_EQ(slow->Text(), "late");
    EXPECT_EQ(fast->Text(), "soon");
}

TEST(HttpClient, TooLongAnAnswerFails) {
    LocalHttpServer server;
    server.Route("/big", {200, std::string(5000, 'x')});
    HttpOptions small;
    // The route answers with 5000 bytes, five times this limit.
    small.maxBodyBytes = 1000;
    auto r = HttpClient::Get().Send(server.Url("/big"), small);
    ASSERT_GT(FramesUntilDone(*r), 0);
    EXPECT_FALSE(r->Succeeded());
    EXPECT_EQ(r->Error(), "answer too large");
}

TEST(HttpClient, DroppingOrAbortingARequestCancelsItsTransfer) {
    LocalHttpServer server;
    server.Route("/hang", {200, "", 0, true});
    auto dropped = HttpClient::Get().Send(server.Url("/hang"));
    // Waiting for the hit makes sure that the transfer is really running at the server before the
    // handle is dropped.
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/hang") == 1; }));
    dropped.reset();
    EXPECT_TRUE(WaitFor([] { return HttpClient::Get().InFlight() == 0; }));

    auto aborted = HttpClient::Get().Send(server.Url("/hang"));
    aborted->Abort();
    // An abort is visible at once, without a frame in between, unlike an answer or a failure.
    EXPECT_TRUE(aborted->IsDone());
    EXPECT_EQ(aborted->Error(), "aborted");
    EXPECT_TRUE(WaitFor([] { return HttpClient::Get().InFlight() == 0; }));
}

namespace {
// The url is copied because the coroutine outlives the call; both pointers must stay valid until
// it resumes. The local request handle keeps the transfer alive during the wait, since dropping it
// would cancel the transfer.
Co Fetch(std::string url, std::string* text, int* resumedFrame) {
    auto request = HttpClient::Get().Send(url);
    auto answered = request->Wait();
    co_await answered;
    *text = request->Succeeded() ? request->Text() : "failed: " + request->Error();
    *resumedFrame = int(Time::frameCount);
}
}  // namespace

TEST(HttpClient, ARoutineResumesWithTheAnswer) {
    LocalHttpServer server;
    server.Route("/index.json", {200, R"({"ver": 3})"});
    std::string text, refused;
    // The value -1 means that the routine has not resumed yet.
    int frame = -1, refusedFrame = -1;
    int64_t started = Time::frameCount;
    StartRoutine(Fetch(server.Url("/index.json"), &text, &frame));
    StartRoutine(Fetch("", &refused, &refusedFrame));
    EXPECT_EQ(frame, -1);
    EXPECT_EQ(refusedFrame, -1);
    // The condition steps the frames itself, as the routines resume only from the frame slot. It
    // waits for the served request alone; the refused one is due in the very first frame.
    ASSERT_TRUE(WaitFor(
        [&] {
            Frame();
            return frame >= 0;
        },
        5));
    EXPECT_EQ(text, R"({"ver": 3})");
    EXPECT_GT(frame, started);
    EXPECT_EQ(refused, "failed: no address");
    // No transfer is involved, so the frame is exact, while the served answer above may take any
    // number of frames.
    EXPECT_EQ(refusedFrame, started + 1);
}

TEST(HttpClient, ShutdownEndsRunningTransfersAndTheClientWorksAfterwards) {
    LocalHttpServer server;
    server.Route("/hang", {200, "", 0, true});
    server.Route("/ok", {200, "fine"});
    auto r = HttpClient::Get().Send(server.Url("/hang"));
    ASSERT_TRUE(WaitFor([&] { return server.Hits("/hang") == 1; }));
    HttpClient::Get().Shutdown();
    // The shutdown ends the transfer, but its result is still picked up by stepping frames.
    EXPECT_GT(FramesUntilDone(*r, 1), 0);
    EXPECT_EQ(r->Error(), "aborted");
    // Sending again after the shutdown needs no explicit restart.
    auto again = HttpClient::Get().Send(server.Url("/ok"));
    ASSERT_GT(FramesUntilDone(*again), 0);
    EXPECT_EQ(again->Text(), "fine");
}
