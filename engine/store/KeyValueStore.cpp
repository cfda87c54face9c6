/*
 * Keeps typed key/value pairs in memory and persists them to one SQLite table. Opening a file
 * loads its rows into values_, and lookups are answered from there without touching the database.
 * A change goes into values_ at once and into pending_, which Commit writes as one transaction and
 * clears on success; a checkpoint then moves the log into the main file. Opening for writing also
 * handles a damaged file: what can be read is salvaged first, the file is renamed aside, and a
 * fresh store takes the salvaged values. Once hooked into a World, commits, checkpoints and the
 * final close follow its frame stages. db_ is null whenever no file is open, and the store then
 * works from memory alone.
 */
#include "engine/store/KeyValueStore.h"

#include <sqlite3.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <filesystem>
#include <limits>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/core/World.h"

namespace Engine {
namespace {

// The value column has no declared type, so SQLite keeps text, integers and doubles as they were
// bound, and the type column tells ReadRow how to read them back. The primary key is what lets
// INSERT OR REPLACE overwrite a key's earlier row.
constexpr const char* CREATE_TABLE =
    "CREATE TABLE IF NOT EXISTS kv (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value) "
    "WITHOUT ROWID";

// Failures that mean the file holds something other than a readable store (as opposed to a file
// that cannot be reached at all, which is left alone).
bool IsUnreadableContent(int rc) {
    // Extended result codes carry the primary code in their low byte: 267 is 256 + 11, so it masks
    // to 11, SQLITE_CORRUPT. Without the mask the comparisons would miss every extended variant.
    int primary = rc & 0xFF;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT ||
           primary == SQLITE_SCHEMA;
}

// Owns one prepared statement for a scope. The result of preparing comes back through rc, which
// callers check before stepping; after a failed prepare stmt is null, and finalizing null does
// nothing.
struct Statement {
    sqlite3_stmt* stmt = nullptr;
    Statement(sqlite3* db, const char* sql, int& rc) { rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr); }
    ~Statement() { sqlite3_finalize(stmt); }
};

// One row of the table as a value; false for a kind this build does not know (left in the file).
bool ReadRow(sqlite3_stmt* stmt, std::string& key, StoreValue& v) {
    const char* k = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    // The pointer belongs to the statement and dies with the next step, so the bytes are copied
    // out. The length is asked for after the text, because fetching the text may convert the value
    // and change its size.
    if (!k) return false;
    key.assign(k, size_t(sqlite3_column_bytes(stmt, 0)));
    // Callers reuse one StoreValue for a whole scan; the reset drops what the previous row left in
    // it or what a move emptied.
    v = StoreValue();
    switch (sqlite3_column_int(stmt, 1)) {
        case int(StoreValueType::String): {
            v.type = StoreValueType::String;
            const char* t = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 2));
            // A NULL here still counts as a string, an empty one.
            if (t) v.text.assign(t, size_t(sqlite3_column_bytes(stmt, 2)));
            return true;
        }
        case int(StoreValueType::Int): {
            v.type = StoreValueType::Int;
            sqlite3_int64 i = sqlite3_column_int64(stmt, 2);
            // The column holds 64 bits and the store 32, so larger numbers are clamped instead of
            // wrapping: 3000000000 is read as 2147483647.
            if (i < std::numeric_limits<int32_t>::min()) i = std::numeric_limits<int32_t>::min();
            if (i > std::numeric_limits<int32_t>::max()) i = std::numeric_limits<int32_t>::max();
            v.integer = int32_t(i);
            return true;
        }
        case int(StoreValueType::Float):
            v.type = StoreValueType::Float;
            v.real = float(sqlite3_column_double(stmt, 2));
            return true;
        default:
            return false;
    }
}

bool FileExists(const std::string& path) {
    // With the error code overload a failing query does not throw; it counts as "does not exist".
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

}  // namespace

// The hooks capture this, so they go first. The commit needs the database still open.
KeyValueStore::~KeyValueStore() {
    Unhook();
    Commit();
    CloseDb();
}

void KeyValueStore::CloseDb() {
    // The v2 close tolerates statements that are not finalized yet and frees the connection after
    // the last of them. Error paths rely on this, since they close while a Statement is still in
    // scope.
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
    readOnly_ = false;
}

