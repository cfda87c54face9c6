// The script-type constants, kept with the catalogue records (the archive reader needs them) and
// named here beside the behaviour table.
#pragma once

#include "game/data/ItemScriptTypeConst.h"

namespace Game::Behaviours {

using ItemScriptTypeConst = Data::ItemScriptTypeConst;

}  // namespace Game::Behaviours
