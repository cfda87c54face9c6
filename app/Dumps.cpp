/*
 * Prints either the catalogue or the save store as JSON on a given stream and returns an exit
 * status. The catalogue side parses each asset into the shared SceneModel and then serialises from
 * that model, so parsing has to come first. The store side decodes each value by its type and key
 * name. Both build the whole document before writing, so a source that cannot be read leaves out
 * untouched.
 */
#include "app/Dumps.h"

#include <nlohmann/json.hpp>

#include "engine/store/KeyValueStore.h"
#include "game/data/CatalogueSource.h"
#include "game/data/Compressor.h"
#include "game/data/ConfigManager.h"
#include "game/data/SceneModel.h"

namespace App {

using nlohmann::json;
using nlohmann::ordered_json;

namespace {

// The replace handler substitutes invalid UTF-8; the default one would throw on stored text with
// stray bytes.
std::string Text(const ordered_json& j) {
    return j.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

// A stored document parsed, or the stored text itself when it is no JSON.
ordered_json ParsedOrText(const std::string& text) {
    // The false argument turns parse exceptions off, so bad text comes back as a discarded value.
    ordered_json parsed = ordered_json::parse(text, nullptr, false);
    return parsed.is_discarded() ? ordered_json(text) : parsed;
}

// The key must be the prefix plus exactly one digit: for "map", "map3" matches but "map7", "map12"
// and "mapBasicData1" do not.
bool IsPlaceKey(const std::string& key, const char* prefix) {
    std::string p(prefix);
    return key.size() == p.size() + 1 && key.compare(0, p.size(), p) == 0 && key.back() >= '1' &&
           key.back() <= '6';
}

}  // namespace

int DumpCatalogue(const std::string& location, std::ostream& out, std::ostream& err) {
    auto assets = Game::Data::FolderConfigSource::ReadFolder(location);
    // The bundle reader is an optional hook, so it is tested before the call and tried only after
    // the folder read gave nothing.
    if (!assets && Game::Data::ConfigManager::readBundleNow)
        assets = Game::Data::ConfigManager::readBundleNow(location);
    if (!assets) {
        err << "zorvotown: the catalogue cannot be read from " << location << "\n";
        return 1;
    }
    for (const auto& a : *assets) Game::Data::ConfigManager::ParseFile(a);
    const auto& model = Game::Data::SceneModel::Instance();
    // These pointers are borrowed; the model keeps ownership and must not change until the text is
    // built.
    std::vector<const Game::Data::ItemData*> items;
    for (const auto& d : model.itemConfig) items.push_back(d.get());
    out << Text(Game::Data::CatalogueSource::ToJson(items, model.composeConfig));
    return 0;
}

int DumpStore(const std::string& storePath, std::ostream& out, std::ostream& err) {
    Engine::KeyValueStore store;
    std::string error;
    if (!store.OpenReadOnly(storePath, &error)) {
        err << "zorvotown: the store " << storePath << " cannot be read: " << error << "\n";
        return 1;
    }
    ordered_json dump = ordered_json::object();
    for (const std::string& key : store.Keys()) {
        const Engine::StoreValue* v = store.Find(key);
        switch (v->type) {
            case Engine::StoreValueType::Int:
                dump[key] = v->integer;
                break;
            case Engine::StoreValueType::Float:
                dump[key] = double(v->real);
                break;
            case Engine::StoreValueType::String:
                if (IsPlaceKey(key, "map")) {
                    try {
                        dump[key] = ParsedOrText(Game::Data::Compressor::UnCompress(v->text));
                    } catch (const Game::Data::CompressorError&) {
                        dump[key] = v->text;
                    }
                } else if (IsPlaceKey(key, "mapBasicData") || key == "storageBox" || key == "redundantData") {
                    dump[key] = ParsedOrText(v->text);
                } else {
                    dump[key] = v->text;
                }
                break;
        }
    }
    out << Text(dump);
    return 0;
}

}  // namespace App
