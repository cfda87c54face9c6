// The promotion button's download against a promotion service of the test's own on 127.0.0.1.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/net/HttpClient.h"
#include "engine/net/LocalHttpServer.h"
#include "engine/render/ImageCodec.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/data/SceneModel.h"
#include "game/screens/PromotionDownload.h"

using namespace Engine;
using Game::Screens::PromotionDownload;
using TestNet::LocalHttpServer;
using TestNet::Reply;

namespace {

// Every byte is 200, so only the width and height tell one picture from another: a 30 by 20
// picture is 2400 bytes before encoding, and the tests recognise it by its size.
std::string Png(int w, int h) {
    std::vector<uint8_t> pixels(size_t(w * h * 4), 200);
    std::vector<uint8_t> out;
    ImageCodec::EncodePng(pixels.data(), w, h, 4, out);
    // The iterator range keeps the zero bytes of a PNG, where a plain C string would end at the
    // first one.
    return std::string(out.begin(), out.end());
}

// The start screen's promotion button, hidden as in the template, and the routine that fills it.
struct Screen {
    World world;
    // Resetting this pointer stands for leaving the screen: the tests drop it and expect the
    // routine to end at its next step.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    Node* button;
    Image* image;
    RectTransform* rect;
    int pulses = 0;
    RoutineHandle routine;

