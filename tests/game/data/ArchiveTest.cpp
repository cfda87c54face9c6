// The scene archive: the example object byte for byte, the key table's forms, the reading rules and
// their faults, saving and its refusals, and the save store's keys around them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>

#include "engine/core/Log.h"
#include "game/core/Constants.h"
#include "game/data/ArchiveCodec.h"
#include "game/data/AttributeName.h"
#include "game/data/Compressor.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"

using namespace Game::Data;
using nlohmann::json;
using nlohmann::ordered_json;
using S = ItemScriptTypeConst;

namespace {

// An item as the saving code sees it, without a scene behind it.
struct FakeItem : IArchiveItem {
    // PackData dereferences this without a check, so it must be set before packing. It is shared
    // because a test may swap in a record the model has just read and then save that one.
    std::shared_ptr<ItemArchiveData> record;
    ItemPackState state;
    // False stands for an item whose scene node is gone. Saving then refuses the whole list, not
    // just this item.
    bool alive = true;
    // True sends the item to the shared archive with the characters, whatever its own type or
    // layer.
    bool carriedByCharacter = false;
    // When set, this position is packed for a character instead of the record's mapX and mapY. It
    // has no effect on other script types.
    std::optional<Engine::Vec2> inOpenPlace;

    ItemArchiveData* ArchiveData() override { return record.get(); }
    bool SceneObjectExists() const override { return alive; }
    bool ParentIsCharacter() const override { return carriedByCharacter; }
    // The basic keys go in first and the character keys after them. ordered_json keeps insertion
    // order, so swapping the two calls would change the saved text that the tests compare.
    void PackData(ordered_json& obj) override {
        ArchiveCodec::PackBasicData(obj, *record, state);
        if (record->itemData->scriptType == S::CHARACTER)
            ArchiveCodec::PackCharacterData(obj, *record, inOpenPlace);
    }
};

// Registers the entry in the model's catalogue, where reading an archive looks ids up, and returns
// the same pointer so that a test can check a record is linked to this very object.
std::shared_ptr<ItemData> AddCatalogue(int id, int scriptType) {
    auto d = std::make_shared<ItemData>();
    d->id = id;
    d->scriptType = uint8_t(scriptType);
    SceneModel::Instance().itemConfig.push_back(d);
    return d;
}

// Gives each test an empty in-memory store and a catalogue of six entries. Save manager and model
// are singletons that outlive a test, so whatever a test leaves in them has to be reset in SetUp.
class Archive : public ::testing::Test {
protected:
    void SetUp() override {
        SaveManager::storePath = ":memory:";
        SaveManager::Instance().OpenStore(":memory:");
        SceneModel& m = SceneModel::Instance();
        // These lists live in the singleton and would otherwise carry over from the previous test;
        // the catalogue would gain six more entries with the same ids each time.
        m.itemConfig.clear();
        m.composeConfig.clear();
        m.redundantData.clear();
        m.InitData();
        table = AddCatalogue(1001, 0);
        girl = AddCatalogue(1002, S::CHARACTER);
        cup = AddCatalogue(1003, S::CUP);
        car = AddCatalogue(1004, S::CAR);
        gashapon = AddCatalogue(1005, S::GASHAPON_MACHINE);
        board = AddCatalogue(1006, S::PAINT_BOARD);
    }

    // Builds an item in place 1. CreateBasicData leaves the index at -1, so it is assigned here.
    // The position goes into both record and state, since packing takes the current position from
    // the state. Layer 9 marks the drawer.
    FakeItem& Add(const std::shared_ptr<ItemData>& d, int index, float x, float y, int layer = 0) {
        auto item = std::make_unique<FakeItem>();
        item->record = ArchiveCodec::CreateBasicData(d, layer, x, y, false);
        item->record->index = index;
        item->record->mapId = 1;
        item->state.worldX = x;
        item->state.worldY = y;
        items.push_back(std::move(item));
        // The reference stays valid while further items are added, because the vector moves only
        // the unique_ptrs and not the objects. Clearing items ends it.
        return *items.back();
    }
    // The pointers are borrowed from items, so a list must not be used after items is cleared. The
    // order of adding is the order in which records are saved.
    std::vector<IArchiveItem*> List() {
        std::vector<IArchiveItem*> v;
        for (auto& i : items) v.push_back(i.get());
        return v;
    }

    SaveManager& save = SaveManager::Instance();
    SceneModel& model = SceneModel::Instance();
    std::shared_ptr<ItemData> table, girl, cup, car, gashapon, board;
    std::vector<std::unique_ptr<FakeItem>> items;
};

}  // namespace

// Pins the saved format as exact text: key order, five-decimal positions and which values are text
// or numbers. A change that breaks this test also changes what existing saves look like.
TEST_F(Archive, TheExampleObjectByteForByte) {
    FakeItem& item = Add(table, 10000001, 4.25f, -1.03125f);
    item.record->dirX = -1;
    // The placed flag is what brings in keys 61, 62 and 63, between the position and the layer.
    item.state.placed = true;
    // 0.5 and 0.3125 are exact in binary, so their five-decimal texts involve no rounding.
    item.state.placeX = 0.5f;
    item.state.placeY = 0.3125f;
    ordered_json obj = ordered_json::object();
    item.PackData(obj);
    const char* want =
        R"({"0":10000001,"54":1,"1":1001,"2":"4.25000","3":"-1.03125","61":1,"62":"0.50000","63":"0.31250",)"
        R"("4":0,"5":-1})";
    EXPECT_EQ(obj.dump(), want);

    // Saved as the place archive, the same text comes back out of the store.
    model.SaveArchiveData(1, List(), 0, 10000001);
    EXPECT_EQ(save.GetMapArchive(1), std::string("[") + want + "]");
    // With no travelling item the shared archive is stored as the text Null, not as an empty
    // array; reading treats it as an archive that exists but holds nothing.
    EXPECT_EQ(save.GetStorageBoxArchive(), "Null");
    EXPECT_EQ(save.GetRedundantData(), "[]");
    EXPECT_EQ(save.GetMapBasicData(1), R"({"cameraX":0.0,"maxItemIndex":10000001})");
}

