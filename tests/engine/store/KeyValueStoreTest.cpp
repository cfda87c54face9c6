// The save store on SQLite: values survive a reopen, commits happen when the frame says, an
// unreadable file is kept aside untouched, and a process killed in a burst of saves leaves each
// key at its old or its new value.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sqlite3.h>
#include <thread>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/store/KeyValueStore.h"

using Engine::KeyValueStore;
namespace fs = std::filesystem;

namespace {

// Gives each test a folder of its own. The process id and the test name in the folder name keep
// tests that run at the same time apart.
class StoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() / ("zorvo_store_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id may have left behind; removing a
        // folder that does not exist is no error.
        fs::remove_all(dir);
        fs::create_directories(dir);
        path = (dir / "zorvotown.db").string();
    }
    // Runs after the test body has ended, even after a failed ASSERT, so stores local to the body
    // are already closed when their files go.
    void TearDown() override { fs::remove_all(dir); }

    // What another process opening the file now would read.
    std::string OnDisk(const std::string& key) {
        // A separate store sees only what was committed, not the pending writes of the store under
        // test. The bracketed results keep a file that cannot be opened and a missing key apart
        // from a stored empty string.
        KeyValueStore other;
        if (!other.OpenReadOnly(path)) return "<unreadable>";
        return other.HasKey(key) ? other.GetString(key) : "<absent>";
    }
    // Binary mode keeps the bytes exact for comparison. A file that cannot be opened reads as an
    // empty string.
    static std::string ReadAll(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }

    fs::path dir;
    std::string path;
};

}  // namespace

TEST_F(StoreTest, ValuesSurviveAReopenAndAbsentKeysReadAsDefaults) {
    {
        KeyValueStore s;
        ASSERT_TRUE(s.Open(path));
        s.SetString("gameVersion", "1.2");
        s.SetString("big", std::string(1 << 20, 'q'));
        s.SetString("unicode", "地图 ✓");
        s.SetInt("mapViewLampOpen", 1);
        s.SetFloat("f", 0.25f);
        // Set and deleted before any commit, so the key must not appear after the reopen.
        s.SetString("gone", "x");
        s.DeleteKey("gone");
    }  // closing commits
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    EXPECT_EQ(s.GetString("gameVersion"), "1.2");
    EXPECT_EQ(s.GetString("big").size(), size_t(1) << 20);
    EXPECT_EQ(s.GetString("unicode"), "地图 ✓");
    EXPECT_EQ(s.GetInt("mapViewLampOpen"), 1);
    // 0.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(s.GetFloat("f"), 0.25f);
    EXPECT_FALSE(s.HasKey("gone"));
    EXPECT_EQ(s.GetString("never"), "");
    EXPECT_EQ(s.GetInt("never"), 0);
    EXPECT_EQ(s.GetInt("gameVersion"), 0);  // a key of another kind reads as the default
    // The list is in sorted order and lacks "gone".
    EXPECT_EQ(s.Keys(), (std::vector<std::string>{"big", "f", "gameVersion", "mapViewLampOpen", "unicode"}));
}

TEST_F(StoreTest, WritesReachMemoryAtOnceAndTheFileAtTheFrameEnd) {
    Engine::World world;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    // From here on the world's stages decide when pending writes are committed.
    s.HookInto(world);
    s.SetString("map1", "a");
    s.SetString("mapBasicData1", "b");
    EXPECT_EQ(s.GetString("map1"), "a");
    EXPECT_EQ(OnDisk("map1"), "<absent>");
    // Only certain stages commit. Rendering is not one of them, so the file must still lack the
    // key.
    world.RunStage(Engine::FrameStage::Render);
    EXPECT_EQ(OnDisk("map1"), "<absent>");
    world.RunStage(Engine::FrameStage::FrameEnd);
    EXPECT_EQ(OnDisk("map1"), "a");
    EXPECT_EQ(OnDisk("mapBasicData1"), "b");
    EXPECT_FALSE(s.HasPendingWrites());

    s.SetString("map1", "c");
    // Losing focus commits by itself, without waiting for a frame end.
    world.RunStage(Engine::FrameStage::FocusLost);
    EXPECT_EQ(OnDisk("map1"), "c");
    // A deletion is a pending write like any other, and the shutdown stage must carry it to the
    // file.
    s.DeleteKey("map1");
    world.RunStage(Engine::FrameStage::Shutdown);
    EXPECT_EQ(OnDisk("map1"), "<absent>");
    // The world was declared first and so outlives the store; the hook is taken off while both
    // still exist.
    s.Unhook();
}

