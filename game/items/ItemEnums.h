// The small enumerations of an item's state: its transient animations, how it hangs on its parent and
// which shader family its sprites use. AttachType values are saved in child node records.
#pragma once

namespace Game::Items {

enum class ZoomAnimType { Static = 0, ZoomIn = 1, ZoomOut = 2 };

enum class MoveAnimType {
    Static = 0,
    MoveToPoint = 1,
    MoveToLocalPoint = 2,
    MoveToTransform = 3,
    WalkToLocalPoint = 4,
    FreeFall = 5,
};

enum class DragMoveAnimType { Static = 0, MoveUp = 1 };

enum class RotateAnimType { Static = 0, Rotation = 1 };

/// How an item is attached to its parent item; None while it lies free in a layer.
enum class AttachType {
    None = 0,
    Place = 1,
    PlacePoint = 2,
    LeftHandTake = 3,
    RightHandTake = 4,
    Sit = 5,
    LieLeft = 6,
    LieRight = 7,
    PutHead = 8,
    PutFace = 9,
    PutBody = 10,
    Wear = 11,
    StackUp = 12,
    Pack = 13,
    LieCenter = 14,
};

enum class MoveToTransType { None = 0, Hand = 1 };

enum class ShaderType { Default = 0, Water = 1 };

}  // namespace Game::Items