// Sets the optional base values together, so that the full key order and the text form of each
// kind of value are checked in one object.
TEST_F(Archive, BaseKeysInTheirOrderWithTheirTextForms) {
    FakeItem& item = Add(table, 12, 1.0f, 2.0f);
    item.record->createParentIndex = 3;
    item.record->createIndexs = {12, 15};
    item.state.placed = true;
    // Two turns of pi leave 7 - 6.2832 = 0.7168, which is then written with two decimals as 0.72.
    item.state.floatValue = 7.0f;  // stored modulo pi: 0.7168...
    item.state.floatY = -1.006f;
    item.state.floatRange = 0.125f;
    item.state.waterHeight = 0.33333f;
    item.state.waterY = -2.5f;
    item.state.forceStand = true;
    // The node groups are written only with this flag set; without it frontNodes and backNodes
    // below would be left out.
    item.state.hasDepthSystem = true;
    item.state.frontNodes = {{12, 1}, {15, 3}};
    item.state.backNodes = {{20, 12}};
    item.state.inElevator = true;
    item.state.elevatorX = 0.1f;
    item.state.elevatorY = -0.7f;
    ordered_json obj = ordered_json::object();
    item.PackData(obj);
    std::vector<std::string> keys;
    // Iteration follows insertion order, so the comparison covers the order of writing. It is not
    // numeric: 54 comes second, and 61 to 63 stand before 4.
    for (auto it = obj.begin(); it != obj.end(); ++it) keys.push_back(it.key());
    EXPECT_EQ(keys,
              (std::vector<std::string>{"0",  "54", "1",  "2", "3", "61", "62", "63", "4",  "5",  "49", "50",
                                        "51", "52", "53", "6", "7", "8",  "9",  "12", "56", "57", "58"}));
    EXPECT_EQ(obj["49"], "0.72");
    EXPECT_EQ(obj["50"], "-1.01");
    EXPECT_EQ(obj["51"], "0.12");  // 0.125 rounds to even in binary: exactly halfway, down
    // This value has four decimals, while the water position on the next line has five and the
    // floating values above have two.
    EXPECT_EQ(obj["52"], "0.3333");
    EXPECT_EQ(obj["53"], "-2.50000");
    EXPECT_EQ(obj["7"], "12,15");
    EXPECT_EQ(obj["8"], true);
    EXPECT_EQ(obj["9"], "12,1|15,3");
    EXPECT_EQ(obj["12"], "20,12");
    // The elevator flag is written as the number 1, unlike key 8, which is a JSON boolean.
    EXPECT_EQ(obj["56"], 1);
    // The dump is searched because the digits matter: 0.1f widened to double would print as
    // 0.10000000149011612 instead of 0.1.
    EXPECT_EQ(obj.dump().find(R"("57":0.1,"58":-0.7)") != std::string::npos, true) << obj.dump();

    // And they read back.
    ItemArchiveData back = ArchiveCodec::UnpackData(json::parse(obj.dump()), table);
    EXPECT_EQ(back.createParentIndex, 3);
    EXPECT_EQ(back.createIndexs, (std::vector<int32_t>{12, 15}));
    EXPECT_TRUE(back.forceStand);
    EXPECT_EQ(back.frontNodes, (std::vector<ChildNodeData>{{12, 1}, {15, 3}}));
    // No ahead group was set, so its key was not written and the field reads back as absent, not
    // as an empty list.
    EXPECT_FALSE(back.aheadNodes.has_value());
    EXPECT_EQ(back.backNodes, (std::vector<ChildNodeData>{{20, 12}}));
    // Rounding to two decimals is lossy: the phase went in as 0.7168 and comes back as 0.72.
    EXPECT_EQ(back.floatValue, 0.72f);
    EXPECT_EQ(back.waterY, -2.5f);
    EXPECT_EQ(back.inElevator, 1);
    EXPECT_EQ(back.elevatorX, 0.1f);  // "float": the same single-precision value
    EXPECT_EQ(back.elevatorY, -0.7f);
    // This comes from key 61 being 1, so a placed item reads back with the flag set.
    EXPECT_TRUE(back.resetPlace);
}

// Optional keys are left out at their default values, and their absence has to read back as those
// defaults.
TEST_F(Archive, KeysWrittenOnlyWhenTheyHoldSomething) {
    FakeItem& item = Add(table, 12, 1.0f, 2.0f);  // on the ground, not floating, nothing created
    item.state.frontNodes = {{1, 1}};             // no depth system: not written
    ordered_json obj = ordered_json::object();
    item.PackData(obj);
    EXPECT_EQ(obj.dump(), R"({"0":12,"54":1,"1":1001,"2":"1.00000","3":"2.00000","4":0,"5":1})");
    ItemArchiveData back = ArchiveCodec::UnpackData(json::parse(obj.dump()), table);
    EXPECT_FALSE(back.resetPlace);
    EXPECT_TRUE(back.createIndexs.empty());
    EXPECT_FALSE(back.frontNodes.has_value());

    item.state.hasDepthSystem = true;  // a depth system with empty groups writes no group either
    item.state.frontNodes.clear();
    ordered_json again = ordered_json::object();
    item.PackData(again);
    // Present but empty groups must give the same text as no depth system, so the two cases cannot
    // be told apart after reading.
    EXPECT_EQ(again.dump(), obj.dump());
}

TEST_F(Archive, CharacterKeysAndItsKeptPosition) {
    FakeItem& c = Add(girl, 7, 3.0f, -1.0f, 9);
    ItemArchiveData& r = *c.record;
    // Each id is different, so two swapped keys would show up in the comparison below.
    r.headId = 1, r.hairId = 2, r.bodyId = 3, r.topsId = 4, r.topsIconId = 5, r.pantsId = 6, r.shoesId = 7;
    r.browId = 8, r.eyeId = 9, r.noseId = 10, r.mouthId = 11, r.featureId = 12;
    // Only red, green and blue are written, as keys 24 to 26. Alpha has no key and is filled in as
    // 255 on reading.
    r.hairColor = {10, 20, 30, 255};
    r.bodyColor = {40, 50, 60, 255};
    r.mapId = 0;  // in the drawer, of no place
    ordered_json obj = ordered_json::object();
    c.PackData(obj);
    EXPECT_FALSE(obj.contains("59"));
    EXPECT_FALSE(obj.contains("60"));
    // Cuts the text at key 13, where the character keys begin; the basic keys before it are
    // covered by other tests.
    std::string tail = obj.dump().substr(obj.dump().find("\"13\""));
    EXPECT_EQ(tail,
              R"("13":1,"14":2,"15":3,"16":4,"17":5,"18":6,"19":7,"20":8,"21":9,"22":10,"23":11,"55":12,)"
              R"("24":10,"25":20,"26":30,"27":40,"28":50,"29":60})");
    ItemArchiveData back = ArchiveCodec::UnpackData(json::parse(obj.dump()), girl);
    // Keys 59 and 60 were not written for place 0, so both coordinates read back as zero.
    EXPECT_EQ(back.mapX, 0.0f);
    EXPECT_EQ(back.mapY, 0.0f);
    EXPECT_EQ(back.featureId, 12);
    EXPECT_EQ(back.hairColor, (Engine::Color32{10, 20, 30, 255}));

    // In a place: the current position when it is in the open place, else the kept one.
    r.mapId = 2;
    r.mapX = 8.5f;
    r.mapY = 1.25f;
    ordered_json away = ordered_json::object();
    c.PackData(away);
    EXPECT_EQ(away["59"], "8.50000");
    EXPECT_EQ(away["60"], "1.25000");
    // The kept position 8.5, 1.25 is still in the record, but the current one must win while the
    // character is in the open place.
    c.inOpenPlace = Engine::Vec2{-3.0f, 0.5f};
    ordered_json here = ordered_json::object();
    c.PackData(here);
    EXPECT_EQ(here["59"], "-3.00000");
    EXPECT_EQ(here["60"], "0.50000");
}

