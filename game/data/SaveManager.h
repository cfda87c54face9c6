// The one door to the save store: every value the game keeps between runs, under its fixed key.
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>

#include "engine/store/KeyValueStore.h"
#include "game/core/EventObject.h"

namespace Engine {
class World;
}

namespace Game::Data {

class SaveManager : public Core::Singleton<SaveManager> {
public:
    static constexpr const char* STORE_FILE_NAME = "zorvotown.db";
    static constexpr const char* KEY_GAME_VERSION = "gameVersion";
    static constexpr const char* KEY_MAP = "map";
    static constexpr const char* KEY_MAP_BASIC_DATA = "mapBasicData";
    static constexpr const char* KEY_STORAGE_BOX = "storageBox";
    static constexpr const char* KEY_REDUNDANT_DATA = "redundantData";
    static constexpr const char* KEY_PAINT_BOARD = "paintBoard";
    static constexpr const char* KEY_MAP_VIEW_LAMP_OPEN = "mapViewLampOpen";
    /// Appended to a document's key for the copy of its damaged original ("map1.damaged"); further
    /// damaged originals of the same key that differ from the kept ones go to ".damaged-2" up to
    /// ".damaged-9" (the last is then replaced).
    static constexpr const char* DAMAGED_SUFFIX = ".damaged";
    static constexpr int MAX_DAMAGED_COPIES = 9;

    /// The store file opened when the instance is created: empty means STORE_FILE_NAME in the
    /// platform's data folder; ":memory:" keeps everything in memory. Set it before the first use.
    static inline std::string storePath;
    /// STORE_FILE_NAME in the platform's data folder (":memory:" when no platform is set).
    static std::string DefaultStorePath();

    SaveManager();

    /// Opens another store file (":memory:" for none) and hooks its commits into the current world.
    bool OpenStore(const std::string& path);
    Engine::KeyValueStore& Store() { return *store_; }

    std::string GameVersion() const;
    void SetGameVersion(const std::string& version);
    /// The place archive decompressed; empty text when nothing is stored. A stored value that cannot
    /// be decompressed also gives empty text (the place then builds from its default layout), is
    /// logged once, and stays in the store until the place is saved again.
    std::string GetMapArchive(int id);
    /// Stores the text compressed (GZip, then Base64).
    void SetMapArchive(int id, const std::string& text);
    std::string GetMapBasicData(int id);
    void SetMapBasicData(int id, const std::string& text);
    std::string GetStorageBoxArchive();
    void SetStorageBoxArchive(const std::string& text);
    std::string GetRedundantData();
    void SetRedundantData(const std::string& text);
    std::string PaintBoard() const;
    void SetPaintBoard(const std::string& text);
    bool IsMapViewLampOpen() const;
    void SetMapViewLampOpen(bool open);

    /// A stored document (a place archive, its basic data, the shared archive, the redundant links)
    /// was read only in part: before the next write over it, its stored value is copied to
    /// key + DAMAGED_SUFFIX (DamagedKeyFor), so that what could not be read is never lost.
    void MarkReadInPart(const std::string& key);
    bool IsReadInPart(const std::string& key) const { return readInPart_.count(key) != 0; }
    /// The key a damaged original of key is kept under next.
    std::string DamagedKeyFor(const std::string& key) const;
    /// Asks the store to move its log into the main file after the next commit (a place was left).
    void RequestCheckpoint();

    /// Deletes every place's archive and basic data (in place order), then the redundant links, the
    /// paint board and the shared archive. "gameVersion" and "mapViewLampOpen" stay.
    void ClearArchive();
    /// The start-up format check: when "gameVersion" is another version text (absent included),
    /// stores the program's and clears the saved places, after copying the store file aside
    /// (Engine::KeyValueStore::CopyAside, suffix "before-format-clear"). A value that is not a
    /// version text at all is damage: logged, the program's version stored, nothing cleared.
    /// Returns whether it cleared.
    bool CheckGameVersion();

    /// Hooks the store's commits into a world (done for the current world on creation and on OpenStore).
    void HookInto(Engine::World& world) { store_->HookInto(world); }

private:
    std::unique_ptr<Engine::KeyValueStore> store_;
    std::string GetDocument(const std::string& key);
    void SetDocument(const std::string& key, const std::string& text);
    void KeepDamagedOriginal(const std::string& key);

    std::map<std::string, std::string> reportedUnreadable_;  // key -> the unreadable value logged
    std::set<std::string> readInPart_;                       // documents to keep aside before a write
};

}  // namespace Game::Data
