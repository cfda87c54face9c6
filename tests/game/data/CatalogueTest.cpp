// The catalogue from its readable source through the compiler's bytes into the game's parser, the
// lookups of the scene model, the place table, and the paced parse of the configuration bundle.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Routine.h"
#include "engine/core/Time.h"
#include "game/core/ClientConfig.h"
#include "game/core/EventObjectHandler.h"
#include "game/core/GameEvent.h"
#include "game/data/CatalogueCodec.h"
#include "game/data/CatalogueScramble.h"
#include "game/data/CatalogueSource.h"
#include "game/data/ConfigManager.h"
#include "game/data/SceneModel.h"

using namespace Game::Data;
using Game::Core::BaseEvent;

namespace {

// Builds a fresh catalogue on each call, so tests may change their copy. If the file cannot be
// opened the text is empty, the JSON parser throws, and the test fails at once instead of running
// on an empty catalogue.
Catalogue LoadFixture() {
    std::ifstream in(std::string(ZORVO_TEST_DATA_DIR) + "/catalogue/catalogue.json");
    std::stringstream text;
    text << in.rdbuf();
    Catalogue c;
    CatalogueSource::Add(c, nlohmann::json::parse(text.str()), "catalogue.json");
    CatalogueSource::Validate(c);
    return c;
}

// Parses the fixture into the scene model the way the configuration manager does.
Catalogue ParseFixtureIntoModel() {
    Catalogue c = LoadFixture();
    ConfigManager::ParseFile({"item", CatalogueSource::ItemBytes(c.items)});
    // The capital letter is on purpose harmless: file names are put into lower case before they
    // are matched.
    ConfigManager::ParseFile({"Compose", CatalogueSource::ComposeBytes(c.compose)});
    return c;
}

// Throws on an unknown id, so a gap in the fixture shows up as a named failure instead of a null
// access. The reference points into the scene model and should not be kept across another parse.
const ItemData& Item(int id) {
    auto d = SceneModel::Instance().GetItemData(id);
    if (!d) throw std::runtime_error("no item " + std::to_string(id));
    return *d;
}

}  // namespace

TEST(Catalogue, RoundTripsThroughTheCompilerAndTheGameParser) {
    Catalogue source = ParseFixtureIntoModel();
    SceneModel& m = SceneModel::Instance();
    ASSERT_EQ(m.itemConfig.size(), source.items.size());
    // Both sides are turned into JSON, so a difference prints as readable fields, and every field
    // that ItemToJson writes is compared.
    for (size_t i = 0; i < source.items.size(); ++i)
        EXPECT_EQ(CatalogueSource::ItemToJson(*m.itemConfig[i]), CatalogueSource::ItemToJson(source.items[i]))
            << "record " << i;
    EXPECT_EQ(m.composeConfig, source.compose);

    // Arrays: given, given empty, left out.
    EXPECT_EQ(Item(1001).canPlaceTypes, (std::vector<int32_t>{1024, 2}));
    // An empty array cannot be told from a missing one after the round trip: both come back as no
    // value.
    EXPECT_FALSE(Item(1001).clickSound.has_value());     // [] in the source
    EXPECT_FALSE(Item(2006).canPlaceTypes.has_value());  // [] in the source
    EXPECT_FALSE(Item(1002).dragSound.has_value());      // left out
    EXPECT_EQ(Item(1001).dragSound, (std::vector<std::string>{"drag_a", "drag_b"}));
    // Colours: given in either case, from the file's defaults, from the built-in default; alpha 255.
    EXPECT_EQ(Item(1002).hairColor, (Engine::Color32{0x3A, 0x2A, 0x1C, 255}));
    EXPECT_EQ(Item(1002).bodyColor, (Engine::Color32{0xF0, 0xC8, 0xA0, 255}));
    EXPECT_EQ(Item(2007).bodyColor, (Engine::Color32{0, 0, 0, 255}));
    EXPECT_EQ(Item(1002).color, (Engine::Color32{255, 255, 255, 255}));
    // Floats come back as exactly the single-precision values written.
    EXPECT_EQ(Item(1001).dragX, 0.1f);
    EXPECT_EQ(Item(1001).scale, 0.85f);
    // Compared for exact equality, as small values like this would be lost if floats were written
    // as text with a fixed number of decimals.
    EXPECT_EQ(Item(2007).putFaceY, 3.0e-7f);
    EXPECT_EQ(Item(2007).putBodyX, -1e-3f);
    EXPECT_EQ(Item(1002).scale, 1.0f);  // the file's default
    // Defaults apply unless the record says otherwise; text keeps its UTF-8.
    EXPECT_TRUE(Item(1002).canDrag);
    EXPECT_FALSE(Item(2007).canDrag);
    EXPECT_EQ(Item(1001).name, "椅子 chair");
    EXPECT_EQ(Item(1001).placeAmount, -1);
    EXPECT_EQ(Item(1001).floatType, 2);
}