// One object carries the keys of many script types at once. It is unpacked against different
// catalogue entries, and the entry's type decides which keys are taken and which are ignored.
TEST_F(Archive, EachScriptTypeReadsOnlyItsKeys) {
    json obj =
        json::parse(R"({"0":5,"1":0,"4":265,"13":3,"17":4,"27":200,"28":100,"29":50,"30":1,"31":2,"32":3,
        "33":6,"34":"1.250","36":1,"37":0,"38":45,"39":0.6,"40":2,"41":3,"42":9,"43":8,"44":7,"45":6,"46":5,
        "47":4,"48":"3,1,2","59":"1.00000","61":2})");
    ItemArchiveData plain = ArchiveCodec::UnpackData(obj, table);
    // Key 4 holds 265, and 265 - 256 = 9 remains in a byte.
    EXPECT_EQ(plain.layer, 9);       // read back as a byte
    EXPECT_EQ(plain.state, 6);       // every item
    // Key 61 is 2 here, so a test for non-zero would wrongly set the flag.
    EXPECT_FALSE(plain.resetPlace);  // only the value 1 counts
    EXPECT_EQ(plain.headId, 0);
    EXPECT_EQ(plain.topsIconId, 0);
    EXPECT_EQ(plain.bodyColor, (Engine::Color32{0, 0, 0, 0}));
    EXPECT_EQ(plain.modelY, 0.0f);
    EXPECT_FALSE(plain.intList.has_value());
    // Key 59 is present but belongs to characters, so other items leave the coordinate at zero.
    EXPECT_EQ(plain.mapX, 0.0f);

    ItemArchiveData c = ArchiveCodec::UnpackData(obj, cup);
    // Keys 27 to 29 are the same body colour keys that a character uses, again with alpha filled
    // in as 255.
    EXPECT_EQ(c.bodyColor, (Engine::Color32{200, 100, 50, 255}));
    EXPECT_EQ(c.modelY, 0.6f);  // a cup's fill is a number
    // Key 34 holds 1.250, but it is read for the water pipe further down and not for a cup.
    EXPECT_EQ(c.modelX, 0.0f);
    EXPECT_EQ(c.paintColor, (Engine::Color32{0, 0, 0, 0}));

    ItemArchiveData k = ArchiveCodec::UnpackData(obj, car);
    EXPECT_EQ(k.intParam1, 2);
    EXPECT_EQ(k.intParam2, 3);
    // A car takes its body colour from keys 42 to 44 and not from 27 to 29, which are also present
    // with other values.
    EXPECT_EQ(k.bodyColor, (Engine::Color32{9, 8, 7, 255}));
    EXPECT_EQ(k.paintColor, (Engine::Color32{6, 5, 4, 255}));

    ItemArchiveData g = ArchiveCodec::UnpackData(obj, gashapon);
    // The list keeps the order of the text and is not sorted.
    EXPECT_EQ(g.intList, (std::vector<int32_t>{3, 1, 2}));

    // This entry is not in the catalogue: UnpackData works from the entry it is handed and does
    // not look up the id in key 1.
    auto pipe = std::make_shared<ItemData>();
    pipe->scriptType = S::WATER_PIPE;
    // Here the model position is a text, 1.250, whereas the cup's key 39 is a plain JSON number.
    EXPECT_EQ(ArchiveCodec::UnpackData(obj, pipe).modelX, 1.25f);
    auto cabinet = std::make_shared<ItemData>();
    cabinet->scriptType = S::PUSH_PULL_CABINET;
    ItemArchiveData pp = ArchiveCodec::UnpackData(obj, cabinet);
    EXPECT_EQ(pp.intParam1, 1);
    EXPECT_EQ(pp.intParam2, 0);
    auto fan = std::make_shared<ItemData>();
    fan->scriptType = S::FAN;
    EXPECT_EQ(ArchiveCodec::UnpackData(obj, fan).intParam1, 45);
    auto clothing = std::make_shared<ItemData>();
    clothing->scriptType = S::CLOTHING;
    // Clothing shares key 17 with characters, while the plain table above ignores it.
    EXPECT_EQ(ArchiveCodec::UnpackData(obj, clothing).topsIconId, 4);
}

// Pairs are joined by a comma and groups by a bar. The rules for empty text differ between the two
// list kinds and are part of the format.
TEST_F(Archive, ListTextForms) {
    EXPECT_EQ(ArchiveCodec::PackNodeData({{12, 1}, {15, 3}}), "12,1|15,3");
    EXPECT_EQ(ArchiveCodec::PackNodeData({}), "");
    EXPECT_EQ(ArchiveCodec::PackIntList({12, 15}), "12,15");
    EXPECT_EQ(ArchiveCodec::PackIntList({-4}), "-4");
    // Empty text gives no node list at all, while an empty integer list below is an existing list
    // with no entries.
    EXPECT_FALSE(ArchiveCodec::UnpackNodeData("").has_value());
    EXPECT_EQ(ArchiveCodec::UnpackNodeData("12,1|15,3"), (std::vector<ChildNodeData>{{12, 1}, {15, 3}}));
    EXPECT_EQ(ArchiveCodec::UnpackIntList("12,15"), (std::vector<int32_t>{12, 15}));
    EXPECT_TRUE(ArchiveCodec::UnpackIntList("").empty());
    // The bad forms are a lone number, a second part that is no number, a trailing bar, a leading
    // bar and a group of three numbers.
    for (const char* bad : {"12", "12,x", "1,2|", "|1,2", "1,2,3"})
        EXPECT_THROW(ArchiveCodec::UnpackNodeData(bad), ArchiveFormatError) << bad;
    // An empty element between commas is a fault, although wholly empty text is accepted.
    EXPECT_THROW(ArchiveCodec::UnpackIntList("1,,2"), ArchiveFormatError);
}

