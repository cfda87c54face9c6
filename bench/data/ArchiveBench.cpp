// Saving and loading a place of 300 items: pack + JSON + GZip/Base64 + store (with and without the
// file commit), and store read + decompress + parse into records; the autosave's check of a place
// (pack and fingerprint, no store), which runs at most once a second while a place is open; reading a
// drawer archive of 60,000 records.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>

#include "game/data/ArchiveCodec.h"
#include "game/data/ItemScriptTypeConst.h"
#include "game/data/SaveManager.h"
#include "game/data/SceneModel.h"

using namespace Game::Data;

namespace {

// An archive item with no scene behind it: the record and the pack state are filled in by Place,
// and the fixed answers below say that it exists in the scene and has no character as parent.
// PackData can therefore run the real codec without building a world.
struct BenchItem : IArchiveItem {
    std::shared_ptr<ItemArchiveData> record;
    ItemPackState state;
    ItemArchiveData* ArchiveData() override { return record.get(); }
    bool SceneObjectExists() const override { return true; }
    bool ParentIsCharacter() const override { return false; }
    void PackData(nlohmann::ordered_json& obj) override {
        ArchiveCodec::PackBasicData(obj, *record, state);
        // Characters get their own fields plus the world position; other kinds get one integer.
        // Note the two states: state is the pack state of this item, while record->state is the
        // number stored in the archive.
        if (record->itemData->scriptType == ItemScriptTypeConst::CHARACTER)
            ArchiveCodec::PackCharacterData(obj, *record, Engine::Vec2{state.worldX, state.worldY});
        else
            ArchiveCodec::PackInt(obj, "33", record->state);
    }
};

// A place like the real ones: mostly plain items, some on tables, some with children, a few
// characters (which go to the shared archive).
struct Place {
    std::vector<std::unique_ptr<BenchItem>> items;
    std::vector<IArchiveItem*> list;

