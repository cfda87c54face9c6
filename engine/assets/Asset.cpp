/*
 * Lower-cases the file name and cuts the asset's name from that result, so fileName_ must stay
 * declared before name_.
 */
#include "engine/assets/Asset.h"

#include "engine/assets/AssetName.h"

namespace Engine {

Asset::Asset(std::string fileName, AssetKind kind)
    : fileName_(AssetName::ToLower(fileName)), name_(AssetName::Stem(fileName_)), kind_(kind) {}

}  // namespace Engine