TEST_F(StoreTest, AFileThatIsNoStoreIsKeptAsideUntouched) {
    const std::string junk = "this is a text file, not a database\n";
    { std::ofstream(path, std::ios::binary) << junk; }
    Engine::LogCapture log;
    KeyValueStore s;
    // Opening succeeds although the file is junk: the old file is moved aside and a new store
    // takes its path.
    EXPECT_TRUE(s.Open(path));
    EXPECT_TRUE(log.Contains("kept aside"));
    ASSERT_FALSE(s.SetAsidePath().empty());
    EXPECT_EQ(ReadAll(s.SetAsidePath()), junk);
    s.SetString("k", "v");
    EXPECT_TRUE(s.Commit());
    // Closed before the path is overwritten below, so that no open store is still using the file.
    s.Close();
    EXPECT_EQ(OnDisk("k"), "v");

    // A second bad file goes beside the first, never over it.
    { std::ofstream(path, std::ios::binary | std::ios::trunc) << "junk 2 with enough bytes to be a header?"; }
    KeyValueStore t;
    EXPECT_TRUE(t.Open(path));
    // The number at the end goes up with each file set aside, which keeps the first one intact.
    EXPECT_EQ(ReadAll(path + ".unreadable-1"), junk);
    EXPECT_TRUE(fs::exists(path + ".unreadable-2"));
}

TEST_F(StoreTest, ADatabaseOfSomethingElseIsKeptAsideToo) {
    // A valid SQLite file with a foreign table, so being able to open it as a database is not
    // enough to accept it as a store.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
    sqlite3_exec(db, "CREATE TABLE photos (id INTEGER); INSERT INTO photos VALUES (1);", nullptr, nullptr,
                 nullptr);
    sqlite3_close(db);
    // Read after the close, when SQLite has finished with the file.
    const std::string before = ReadAll(path);
    KeyValueStore s;
    EXPECT_TRUE(s.Open(path));
    EXPECT_EQ(ReadAll(s.SetAsidePath()), before);
    EXPECT_TRUE(s.Keys().empty());
}