// Commits before the pending changes are dropped, then forgets values and path too. CloseFile, by
// contrast, leaves the values readable.
void KeyValueStore::Close() {
    Commit();
    CloseDb();
    closedAtShutdown_ = false;
    values_.clear();
    pending_.clear();
    path_.clear();
}

// Opens path into db_, proves that it is a store, prepares it for writing unless readOnly, and
// loads it. Any result but Ok leaves db_ null and the reason in error. Unreadable lets Open set
// the file aside, while Unreachable makes it leave the file alone.
KeyValueStore::OpenResult KeyValueStore::OpenFile(const std::string& path, bool readOnly,
                                                  std::string& error) {
    int flags = readOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
    auto fail = [&](int code) {
        // The message is copied before CloseDb, because it lives in the connection. SQLite usually
        // hands out a connection even when opening fails, and that one has to be closed as well.
        error = db_ ? sqlite3_errmsg(db_) : sqlite3_errstr(code);
        CloseDb();
        return IsUnreadableContent(code) ? OpenResult::Unreadable : OpenResult::Unreachable;
    };
    if (rc != SQLITE_OK) return fail(rc);
    readOnly_ = readOnly;
    sqlite3_extended_result_codes(db_, 1);
    // Another connection's lock is waited for up to 2000 ms before a call gives up with
    // SQLITE_BUSY.
    sqlite3_busy_timeout(db_, 2000);

    // A database that holds tables but not ours belongs to something else: not a store.
    Statement tables(db_, "SELECT count(*), sum(type = 'table' AND name = 'kv') FROM sqlite_master", rc);
    if (rc != SQLITE_OK) return fail(rc);
    rc = sqlite3_step(tables.stmt);
    if (rc != SQLITE_ROW) return fail(rc);
    // A new, empty database has a count of 0 and a NULL sum, which reads as 0, so it is not
    // foreign. One with three other tables gives 3 and 0 and is refused; one that has kv beside
    // others is accepted.
    bool foreign = sqlite3_column_int(tables.stmt, 0) > 0 && sqlite3_column_int(tables.stmt, 1) == 0;
    // Ends the read this statement holds open; switching the journal mode below fails while
    // another statement is still running.
    sqlite3_reset(tables.stmt);
    if (foreign) {
        error = "the database holds no store table";
        CloseDb();
        return OpenResult::Unreadable;
    }
    if (!readOnly) {
        // Checked before anything is written, so that a damaged file is set aside as it was found.
        Statement check(db_, "PRAGMA quick_check", rc);
        if (rc != SQLITE_OK) return fail(rc);
        rc = sqlite3_step(check.stmt);
        const unsigned char* text = rc == SQLITE_ROW ? sqlite3_column_text(check.stmt, 0) : nullptr;
        if (!text) return fail(rc);
        // quick_check answers with the single row "ok" or with descriptions of the damage, the
        // first of which becomes the error.
        if (std::string(reinterpret_cast<const char*>(text)) != "ok") {
            error = reinterpret_cast<const char*>(text);
            CloseDb();
            return OpenResult::Unreadable;
        }
        sqlite3_reset(check.stmt);
        // WAL: a commit appends to the log and never rewrites pages in place, so a process killed
        // mid-commit leaves the previous state readable. FULL: the log is synced at every commit, so
        // a save that was committed also survives a power cut (commits are rare: a few per place visit).
        const char* setup[] = {"PRAGMA journal_mode=WAL", "PRAGMA synchronous=FULL", CREATE_TABLE};
        for (const char* sql : setup) {
            rc = sqlite3_exec(db_, sql, nullptr, nullptr, nullptr);
            if (rc != SQLITE_OK) return fail(rc);
        }
    }
    return LoadAll(error);
}

// Fills values_ from the table. The two failure paths judge codes differently: a failed prepare
// counts as unreadable unless the file was busy or gave an I/O error, since a missing table or
// column is reported as plain SQLITE_ERROR. A failed step counts as unreadable only for the codes
// of IsUnreadableContent.
KeyValueStore::OpenResult KeyValueStore::LoadAll(std::string& error) {
    int rc;
    Statement q(db_, "SELECT key, type, value FROM kv", rc);
    if (rc != SQLITE_OK) {  // a table of another shape, or damage
        error = sqlite3_errmsg(db_);
        bool unreachable = (rc & 0xFF) == SQLITE_BUSY || (rc & 0xFF) == SQLITE_IOERR;
        CloseDb();
        return unreachable ? OpenResult::Unreachable : OpenResult::Unreadable;
    }
    values_.clear();
    std::string key;
    StoreValue v;
    while ((rc = sqlite3_step(q.stmt)) == SQLITE_ROW)
        if (ReadRow(q.stmt, key, v)) values_[key] = std::move(v);
    // The loop ends on the last row and on an error alike. After an error the partial load is
    // thrown away, so that half a store is not taken for a whole one.
    if (rc != SQLITE_DONE) {
        error = sqlite3_errmsg(db_);
        values_.clear();
        bool unreadable = IsUnreadableContent(rc);
        CloseDb();
        return unreadable ? OpenResult::Unreadable : OpenResult::Unreachable;
    }
    return OpenResult::Ok;
}

