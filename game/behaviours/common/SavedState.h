// The saved state of a behaviour: its State value under "33" (the record's state when read back), and
// moved parts' positions as text with three decimals ("34" x, "39" y).
#pragma once

#include <nlohmann/json.hpp>

namespace Game::Items {
class BaseItem;
}

namespace Game::Behaviours {

struct SavedState {
    /// The record's state when it is one of stateCount values 0..stateCount-1; otherwise (a damaged or
    /// foreign save) the first state, 0.
    static int Read(const Items::BaseItem& item, int stateCount);
    template <class E>
    static E Read(const Items::BaseItem& item, int stateCount) {
        return E(Read(item, stateCount));
    }
    /// Writes state under "33"; with onlyWhenNotZero, a 0 is left out.
    static void Write(nlohmann::ordered_json& obj, int state, bool onlyWhenNotZero = false);
    template <class E>
    static void Write(nlohmann::ordered_json& obj, E state, bool onlyWhenNotZero = false) {
        Write(obj, int(state), onlyWhenNotZero);
    }
    /// A position as text with three decimals under "34" (x) or "39" (y).
    static void WriteModelX(nlohmann::ordered_json& obj, float x);
    static void WriteModelY(nlohmann::ordered_json& obj, float y);
};

}  // namespace Game::Behaviours
