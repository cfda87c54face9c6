/*
 * Maps each saved value to a key in one key-value store. Place archives are compressed on the way
 * in and decompressed on the way out; the other values are stored as given. A place has its own
 * keys, formed from a prefix and its id, so place 3 uses "map3" and "mapBasicData3".
 * CheckGameVersion has to run before any place is loaded, or an archive saved under a different
 * version would be read.
 */
#include "game/data/SaveManager.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "game/core/Constants.h"
#include "game/data/Compressor.h"
#include "game/data/SceneModel.h"

namespace Game::Data {

std::string SaveManager::DefaultStorePath() {
    Engine::Platform* p = Engine::GetPlatform();
    if (!p) return ":memory:";
    std::string folder = p->DataFolder();
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + STORE_FILE_NAME;
}

SaveManager::SaveManager() : store_(std::make_unique<Engine::KeyValueStore>()) {
    // storePath is looked at only here; changing it later has no effect on this instance, which
    // then needs OpenStore.
    OpenStore(storePath.empty() ? DefaultStorePath() : storePath);
}

bool SaveManager::OpenStore(const std::string& path) {
    // The remembered values belong to the store that was open before.
    reportedUnreadable_.clear();
    bool persistent = store_->Open(path);
    // With no current world the store is opened but not hooked, and HookInto has to be called once
    // a world exists.
    if (Engine::World* w = Engine::World::Current()) store_->HookInto(*w);
    return persistent;
}

std::string SaveManager::GameVersion() const {
    return store_->GetString(KEY_GAME_VERSION);
}
void SaveManager::SetGameVersion(const std::string& version) {
    store_->SetString(KEY_GAME_VERSION, version);
}

std::string SaveManager::GetMapArchive(int id) {
    std::string key = KEY_MAP + std::to_string(id);
    std::string stored = store_->GetString(key);
    if (stored.empty()) return std::string();
    try {
        std::string text = Compressor::UnCompress(stored);
        // Throws CompressorError on a damaged value. On success the key is forgotten, so damage
        // that appears later is logged again.
        reportedUnreadable_.erase(key);
        return text;
    } catch (const CompressorError& e) {
        auto it = reportedUnreadable_.find(key);
        // Compares the value as well as the key: reading the same damaged text twice logs once,
        // while different damaged text under that key is logged anew.
        if (it == reportedUnreadable_.end() || it->second != stored) {
            // The place opens with its default layout; the stored value stays until the place is saved.
            Engine::Log::Error("存档数据无法解压：" + key + "（" + e.what() + "）");
            reportedUnreadable_[key] = stored;
        }
        return std::string();
    }
}

void SaveManager::SetMapArchive(int id, const std::string& text) {
    std::string key = KEY_MAP + std::to_string(id);
    store_->SetString(key, Compressor::Compress(text));
    // The damaged value has been replaced, so its record no longer applies.
    reportedUnreadable_.erase(key);
}

std::string SaveManager::GetMapBasicData(int id) const {
    return store_->GetString(KEY_MAP_BASIC_DATA + std::to_string(id));
}
void SaveManager::SetMapBasicData(int id, const std::string& text) {
    store_->SetString(KEY_MAP_BASIC_DATA + std::to_string(id), text);
}
std::string SaveManager::GetStorageBoxArchive() const {
    return store_->GetString(KEY_STORAGE_BOX);
}
void SaveManager::SetStorageBoxArchive(const std::string& text) {
    store_->SetString(KEY_STORAGE_BOX, text);
}
std::string SaveManager::GetRedundantData() const {
    return store_->GetString(KEY_REDUNDANT_DATA);
}
void SaveManager::SetRedundantData(const std::string& text) {
    store_->SetString(KEY_REDUNDANT_DATA, text);
}
std::string SaveManager::PaintBoard() const {
    return store_->GetString(KEY_PAINT_BOARD);
}
void SaveManager::SetPaintBoard(const std::string& text) {
    store_->SetString(KEY_PAINT_BOARD, text);
}
bool SaveManager::IsMapViewLampOpen() const {
    // The flag is kept as an integer, 0 or 1; any nonzero value reads as open.
    return store_->GetInt(KEY_MAP_VIEW_LAMP_OPEN) != 0;
}
void SaveManager::SetMapViewLampOpen(bool open) {
    store_->SetInt(KEY_MAP_VIEW_LAMP_OPEN, open ? 1 : 0);
}

void SaveManager::ClearArchive() {
    // Only places listed in mapConfig are cleared, so the configuration must be filled before this
    // runs; a place missing from it keeps its saved data.
    for (const MapData& m : SceneModel::Instance().mapConfig) {
        store_->DeleteKey(KEY_MAP + std::to_string(m.id));
        store_->DeleteKey(KEY_MAP_BASIC_DATA + std::to_string(m.id));
    }
    store_->DeleteKey(KEY_REDUNDANT_DATA);
    store_->DeleteKey(KEY_PAINT_BOARD);
    store_->DeleteKey(KEY_STORAGE_BOX);
    reportedUnreadable_.clear();
}

bool SaveManager::CheckGameVersion() {
    if (GameVersion() == Const::GameConfig::GAME_VERSION) return false;
    // ClearArchive leaves the version key alone, so the value stored here survives and the next
    // check returns false without clearing again.
    SetGameVersion(Const::GameConfig::GAME_VERSION);
    ClearArchive();
    return true;
}

}  // namespace Game::Data