// Renames the file to the first free name, "x.unreadable-1", then "x.unreadable-2" and so on, so
// earlier damaged files are kept. The log files move along under the new name; left behind, they
// would sit beside the fresh database created at path.
bool KeyValueStore::MoveAside(const std::string& path) {
    std::string aside;
    for (int n = 1; n < 10000; ++n) {
        aside = path + ".unreadable-" + std::to_string(n);
        if (!FileExists(aside)) break;
    }
    std::error_code ec;
    std::filesystem::rename(path, aside, ec);
    if (ec) return false;
    for (const char* suffix : {"-wal", "-shm"})
        if (FileExists(path + suffix)) std::filesystem::rename(path + suffix, aside + suffix, ec);
    setAsidePath_ = aside;
    return true;
}

std::map<std::string, StoreValue, std::less<>> KeyValueStore::Salvage(const std::string& path) const {
    // What SQLite can still read of a damaged file: the table in key order from the front until the
    // first page that fails, then from the back, then each of the known keys through the index. A
    // value that spilled onto a damaged overflow page can come back damaged; the game's readers take
    // it as any damaged document. The file itself is not touched, so it is set aside as it was found.
    std::map<std::string, StoreValue, std::less<>> found;
    // Read from a copy, whose header is made to agree with its length: SQLite refuses every page of a
    // file shorter than its header says, while the pages that are there may be sound.
    const std::string copy = path + ".salvage";
    std::error_code ec;
    std::filesystem::copy_file(path, copy, std::filesystem::copy_options::overwrite_existing, ec);
    if (ec) return found;
    // Commits that were not checkpointed yet exist only in the log, so it is copied under the name
    // SQLite looks for beside the copy.
    if (FileExists(path + "-wal"))
        std::filesystem::copy_file(path + "-wal", copy + "-wal",
                                   std::filesystem::copy_options::overwrite_existing, ec);
    auto removeCopy = [&] {
        std::error_code ignored;
        for (const char* suffix : {"", "-wal", "-shm"}) std::filesystem::remove(copy + suffix, ignored);
    };
    {
        std::fstream f(copy, std::ios::in | std::ios::out | std::ios::binary);
        unsigned char header[100] = {};
        const auto size = std::filesystem::file_size(copy, ec);
        if (f && !ec && f.read(reinterpret_cast<char*>(header), sizeof header) &&
            std::memcmp(header, "SQLite format 3", 16) == 0) {
            // Page size is a big-endian 16-bit field in which 1 stands for 65536, a value too
            // large for it. The page count at offset 28 is big-endian as well.
            uint32_t pageSize = (uint32_t(header[16]) << 8) | header[17];
            if (pageSize == 1) pageSize = 65536;
            const uint32_t stated = (uint32_t(header[28]) << 24) | (uint32_t(header[29]) << 16) |
                                    (uint32_t(header[30]) << 8) | header[31];
            // Counts whole pages only. With 4096-byte pages, a header stating 10 and a file of
            // 30000 bytes, present is 7: the header is rewritten to 7 and the file cut to 28672
            // bytes. The lower limit of 512 also keeps a zero page size out of the division.
            const uint64_t present = pageSize >= 512 ? size / pageSize : 0;
            if (present > 0 && present < stated) {
                const unsigned char count[4] = {uint8_t(present >> 24), uint8_t(present >> 16),
                                                uint8_t(present >> 8), uint8_t(present)};
                // The seek is also what a file stream requires between a read and a write.
                f.seekp(28);
                f.write(reinterpret_cast<const char*>(count), 4);
                // Closing flushes the new count before the file is resized through its path.
                f.close();
                std::filesystem::resize_file(copy, present * pageSize, ec);
            }
        }
    }
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(copy.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        // A failed open can still have produced a connection; closing null does nothing.
        sqlite3_close_v2(db);
        removeCopy();
        return found;
    }
    // The copy is deleted right after the close, so folding its log into it would be wasted work.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    // Collects rows until the first step that yields none, be it the end or a damaged page.
    // emplace keeps what an earlier scan found, so later scans only fill gaps.
    auto scan = [&](const char* sql, const std::string* bind) {
        int rc;
        Statement q(db, sql, rc);
        if (rc != SQLITE_OK) return;
        if (bind) sqlite3_bind_text(q.stmt, 1, bind->data(), int(bind->size()), SQLITE_STATIC);
        std::string key;
        StoreValue v;
        while (sqlite3_step(q.stmt) == SQLITE_ROW)
            if (ReadRow(q.stmt, key, v)) found.emplace(key, v);
    };
    scan("SELECT key, type, value FROM kv ORDER BY key", nullptr);
    scan("SELECT key, type, value FROM kv ORDER BY key DESC", nullptr);
    // Reaches keys between two damaged places. If the forward scan stops after "c" and the
    // backward one after "t", a known key "m" is missing from both, but its own lookup may pass
    // through sound pages only.
    for (const std::string& key : salvageKeys_)
        if (!found.count(key)) scan("SELECT key, type, value FROM kv WHERE key = ?1", &key);
    sqlite3_close_v2(db);
    removeCopy();
    return found;
}