    Screen() {
        Node* canvas = world.CreateNode("Canvas");
        button = world.CreateNode("BtnRecommend", canvas);
        rect = button->AddComponent<RectTransform>();
        // A position no index document here names, so a moved button can be told from an untouched
        // one.
        rect->SetAnchoredPosition({7, 8});
        image = button->AddComponent<Image>();
        button->SetActive(false);
    }
    // The default version 1.2 has the minor number 2, which matches the "ver": 2 that IndexJson
    // writes by default, so a plain Start gets past the version check.
    void Start(const std::string& address, const std::string& version = "1.2") {
        // The pulse callback holds a plain pointer to this Screen, so the Screen must stay alive
        // and in place for as long as the routine could call it.
        PromotionDownload::Target t{alive, button, image, [this] { ++pulses; }};
        routine = PromotionDownload::Start(std::move(t), {address, version});
    }
    bool Running() const { return RoutineScheduler::Get().IsRunning(routine); }
    // Steps frames until the routine has ended; false when it still runs after the limit.
    bool RunToEnd(double seconds = 5) {
        // The limit is wall-clock time and not a frame count, because the answers come over real
        // sockets while Frame advances the engine's clock by its own fixed step.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (Running() && std::chrono::steady_clock::now() < end) Frame();
        return !Running();
    }
    // The engine time moves before the routines resume, so they see the new frame's time. The 2 ms
    // sleep gives the network real time to work; 30 frames are half a second for the engine but
    // may take only some 60 ms in reality.
    static void Frame() {
        Time::frameCount += 1;
        Time::time += 1.0 / 60;
        RoutineScheduler::Get().ResumeFrameSlot(Time::time);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
};

// The extra text is spliced in unchecked after a comma, so it must hold at least one member, and a
// case can pass a wrongly typed one such as "ver": "2".
std::string IndexJson(const LocalHttpServer& s,
                      const std::string& extra = R"("ver": 2, "pos": "12.5, -30")") {
    return R"({"icon": ")" + s.Url("/icon.png") + R"(", "url": ")" + s.Url("/list.json") + R"(", )" + extra +
           "}";
}

}  // namespace

// The minor part is read as a decimal number, so "10.07" gives 7, and a sign is accepted. Anything
// left over after the digits, as in "1.2b", refuses the whole version.
TEST(PromotionDownload, OnlyAVersionOfTwoPartsWithAnIntegerMinorHasAMinorVersion) {
    struct Case {
        const char* text;
        std::optional<int> minor;
    } cases[] = {
        {"1.2", 2},
        {"10.07", 7},
        {"3.-1", -1},
        {"1", std::nullopt},
        {"1.2.3", std::nullopt},
        {"1.x", std::nullopt},
        {"1.", std::nullopt},
        {"", std::nullopt},
        {"1.2b", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(PromotionDownload::MinorVersion(c.text), c.minor) << c.text;
}

// Absent members take defaults and unknown ones are ignored, but a member of the wrong type
// refuses the whole document, as does a number too large for an int, such as 99999999999.
TEST(PromotionDownload, IndexDocumentRules) {
    std::string error;
    auto full =
        PromotionDownload::ParseIndex(R"({"icon":"i","url":"u","pos":"-4.5,6","ver":3,"extra":1})", error);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->icon, "i");
    EXPECT_EQ(full->url, "u");
    EXPECT_EQ(full->ver, 3);
    ASSERT_TRUE(full->position);
    EXPECT_FLOAT_EQ(full->position->x, -4.5f);
    EXPECT_FLOAT_EQ(full->position->y, 6);
    // An empty object parses; it is the download that later stops at an empty icon or url.
    auto empty = PromotionDownload::ParseIndex("{}", error);
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->icon, "");
    EXPECT_EQ(empty->ver, 0);
    EXPECT_FALSE(empty->position);
    for (const char* bad : {"", "garbage", "[1,2]", "\"text\"", R"({"ver":"3"})", R"({"ver":2.5})",
                            R"({"icon":5})", R"({"ver":99999999999})", R"({"icon":"a")"}) {
        // Cleared for each text, so a message left by the one before cannot satisfy the check.
        error.clear();
        EXPECT_FALSE(PromotionDownload::ParseIndex(bad, error)) << bad;
        EXPECT_NE(error, "") << bad;
    }
    // A position is exactly two numbers parted by a comma. A space after the comma is allowed, as
    // the "12.5, -30" of IndexJson shows.
    for (const char* pos : {"1", "1,2,3", "a,2", ",", "1;2"})
        EXPECT_FALSE(PromotionDownload::ParsePos(pos)) << pos;
}

TEST(PromotionDownload, AnOfferForThisMinorVersionShowsThePicturePulsingAtItsPlace) {
    LocalHttpServer server;
    server.Route("/index.json", {200, IndexJson(server)});
    server.Route("/list.json", {200, R"({"list":[1,2]})"});
    server.Route("/icon.png", {200, Png(30, 20)});
    // The model is a singleton shared by the tests, so text kept from an earlier one must not pass
    // for this download's.
    Game::Data::SceneModel::Instance().promoTxt.clear();
    Screen screen;
    screen.Start(server.Url("/index.json"), "1.2");
    ASSERT_TRUE(screen.RunToEnd());
    EXPECT_TRUE(screen.button->ActiveSelf());
    EXPECT_EQ(screen.pulses, 1);
    EXPECT_EQ(Game::Data::SceneModel::Instance().promoTxt, R"({"list":[1,2]})");
    ASSERT_TRUE(screen.image->GetSprite());
    EXPECT_EQ(screen.image->GetSprite()->GetTexture()->Format(), TextureFormat::RGBA8);
    EXPECT_EQ(screen.image->GetSprite()->Pivot().x, 0);
    EXPECT_EQ(screen.image->GetSprite()->Pivot().y, 0);
    // The button takes the picture's size, one unit to a pixel.
    EXPECT_FLOAT_EQ(screen.rect->SizeDelta().x, 30);
    EXPECT_FLOAT_EQ(screen.rect->SizeDelta().y, 20);
    EXPECT_FLOAT_EQ(screen.rect->AnchoredPosition().x, 12.5f);
    EXPECT_FLOAT_EQ(screen.rect->AnchoredPosition().y, -30);
}

// The request count shows how far each download got: 0 stops before the index is reached, 1 at the
// index, 2 at the list, 3 at the picture.
TEST(PromotionDownload, EveryFailureLeavesTheButtonHiddenWithoutStallOrCrash) {
    LocalHttpServer server;
    server.Route("/list.json", {200, "list"});
    server.Route("/icon.png", {200, Png(4, 4)});
    server.Route("/old.json", {200, IndexJson(server, R"("ver": 1)")});
    server.Route("/noicon.json",
                 {200, R"({"icon": "", "url": ")" + server.Url("/list.json") + R"(", "ver": 5})"});
    server.Route("/nourl.json",
                 {200, R"({"icon": ")" + server.Url("/icon.png") + R"(", "url": "", "ver": 5})"});
    server.Route("/badver.json", {200, IndexJson(server, R"("ver": "2")")});
    server.Route("/text.json", {200, "<html>busy</html>"});
    server.Route("/garbage", {0, "\x01\x02 no http here\r\n\r\n", 0, false, true});
    server.Route("/slowgarbage", {0, "\x7f\x7f\x7f", 0.3, false, true});
    // The body is a good index, so the 404 status alone has to stop the download.
    server.Route("/gone.json", {404, IndexJson(server)});
    server.Route("/nolist.json", {200, R"({"icon": ")" + server.Url("/icon.png") + R"(", "url": ")" +
                                           server.Url("/missing") + R"(", "ver": 2})"});
    // The icon address leads to the list's text, so /list.json is asked for twice, and with the
    // index that makes three requests.
    server.Route("/notpic.json", {200, R"({"icon": ")" + server.Url("/list.json") + R"(", "url": ")" +
                                           server.Url("/list.json") + R"(", "ver": 2})"});
    std::string refused = "http://127.0.0.1:" + std::to_string(LocalHttpServer::ClosedPort()) + "/index.json";
    struct Case {
        const char* name;
        std::string address;
        std::string version;
        int requests;  // reaching the server
    } cases[] = {
        {"ver below the minor version", server.Url("/old.json"), "1.2", 1},
        {"one-part version", server.Url("/old.json"), "1", 0},
        {"three-part version", server.Url("/old.json"), "1.2.3", 0},
        {"no address", "", "1.2", 0},
        {"empty icon", server.Url("/noicon.json"), "1.2", 1},
        {"empty url", server.Url("/nourl.json"), "1.2", 1},
        {"ver of another type", server.Url("/badver.json"), "1.2", 1},
        {"not JSON", server.Url("/text.json"), "1.2", 1},
        {"garbage answer", server.Url("/garbage"), "1.2", 1},
        {"slow garbage", server.Url("/slowgarbage"), "1.2", 1},
        {"index not found", server.Url("/gone.json"), "1.2", 1},
        {"refused", refused, "1.2", 0},
        {"list not found", server.Url("/nolist.json"), "1.2", 2},
        {"picture does not decode", server.Url("/notpic.json"), "1.2", 3},
    };
    Game::Data::SceneModel::Instance().promoTxt = "before";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // One server serves all the cases, so each counts only the requests added since its start.
        int before = server.TotalHits();
        Screen screen;
        screen.Start(c.address, c.version);
        ASSERT_TRUE(screen.RunToEnd());
        EXPECT_FALSE(screen.button->ActiveSelf());
        EXPECT_EQ(screen.pulses, 0);
        EXPECT_FALSE(screen.image->GetSprite());
        EXPECT_FLOAT_EQ(screen.rect->AnchoredPosition().x, 7);
        EXPECT_EQ(server.TotalHits() - before, c.requests);
    }
    // Only a download that got its picture replaces the kept list; the undecodable picture came after
    // the list had been stored, as the steps go.
    EXPECT_EQ(Game::Data::SceneModel::Instance().promoTxt, "list");
}