TEST(Catalogue, FilesCarryTheScrambledByte) {
    Catalogue c = LoadFixture();
    std::vector<uint8_t> bytes = CatalogueSource::ItemBytes(c.items);
    ByteStream plain(bytes);
    // Read without undoing the scramble, the leading count must come out wrong.
    EXPECT_NE(ParseUtil::ReadInt32(plain), int32_t(c.items.size()));
    // Applying the scramble a second time undoes it, so the same function serves for writing and
    // reading.
    CatalogueScramble::Apply(bytes);
    ByteStream restored(bytes);
    EXPECT_EQ(ParseUtil::ReadInt32(restored), int32_t(c.items.size()));
}

TEST(Catalogue, Lookups) {
    ParseFixtureIntoModel();
    SceneModel& m = SceneModel::Instance();
    // For tops and pants 0 means nothing worn, so the lookup must give null even where an item
    // carries that id. For shoes 0 is a real id, and the lookup further down expects item 2004.
    EXPECT_EQ(m.GetItemDataByTopsId(0), nullptr);  // even though item 2001 has topsId 0
    ASSERT_NE(m.GetItemDataByTopsId(5), nullptr);
    EXPECT_EQ(m.GetItemDataByTopsId(5)->id, 2002);  // the character with topsId 5 is no garment
    EXPECT_EQ(m.GetItemDataByPantsId(0), nullptr);
    EXPECT_EQ(m.GetItemDataByPantsId(7)->id, 2003);
    ASSERT_NE(m.GetItemDataByShoesId(0), nullptr);
    EXPECT_EQ(m.GetItemDataByShoesId(0)->id, 2004);
    EXPECT_EQ(m.GetItemDataByShoesId(3)->id, 2005);
    EXPECT_EQ(m.GetItemDataByShoesId(7), nullptr);  // the character's shoesId 7: not shoes
    EXPECT_EQ(m.GetItemDataByTyreId(2)->id, 2006);
    EXPECT_EQ(m.GetItemData(424242), nullptr);

    // An ingredient may stand in any column of a recipe, so a lookup that tried the first id alone
    // would miss this one.
    auto byId2 = m.GetComposeData(2003);  // stands only in the id2 column
    ASSERT_TRUE(byId2.has_value());
    EXPECT_EQ(*byId2, (std::vector<ComposeData>{{2002, 2003, 2004}}));
    EXPECT_EQ(m.GetComposeData(2007)->size(), 1u);
    EXPECT_FALSE(m.GetComposeData(2001).has_value());  // only a result, never an ingredient
    EXPECT_FALSE(m.GetComposeData(9999).has_value());
}

TEST(Catalogue, TheFirstOfTwoRecordsWithOneIdWins) {
    ItemData a, b;
    a.id = b.id = 77;
    a.name = "first";
    b.name = "second";
    ByteStream s;
    CatalogueCodec::WriteItems(s, {a, b});
    // Writing leaves the position at the end of the stream. Without going back to the start, the
    // parser would find nothing to read.
    s.SetPosition(0);
    // This call takes plain bytes, so no scramble is applied here. It leaves the shared model with
    // these two records, and tests that need the fixture must parse it again.
    SceneModel::Instance().ParseItemConfig(s);
    EXPECT_EQ(SceneModel::Instance().GetItemData(77)->name, "first");
}