// Switches to the store at path, first committing what is pending for the previous one. True means
// that changes will be persisted; on false the store still serves reads and writes for this run,
// from memory.
bool KeyValueStore::Open(const std::string& path) {
    Commit();
    CloseDb();
    values_.clear();
    pending_.clear();
    setAsidePath_.clear();
    salvagedCount_ = 0;
    closedAtShutdown_ = false;
    path_ = path;
    // No database is opened for this name, so values live in values_ alone and Commit drops the
    // pending changes.
    if (path == ":memory:") return false;

    std::string error;
    OpenResult r = OpenFile(path, false, error);
    if (r == OpenResult::Ok) return true;
    std::map<std::string, StoreValue, std::less<>> salvaged;
    // Has to run before MoveAside, while the damaged file and its log are still found under path.
    if (r == OpenResult::Unreadable) salvaged = Salvage(path);
    if (r == OpenResult::Unreadable && MoveAside(path)) {
        Log::Error("save store " + path + " is not a readable store (" + error + "); kept aside as " +
                   setAsidePath_ + ", starting a fresh store with the " + std::to_string(salvaged.size()) +
                   " values that could still be read");
        std::string error2;
        if (OpenFile(path, false, error2) == OpenResult::Ok) {
            // Set, unlike the direct assignments further down, also queues each value, so the
            // commit below writes it to the fresh file.
            for (auto& [key, value] : salvaged) Set(key, value);
            salvagedCount_ = salvaged.size();
            Commit();
            Checkpoint(true);
            return true;
        }
        // No fresh file: this run keeps what was salvaged in memory.
        for (auto& [key, value] : salvaged) values_[key] = value;
        salvagedCount_ = salvaged.size();
        Log::Error("save store " + path + " cannot be created (" + error2 + "); nothing will be saved");
        return false;
    }
    for (auto& [key, value] : salvaged) values_[key] = value;  // this run shows what could be read
    salvagedCount_ = salvaged.size();
    Log::Error("save store " + path + " cannot be opened (" + error + "); nothing will be saved" +
               (r == OpenResult::Unreadable ? ", and the file is left as it is" : ""));
    return false;
}

// Opens an existing store for reading. Nothing is created, set aside or salvaged; a failure only
// gives its reason. Values set afterwards change memory, and Commit discards their pending
// entries.
bool KeyValueStore::OpenReadOnly(const std::string& path, std::string* error) {
    Commit();
    CloseDb();
    closedAtShutdown_ = false;
    values_.clear();
    pending_.clear();
    setAsidePath_.clear();
    path_ = path;
    std::string err;
    if (!FileExists(path)) {
        if (error) *error = "no such file";
        return false;
    }
    if (OpenFile(path, true, err) == OpenResult::Ok) return true;
    if (error) *error = err;
    return false;
}

// The returned pointer refers into values_: a later Set of the key changes the value behind it,
// and deleting the key or opening another store invalidates it.
const StoreValue* KeyValueStore::Find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

