/*
 * Maps a script type number to the behaviour component that a node receives for it. Each row pairs
 * the number with descriptive names and a factory, a plain function pointer made from one
 * template, so choosing a class at run time is a table search and a call. AttachBehaviour goes
 * through Find and falls back to the plain item when no row matches. The table is constant and
 * shared by all callers, and it is filled during static initialisation, so lookups belong after
 * program start-up and not in the initialisers of other source files.
 */
#include "game/behaviours/ItemScriptTypeTable.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "game/behaviours/containers/CatMachineBoxItem.h"
#include "game/behaviours/containers/CatMachineItem.h"
#include "game/behaviours/containers/ClosestoolItem.h"
#include "game/behaviours/containers/ContainerItem.h"
#include "game/behaviours/containers/DishWasherItem.h"
#include "game/behaviours/containers/OvenItem.h"
#include "game/behaviours/containers/PushPullCabinetItem.h"
#include "game/behaviours/containers/RefrigeratorItem.h"
#include "game/behaviours/containers/SlidingDoorItem.h"
#include "game/behaviours/containers/SuitcaseItem.h"
#include "game/behaviours/containers/TrashcanItem.h"
#include "game/behaviours/switches/ClickAnimChangerItem.h"
#include "game/behaviours/switches/ClickChangerItem.h"
#include "game/behaviours/switches/ClickShowItem.h"
#include "game/behaviours/switches/CurtainBItem.h"
#include "game/behaviours/switches/CurtainItem.h"
#include "game/behaviours/switches/CurtainRopeItem.h"
#include "game/behaviours/switches/ElevatorItem.h"
#include "game/behaviours/switches/GasStoveItem.h"
#include "game/characters/CharacterItem.h"
#include "game/data/ItemScriptTypeConst.h"