TEST_F(StoreTest, AnUnreachableFileLeavesTheStoreInMemory) {
    Engine::LogCapture log;
    KeyValueStore s;
    // Two parent folders are missing and Open does not create them, so it reports false but leaves
    // a store that works in memory.
    EXPECT_FALSE(s.Open((dir / "missing" / "folder" / "x.db").string()));
    EXPECT_FALSE(s.IsPersistent());
    s.SetInt("k", 3);
    // Committing without a file still counts as success, so callers need no special case.
    EXPECT_TRUE(s.Commit());
    EXPECT_EQ(s.GetInt("k"), 3);
    EXPECT_TRUE(log.Contains("nothing will be saved"));
    EXPECT_FALSE(KeyValueStore().OpenReadOnly(path));  // a look creates nothing
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(StoreTest, AKillInTheMiddleOfABurstOfSavesNeverTearsASave) {
    constexpr int KEYS = 7;  // the documents of one place save
    // Seven values of 64 KiB make each commit write about 448 KiB, which gives the kill a fair
    // chance of landing inside one.
    const std::string payload(64 * 1024, 'p');
    // Generation and key stand at the front of each value, as in "12:3ppp...", so a value from
    // another save or under the wrong key shows up at once.
    auto valueOf = [&](int gen, int key) {
        return std::to_string(gen) + ":" + std::to_string(key) + payload;
    };
    auto genOf = [](const std::string& v) { return std::stoi(v.substr(0, v.find(':'))); };

    int lastSeen = 0;  // generation the previous child reported committed
    // All rounds use the same file, so each one also starts from whatever the previous kill left.
    // The parent's store is local to the round and closed before the next fork, since an SQLite
    // connection must not be carried across one.
    for (int round = 0; round < 12; ++round) {
        // The child sends the number of each finished generation through this pipe.
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {  // the child: saves as fast as it can, one transaction a frame
            ::close(fds[0]);
            Engine::World world;
            KeyValueStore s;
            // _exit leaves without running the test framework's cleanup in the child, which would
            // otherwise go on as a second copy of the test program.
            if (!s.Open(path)) ::_exit(3);
            s.HookInto(world);
            // The loop has no end: the child leaves by the kill, or by _exit when something fails.
            for (int gen = lastSeen + 1;; ++gen) {
                for (int k = 0; k < KEYS; ++k) s.SetString("key" + std::to_string(k), valueOf(gen, k));
                world.RunStage(Engine::FrameStage::FrameEnd);
                // Sent only after the frame end has committed, so a number in the pipe stands for
                // a finished save. A write this small goes into a pipe whole, never in part.
                if (::write(fds[1], &gen, sizeof gen) != sizeof gen) ::_exit(4);
            }
        }
        ::close(fds[1]);
        // The parent has closed its own write end, so reading meets the end of the pipe once the
        // child is dead; otherwise the loop that empties it would wait for ever. The parent waits
        // for 2 to 6 reports, depending on the round.
        int gen = 0, got = 0;
        while (got < 2 + round % 5 && ::read(fds[0], &gen, sizeof gen) == sizeof gen) ++got;
        // The delay differs by round, from 0 in round 0 to 250 * 5 + 50 * 11 = 1800 microseconds
        // in round 11, so the kills fall at different points of a save.
        std::this_thread::sleep_for(std::chrono::microseconds(250 * (round % 6) + 50 * round));
        ::kill(pid, SIGKILL);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Tells the kill apart from an exit with code 3 or 4, which would mean that the child
        // failed to open the store or to report.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child ended by itself: " << status;
        // The last generation reported may be followed by at most one more commit.
        while (::read(fds[0], &gen, sizeof gen) == sizeof gen) ++got;
        ::close(fds[0]);
        ASSERT_GT(got, 0);

        KeyValueStore s;
        ASSERT_TRUE(s.Open(path));
        // A file left by a killed process must be recovered in place and not mistaken for an
        // unreadable one.
        EXPECT_TRUE(s.SetAsidePath().empty());
        int first = genOf(s.GetString("key0"));
        for (int k = 0; k < KEYS; ++k) {
            std::string v = s.GetString("key" + std::to_string(k));
            // Every key must match the generation found in key0, payload included; a single older
            // or newer value would mean that part of a save got through.
            ASSERT_EQ(v, valueOf(first, k)) << "round " << round << ": key" << k << " is from another save";
        }
        // If the last report was 5, the file may hold 5, or 6 when the child died between the
        // commit and its report. Less than 5 would mean that a finished save was lost.
        EXPECT_GE(first, gen);
        EXPECT_LE(first, gen + 1);
        // The next child counts on from what is really in the file, so the bounds above also hold
        // if it is killed early.
        lastSeen = first;
    }
}

namespace {

// A store file of 300 values of about 500 bytes each (no value spills onto an overflow page, so damage
// to a page is seen by SQLite), checkpointed into its main file and closed.
std::map<std::string, std::string> FillStore(const std::string& path) {
    std::map<std::string, std::string> values;
    KeyValueStore s;
    EXPECT_TRUE(s.Open(path));
    for (int i = 0; i < 300; ++i) {
        char key[16];
        std::snprintf(key, sizeof key, "k%03d", i);
        values[key] = std::string(500, char('a' + i % 26)) + key;
        s.SetString(key, values[key]);
    }
    EXPECT_TRUE(s.Checkpoint(true));
    s.Close();
    EXPECT_FALSE(fs::exists(path + "-wal") && fs::file_size(path + "-wal") > 0);
    return values;
}

void Overwrite(const std::string& path, std::uintmax_t offset, size_t count) {
    std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(std::streamoff(offset));
    std::string junk(count, '\0');
    for (size_t i = 0; i < count; ++i) junk[i] = char((i * 151 + 7) & 0xFF);
    f.write(junk.data(), std::streamsize(junk.size()));
}

}  // namespace

TEST_F(StoreTest, ShutdownCheckpointsAndClosesSoTheMainFileAloneHoldsEverything) {
    Engine::World world;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.HookInto(world);
    s.SetString("map1", "the place");
    world.RunStage(Engine::FrameStage::FrameEnd);
    EXPECT_EQ(OnDisk("map1"), "the place");
    world.RunStage(Engine::FrameStage::Shutdown);
    EXPECT_FALSE(s.IsPersistent());
    EXPECT_EQ(s.GetString("map1"), "the place");  // still readable in memory
    EXPECT_TRUE(!fs::exists(path + "-wal") || fs::file_size(path + "-wal") == 0);
    // The main file alone (its log lost) holds the data.
    fs::copy_file(path, dir / "alone.db");
    KeyValueStore alone;
    ASSERT_TRUE(alone.OpenReadOnly((dir / "alone.db").string()));
    EXPECT_EQ(alone.GetString("map1"), "the place");
    // A write after the close is not kept, and says so.
    Engine::LogCapture log;
    s.SetString("late", "x");
    EXPECT_TRUE(log.Contains("written after the store was closed"));
    s.Unhook();
}

TEST_F(StoreTest, ACheckpointAfterASaveLeavesNothingOnlyInTheLog) {
    Engine::World world;
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.HookInto(world);
    s.SetString("map1", "first");
    world.RunStage(Engine::FrameStage::FrameEnd);  // committed to the log only
    fs::copy_file(path, dir / "without_log.db");
    {
        KeyValueStore lost;
        lost.OpenReadOnly((dir / "without_log.db").string());
        EXPECT_FALSE(lost.HasKey("map1"));  // what a lost log would cost without a checkpoint
    }
    s.SetString("map1", "second");
    s.RequestCheckpoint();  // a place was left
    world.RunStage(Engine::FrameStage::FrameEnd);
    fs::copy_file(path, dir / "checkpointed.db");
    KeyValueStore kept;
    ASSERT_TRUE(kept.OpenReadOnly((dir / "checkpointed.db").string()));
    EXPECT_EQ(kept.GetString("map1"), "second");
    // A focus loss checkpoints too.
    s.SetString("map2", "other");
    world.RunStage(Engine::FrameStage::FocusLost);
    fs::copy_file(path, dir / "focus.db");
    KeyValueStore focus;
    ASSERT_TRUE(focus.OpenReadOnly((dir / "focus.db").string()));
    EXPECT_EQ(focus.GetString("map2"), "other");
    s.Unhook();
}

TEST_F(StoreTest, ADamagedStoreIsSalvagedKeyByKeyAndKeptAside) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> damage;
    };
    const std::vector<Case> cases = {
        {"bytes overwritten in the main file",
         [](const std::string& p) { Overwrite(p, fs::file_size(p) / 2 / 4096 * 4096, 4096); }},
        {"the main file cut", [](const std::string& p) { fs::resize_file(p, fs::file_size(p) * 6 / 10); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        const auto values = FillStore(path);
        const std::string original = (c.damage(path), ReadAll(path));
        Engine::LogCapture log;
        KeyValueStore s;
        s.SetSalvageKeys({"k299", "k150", "nosuchkey"});
        ASSERT_TRUE(s.Open(path));
        EXPECT_TRUE(log.Contains("is not a readable store"));
        ASSERT_FALSE(s.SetAsidePath().empty());
        EXPECT_EQ(ReadAll(s.SetAsidePath()), original);  // kept aside as it was found
        // Most values come back, each exactly as it was; none is made up.
        EXPECT_GT(s.SalvagedCount(), values.size() / 2);
        EXPECT_LT(s.SalvagedCount(), values.size());
        EXPECT_EQ(s.Keys().size(), s.SalvagedCount());
        for (const std::string& k : s.Keys()) {
            ASSERT_TRUE(values.count(k)) << k;
            EXPECT_EQ(s.GetString(k), values.at(k)) << k;
        }
        EXPECT_TRUE(s.HasKey("k000"));
        s.Close();
        // The fresh store holds the salvaged values for the next run.
        KeyValueStore again;
        ASSERT_TRUE(again.Open(path));
        EXPECT_TRUE(again.SetAsidePath().empty());
        EXPECT_EQ(again.Keys().size(), s.SalvagedCount());
    }
}

TEST_F(StoreTest, ADamagedLogKeepsTheCommitsBeforeTheDamage) {
    // The state a crash leaves: the main file and its log, copied while the store is open.
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetString("early", std::string(3000, 'e'));
    ASSERT_TRUE(s.Commit());
    s.SetString("late", std::string(3000, 'l'));
    ASSERT_TRUE(s.Commit());
    const std::string crashed = (dir / "crashed.db").string();
    fs::copy_file(path, crashed);
    fs::copy_file(path + "-wal", crashed + "-wal");
    s.Close();
    // The last frames of the log (the second commit) are overwritten.
    Overwrite(crashed + "-wal", fs::file_size(crashed + "-wal") - 2000, 1500);
    KeyValueStore r;
    ASSERT_TRUE(r.Open(crashed));
    EXPECT_TRUE(r.SetAsidePath().empty());
    EXPECT_EQ(r.GetString("early"), std::string(3000, 'e'));
    EXPECT_FALSE(r.HasKey("late"));
}

TEST_F(StoreTest, ACopyAsideHoldsEveryValue) {
    KeyValueStore s;
    ASSERT_TRUE(s.Open(path));
    s.SetString("map1", "place");
    s.SetInt("mapViewLampOpen", 1);
    const std::string copy = s.CopyAside("before-format-clear");
    EXPECT_EQ(copy, path + ".before-format-clear-1");
    EXPECT_EQ(s.CopyAside("before-format-clear"), path + ".before-format-clear-2");
    KeyValueStore c;
    ASSERT_TRUE(c.OpenReadOnly(copy));
    EXPECT_EQ(c.GetString("map1"), "place");
    EXPECT_EQ(c.GetInt("mapViewLampOpen"), 1);
    KeyValueStore memory;
    memory.Open(":memory:");
    EXPECT_EQ(memory.CopyAside("x"), "");
}