// The typed getters do not convert. A key stored with another type gives the default, just like a
// missing one: an Int 3 read through GetFloat returns def.
std::string KeyValueStore::GetString(std::string_view key, std::string_view def) const {
    const StoreValue* v = Find(key);
    return v && v->type == StoreValueType::String ? v->text : std::string(def);
}

int32_t KeyValueStore::GetInt(std::string_view key, int32_t def) const {
    const StoreValue* v = Find(key);
    return v && v->type == StoreValueType::Int ? v->integer : def;
}

float KeyValueStore::GetFloat(std::string_view key, float def) const {
    const StoreValue* v = Find(key);
    return v && v->type == StoreValueType::Float ? v->real : def;
}

bool KeyValueStore::HasKey(std::string_view key) const {
    return Find(key) != nullptr;
}

std::vector<std::string> KeyValueStore::Keys() const {
    std::vector<std::string> keys;
    keys.reserve(values_.size());
    for (const auto& [k, v] : values_) keys.push_back(k);
    return keys;
}

// Updates memory at once and queues the write. pending_ has one entry per key, so three writes of
// a key between commits cost one row and the last one wins.
void KeyValueStore::Set(std::string_view key, StoreValue value) {
    if (closedAtShutdown_ && !commitFailureLogged_) {
        Log::Error("save store " + path_ + ": " + std::string(key) +
                   " is written after the store was closed; it is not kept");
        // The flag is shared with Commit. CloseFile resets it, so the first late write is reported
        // and the following ones stay quiet.
        commitFailureLogged_ = true;
    }
    values_[std::string(key)] = value;
    pending_[std::string(key)] = std::move(value);
}

void KeyValueStore::SetString(std::string_view key, std::string_view value) {
    StoreValue v;
    v.type = StoreValueType::String;
    v.text = std::string(value);
    Set(key, std::move(v));
}

void KeyValueStore::SetInt(std::string_view key, int32_t value) {
    StoreValue v;
    v.type = StoreValueType::Int;
    v.integer = value;
    Set(key, std::move(v));
}

void KeyValueStore::SetFloat(std::string_view key, float value) {
    StoreValue v;
    v.type = StoreValueType::Float;
    v.real = value;
    Set(key, std::move(v));
}

// An empty optional in pending_ marks a deletion. It is queued even when values_ lacks the key,
// because the file may hold a row of an unknown type that ReadRow skipped.
void KeyValueStore::DeleteKey(std::string_view key) {
    auto it = values_.find(key);
    if (it != values_.end()) values_.erase(it);
    pending_[std::string(key)] = std::nullopt;
}

// Writes all pending changes or none. On failure the transaction is rolled back and pending_ stays
// as it is, so the next call tries again. The result is also true when there is nothing to write
// or no writable file.
bool KeyValueStore::Commit() {
    if (pending_.empty()) return true;
    if (!db_ || readOnly_) {  // nothing to persist to
        pending_.clear();
        return true;
    }
    auto failed = [&](const char* what) {
        // Copied first, since the ROLLBACK would replace the connection's message. When BEGIN
        // itself failed, the ROLLBACK merely fails too, and its result is ignored.
        std::string msg = sqlite3_errmsg(db_);
        sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        if (!commitFailureLogged_)
            Log::Error(std::string("save store commit failed at ") + what + " (" + msg +
                       "); the changes are kept and written at the next commit");
        // One message per run of failures, not one per frame; a successful commit arms it again.
        commitFailureLogged_ = true;
        return false;
    };
    // IMMEDIATE takes the write lock up front, so a busy database shows here and not halfway
    // through the rows.
    if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("begin");
    int rc1, rc2;
    Statement upsert(db_, "INSERT OR REPLACE INTO kv (key, type, value) VALUES (?1, ?2, ?3)", rc1);
    Statement erase(db_, "DELETE FROM kv WHERE key = ?1", rc2);
    if (rc1 != SQLITE_OK || rc2 != SQLITE_OK) return failed("prepare");
    for (const auto& [key, value] : pending_) {
        sqlite3_stmt* s = value ? upsert.stmt : erase.stmt;
        // A statement that has been stepped refuses new bindings until it is reset.
        sqlite3_reset(s);
        sqlite3_clear_bindings(s);
        // SQLITE_STATIC makes SQLite use the bytes in place. That holds because pending_ does not
        // change before the step below.
        sqlite3_bind_text(s, 1, key.data(), int(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(s, 2, int(value->type));
            switch (value->type) {
                case StoreValueType::String:
                    sqlite3_bind_text64(s, 3, value->text.data(), value->text.size(), SQLITE_STATIC,
                                        SQLITE_UTF8);
                    break;
                case StoreValueType::Int:
                    sqlite3_bind_int(s, 3, value->integer);
                    break;
                case StoreValueType::Float:
                    sqlite3_bind_double(s, 3, double(value->real));
                    break;
            }
        }
        if (sqlite3_step(s) != SQLITE_DONE) return failed("write");
    }
    if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) != SQLITE_OK) return failed("commit");
    // Cleared before the callback runs, so a Commit from inside it returns at once and changes it
    // makes are queued for the next commit.
    pending_.clear();
    commitFailureLogged_ = false;
    if (afterCommit) afterCommit();
    return true;
}

