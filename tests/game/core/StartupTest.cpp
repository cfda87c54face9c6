/*
 * Checks three parts of start-up: the screen and splash choices in Launch, the starting of queued
 * loaders, and the choice of language and its texts. The Launch tests call static functions and
 * compare the answers on both sides of each limit. The queue tests build a Queue of fake loaders
 * that write their ids into a shared vector, so the order of starting can be compared with what
 * stays in the list. The language test changes static texts, so every InitLanguage call must come
 * before the text it is checked by.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "game/core/Launch.h"
#include "game/core/LoaderQueue.h"
#include "game/core/TextConst.h"

using namespace Game::Core;
using Game::Const::SystemLanguage;
using Game::Const::TextConst;

TEST(Launch, ResolutionRuleOnAndroidOnly) {
    struct Case {
        int w, h;
        bool changes;
        int ew, eh;
    } cases[] = {
        {2560, 1440, true, 1280, 720}, {2960, 1440, true, 1480, 720}, {2048, 1536, true, 1280, 960},
        {1280, 800, false, 0, 0},      {1920, 720, false, 0, 0},      {1920, 1080, true, 1280, 720},
    };
    for (const Case& c : cases) {
        // The expected sizes keep the aspect ratio and are the smallest that cover 1280x720.
        // 2960x1440 shrinks by height to 1480x720, while 2048x1536 would be only 960 wide at that
        // height, so width decides and gives 1280x960. A screen already at 1280 wide or 720 high
        // stays as it is.
        auto r = Launch::FitResolution(c.w, c.h, PlatformType::Android);
        ASSERT_EQ(c.changes, r.has_value()) << c.w << "x" << c.h;
        if (r) {
            EXPECT_EQ(std::make_pair(c.ew, c.eh), *r) << c.w << "x" << c.h;
        }
    }
    EXPECT_FALSE(Launch::FitResolution(2560, 1440, PlatformType::IOS));
    EXPECT_FALSE(Launch::FitResolution(2960, 1440, PlatformType::PC));
}

TEST(Launch, SplashFileByScreenHeight) {
    // The four heights sit on the two limits: 500 still takes L, 501 to 700 take M, and 701 takes
    // H.
    EXPECT_EQ("ZorvoM.mp4", Launch::SplashFileFor(700));
    EXPECT_EQ("ZorvoH.mp4", Launch::SplashFileFor(701));
    EXPECT_EQ("ZorvoL.mp4", Launch::SplashFileFor(500));
    EXPECT_EQ("ZorvoM.mp4", Launch::SplashFileFor(501));
}

namespace {
struct FakeLoader : IQueuedLoader {
    std::vector<int>* started;
    int id;
    FakeLoader(std::vector<int>* s, int i) : started(s), id(i) {}
    void BeginLoad() override { started->push_back(id); }
};
struct Queue {
    std::vector<int> started;
    std::vector<std::shared_ptr<FakeLoader>> owned;
    LoaderList list;
    explicit Queue(int n) {
        for (int i = 0; i < n; ++i) {
            // Each loader keeps a pointer to this object's started vector, so a Queue must not be
            // copied or moved after construction.
            owned.push_back(std::make_shared<FakeLoader>(&started, i));
            // The list holds weak references; owned is what keeps the loaders alive.
            list.push_back(owned.back());
        }
    }
    std::vector<int> Remaining() const {
        std::vector<int> r;
        for (auto& w : list)
            if (auto l = w.lock()) r.push_back(static_cast<FakeLoader*>(l.get())->id);
        return r;
    }
};
}  // namespace

TEST(LoaderQueue, StartsUpToTheLimitAndKeepsTheRestInOrderAtTheFront) {
    Queue q(12);
    EXPECT_EQ(9, StartQueuedLoads(q.list, 12 - 3));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8}), q.started);
    EXPECT_EQ((std::vector<int>{9, 10, 11}), q.Remaining());
    EXPECT_EQ(3u, q.list.size());
}

TEST(LoaderQueue, ALimitOfZeroOrLessStartsNothingAndKeepsTheQueue) {
    Queue q(4);
    EXPECT_EQ(0, StartQueuedLoads(q.list, 12 - 12));
    EXPECT_EQ(0, StartQueuedLoads(q.list, -3));
    EXPECT_TRUE(q.started.empty());
    EXPECT_EQ(4u, q.list.size());
}

TEST(LoaderQueue, GoneLoadersCountAsVisitedButDoNotStart) {
    Queue q(5);
    q.owned[1].reset();
    // The limit of 3 covers places 0, 1 and 2. Place 1 is gone, so two loads start, and loader 3
    // is not taken as a substitute.
    EXPECT_EQ(2, StartQueuedLoads(q.list, 3));
    EXPECT_EQ((std::vector<int>{0, 2}), q.started);
    EXPECT_EQ((std::vector<int>{3, 4}), q.Remaining());
}

TEST(TextConst, LanguageFromLocaleAndTheChosenSet) {
    struct Case {
        const char* locale;
        SystemLanguage language;
    } cases[] = {
        {"en-US", SystemLanguage::English},
        {"it-IT", SystemLanguage::Unknown},
        {"ar", SystemLanguage::Unknown},
        {"zh", SystemLanguage::Chinese},
        {"zh-Hans-CN", SystemLanguage::ChineseSimplified},
        {"zh_TW", SystemLanguage::ChineseTraditional},
        {"zh-Hant", SystemLanguage::ChineseTraditional},
        {"pt-BR", SystemLanguage::Portuguese},
        {"in_ID", SystemLanguage::Indonesian},
        {"fi_FI.UTF-8", SystemLanguage::Finnish},
    };
    for (const Case& c : cases) EXPECT_EQ(c.language, TextConst::LanguageFromLocale(c.locale)) << c.locale;

    // An unknown language is expected to fall back to the English texts.
    TextConst::InitLanguage(SystemLanguage::Unknown);
    EXPECT_EQ("Please verify your year of birth to continue", TextConst::TEXT_3);
    TextConst::InitLanguage(SystemLanguage::Chinese);
    EXPECT_EQ("请输入你的出生年份以继续", TextConst::TEXT_3);
    TextConst::InitLanguage(SystemLanguage::ChineseTraditional);
    EXPECT_EQ("該信息僅用於年齡驗證並不會被存儲", TextConst::TEXT_4);
    TextConst::InitLanguage(SystemLanguage::Turkish);
    EXPECT_EQ("Devam etmek için lütfen doğum tarihini gir", TextConst::TEXT_3);
}