// Five items are split by where they belong: two stay with the place, and three go to the shared
// archive that follows the player between places.
TEST_F(Archive, SaveSplitsPlaceAndTravellersAndReadsBack) {
    Add(table, 10000001, 1.5f, 0.25f);
    Add(girl, 10000002, 2.0f, 0.0f);                           // a character travels
    Add(cup, 10000003, 2.1f, 0.5f).carriedByCharacter = true;  // and what it carries
    Add(table, 10000004, 0.0f, 0.0f, 9);                       // and the drawer's contents
    Add(car, 10000005, -4.0f, -1.0f);
    // The link type CreateIndex is saved as the number 1, as the expected text below shows.
    model.AddRedundantData(30000001, RedundantData::DataType::CreateIndex, 10000009);
    model.SaveArchiveData(1, List(), 0.1f, 10000005);

    json place = json::parse(save.GetMapArchive(1));
    json shared = json::parse(save.GetStorageBoxArchive());
    ASSERT_EQ(place.size(), 2u);
    ASSERT_EQ(shared.size(), 3u);
    EXPECT_EQ(place[0]["0"], 10000001);
    EXPECT_EQ(place[1]["0"], 10000005);
    EXPECT_EQ(save.GetRedundantData(), R"([{"index":30000001,"type":1,"relateIndex":10000009}])");
    EXPECT_EQ(save.GetMapBasicData(1), R"({"cameraX":0.1,"maxItemIndex":10000005})");

    // Resetting between saving and reading means the checks below look at what came out of the
    // store.
    model.InitData();
    model.ParseArchiveData(1);
    EXPECT_FALSE(model.isEmptyScene);
    EXPECT_TRUE(model.isSBArchiveExist);
    ASSERT_EQ(model.itemArchiveData.size(), 2u);
    ASSERT_EQ(model.sbItemArchiveData.size(), 3u);
    EXPECT_EQ(model.itemArchiveData[0]->x, 1.5f);
    // Compares pointers: a record must be linked to the shared catalogue entry itself, not to a
    // copy of it.
    EXPECT_EQ(model.itemArchiveData[0]->itemData, table);
    EXPECT_EQ(model.sbItemArchiveData[0]->itemData, girl);
    EXPECT_EQ(model.cameraX, 0.1f);
    EXPECT_EQ(model.maxItemIndex, 10000005);
    ASSERT_EQ(model.redundantData.size(), 1u);
    // The lookup goes by catalogue id, 1004 for the car, and finds the record with index 10000005.
    EXPECT_EQ(model.GetItemArchiveData(1004)->index, 10000005);
    EXPECT_EQ(model.GetItemArchiveData(1002), nullptr);  // only the place's own records
}

// A save is all or nothing. If an item is lost or the place would come out empty, the place, its
// basic data and the shared archive all keep their earlier contents.
TEST_F(Archive, ASaveThatCannotBeWholeStoresNothing) {
    Add(table, 10000001, 1.0f, 1.0f);
    // This good save sets the state that the three refused saves below must leave untouched. They
    // pass camera 9 instead of 2, so a partial write would show in the basic data.
    model.SaveArchiveData(1, List(), 2.0f, 10000001);
    const std::string before = save.Store().GetString("map1");
    const std::string basicBefore = save.GetMapBasicData(1);

    Engine::LogCapture log;
    Add(table, 10000002, 3.0f, 3.0f).alive = false;  // its node is gone
    model.SaveArchiveData(1, List(), 9.0f, 10000002);
    EXPECT_TRUE(log.Contains("1001 对象丢失"));
    // A null entry has no record to name, so the message gives the place's number instead of an
    // item id.
    std::vector<IArchiveItem*> withHole = {items[0].get(), nullptr};
    model.SaveArchiveData(1, withHole, 9.0f, 10000002);
    EXPECT_TRUE(log.Contains("地图1对象丢失"));

    items.clear();  // a place whose every item travels
    Add(girl, 10000003, 0, 0);
    Add(table, 10000004, 0, 0, 9);
    // Both items belong to the shared archive, so the place list would be empty. The save is
    // refused even though there are travellers to write.
    model.SaveArchiveData(1, List(), 9.0f, 10000004);
    EXPECT_TRUE(log.Contains("ArchiveData is Error"));

    EXPECT_EQ(save.Store().GetString("map1"), before);
    EXPECT_EQ(save.GetMapBasicData(1), basicBefore);
    // The two travellers of the last attempt must not have been stored either.
    EXPECT_EQ(save.GetStorageBoxArchive(), "Null");
}

// The text Null means a shared archive was saved and is empty; an empty string means there is
// none. Only the second clears isSBArchiveExist.
TEST_F(Archive, NullAndEmptySharedArchiveDiffer) {
    save.SetStorageBoxArchive("Null");
    model.ParseArchiveData(3);
    EXPECT_TRUE(model.isSBArchiveExist);
    EXPECT_TRUE(model.sbItemArchiveData.empty());
    EXPECT_TRUE(model.isEmptyScene);  // nothing saved for place 3
    EXPECT_EQ(model.cameraX, 0.0f);
    EXPECT_EQ(model.maxItemIndex, 0);

    model.InitData();
    save.SetStorageBoxArchive("");
    model.ParseArchiveData(3);
    EXPECT_FALSE(model.isSBArchiveExist);
}

