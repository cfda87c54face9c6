/*
 * Reads a behaviour's state from the item's record and writes state and part positions into the
 * save object.
 */
#include "game/behaviours/common/SavedState.h"

#include "game/data/AttributeName.h"
#include "game/data/NumberText.h"
#include "game/items/BaseItem.h"

namespace Game::Behaviours {

using Data::AttributeName;

int SavedState::Read(const Items::BaseItem& item, int stateCount) {
    if (!item.archiveData) return 0;
    const int s = item.archiveData->state;
    // With stateCount 2, the values 0 and 1 pass, while 2 and -1 both become 0, so a caller can
    // cast the result to its enum.
    return s >= 0 && s < stateCount ? s : 0;
}

void SavedState::Write(nlohmann::ordered_json& obj, int state, bool onlyWhenNotZero) {
    if (onlyWhenNotZero && state == 0) return;
    obj[AttributeName::STATE] = state;
}

void SavedState::WriteModelX(nlohmann::ordered_json& obj, float x) {
    obj[AttributeName::MODEL_X] = Data::NumberText::Fixed(x, 3);
}

void SavedState::WriteModelY(nlohmann::ordered_json& obj, float y) {
    obj[AttributeName::MODEL_Y] = Data::NumberText::Fixed(y, 3);
}

}  // namespace Game::Behaviours
