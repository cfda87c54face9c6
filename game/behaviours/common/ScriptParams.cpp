/*
 * Reads the item's free parameter text as a number, range, screen value or child name. The parsers
 * work on any text and report failure as nullopt, so callers can choose their own default.
 */
#include "game/behaviours/common/ScriptParams.h"

#include "engine/core/Node.h"
#include "game/data/NumberText.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

using Data::NumberText;

const std::string& ScriptParams::Text(const Items::BaseItem& item) {
    // The function returns a reference, so the empty fallback is static and outlives the call.
    static const std::string none;
    const Data::ItemData* d = item.itemData();
    return d ? d->scriptParams : none;
}

std::optional<int> ScriptParams::ParseInt(std::string_view text) {
    int32_t v = 0;
    if (!NumberText::ParseInt(text, v)) return std::nullopt;
    return int(v);
}

std::optional<float> ScriptParams::ParseFloat(std::string_view text) {
    float v = 0;
    if (!NumberText::ParseFloat(text, v)) return std::nullopt;
    return v;
}

std::optional<std::pair<int, int>> ScriptParams::ParseRange(std::string_view text) {
    // The split is at the first comma: "2,5" gives 2 and 5. The order is not checked, so "5,2"
    // comes back as 5 and 2.
    const size_t comma = text.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    std::optional<int> lo = ParseInt(text.substr(0, comma));
    std::optional<int> hi = ParseInt(text.substr(comma + 1));
    if (!lo || !hi) return std::nullopt;
    return std::make_pair(*lo, *hi);
}

std::optional<int> ScriptParams::ParseSceneType(std::string_view text) {
    std::optional<int> v = ParseInt(text);
    // Screen 3 is accepted as a place and 20 as the map, while 7 gives none.
    if (!v || !(*v == 0 || IsPlace(*v) || *v == 20)) return std::nullopt;
    return v;
}

Engine::Node* ScriptParams::ModelChild(const Items::BaseItem& item) {
    const std::string& name = Text(item);
    const Engine::Node* model = item.model.Get();
    if (name.empty() || !model) return nullptr;
    return model->FindChild(name);
}

}  // namespace Game::Behaviours