// Moves committed changes from the log into the main file, so pending ones are committed first.
// Truncating waits for other connections within the busy timeout and shrinks the log to zero
// bytes; passive copies what it can without waiting. The request flag is cleared even if this
// fails.
bool KeyValueStore::Checkpoint(bool truncate) {
    checkpointRequested_ = false;
    if (!Commit() || !db_ || readOnly_) return false;
    int rc = sqlite3_wal_checkpoint_v2(
        db_, nullptr, truncate ? SQLITE_CHECKPOINT_TRUNCATE : SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
    if (rc != SQLITE_OK) {
        Log::Warning("save store " + path_ + ": checkpoint failed (" + sqlite3_errmsg(db_) +
                     "); the values stay in its log");
        return false;
    }
    return true;
}

// Final write at shutdown. values_ and path_ stay, so lookups keep working, and closedAtShutdown_
// makes Set report writes that come too late. A second call finds db_ null and does nothing.
void KeyValueStore::CloseFile() {
    if (!db_ || readOnly_) return;
    Checkpoint(true);
    CloseDb();
    closedAtShutdown_ = true;
    commitFailureLogged_ = false;
}

// Writes a copy of the open store beside it and returns its path, or an empty string on failure.
// With path "save.db" and tag "old" the first copy is "save.db.old-1".
std::string KeyValueStore::CopyAside(const std::string& tag) {
    if (!db_ || readOnly_) return std::string();
    // VACUUM copies what the database holds, so queued changes have to be written first to be part
    // of the copy.
    Commit();
    std::string copy;
    for (int n = 1; n < 10000; ++n) {
        copy = path_ + "." + tag + "-" + std::to_string(n);
        if (!FileExists(copy)) break;
    }
    int rc;
    // VACUUM INTO refuses a target that already has content, hence the search for a free name. It
    // reads through the connection, so commits still in the log are included, which a plain file
    // copy would miss.
    Statement vacuum(db_, "VACUUM INTO ?1", rc);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(vacuum.stmt, 1, copy.data(), int(copy.size()), SQLITE_STATIC);
        rc = sqlite3_step(vacuum.stmt);
    }
    if (rc != SQLITE_DONE) {
        Log::Error("save store " + path_ + " cannot be copied to " + copy + " (" + sqlite3_errmsg(db_) + ")");
        return std::string();
    }
    return copy;
}

// Hooking in again replaces the earlier hooks. They capture this, so the store must stay at its
// address until Unhook.
void KeyValueStore::HookInto(World& world) {
    Unhook();
    world_ = &world;
    hooks_.push_back(world.AddStageHook(FrameStage::FrameEnd, [this] {
        // All changes of a frame share one transaction. A requested checkpoint follows only when
        // that commit succeeded.
        if (HasPendingWrites() && Commit() && checkpointRequested_) Checkpoint();
    }));
    hooks_.push_back(world.AddStageHook(FrameStage::FocusLost, [this] { Checkpoint(); }));
    hooks_.push_back(world.AddStageHook(FrameStage::Shutdown, [this] { CloseFile(); }));
}

void KeyValueStore::Unhook() {
    // world_ may outlive its World, so it is only compared until it proves to be the current one.
    // Otherwise the hook ids are simply forgotten.
    if (world_ && World::Current() == world_)
        for (int id : hooks_) world_->RemoveStageHook(id);
    hooks_.clear();
    world_ = nullptr;
}

}  // namespace Engine
