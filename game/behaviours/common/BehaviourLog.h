// The configuration mistakes of behaviours that are reported, each a fixed text with the item's
// catalogue id in decimal, on the game's error or warning log (silent in the shipped build).
#pragma once

#include <string>

namespace Game::Behaviours {

struct BehaviourLog {
    /// A capsule without createIds.
    static std::string CapsuleWithoutCreateIds(int id);
    /// A vending machine without its "CreatePoint".
    static std::string VendingWithoutCreatePoint(int id);
    /// A packer without createIds (reported every frame).
    static std::string PackerWithoutBox(int id);
    /// Scissors whose hair range holds fewer than three ids (a warning).
    static std::string ScissorWithoutHair(int id);
    /// A water surface without a placing area.
    static std::string WaterWithoutPlaceArea(int id);

    static void Error(const std::string& message);
    static void Warning(const std::string& message);
};

}  // namespace Game::Behaviours