TEST(Catalogue, TruncatedAndCorruptFilesNeverReadOutsideTheBuffer) {
    Catalogue c = LoadFixture();
    std::vector<uint8_t> full = CatalogueSource::ItemBytes(c.items);
    // The codec reads plain bytes, so the scramble is undone first. Otherwise the count would be
    // wrong from the start and the cuts would test little.
    CatalogueScramble::Apply(full);
    // Steps of 7 bytes let the cuts fall at varied points, inside numbers and text as well as
    // between records. A cut of 0 covers the empty file.
    for (size_t cut = 0; cut < full.size(); cut += 7) {
        ByteStream s(std::vector<uint8_t>(full.begin(), full.begin() + long(cut)));
        std::vector<ItemData> items = CatalogueCodec::ReadItems(s);
        EXPECT_LE(items.size(), c.items.size());
    }
    // A count far beyond the file stops at its end.
    ByteStream huge(std::vector<uint8_t>{0x7F, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
    // The count says 2147483647 records, but four bytes follow. They begin one record, which is
    // kept although it is incomplete, and then reading stops.
    EXPECT_EQ(CatalogueCodec::ReadItems(huge).size(), 1u);
    // These four bytes are -1 as a signed count, which must give no records and not a huge
    // unsigned number.
    ByteStream negative(std::vector<uint8_t>{0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 1});
    EXPECT_TRUE(CatalogueCodec::ReadComposes(negative).empty());
    // Random bytes parse to something without fault.
    Engine::Random::Seed(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<uint8_t> junk(size_t(Engine::Random::RandInt(0, 600)));
        for (auto& b : junk) b = uint8_t(Engine::Random::NextU32());
        ByteStream s(junk);
        // The results are dropped on purpose; the check is that both readers return at all, also
        // for a buffer of length 0.
        CatalogueCodec::ReadItems(s);
        ByteStream t(junk);
        CatalogueCodec::ReadComposes(t);
    }
}

TEST(Catalogue, PlaceTable) {
    const auto& maps = SceneModel::Instance().mapConfig;
    ASSERT_EQ(maps.size(), 6u);
    const float basic[] = {0, 0.04f, 0, 0.32f, 0.4f, 0.16f};
    const float sun[] = {0.36f, 0.4f, 0.4f, 0.4f, 0.4f, 0.4f};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(maps[size_t(i)].id, i + 1);
        EXPECT_EQ(maps[size_t(i)].basicLight, basic[i]);
        EXPECT_EQ(maps[size_t(i)].sunLight, sun[i]);
        // Each place owns a block of ten million indices: place 1 has 10000000 to 19999999 and
        // place 2 begins at 20000000. The blocks meet without overlapping, so an index also tells
        // its place.
        EXPECT_EQ(maps[size_t(i)].startIndex, (i + 1) * 10000000);
        EXPECT_EQ(maps[size_t(i)].endIndex, (i + 1) * 10000000 + 9999999);
    }
    // This is -2 to the power 31, which a float holds exactly, so comparing for equality is sound.
    EXPECT_EQ(SceneModel::Instance().mapViewScrollX, -2147483648.0f);
}

// ---- the paced parse ----

namespace {

// Stands in for the real bundle loader. It reports being done as soon as it is opened, so the
// routine spends its frames on parsing and not on waiting.
class FakeSource : public IConfigSource {
public:
    explicit FakeSource(std::optional<std::vector<TextAsset>> assets) : assets_(std::move(assets)) {}
    void Open(const std::string& p) override {
        path = p;
        opened = true;
    }
    bool IsDone() const override { return opened; }
    // Moves the files out, so they can be taken once per source. No value stands for a bundle that
    // failed to load.
    std::optional<std::vector<TextAsset>> TakeTextAssets() override { return std::move(assets_); }
    // Static because the manager owns the source and the test has no access to it; the path can
    // still be read after the run.
    static inline std::string path;

private:
    std::optional<std::vector<TextAsset>> assets_;
    bool opened = false;
};

struct Listener {
    std::vector<std::tuple<bool, int, int>> seen;
    // The event carries three values: whether parsing has ended, the files handled so far, and the
    // total. The -1 defaults make a value of the wrong type visible in the comparison.
    void OnParse(BaseEvent& e) {
        const auto& a = e.Parameters().Array();
        seen.emplace_back(Game::Core::EventPayload::Get<bool>(a.at(0), false),
                          Game::Core::EventPayload::Get<int32_t>(a.at(1), -1),
                          Game::Core::EventPayload::Get<int32_t>(a.at(2), -1));
    }
};

// Runs the manager's routine frame by frame until it reports the end (or gives up).
std::vector<std::tuple<bool, int, int>> RunParse(std::optional<std::vector<TextAsset>> assets,
                                                 std::vector<int>* filesAtPause = nullptr) {
    // The files are moved into the first source, so this factory supports one Init per run.
    ConfigManager::sourceFactory = [a = std::move(assets)]() mutable {
        return std::make_unique<FakeSource>(std::move(a));
    };
    ConfigManager cm;
    Listener l;
    // Bound before Init, so that no notification can be sent before the listener is there.
    cm.Bind(Game::Core::GameEvent::PARSE_CONFIG,
            Game::Core::EventObjectHandler::Make(&l, &Listener::OnParse));
    cm.Init();
    double t = 0;
    // The limit of 200 frames ends the loop when no final notification comes, as with a missing
    // bundle. Otherwise it stops at the first event whose flag is true.
    for (int frame = 0; frame < 200; ++frame) {
        t += 0.02;
        ++Engine::Time::frameCount;
        Engine::RoutineScheduler::Get().ResumeFrameSlot(t);
        if (!l.seen.empty() && std::get<0>(l.seen.back())) break;
    }
    if (filesAtPause)
        for (auto& s : l.seen) filesAtPause->push_back(std::get<1>(s));
    ConfigManager::sourceFactory = nullptr;
    // Ends routines that are still waiting while the manager and the listener exist; both are
    // destroyed when this function returns.
    Engine::RoutineScheduler::Get().StopAll();
    return l.seen;
}

}  // namespace

TEST(ConfigManager, TheTwoCatalogueFilesGiveOneFinalNotification) {
    Catalogue c = LoadFixture();
    // Emptied first, so the count checked below must come from this run and not from an earlier
    // test.
    SceneModel::Instance().itemConfig.clear();
    auto seen = RunParse(std::vector<TextAsset>{{"item", CatalogueSource::ItemBytes(c.items)},
                                                {"compose", CatalogueSource::ComposeBytes(c.compose)}});
    // Two files are too few for a pause, so the final notification is the only one.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0], std::make_tuple(true, 2, 2));
    EXPECT_EQ(SceneModel::Instance().itemConfig.size(), c.items.size());
    EXPECT_EQ(FakeSource::path, Game::Core::ClientConfig::GetPath("prefabs/config/gameconfig"));
}

TEST(ConfigManager, ManyFilesPauseOnlyAfterElevenInARunAndSkipUnknownOnes) {
    std::vector<TextAsset> files;
    for (int i = 0; i < 60; ++i) files.push_back({"extra" + std::to_string(i), {1, 2, 3, 4}});
    Engine::LogCapture log;
    Engine::Random::Seed(12345);
    std::vector<int> at;
    auto seen = RunParse(files, &at);
    ASSERT_FALSE(seen.empty());
    // Files with unknown names are logged and skipped, yet still count as handled. Otherwise the
    // total of 60 would not be reached.
    EXPECT_EQ(seen.back(), std::make_tuple(true, 60, 60));
    int last = 0;
    // Leaves out the last event, which reports the end and may follow the previous pause by fewer
    // than eleven files.
    for (size_t i = 0; i + 1 < seen.size(); ++i) {
        EXPECT_FALSE(std::get<0>(seen[i]));
        EXPECT_GE(at[i] - last, 11) << "a pause after fewer than eleven files";
        last = at[i];
    }
    EXPECT_GT(seen.size(), 1u) << "sixty files with this seed pause at least once";
    EXPECT_TRUE(log.Contains("存在多余的配置文件：extra0.bytes"));
    EXPECT_TRUE(log.Contains("存在多余的配置文件：extra59.bytes"));
}

TEST(ConfigManager, AMissingBundleStopsStartUpWithItsLogLine) {
    Engine::LogCapture log;
    // The log line depends on this switch, which is static and so is set back before the checks.
    Game::Core::ClientConfig::showLog = true;
    auto seen = RunParse(std::nullopt);
    Game::Core::ClientConfig::showLog = false;
    // No event at all arrives, not even one that reports failure, so a listener that waits for the
    // end keeps waiting.
    EXPECT_TRUE(seen.empty());
    EXPECT_TRUE(log.Contains("加载配置文件失败"));
}

TEST(ConfigManager, FileNamesFromAssetNames) {
    EXPECT_EQ(ConfigManager::FileName("Item"), "item.bytes");
    EXPECT_EQ(ConfigManager::FileName("compose.bytes"), "compose.bytes");
    // The ending is recognised in any case and is not added twice.
    EXPECT_EQ(ConfigManager::FileName("ITEM.BYTES"), "item.bytes");
}