TEST(PromotionDownload, AServiceThatNeverAnswersDoesNotHoldTheFramesAndEndsWithTheScreen) {
    LocalHttpServer server;
    server.Route("/hang.json", {200, "", 0, true});
    Screen screen;
    screen.Start(server.Url("/hang.json"));
    for (int i = 0; i < 30; ++i) Screen::Frame();  // frames go on while the request waits
    EXPECT_TRUE(screen.Running());
    EXPECT_EQ(HttpClient::Get().InFlight(), 1u);
    // The screen is left: the routine ends at the next frame and its request is cancelled.
    screen.alive.reset();
    Screen::Frame();
    EXPECT_FALSE(screen.Running());
    // The cancelled request may leave the client some frames after the routine has ended, so this
    // waits for it, with a limit that turns a stuck request into a failure and not a hang.
    auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (HttpClient::Get().InFlight() != 0 && std::chrono::steady_clock::now() < wait) Screen::Frame();
    EXPECT_EQ(HttpClient::Get().InFlight(), 0u);
    EXPECT_FALSE(screen.button->ActiveSelf());
}

TEST(PromotionDownload, LeavingTheScreenDuringTheDownloadStopsAtTheNextStep) {
    LocalHttpServer server;
    server.Route("/index.json", {200, IndexJson(server)});
    // The 0.3 second delay leaves a gap between the request's arrival and its answer, in which the
    // test leaves the screen.
    server.Route("/list.json", {200, "new list", 0.3});
    server.Route("/icon.png", {200, Png(4, 4)});
    Game::Data::SceneModel::Instance().promoTxt = "old";
    Screen screen;
    screen.Start(server.Url("/index.json"));
    auto wait = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (server.Hits("/list.json") == 0 && std::chrono::steady_clock::now() < wait) Screen::Frame();
    // The wait above can also end by its time limit; without this check the test could pass
    // without having reached the list.
    ASSERT_EQ(server.Hits("/list.json"), 1);
    screen.alive.reset();
    // With the node gone, the routine must not touch the button or its image again, and the checks
    // below keep to the server and the model.
    screen.world.DestroyImmediate(screen.button);
    ASSERT_TRUE(screen.RunToEnd());
    EXPECT_EQ(server.Hits("/icon.png"), 0);
    EXPECT_EQ(Game::Data::SceneModel::Instance().promoTxt, "old");
}