TEST_F(Archive, MalformedTextKeepsEveryRecordThatReads) {
    Engine::LogCapture log;
    // Four records: a good one, one with an unknown id, another good one and one cut off in the
    // middle. Positions in the log count from zero, so the cut one is [3].
    const std::string cut = R"([{"0":1,"1":1001},{"0":2,"1":9999},{"0":3,"1":1003},{"0":4,"1":10)";
    save.SetMapArchive(1, cut);
    model.ParseArchiveData(1);
    ASSERT_EQ(model.itemArchiveData.size(), 2u);
    EXPECT_EQ(model.itemArchiveData[0]->index, 1);
    EXPECT_EQ(model.itemArchiveData[1]->index, 3);
    EXPECT_TRUE(log.Contains("ID：9999的物件不存在！"));
    EXPECT_TRUE(log.Contains("存档数据异常：map1 [3] is cut off"));
    // This mark makes the next save put the damaged original aside before replacing it.
    EXPECT_TRUE(save.IsReadInPart("map1"));

    // A value of the wrong kind costs that key alone: the record and the ones after it stay.
    model.itemArchiveData.clear();
    log.Clear();
    // The result is false as soon as something was faulty, even though all three records are
    // delivered. The last argument is the name used in the log.
    EXPECT_FALSE(model.ParseItemArchive(R"([{"0":1,"1":1001},{"0":2,"1":1001,"9":"junk"},{"0":3,"1":1001}])",
                                        model.itemArchiveData, "map1"));
    ASSERT_EQ(model.itemArchiveData.size(), 3u);
    EXPECT_EQ(model.itemArchiveData[1]->index, 2);
    EXPECT_FALSE(model.itemArchiveData[1]->frontNodes.has_value());
    EXPECT_TRUE(log.Contains("存档数据异常：map1 [1] key \"9\""));

    // Text that is no JSON at all, or JSON of another shape, gives nothing and no crash.
    for (const char* bad : {"", "not json", "{}", "5", "[1,2]", "[[{}]]", "\xFF\xFE"}) {
        // The list is emptied before each text so that records left from the one before cannot
        // hide or fake a result.
        model.itemArchiveData.clear();
        model.ParseItemArchive(bad, model.itemArchiveData);
        EXPECT_TRUE(model.itemArchiveData.empty()) << bad;
    }

    log.Clear();
    // The first link is whole and the second is cut off. Index 77 belongs to no record of this
    // place, so the link stays pending and is still in the list afterwards.
    save.SetRedundantData(R"([{"index":77,"type":0,"relateIndex":2},{"index":)");
    model.ParseArchiveData(1);
    EXPECT_EQ(model.redundantData.size(), 1u);
    EXPECT_TRUE(log.Contains("冗余数据异常："));
}

// Two pending links concern the same record, but one reading applies only the first of them. The
// other has to survive the save and is applied by the next reading.
TEST_F(Archive, OnePendingLinkPerRecordPerReading) {
    FakeItem& machine = Add(gashapon, 10000001, 0, 0);
    machine.record->createIndexs = {20000005, 20000006};
    machine.record->createParentIndex = 30000001;
    // Both the items it created and its own creator were removed in other places.
    model.AddRedundantData(10000001, RedundantData::DataType::CreateIndex, 20000005);
    model.AddRedundantData(10000001, RedundantData::DataType::CreateParentIndex, 30000001);
    model.SaveArchiveData(1, List(), 0, 10000001);

    model.InitData();
    model.ParseArchiveData(1);
    ASSERT_EQ(model.itemArchiveData.size(), 1u);
    // The first link took 20000005 out of the list and was then dropped from the pending ones; the
    // other created item stays.
    EXPECT_EQ(model.itemArchiveData[0]->createIndexs, std::vector<int32_t>{20000006});
    EXPECT_EQ(model.itemArchiveData[0]->createParentIndex, 30000001);  // not yet
    ASSERT_EQ(model.redundantData.size(), 1u);

    // The place is saved as read (with the remaining link) and read again: the second applies.
    machine.record = model.itemArchiveData[0];
    model.SaveArchiveData(1, List(), 0, 10000001);
    model.InitData();
    model.ParseArchiveData(1);
    // Zero means no creator; the second link has now been applied and used up.
    EXPECT_EQ(model.itemArchiveData[0]->createParentIndex, 0);
    EXPECT_TRUE(model.redundantData.empty());
}

TEST_F(Archive, UnreadableStoredPlaceBuildsEmptyAndIsKeptUntilSaved) {
    // Written straight to the store, because SetMapArchive would compress the text and make it
    // readable again.
    save.Store().SetString("map2", "this is not base64");
    Engine::LogCapture log;
    model.ParseArchiveData(2);
    EXPECT_TRUE(model.isEmptyScene);
    EXPECT_TRUE(model.itemArchiveData.empty());
    EXPECT_TRUE(log.Contains("map2"));
    log.Clear();
    model.InitData();
    model.ParseArchiveData(2);
    // A second reading of the same bad value stays silent, even after InitData.
    EXPECT_FALSE(log.Contains("map2")) << "logged once";
    // Reading alone must not change the stored value, since it may be the only copy.
    EXPECT_EQ(save.Store().GetString("map2"), "this is not base64");

    // Valid Base64 that is no GZip stream is treated the same.
    save.Store().SetString("map3", Compressor::ToBase64(std::vector<uint8_t>{1, 2, 3}));
    model.ParseArchiveData(3);
    EXPECT_TRUE(model.isEmptyScene);

    Add(table, 20000001, 0, 0);
    model.SaveArchiveData(2, List(), 0, 20000001);
    EXPECT_NE(save.GetMapArchive(2), "");
}

// The pixels are not part of the item's record. They lie compressed in a store entry of their own,
// and UnpackData fetches them only for a paint board.
TEST_F(Archive, PaintBoardPixelsComeFromTheStoreEntry) {
    std::vector<uint8_t> pixels = {255, 0, 0, 0, 255, 0};
    save.SetPaintBoard(Compressor::CompressToString(pixels));
    json obj = json::parse(R"({"0":1,"1":1006,"30":1,"31":2,"32":3})");
    ItemArchiveData b = ArchiveCodec::UnpackData(obj, board);
    EXPECT_EQ(b.pixels, pixels);
    EXPECT_EQ(b.paintColor, (Engine::Color32{1, 2, 3, 255}));
    EXPECT_FALSE(ArchiveCodec::UnpackData(obj, table).pixels.has_value());

    Engine::LogCapture log;
    save.SetPaintBoard("%%%");
    // Unreadable pixels cost the picture alone: the record is still unpacked, the field stays
    // empty and the fault is logged.
    EXPECT_FALSE(ArchiveCodec::UnpackData(obj, board).pixels.has_value());
    EXPECT_TRUE(log.Contains("画板数据异常"));
}

