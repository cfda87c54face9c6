// The persistent key/value store on SQLite. Writes reach an in-memory map at once and are queued;
// the queue is committed in one transaction at the end of each frame that wrote, and synchronously
// when the application loses focus or quits, so a crash never leaves half of a save on disk. The log
// is moved into the main file on request, on focus loss and when the file is closed at shutdown.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Engine {

class World;

enum class StoreValueType { String = 0, Int = 1, Float = 2 };

/// One stored value; only the member of its type is meaningful.
struct StoreValue {
    StoreValueType type = StoreValueType::String;
    std::string text;     ///< String values (UTF-8, any length)
    int32_t integer = 0;  ///< Int values
    float real = 0;       ///< Float values
    bool operator==(const StoreValue&) const = default;
};

class KeyValueStore {
public:
    /// A store that keeps values in memory only, until Open.
    KeyValueStore() = default;
    /// Commits what is queued and closes the file.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    /// Opens the store file at path, creating it when missing, and loads every key. A file that is not
    /// a readable store is logged and moved aside untouched (renamed path + ".unreadable-N", with its
    /// journal files) and a fresh store is created at path, holding what could still be read of the
    /// damaged file key by key (SalvagedCount); when even that fails the store keeps values
    /// in memory for this run. ":memory:" opens a store that persists nothing. Returns whether values
    /// will persist. Whatever was in the store before is dropped (queued writes are committed first).
    bool Open(const std::string& path);
    /// Opens without ever writing: for inspection. False (and an empty store) when the file is missing
    /// or unreadable; nothing is moved or created.
    bool OpenReadOnly(const std::string& path, std::string* error = nullptr);
    /// Commits and closes; the store then holds nothing and keeps values in memory.
    void Close();

    bool IsPersistent() const { return db_ != nullptr && !readOnly_; }
    const std::string& Path() const { return path_; }
    /// Where an unreadable store file was moved by the last Open (empty when none was).
    const std::string& SetAsidePath() const { return setAsidePath_; }

    /// Absent keys and keys of another type read as the default.
    std::string GetString(std::string_view key, std::string_view def = "") const;
    int32_t GetInt(std::string_view key, int32_t def = 0) const;
    float GetFloat(std::string_view key, float def = 0) const;
    bool HasKey(std::string_view key) const;
    const StoreValue* Find(std::string_view key) const;
    /// Every stored key, sorted.
    std::vector<std::string> Keys() const;

    void SetString(std::string_view key, std::string_view value);
    void SetInt(std::string_view key, int32_t value);
    void SetFloat(std::string_view key, float value);
    void DeleteKey(std::string_view key);

    bool HasPendingWrites() const { return !pending_.empty(); }
    /// Writes every queued change in one transaction (nothing to do: true). On failure the changes
    /// stay queued for the next commit and the failure is logged once until a commit succeeds.
    bool Commit();

    /// Moves what the write-ahead log holds into the main file (truncate: and empties the log), so
    /// that the main file alone holds every committed value. Commits what is queued first.
    bool Checkpoint(bool truncate = false);
    /// The next commit at the end of a frame is followed by a checkpoint.
    void RequestCheckpoint() { checkpointRequested_ = true; }
    /// Commits, checkpoints and closes the file, keeping the values readable in memory; a write after
    /// it is kept in memory only and logged once. Done at shutdown.
    void CloseFile();
    /// A consistent copy of the whole store at path + "." + tag + "-N" (the first N not taken); the
    /// copy's path, or empty when the store has no file or the copy failed (logged).
    std::string CopyAside(const std::string& tag);
    /// Keys looked up one by one when a damaged store is salvaged, besides reading it in order from
    /// either end (the game's fixed keys).
    void SetSalvageKeys(std::vector<std::string> keys) { salvageKeys_ = std::move(keys); }
    /// How many values the last Open brought back from a damaged store (0 when none was damaged).
    size_t SalvagedCount() const { return salvagedCount_; }

    /// Run after every commit that wrote to a file (the browser then copies the file to its storage).
    static inline std::function<void()> afterCommit;

    /// Commits at the end of each frame that wrote (checkpointing when asked), commits and
    /// checkpoints on focus loss, and closes the file at shutdown of this world.
    void HookInto(World& world);
    void Unhook();

private:
    void Set(std::string_view key, StoreValue value);
    enum class OpenResult { Ok, Unreadable, Unreachable };
    OpenResult OpenFile(const std::string& path, bool readOnly, std::string& error);
    OpenResult LoadAll(std::string& error);
    void CloseDb();
    bool MoveAside(const std::string& path);
    std::map<std::string, StoreValue, std::less<>> Salvage(const std::string& path) const;

    std::map<std::string, StoreValue, std::less<>> values_;
    std::map<std::string, std::optional<StoreValue>, std::less<>> pending_;  // nullopt: delete
    sqlite3* db_ = nullptr;
    bool readOnly_ = false;
    bool commitFailureLogged_ = false;
    bool checkpointRequested_ = false;
    bool closedAtShutdown_ = false;  // the file was closed by CloseFile; later writes stay in memory
    size_t salvagedCount_ = 0;
    std::vector<std::string> salvageKeys_;
    std::string path_;
    std::string setAsidePath_;
    World* world_ = nullptr;
    std::vector<int> hooks_;
};

}  // namespace Engine