namespace Game::Behaviours {

namespace {
using S = Data::ItemScriptTypeConst;

// Turns a component class into a factory with one common signature, so that classes with different
// types can sit in the same column of the table. The result of AddComponent must convert to
// Items::BaseItem*, so a class used here has to be BaseItem or derive from it; otherwise the row
// that names it does not compile. Each class also has to be fully defined at that point, which is
// why the headers of the specific behaviours are included above.
template <class T>
Items::BaseItem* Make(Engine::Node& node) {
    return node.AddComponent<T>();
}

// Every script type with the behaviour class it stands for. A behaviour that is not built yet is made
// as the plain item until its family replaces the factory here.
const std::vector<ItemScriptTypeEntry> ENTRIES = {
    {S::DEAULT, "DEAULT", "BaseItem", nullptr, &Make<Items::BaseItem>},
    {S::CHARACTER, "CHARACTER", "CharacterItem", "BaseItem", &Make<Characters::CharacterItem>},
    {S::PAINT_BOARD, "PAINT_BOARD", "PaintBoardItem", "BaseItem", &Make<Items::BaseItem>},
    {S::BRUSH, "BRUSH", "BrushItem", "BaseItem", &Make<Items::BaseItem>},
    {S::BOARD_ERASER, "BOARD_ERASER", "BoardEraserItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SUN, "SUN", "SunItem", "BaseItem", &Make<Items::BaseItem>},
    {S::STAR, "STAR", "StarItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CONTAINER, "CONTAINER", "ContainerItem", "BaseItem", &Make<ContainerItem>},
    {S::SLIDING_DOOR, "SLIDING_DOOR", "SlidingDoorItem", "BaseItem", &Make<SlidingDoorItem>},
    {S::HAIR_DYE, "HAIR_DYE", "HairDyeItem", "BaseItem", &Make<Items::BaseItem>},
    {S::HAIR_DRESSING_MACHINE, "HAIR_DRESSING_MACHINE", "HairDressingMachineItem", "BaseItem",
     &Make<Items::BaseItem>},
    {S::RAZOR, "RAZOR", "RazorItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAMERA, "CAMERA", "CameraItem", "BaseItem", &Make<Items::BaseItem>},
    {S::PHOTO, "PHOTO", "PhotoItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLOTHING, "CLOTHING", "ClothingItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SHOES, "SHOES", "ShoesItem", "BaseItem", &Make<Items::BaseItem>},
    {S::ICE_CREAM, "ICE_CREAM", "IceCreamItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLOTHING_MACHINE, "CLOTHING_MACHINE", "ClothingMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAR_BRUSH, "CAR_BRUSH", "CarBrushItem", "BaseItem", &Make<Items::BaseItem>},
    {S::DRYER, "DRYER", "DryerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::PUSH_PULL_CABINET, "PUSH_PULL_CABINET", "PushPullCabinetItem", "BaseItem",
     &Make<PushPullCabinetItem>},
    {S::FAN, "FAN", "FanItem", "BaseItem", &Make<Items::BaseItem>},
    {S::WATER_PIPE, "WATER_PIPE", "WaterPipeItem", "BaseItem", &Make<Items::BaseItem>},
    {S::KIDDIE_RIDE, "KIDDIE_RIDE", "KiddieRideItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAR, "CAR", "CarItem", "BaseItem", &Make<Items::BaseItem>},
    {S::TYRE, "TYRE", "TyreItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAR_SPARY, "CAR_SPARY", "CarSprayItem", "BaseItem", &Make<Items::BaseItem>},
    {S::LIFT, "LIFT", "LiftItem", "BaseItem", &Make<Items::BaseItem>},
    {S::GRILL, "GRILL", "GrillItem", "BaseItem", &Make<Items::BaseItem>},
    {S::POPCORN_CUP, "POPCORN_CUP", "PopcornCupItem", "BaseItem", &Make<Items::BaseItem>},
    {S::FOOD, "FOOD", "FoodItem", "BaseItem", &Make<Items::BaseItem>},
    {S::PACKER, "PACKER", "PackerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::PACKING_BOX, "PACKING_BOX", "PackingBoxItem", "BaseItem", &Make<Items::BaseItem>},
    {S::GASHAPON_MACHINE, "GASHAPON_MACHINE", "GashaponMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::GASHAPON, "GASHAPON", "GashaponItem", "BaseItem", &Make<Items::BaseItem>},
    {S::POPPER, "POPPER", "PopperItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CUP, "CUP", "CupItem", "BaseItem", &Make<Items::BaseItem>},
    {S::WATER_DISPENSER, "WATER_DISPENSER", "WaterDispenserItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CREATE_ITEM_MACHINE, "CREATE_ITEM_MACHINE", "CreateItemMachineItem", "BaseItem",
     &Make<Items::BaseItem>},
    {S::WATER, "WATER", "WaterItem", "BaseItem", &Make<Items::BaseItem>},
    {S::REFRIGERATOR, "REFRIGERATOR", "RefrigeratorItem", "BaseItem", &Make<RefrigeratorItem>},
    {S::SEA_ROCK, "SEA_ROCK", "SeaRockItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SEA_ROCK_BOX, "SEA_ROCK_BOX", "SeaRockBoxItem", "BaseItem", &Make<Items::BaseItem>},
    {S::STATUE, "STATUE", "StatueItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SURFBOARD, "SURFBOARD", "SurfboardItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SCISSOR, "SCISSOR", "ScissorItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CURTAIN, "CURTAIN", "CurtainItem", "BaseItem", &Make<CurtainItem>},
    {S::CURTAIN_ROPE, "CURTAIN_ROPE", "CurtainRopeItem", "BaseItem", &Make<CurtainRopeItem>},
    {S::TRASHCAN, "TRASHCAN", "TrashcanItem", "BaseItem", &Make<TrashcanItem>},
    {S::WAXING_MACHINE, "WAXING_MACHINE", "WaxingMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::DRAG_MODEL, "DRAG_MODEL", "DragModelItem", "BaseItem", &Make<Items::BaseItem>},
    {S::ATM, "ATM", "ATMItem", "BaseItem", &Make<Items::BaseItem>},
    {S::JEWELRY_HOLDER, "JEWELRY_HOLDER", "JewelryHolderItem", "BaseItem", &Make<Items::BaseItem>},
    {S::ID_PLATFORM, "ID_PLATFORM", "IDPlatformItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLOSESTOOL, "CLOSESTOOL", "ClosestoolItem", "TrashcanItem", &Make<ClosestoolItem>},
    {S::OVEN, "OVEN", "OvenItem", "ContainerItem", &Make<OvenItem>},
    {S::UMBRELLA, "UMBRELLA", "UmberllaItem", "BaseItem", &Make<Items::BaseItem>},
    {S::FAUCET, "FAUCET", "FaucetItem", "WaterDispenserItem", &Make<Items::BaseItem>},
    {S::BREAD_MAKER, "BREAD_MAKER", "BreakMakerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAT_MACHINE, "CAT_MACHINE", "CatMachineItem", "BaseItem", &Make<CatMachineItem>},
    {S::TISSUE_BOX, "TISSUE_BOX", "TissueBoxItem", "CreateItemMachineItem", &Make<Items::BaseItem>},
    {S::SUITCASE, "SUITCASE", "SuitcaseItem", "BaseItem", &Make<SuitcaseItem>},
    {S::SLOT_MACHINE, "SLOT_MACHINE", "SlotMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SHOWER_NOZZLE, "SHOWER_NOZZLE", "ShowerNozzleItem", "BaseItem", &Make<Items::BaseItem>},
    {S::VENDING_MACHINE, "VENDING_MACHINE", "VendingMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::VENDING_MACHINE_BOX, "VENDING_MACHINE_BOX", "VendingMachineBoxItem", "BaseItem",
     &Make<Items::BaseItem>},
    {S::FACE_LIFT_MACHINE, "FACE_LIFT_MACHINE", "FaceLiftMachineItem", "BaseItem", &Make<Items::BaseItem>},
    {S::FACE_LIFT_MACHINE_BED, "FACE_LIFT_MACHINE_BED", "FaceLiftMachineBedItem", "BaseItem",
     &Make<Items::BaseItem>},
    {S::FACE_LIFT_LIGHT, "FACE_LIFT_LIGHT", "FaceLiftLightItem", "BaseItem", &Make<Items::BaseItem>},
    {S::VIBRATOR, "VIBRATOR", "VibratorItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SCANNER, "SCANNER", "ScannerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::SCANNER_DISPLAYER, "SCANNER_DISPLAYER", "ScannerDisplayerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::ELEVATOR, "ELEVATOR", "ElevatorItem", "BaseItem", &Make<ElevatorItem>},
    {S::CURTAIN_B, "CURTAIN_B", "CurtainBItem", "BaseItem", &Make<CurtainBItem>},
    {S::CLOCK, "CLOCK", "ClockItem", "BaseItem", &Make<Items::BaseItem>},
    {S::LAMP, "LAMP", "LampItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLICK_CHANGER, "CLICK_CHANGER", "ClickChangerItem", "BaseItem", &Make<ClickChangerItem>},
    {S::EFFECT, "EFFECT", "EffectItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLICK_SHOW, "CLICK_SHOW", "ClickShowItem", "BaseItem", &Make<ClickShowItem>},
    {S::TOOTH_BRUSH, "TOOTH_BRUSH", "ToothBrushItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAT_MACHINE_BOX, "CAT_MACHINE_BOX", "CatMachineBoxItem", "BaseItem", &Make<CatMachineBoxItem>},
    {S::GAS_STOVE, "GAS_STOVE", "GasStoveItem", "ClickShowItem", &Make<GasStoveItem>},
    {S::WIND_BELL, "WIND_BELL", "WindBellItem", "BaseItem", &Make<Items::BaseItem>},
    {S::TV, "TV", "TVItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CLICK_ANIM_CHANGER, "CLICK_ANIM_CHANGER", "ClickAnimChangerItem", "BaseItem",
     &Make<ClickAnimChangerItem>},
    {S::SPEAKER, "SPEAKER", "SpeakerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::TVB, "TVB", "TVBItem", "BaseItem", &Make<Items::BaseItem>},
    {S::HAIR_DRYER, "HAIR_DRYER", "HairDryerItem", "BaseItem", &Make<Items::BaseItem>},
    {S::OIL_BOTTLE, "OIL_BOTTLE", "OilBottleItem", "BaseItem", &Make<Items::BaseItem>},
    {S::CAR_TOOL, "CAR_TOOL", "CarToolItem", "BaseItem", &Make<Items::BaseItem>},
    {S::BURN, "BURN", "BurnItem", "BaseItem", &Make<Items::BaseItem>},
    {S::DISH_WASHER, "DISH_WASHER", "DishWasherItem", "ContainerItem", &Make<DishWasherItem>},
    {S::BEVERAGE, "BEVERAGE", "BeverageItem", "BaseItem", &Make<Items::BaseItem>},
    {S::LIPSTICK, "LIPSTICK", "LipstickItem", "BaseItem", &Make<Items::BaseItem>},
};
}  // namespace

// Gives out the whole table in the order the rows are written, for callers that need to walk every
// type and not look up one. A row whose factory makes the plain item is listed like the others, so
// the class name in a row does not tell which class is really built: the FAUCET row names
// FaucetItem with WaterDispenserItem as its base, yet its factory adds an Items::BaseItem.
const std::vector<ItemScriptTypeEntry>& ItemScriptTypeTable::Entries() {
    // This is a reference to the one table and not a copy, so it stays valid until static objects
    // are destroyed at exit, and the rows cannot be changed through it.
    return ENTRIES;
}

// Finds the row for a number by comparing it with each row's value in turn. The row order
// therefore carries no meaning for distinct values, and a new type can be added anywhere in the
// table. The pointer leads into the table itself: callers may keep it while the program runs, but
// must not delete it. A number without a row is an ordinary outcome, reported as null, so test the
// result before reading it.
const ItemScriptTypeEntry* ItemScriptTypeTable::Find(int scriptType) {
    // The search stops at the first match. Should two rows ever carry the same value, the later
    // one would still appear in Entries() but could not be reached from here, so values need to
    // stay unique.
    auto it = std::find_if(ENTRIES.begin(), ENTRIES.end(),
                           [scriptType](const ItemScriptTypeEntry& e) { return e.value == scriptType; });
    // The end iterator refers to no row and must not be dereferenced, hence the test before the
    // address is taken.
    return it == ENTRIES.end() ? nullptr : &*it;
}

// Adds the behaviour for scriptType to the node and returns it as the common base type. For a
// CONTAINER value, Find returns that row and its factory adds a ContainerItem; for a number in no
// row, the node still gets an Items::BaseItem. With a node given, an unknown type is therefore not
// reported to the caller, who has to ask Find to tell the two cases apart. Nothing here checks for
// a behaviour added earlier: every call with a node runs a factory again.
Items::BaseItem* ItemScriptTypeTable::AttachBehaviour(Engine::Node* node, int scriptType) {
    // The factories take a reference, so a null node has to be turned away before one is called.
    // Null is returned and nothing is added.
    if (!node) return nullptr;
    const ItemScriptTypeEntry* e = Find(scriptType);
    // The test of e comes first because Find gives null for an unlisted number, and only then may
    // its factory be read. The second test covers a row without a factory. Every row currently
    // sets one, so in practice the fallback serves unlisted numbers. In both cases make ends up
    // non-null, which the call below relies on.
    BehaviourFactory make = e && e->make ? e->make : &Make<Items::BaseItem>;
    // The class is decided by the function pointer alone; the class and base names stored in the
    // row play no part. Giving a type its own behaviour thus means changing the factory in its
    // row, while this function stays as it is.
    return make(*node);
}

}  // namespace Game::Behaviours