// A new record takes its starting values from the catalogue entry, with special rules for some
// script types.
TEST_F(Archive, NewRecordsFromTheCatalogue) {
    auto d = std::make_shared<ItemData>();
    d->scriptType = S::CHARACTER;
    d->forceStand = true;
    d->state = 4;
    d->hairId = 21;
    d->featureId = 5;
    d->hairColor = {1, 2, 3, 255};
    d->floatType = 2;
    d->floatWaterHeight = 0.5f;
    // The last argument decides whether the record starts with node groups: with true they exist
    // but are empty, with false they are absent.
    auto r = ArchiveCodec::CreateBasicData(d, 9, 2.0f, -1.0f, true);
    // -1 means that no index has been given out yet; the caller assigns one.
    EXPECT_EQ(r->index, -1);
    EXPECT_EQ(r->layer, 9);
    EXPECT_EQ(r->dirX, 1);
    EXPECT_TRUE(r->forceStand);
    EXPECT_EQ(r->state, 4);
    EXPECT_EQ(r->hairId, 21);
    EXPECT_EQ(r->featureId, 5);
    EXPECT_EQ(r->hairColor, (Engine::Color32{1, 2, 3, 255}));
    EXPECT_EQ(r->mapX, 2.0f);
    EXPECT_EQ(r->mapY, -1.0f);
    EXPECT_EQ(r->waterHeight, -1.0f);
    EXPECT_EQ(r->waterY, -1.0f);
    EXPECT_EQ(r->floatY, -1.5f);
    ASSERT_TRUE(r->frontNodes.has_value());
    EXPECT_TRUE(r->frontNodes->empty());
    EXPECT_FALSE(ArchiveCodec::CreateBasicData(d, 0, 0, 0, false)->backNodes.has_value());

    auto carData = std::make_shared<ItemData>();
    carData->scriptType = S::CAR;
    carData->bodyColor = {9, 9, 9, 255};
    carData->color = {7, 7, 7, 255};
    carData->tyreId = 3;
    auto rc = ArchiveCodec::CreateBasicData(carData, 0, 0, 0, false);
    EXPECT_EQ(rc->bodyColor, carData->bodyColor);
    EXPECT_EQ(rc->paintColor, carData->color);
    // The one catalogue tyre id fills both integer parameters of the car.
    EXPECT_EQ(rc->intParam1, 3);
    EXPECT_EQ(rc->intParam2, 3);

    auto face = std::make_shared<ItemData>();
    face->scriptType = S::FACE_LIFT_MACHINE;
    // Set to 9 to show that this type ignores the catalogue's state and starts at 1, along with a
    // fixed set of face ids.
    face->state = 9;
    auto rf = ArchiveCodec::CreateBasicData(face, 0, 0, 0, false);
    EXPECT_EQ(std::make_tuple(rf->browId, rf->eyeId, rf->noseId, rf->mouthId, rf->featureId, rf->state),
              std::make_tuple(4, 2, 3, 8, 6, 1));

    auto cabinet = std::make_shared<ItemData>();
    cabinet->scriptType = S::PUSH_PULL_CABINET;
    auto rp = ArchiveCodec::CreateBasicData(cabinet, 0, 0, 0, false);
    // The two parameters start unequal, 0 and 1, although the catalogue entry sets neither.
    EXPECT_EQ(std::make_pair(rp->intParam1, rp->intParam2), std::make_pair(0, 1));

    // Both types take their paint colour from the catalogue's colour field, and neither starts
    // with pixels.
    for (int type : {S::PAINT_BOARD, S::BRUSH}) {
        auto p = std::make_shared<ItemData>();
        p->scriptType = uint8_t(type);
        p->color = {5, 6, 7, 255};
        auto rb = ArchiveCodec::CreateBasicData(p, 0, 0, 0, false);
        EXPECT_EQ(rb->paintColor, p->color);
        EXPECT_FALSE(rb->pixels.has_value());
    }
    auto tops = std::make_shared<ItemData>();
    tops->scriptType = S::CLOTHING;
    tops->topsIconId = 13;
    EXPECT_EQ(ArchiveCodec::CreateBasicData(tops, 0, 0, 0, false)->topsIconId, 13);
}

// ---- the save store's keys ----

TEST_F(Archive, FirstStartSetsTheVersionAndClearsThePlaces) {
    EXPECT_EQ(save.GameVersion(), "");
    save.SetMapBasicData(1, "{}");
    // The result is true when the places were cleared. A store without a version counts as another
    // format and gets the current one written.
    EXPECT_TRUE(save.CheckGameVersion());
    EXPECT_EQ(save.GameVersion(), "1.2");
    EXPECT_EQ(save.GetMapBasicData(1), "");
    save.SetMapBasicData(1, "{}");
    EXPECT_FALSE(save.CheckGameVersion());  // the same format: nothing is cleared
    EXPECT_EQ(save.GetMapBasicData(1), "{}");
    save.SetGameVersion("1.1");
    EXPECT_TRUE(save.CheckGameVersion());
    EXPECT_EQ(save.GetMapBasicData(1), "");
}

