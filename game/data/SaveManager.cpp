/*
 * Moves the game's saved values in and out of a key-value store, some directly and the documents
 * through GetDocument and SetDocument. A document that could not be read whole is marked while
 * reading, and the mark makes the next write copy the stored original to another key first. Place
 * archives are compressed on the way in and decompressed on the way out. The salvage list and the
 * clearing of places both take their ids from SceneModel's mapConfig, so that table has to be
 * filled before a store is opened.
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
    // An empty folder gets no slash, so the store file name is then used alone, as a relative
    // path.
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + STORE_FILE_NAME;
}

SaveManager::SaveManager() : store_(std::make_unique<Engine::KeyValueStore>()) {
    OpenStore(storePath.empty() ? DefaultStorePath() : storePath);
}

bool SaveManager::OpenStore(const std::string& path) {
    // A damaged store is salvaged key by key; these are looked up even when a scan cannot reach them.
    std::vector<std::string> keys{KEY_GAME_VERSION, KEY_STORAGE_BOX, KEY_REDUNDANT_DATA, KEY_PAINT_BOARD,
                                  KEY_MAP_VIEW_LAMP_OPEN};
    for (const MapData& m : SceneModel::Instance().mapConfig) {
        keys.push_back(KEY_MAP + std::to_string(m.id));
        keys.push_back(KEY_MAP_BASIC_DATA + std::to_string(m.id));
    }
    // Handed over before Open, so that opening a damaged file can already use the list. Place 1
    // adds "map1" and "mapBasicData1" to it.
    store_->SetSalvageKeys(std::move(keys));
    // Both records describe values of the store opened before; a mark left over would have a
    // document of the new store copied aside as damaged.
    reportedUnreadable_.clear();
    readInPart_.clear();
    bool persistent = store_->Open(path);
    if (Engine::World* w = Engine::World::Current()) store_->HookInto(*w);
    return persistent;
}

std::string SaveManager::GameVersion() const {
    return store_->GetString(KEY_GAME_VERSION);
}
void SaveManager::SetGameVersion(const std::string& version) {
    store_->SetString(KEY_GAME_VERSION, version);
}

std::string SaveManager::GetDocument(const std::string& key) {
    const Engine::StoreValue* v = store_->Find(key);
    if (!v) return std::string();
    if (v->type != Engine::StoreValueType::String) {
        // A number where a document belongs: nothing can be read from it, and it is kept aside
        // before the next save writes the document.
        auto it = reportedUnreadable_.find(key);
        if (it == reportedUnreadable_.end()) {
            Engine::Log::Error("存档数据异常：" + key + " is stored as a number, not a text");
            reportedUnreadable_[key] = std::string();
        }
        // Marked on every such read, logged or not, because a save uses the mark up while the log
        // entry stays.
        MarkReadInPart(key);
        return std::string();
    }
    return v->text;
}

void SaveManager::SetDocument(const std::string& key, const std::string& text) {
    // Has to come before SetString, which replaces the very value that is to be copied.
    KeepDamagedOriginal(key);
    store_->SetString(key, text);
}

void SaveManager::MarkReadInPart(const std::string& key) {
    readInPart_.insert(key);
}

// Takes the first key that is free or already holds the same value, so keeping one original twice
// uses one slot. If "map1.damaged" holds other text and "map1.damaged-2" is free, the result is
// "map1.damaged-2".
std::string SaveManager::DamagedKeyFor(const std::string& key) const {
    const Engine::StoreValue* original = store_->Find(key);
    std::string last;
    for (int n = 1; n <= MAX_DAMAGED_COPIES; ++n) {
        last = key;
        last += DAMAGED_SUFFIX;
        if (n > 1) {
            last += '-';
            last += std::to_string(n);
        }
        const Engine::StoreValue* kept = store_->Find(last);
        if (!kept || (original && *kept == *original)) return last;
    }
    return last;
}

void SaveManager::KeepDamagedOriginal(const std::string& key) {
    auto it = readInPart_.find(key);
    if (it == readInPart_.end()) return;
    // The mark goes with the first write, so one damaged reading leads to one copy; later writes
    // replace the game's own text without copying it.
    readInPart_.erase(it);
    const Engine::StoreValue* original = store_->Find(key);
    if (!original) return;
    // Copied before the store is written to, so that nothing below relies on Find's pointer once a
    // value has been set.
    const Engine::StoreValue copy = *original;
    const std::string aside = DamagedKeyFor(key);
    // The value is kept under its own type, so a number found where a document belongs stays a
    // number in the copy.
    switch (copy.type) {
        case Engine::StoreValueType::String:
            store_->SetString(aside, copy.text);
            break;
        case Engine::StoreValueType::Int:
            store_->SetInt(aside, copy.integer);
            break;
        case Engine::StoreValueType::Float:
            store_->SetFloat(aside, copy.real);
            break;
    }
    Engine::Log::Error("save: " + key + " was read only in part; its stored value is kept as " + aside +
                       " before it is saved again");
}

void SaveManager::RequestCheckpoint() {
    store_->RequestCheckpoint();
}

std::string SaveManager::GetMapArchive(int id) {
    std::string key = KEY_MAP + std::to_string(id);
    std::string stored = GetDocument(key);
    if (stored.empty()) return std::string();
    try {
        std::string text = Compressor::UnCompress(stored);
        // A readable value ends the report: a later failure under this key is logged again, even
        // for the text logged before.
        reportedUnreadable_.erase(key);
        return text;
    } catch (const CompressorError& e) {
        // What still decompresses is read (a cut value keeps the records that were complete); the
        // stored value is kept aside when the place is saved.
        MarkReadInPart(key);
        std::string prefix = Compressor::UnCompressPrefix(stored);
        auto it = reportedUnreadable_.find(key);
        // Compares the stored text and not just the key, so rereading the same damaged value stays
        // silent while a different one is logged.
        if (it == reportedUnreadable_.end() || it->second != stored) {
            Engine::Log::Error("存档数据无法解压：" + key + "（" + e.what() + "）; " +
                               std::to_string(prefix.size()) + " bytes of it could still be read");
            reportedUnreadable_[key] = stored;
        }
        return prefix;
    }
}

void SaveManager::SetMapArchive(int id, const std::string& text) {
    std::string key = KEY_MAP + std::to_string(id);
    // Compress runs before SetDocument is entered; if it throws, the mark and the stored value are
    // both untouched.
    SetDocument(key, Compressor::Compress(text));
    reportedUnreadable_.erase(key);
}

std::string SaveManager::GetMapBasicData(int id) {
    return GetDocument(KEY_MAP_BASIC_DATA + std::to_string(id));
}
void SaveManager::SetMapBasicData(int id, const std::string& text) {
    SetDocument(KEY_MAP_BASIC_DATA + std::to_string(id), text);
}
std::string SaveManager::GetStorageBoxArchive() {
    return GetDocument(KEY_STORAGE_BOX);
}
void SaveManager::SetStorageBoxArchive(const std::string& text) {
    SetDocument(KEY_STORAGE_BOX, text);
}
std::string SaveManager::GetRedundantData() {
    return GetDocument(KEY_REDUNDANT_DATA);
}
void SaveManager::SetRedundantData(const std::string& text) {
    SetDocument(KEY_REDUNDANT_DATA, text);
}
// The paint board goes straight to the store, so it is neither marked as damaged here nor copied
// aside before a write.
std::string SaveManager::PaintBoard() const {
    return store_->GetString(KEY_PAINT_BOARD);
}
void SaveManager::SetPaintBoard(const std::string& text) {
    store_->SetString(KEY_PAINT_BOARD, text);
}
bool SaveManager::IsMapViewLampOpen() const {
    return store_->GetInt(KEY_MAP_VIEW_LAMP_OPEN) != 0;
}
void SaveManager::SetMapViewLampOpen(bool open) {
    store_->SetInt(KEY_MAP_VIEW_LAMP_OPEN, open ? 1 : 0);
}

// Covers the places listed in mapConfig. Copies such as "map1.damaged" stay, since their keys are
// not named here.
void SaveManager::ClearArchive() {
    for (const MapData& m : SceneModel::Instance().mapConfig) {
        store_->DeleteKey(KEY_MAP + std::to_string(m.id));
        store_->DeleteKey(KEY_MAP_BASIC_DATA + std::to_string(m.id));
    }
    store_->DeleteKey(KEY_REDUNDANT_DATA);
    store_->DeleteKey(KEY_PAINT_BOARD);
    store_->DeleteKey(KEY_STORAGE_BOX);
    reportedUnreadable_.clear();
    readInPart_.clear();  // deleted on purpose: nothing is left to keep aside
}

namespace {

// "1.2", "10.0.3": digits in groups joined by single dots.
bool IsVersionText(const std::string& v) {
    if (v.empty() || v.front() == '.' || v.back() == '.') return false;
    for (size_t i = 0; i < v.size(); ++i) {
        if (v[i] == '.') {
            // The index stays inside the text because a final dot was refused above. "1..2" fails
            // here at i = 1, while "12" passes without any dot.
            if (v[i + 1] == '.') return false;
        } else if (v[i] < '0' || v[i] > '9') {
            return false;
        }
    }
    return true;
}

}  // namespace

bool SaveManager::CheckGameVersion() {
    const std::string program = Const::GameConfig::GAME_VERSION;
    const Engine::StoreValue* stored = store_->Find(KEY_GAME_VERSION);
    if (stored && stored->type == Engine::StoreValueType::String && stored->text == program) return false;
    // A missing or empty version counts as another format and leads to clearing; a number, or text
    // such as "1.x", counts as damage and does not.
    const bool versionText = !stored || (stored->type == Engine::StoreValueType::String &&
                                         (stored->text.empty() || IsVersionText(stored->text)));
    if (!versionText) {
        // Not any version at all: the value was damaged, not written by another format. The saved
        // places are the child's and stay.
        Engine::Log::Error(
            "save: gameVersion holds no version text; taken as damage, the saved places "
            "are kept");
        SetGameVersion(program);
        return false;
    }
    // Another format: its places cannot be read. The whole store is copied aside first, unless there
    // is nothing to clear.
    bool anythingToClear = false;
    // Kept damaged copies count as well, so the store is copied aside even if they are all it
    // holds.
    for (const std::string& k : store_->Keys())
        if (k != KEY_GAME_VERSION && k != KEY_MAP_VIEW_LAMP_OPEN) anythingToClear = true;
    if (anythingToClear) {
        std::string copy = store_->CopyAside("before-format-clear");
        // Returning before SetGameVersion leaves the old version in place, so the next check comes
        // here again. A store that is not persistent is cleared without a copy.
        if (copy.empty() && store_->IsPersistent()) {
            Engine::Log::Error("save: the saved format is not " + program +
                               " but the store cannot be copied aside; nothing is cleared");
            return false;
        }
        if (!copy.empty())
            Engine::Log::Error(
                "save: the saved format " + (stored ? "\"" + stored->text + "\"" : std::string("(none)")) +
                " is not " + program + "; the store is copied to " + copy + " before its places are cleared");
    }
    SetGameVersion(program);
    ClearArchive();
    // Also true for a new store, where the version was missing and there was nothing to clear.
    return true;
}

}  // namespace Game::Data