    // Builds count items over 40 shared configs. It replaces the item configs of the SceneModel
    // singleton, so a new Place also changes what a later parse looks up.
    explicit Place(int count) {
        SceneModel& m = SceneModel::Instance();
        m.itemConfig.clear();
        for (int k = 0; k < 40; ++k) {
            auto d = std::make_shared<ItemData>();
            d->id = 1000 + k;
            // Config 0 is the character and the others use k as their script type. Items take
            // configs in turn, so with 300 items config 0 serves items 0, 40, 80 and so on to 280,
            // eight in total.
            d->scriptType = uint8_t(k == 0 ? ItemScriptTypeConst::CHARACTER : k);
            m.itemConfig.push_back(d);
        }
        for (int i = 0; i < count; ++i) {
            auto it = std::make_unique<BenchItem>();
            auto& d = m.itemConfig[size_t(i % 40)];
            it->record = ArchiveCodec::CreateBasicData(d, 0, 0, 0, false);
            // Indexes are unique and consecutive: 300 items get 10000001 to 10000300.
            it->record->index = 10000001 + i;
            it->record->mapId = 1;
            it->record->state = i % 3;
            // Positions are computed, not random, so each run packs the same numbers. For 300
            // items x goes from -20 to about 20.96, while y starts again at -3 after 97 items.
            it->state.worldX = -20.0f + 0.137f * float(i);
            it->state.worldY = -3.0f + 0.011f * float(i % 97);
            if (i % 4 == 1) {
                it->state.placed = true;
                it->state.placeX = 0.25f * float(i % 7);
                it->state.placeY = 0.5f;
            }
            // One item in ten lists the next two items as its front nodes: item 10, index
            // 10000011, names 10000012 and 10000013. The registered counts are multiples of ten,
            // so those neighbours exist.
            if (i % 10 == 0) {
                it->state.hasDepthSystem = true;
                it->state.frontNodes = {{10000001 + i + 1, 1}, {10000001 + i + 2, 1}};
            }
            items.push_back(std::move(it));
        }
        // The list borrows raw pointers from items, so it is valid only as long as this Place
        // keeps them.
        for (auto& i : items) list.push_back(i.get());
    }
};

// The process id keeps benchmark processes running side by side off each other's file. Within one
// process the path is the same for each caller, which is why the benchmarks remove an old file
// first.
std::string StorePath() {
    return (std::filesystem::temp_directory_path() / ("zorvo_bench_" + std::to_string(::getpid()) + ".db"))
        .string();
}

void BM_SavePlaceInMemory(benchmark::State& state) {
    SaveManager::storePath = ":memory:";
    SaveManager::Instance().OpenStore(":memory:");
    Place place(int(state.range(0)));
    // 10000300 is the index of the last item in a place of 300.
    for (auto _ : state) SceneModel::Instance().SaveArchiveData(1, place.list, 3.5f, 10000300);
    // Read after the loop, so not timed: the size of the place's JSON beside the size of the coded
    // string held in the store.
    state.counters["json_bytes"] = double(SaveManager::Instance().GetMapArchive(1).size());
    state.counters["stored_bytes"] = double(SaveManager::Instance().Store().GetString("map1").size());
}

void BM_SavePlaceAndCommitToFile(benchmark::State& state) {
    std::string path = StorePath();
    std::filesystem::remove(path);
    SaveManager::Instance().OpenStore(path);
    Place place(int(state.range(0)));
    for (auto _ : state) {
        SceneModel::Instance().SaveArchiveData(1, place.list, 3.5f, 10000300);
        // The commit is inside the timed loop, so the difference from BM_SavePlaceInMemory shows
        // what writing to the file costs.
        SaveManager::Instance().Store().Commit();
    }
    // Moves the manager to another store before the file and its -wal and -shm companions are
    // deleted. Removing one that does not exist is not an error.
    SaveManager::Instance().OpenStore(":memory:");
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
}

void BM_LoadPlace(benchmark::State& state) {
    SaveManager::Instance().OpenStore(":memory:");
    Place place(int(state.range(0)));
    SceneModel& m = SceneModel::Instance();
    // Saved once, outside the timing; the loop measures InitData and the parse together.
    m.SaveArchiveData(1, place.list, 3.5f, 10000300);
    for (auto _ : state) {
        m.InitData();
        m.ParseArchiveData(1);
        benchmark::DoNotOptimize(m.itemArchiveData.data());
    }
    state.counters["records"] = double(m.itemArchiveData.size() + m.sbItemArchiveData.size());
}

void BM_OpenStoreFile(benchmark::State& state) {
    std::string path = StorePath();
    std::filesystem::remove(path);
    SaveManager::Instance().OpenStore(path);
    // The size is fixed because this benchmark is registered without an Arg, so there is no
    // range(0) to read.
    Place place(300);
    for (int id = 1; id <= 6; ++id) SceneModel::Instance().SaveArchiveData(id, place.list, 3.5f, 10000300);
    // The loop opens the file through a separate store, which can see only what has been
    // committed.
    SaveManager::Instance().Store().Commit();
    for (auto _ : state) {
        Engine::KeyValueStore s;
        s.Open(path);
        benchmark::DoNotOptimize(s.Keys().size());
    }
    SaveManager::Instance().OpenStore(":memory:");
    for (const char* s : {"", "-wal", "-shm"}) std::filesystem::remove(path + s);
}

// What the autosave does every second: the place packed and fingerprinted, nothing stored.
void BM_AutoSaveCheck(benchmark::State& state) {
    SaveManager::Instance().OpenStore(":memory:");
    Place place(int(state.range(0)));
    for (auto _ : state) {
        auto packed = SceneModel::Instance().PackArchiveData(1, place.list, 3.5f, 10000300, true);
        benchmark::DoNotOptimize(packed->fingerprint);
    }
}

void BM_LoadHugeDrawer(benchmark::State& state) {
    SaveManager::Instance().OpenStore(":memory:");
    Place place(int(state.range(0)));
    SceneModel& m = SceneModel::Instance();
    std::string shared = "[";
    // Joins the packed items into one JSON array by hand, with a comma before each item except the
    // first. The text goes straight to the parser below, so no decompression or store read is
    // timed.
    for (size_t i = 0; i < place.items.size(); ++i) {
        nlohmann::ordered_json obj = nlohmann::ordered_json::object();
        place.items[i]->PackData(obj);
        if (i) shared += ',';
        shared += obj.dump();
    }
    shared += "]";
    for (auto _ : state) {
        // A fresh vector for each iteration keeps records from piling up; freeing them is part of
        // the measured time.
        std::vector<std::shared_ptr<ItemArchiveData>> records;
        m.ParseItemArchive(shared, records, "storageBox");
        benchmark::DoNotOptimize(records.data());
    }
}

}  // namespace

BENCHMARK(BM_AutoSaveCheck)->Arg(300)->Arg(1000)->Unit(benchmark::kMillisecond);
// A single iteration, so the reported time is one parse of 60,000 records and not an average.
BENCHMARK(BM_LoadHugeDrawer)->Arg(60000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_SavePlaceInMemory)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SavePlaceAndCommitToFile)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadPlace)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenStoreFile)->Unit(benchmark::kMillisecond);