TEST_F(Archive, AVersionThatIsNoVersionTextIsDamageAndAnotherFormatIsCopiedAsideBeforeClearing) {
    // The samples are raw bytes, an empty part between dots, a leading letter and a trailing dot.
    for (const std::string& bad :
         {std::string("\x01\xFFgarbage"), std::string("1..2"), std::string("v1.2"), std::string("1.2.")}) {
        SCOPED_TRACE(bad);
        save.SetGameVersion(bad);
        save.SetMapBasicData(1, "{}");
        Engine::LogCapture log;
        EXPECT_FALSE(save.CheckGameVersion());
        EXPECT_TRUE(log.Contains("gameVersion holds no version text"));
        // Damage to the version alone must not cost the player the places, so they stay and only
        // the version is written anew.
        EXPECT_EQ(save.GetMapBasicData(1), "{}");
        EXPECT_EQ(save.GameVersion(), "1.2");
    }
    save.Store().SetInt("gameVersion", 12);  // a number where the text belongs is damage too
    EXPECT_FALSE(save.CheckGameVersion());
    EXPECT_EQ(save.GetMapBasicData(1), "{}");

    // Another format, in a store file: the file is copied aside whole before the places go.
    namespace fs = std::filesystem;
    // The process id keeps test runs that go on at the same time out of each other's directories.
    const fs::path dir = fs::temp_directory_path() / ("zorvo_version_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string path = (dir / "zorvotown.db").string();
    ASSERT_TRUE(save.OpenStore(path));
    save.SetGameVersion("1.1");
    save.SetMapBasicData(1, "{\"cameraX\":3}");
    Engine::LogCapture log;
    EXPECT_TRUE(save.CheckGameVersion());
    EXPECT_EQ(save.GetMapBasicData(1), "");
    EXPECT_TRUE(log.Contains("before-format-clear-1 before its places are cleared"));
    Engine::KeyValueStore copy;
    ASSERT_TRUE(copy.OpenReadOnly(path + ".before-format-clear-1"));
    // The copy holds the place and the old version, so it was taken before either of them was
    // changed.
    EXPECT_EQ(copy.GetString("mapBasicData1"), "{\"cameraX\":3}");
    EXPECT_EQ(copy.GetString("gameVersion"), "1.1");
    copy.Close();
    // Leaves the store file before its directory is deleted, and puts the singleton back on a
    // memory store.
    save.OpenStore(":memory:");
    fs::remove_all(dir);
}

TEST_F(Archive, ClearArchiveKeepsVersionAndLamp) {
    save.SetGameVersion("1.2");
    save.SetMapViewLampOpen(true);
    for (int id = 1; id <= 6; ++id) {
        save.SetMapArchive(id, "[]");
        save.SetMapBasicData(id, "{}");
    }
    save.SetStorageBoxArchive("Null");
    save.SetRedundantData("[]");
    save.SetPaintBoard("abcd");
    save.ClearArchive();
    // Comparing the whole key list proves that nothing else is left, including the paint board and
    // the pending links.
    EXPECT_EQ(save.Store().Keys(), (std::vector<std::string>{"gameVersion", "mapViewLampOpen"}));
    EXPECT_TRUE(save.IsMapViewLampOpen());
    EXPECT_EQ(save.GameVersion(), "1.2");
    save.SetMapViewLampOpen(false);
    // The default -1 tells a stored 0 from a missing key.
    EXPECT_EQ(save.Store().GetInt("mapViewLampOpen", -1), 0);
}

// The setter compresses and the getter decompresses, so code that reads the store directly sees
// the compressed text.
TEST_F(Archive, PlaceArchivesAreStoredCompressed) {
    save.SetMapArchive(4, "[{\"0\":1}]");
    std::string stored = save.Store().GetString("map4");
    EXPECT_NE(stored, "[{\"0\":1}]");
    EXPECT_EQ(Compressor::UnCompress(stored), "[{\"0\":1}]");
    EXPECT_EQ(save.GetMapArchive(4), "[{\"0\":1}]");
    EXPECT_EQ(save.GetMapArchive(5), "");  // absent
}

// Damaged saved documents: every record and key that reads comes back, the faults are named by key and
// position, and the next save keeps the damaged original aside under its ".damaged" key.
TEST_F(Archive, DamagedDocumentsKeepWhatReadsAndTheNextSaveKeepsTheOriginalAside) {
    // One damaged document with its expected outcome. The same steps run for each case, so a new
    // kind of damage needs only a new entry in the table.
    struct Case {
        const char* name;
        const char* key;        // the document damaged: "map1" or "storageBox"
        std::string stored;     // its text (for map1 before compression)
        std::vector<int> kept;  // indexes of the records that come back, in order
        const char* logged;     // a piece of the log line naming the fault
    };
    // Two good records that stand around the damaged part, showing that reading goes on after a
    // fault and does not merely stop there.
    const std::string ok1 = R"({"0":1,"54":1,"1":1001,"2":"1.00000","3":"2.00000","4":0,"5":1})";
    const std::string ok3 = R"({"0":3,"54":1,"1":1001,"2":"3.00000","3":"0.00000","4":0,"5":-1})";
    // Overlong numbers are limited and not rejected: index 123456789012345 comes back as
    // 2147483647, the largest 32-bit value. A syntax fault such as a bare NaN costs only the
    // record it stands in.
    const std::vector<Case> cases = {
        {"wrong types",
         "map1",
         "[" + ok1 +
             R"(,{"0":2,"54":[1],"1":1001,"2":{},"3":true,"4":"x","5":1.5,"7":[1],"9":4.5,"8":"maybe"},)" +
             ok3 + "]",
         {1, 2, 3},
         "存档数据异常：map1 [1] key \"2\""},
        {"cut JSON",
         "map1",
         "[" + ok1 + "," + ok3 + R"(,{"0":4,"1":1001,"2":"4.0)",
         {1, 3},
         "存档数据异常：map1 [2] is cut off"},
        {"unknown ids",
         "map1",
         "[" + ok1 + R"(,{"0":2,"1":31337},)" + ok3 + "]",
         {1, 3},
         "ID：31337的物件不存在！"},
        {"huge values",
         "map1",
         "[" + ok1 + R"(,{"0":123456789012345,"1":1001,"2":"1e30","3":-1e300,"4":99999,"33":1e40},)" + ok3 +
             "]",
         {1, 2147483647, 3},
         "存档数据异常：map1 [1] key \"2\": position"},
        {"NaN",
         "map1",
         "[" + ok1 + R"(,{"0":2,"1":1001,"2":"NaN","3":"inf"},{"0":5,"1":1001,"2":NaN},)" + ok3 + "]",
         {1, 2, 3},
         "存档数据异常：map1 [2] does not parse"},
        {"a record that is no object",
         "map1",
         "[" + ok1 + R"(,7,"text",[1,2],null,)" + ok3 + "]",
         {1, 3},
         "存档数据异常：map1 [1] is not a JSON object"},
        {"wrong shape",
         "storageBox",
         R"({"0":1,"1":1002})",
         {},
         "存档数据异常：storageBox is not a JSON array"},
        {"a stray brace",
         "storageBox",
         R"([{"0":7,"1":1002,"4":9}},{"0":8,"1":1002,"4":9}, {"0":9,"1":1002,"4":9}])",
         {8, 9},
         "存档数据异常：storageBox [0] does not parse"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new store for each case, so that no copy put aside by an earlier case is found under
        // the same key.
        SaveManager::Instance().OpenStore(":memory:");
        const bool place = std::string(c.key) == "map1";
        if (place)
            save.SetMapArchive(1, c.stored);
        else
            save.SetStorageBoxArchive(c.stored);
        // Taken from the store, so for map1 this is the compressed text; the copy put aside must
        // match it exactly.
        const std::string original = save.Store().GetString(c.key);
        Engine::LogCapture log;
        model.InitData();
        model.ParseArchiveData(1);
        const auto& records = place ? model.itemArchiveData : model.sbItemArchiveData;
        std::vector<int> kept;
        for (const auto& r : records) kept.push_back(r->index);
        EXPECT_EQ(kept, c.kept);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        for (const auto& r : records) {  // whatever was read is usable
            EXPECT_TRUE(std::isfinite(r->x) && std::isfinite(r->y));
            // The text 1e30 is finite but far outside a scene, so being finite is not enough and
            // the limit is checked too.
            EXPECT_LE(std::fabs(r->x), ArchiveCodec::MAX_COORDINATE);
        }
        EXPECT_TRUE(save.IsReadInPart(c.key));

        // The next save writes what was read, and keeps the damaged original aside first.
        items.clear();
        // One item for the place and no traveller: the shared archive is then replaced by Null, so
        // its damaged original must be put aside as well.
        Add(table, 10000001, 0.5f, 0.5f);
        model.SaveArchiveData(1, List(), 0, 10000001);
        const std::string aside = std::string(c.key) + SaveManager::DAMAGED_SUFFIX;
        EXPECT_EQ(save.Store().GetString(aside), original);
        EXPECT_NE(save.Store().GetString(c.key), original);
        EXPECT_TRUE(log.Contains(std::string(c.key) + " was read only in part"));
        // A later save has nothing more to keep.
        model.SaveArchiveData(1, List(), 0, 10000001);
        EXPECT_EQ(save.Store().GetString(aside), original);
        // A second copy would mean that the good text written by the first save was mistaken for a
        // damaged one.
        EXPECT_FALSE(save.Store().HasKey(aside + "-2"));
    }
}

TEST_F(Archive, UnreadableStoredValuesAreKeptAsideBeforeTheyAreReplaced) {
    // A place archive that does not decompress, and a drawer archive stored as a number.
    save.Store().SetString("map1", "not base64 at all");
    save.Store().SetInt("storageBox", 42);
    model.ParseArchiveData(1);
    EXPECT_TRUE(model.itemArchiveData.empty());
    // A number where text belongs counts as no shared archive at all.
    EXPECT_FALSE(model.isSBArchiveExist);
    Add(table, 10000001, 0.5f, 0.5f);
    Add(girl, 10000002, 1, 1);
    // The table goes to the place and the girl to the shared archive, so this one save replaces
    // both damaged values.
    model.SaveArchiveData(1, List(), 0, 10000002);
    EXPECT_EQ(save.Store().GetString("map1.damaged"), "not base64 at all");
    // The copy keeps the value's kind: it is still the number 42 and not a text. Presence is
    // checked first, as reading a missing key would give a default.
    ASSERT_TRUE(save.Store().Find("storageBox.damaged"));
    EXPECT_EQ(save.Store().GetInt("storageBox.damaged"), 42);
    EXPECT_EQ(json::parse(save.GetStorageBoxArchive()).size(), 1u);

    // Damaged again later with another value: the first copy stays, the second gets the next key.
    save.Store().SetString("map1", "still not base64");
    model.InitData();
    model.ParseArchiveData(1);
    model.SaveArchiveData(1, List(), 0, 10000002);
    EXPECT_EQ(save.Store().GetString("map1.damaged"), "not base64 at all");
    // An existing copy is not overwritten; the next free name ends in -2.
    EXPECT_EQ(save.Store().GetString("map1.damaged-2"), "still not base64");

    // Clearing the town on purpose leaves the copies and has nothing more to keep.
    save.Store().SetString("map1", "junk");
    // Reading marks the place as damaged. ClearArchive then has to drop that mark, or the next
    // save would look for an original to keep.
    model.ParseArchiveData(1);
    save.ClearArchive();
    EXPECT_FALSE(save.IsReadInPart("map1"));
    EXPECT_TRUE(save.Store().HasKey("map1.damaged"));
}

TEST_F(Archive, ACutCompressedPlaceKeepsTheRecordsThatDecompress) {
    // Sixty records of varied positions, compressed; the stored text is cut at 70%.
    for (int i = 0; i < 60; ++i)
        Add(table, 10000001 + i, 0.37f * float(i * i % 101), -1.5f + 0.013f * float(i));
    model.SaveArchiveData(1, List(), 0, 10000060);
    const std::string whole = save.Store().GetString("map1");
    // Multiplying before dividing keeps the whole-number result close to 70%: a length of 1005
    // gives 703.
    const std::string cut = whole.substr(0, whole.size() * 7 / 10);
    save.Store().SetString("map1", cut);
    Engine::LogCapture log;
    model.InitData();
    model.ParseArchiveData(1);
    EXPECT_TRUE(log.Contains("bytes of it could still be read"));
    // The bounds are loose because how many records survive depends on how the compressor laid out
    // its output.
    ASSERT_GT(model.itemArchiveData.size(), 10u);
    ASSERT_LT(model.itemArchiveData.size(), 60u);
    for (size_t i = 0; i < model.itemArchiveData.size(); ++i) {
        // The survivors must be the first records without gaps, since decompression stops at one
        // point.
        EXPECT_EQ(model.itemArchiveData[i]->index, 10000001 + int(i));
        // Positions pass through a text with five decimals, so they match only within a tolerance.
        EXPECT_NEAR(model.itemArchiveData[i]->x, items[i]->state.worldX, 1e-4);
    }
    EXPECT_FALSE(model.isEmptyScene);
    model.SaveArchiveData(1, List(), 0, 10000060);
    EXPECT_EQ(save.Store().GetString("map1.damaged"), cut);
    // Nothing that decompresses, or Base64 damaged from its first character: nothing is read.
    for (const char* bad : {"", "!!!!", "H4sI", "====", "AAAAAAAA"})
        EXPECT_EQ(Compressor::UnCompressPrefix(bad), "") << bad;
    // On undamaged input the tolerant reader returns the whole text, just as the strict one would.
    EXPECT_EQ(Compressor::UnCompressPrefix(Compressor::Compress("[1,2,3]")), "[1,2,3]");
}

// The fingerprint tells whether there is something new to save. It has to react to moves, created
// items and the camera, but not to values that change each frame by themselves.
TEST_F(Archive, TheFingerprintFollowsWhatIsSavedButNotTheValuesThatRunOnByThemselves) {
    FakeItem& a = Add(table, 10000001, 1, 1);
    auto base = model.PackArchiveData(1, List(), 0, 10000001, true);
    ASSERT_TRUE(base);
    // Parsing and dumping again gives the same text only if it has no stray spaces and is valid
    // JSON.
    EXPECT_EQ(base->place, ordered_json::parse(base->place).dump());  // the joined texts are compact JSON
    a.state.floatValue = 1.0f;                                        // the bobbing phase moves every frame
    EXPECT_EQ(model.PackArchiveData(1, List(), 0, 10000001, true)->fingerprint, base->fingerprint);
    a.state.worldX = 2;  // a drop
    EXPECT_NE(model.PackArchiveData(1, List(), 0, 10000001, true)->fingerprint, base->fingerprint);
    // Each change is undone before the next, so that every difference has a single cause.
    a.state.worldX = 1;
    a.record->createIndexs = {10000002};  // something made by it
    EXPECT_NE(model.PackArchiveData(1, List(), 0, 10000001, true)->fingerprint, base->fingerprint);
    a.record->createIndexs.clear();
    EXPECT_NE(model.PackArchiveData(1, List(), 5, 10000001, true)->fingerprint, base->fingerprint);  // camera
    Engine::LogCapture log;
    a.alive = false;
    EXPECT_FALSE(model.PackArchiveData(1, List(), 0, 10000001, true));
    // With the last argument true a refused pack returns nothing and stays silent, whereas
    // SaveArchiveData logs the lost item.
    EXPECT_TRUE(log.Text().empty());
}
