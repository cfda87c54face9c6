// Readings of the catalogue's free behaviour parameter (scriptParams): a whole decimal integer, a
// number with "." as separator, a range "lo,hi" of integers, the name of a child of the item's
// model, or a screen value. Text that does not read gives none; surrounding spaces are allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Engine {
class Node;
}

namespace Game::Items {
class BaseItem;
}

namespace Game::Behaviours {

struct ScriptParams {
    /// The item's scriptParams, or empty text without catalogue record.
    static const std::string& Text(const Items::BaseItem& item);

    static std::optional<int> ParseInt(std::string_view text);
    static std::optional<float> ParseFloat(std::string_view text);
    /// Two integers separated by one comma, lowest first as written.
    static std::optional<std::pair<int, int>> ParseRange(std::string_view text);
    /// A value of the screens' list: 0 (start screen), 1 to 6 (the places) or 20 (the map).
    static std::optional<int> ParseSceneType(std::string_view text);
    /// Whether a screen value is one of the six places.
    static bool IsPlace(int sceneType) { return sceneType >= 1 && sceneType <= 6; }

    static std::optional<int> Int(const Items::BaseItem& item) { return ParseInt(Text(item)); }
    static std::optional<float> Float(const Items::BaseItem& item) { return ParseFloat(Text(item)); }
    static std::optional<std::pair<int, int>> Range(const Items::BaseItem& item) {
        return ParseRange(Text(item));
    }
    static std::optional<int> SceneType(const Items::BaseItem& item) { return ParseSceneType(Text(item)); }
    /// The direct child of the item's model named by scriptParams; nullptr when empty or missing.
    static Engine::Node* ModelChild(const Items::BaseItem& item);
};

}  // namespace Game::Behaviours
