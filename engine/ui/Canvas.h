// The root of an interface: lays its tree out at a reference resolution scaled to the screen, draws
// it in the renderer's interface pass (after the world pass), and answers hit tests.
//
// Scaling: the canvas is referenceResolution big when the screen has that size. On other screens
// the scale factor is 2^lerp(log2(screenW / refW), log2(screenH / refH), match): with match 1 (the
// default) the canvas is always referenceResolution.y units high and as wide as the screen's aspect
// ratio makes it. The canvas rectangle has its pivot in its centre; its node's own transform is not
// used (the interface is laid out in canvas space, whatever the world transform of the root is).
//
// Draw order: a root canvas draws its tree in hierarchy order (a node's graphics before its
// children, siblings in child order). A canvas on a node inside another canvas with overrideSorting
// set is drawn as a batch of its own: every batch of every root canvas is drawn in ascending
// sortingOrder (ties: root canvases in creation order, nested batches after their parent batch, in
// hierarchy order), so a view root with a high order stays above views added after it. Hit tests
// use the reverse of the draw order (the top-most graphic first).
//
// Sprite renderers and particle systems on interface-layer (5) nodes inside a canvas are drawn with
// it: those of sorting order <= 0 before the batch's graphics, the others after. For them one world
// unit is PIXELS_PER_UNIT canvas units, so a sprite shows at its pixel size in canvas units.
//
// Template fields (JSON object, every field optional):
//   "referenceResolution": [w, h]  canvas units [1024, 768]
//   "matchWidthOrHeight": f        0 match the width, 1 match the height [1]
//   "overrideSorting": bool        nested canvases: draw as a batch of its own [false]
//   "sortingOrder": int            batch order, lower first [0]
#pragma once

#include <memory>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace Engine {

class Node;
class Canvas;
class Graphic;
class ScreenPainter;
class SpriteRenderer;
class ParticleSystem;

/// One graphic of the interface as drawn this frame.
struct UiDrawItem {
    Graphic* graphic = nullptr;           ///< set for an interface graphic
    SpriteRenderer* sprite = nullptr;     ///< set for a sprite renderer on an interface node
    ParticleSystem* particles = nullptr;  ///< set for a particle system on an interface node
    Canvas* rootCanvas = nullptr;         ///< the root canvas that maps it to the screen
    Affine localToScreen;                 ///< the node's local space to screen pixels
    Rect rect;                            ///< the node's rectangle in its local space
    float alpha = 1;                      ///< product of the opacity groups above it (0..1)
    bool blocksRaycasts = true;           ///< false under an opacity group that lets touches through
    bool clipped = false;                 ///< whether clip applies
    Rect clip;                            ///< screen pixels: intersection of the clip rectangles above it
};

class Canvas final : public Component {
public:
    Canvas() = default;

    // ---- fields ----
    Vec2 referenceResolution{1024, 768};  ///< canvas units at the reference screen size
    float matchWidthOrHeight = 1;         ///< 0: scale by width, 1: scale by height
    bool overrideSorting = false;         ///< nested canvas drawn as its own batch
    int sortingOrder = 0;                 ///< batch order: lower draws first, higher is on top
    Vec2 screenSizeOverride{0, 0};        ///< non-zero: use this screen size (tests, tools)

    /// Whether no canvas sits above this one.
    bool IsRootCanvas() const;
    /// The root canvas this one belongs to (itself when it is a root).
    Canvas* RootCanvas() const;

    /// Screen size in pixels used for the scaling: the override, else the platform's logical
    /// screen, else 1280 × 720.
    Vec2 ScreenSize() const;
    /// Screen pixels per canvas unit.
    float ScaleFactor() const;
    /// Size of the root canvas rectangle in canvas units.
    Vec2 Size() const;
    /// Maps canvas space (origin in the canvas centre) to screen pixels (lower-left origin).
    Affine CanvasToScreen() const;
    /// Maps a node's local space to screen pixels (the node must lie under this root canvas).
    Affine LocalToScreen(const Node* node) const;

    /// Lays out every interface node of this canvas.
    void Layout();
    /// Appends this root canvas's batches to out, in draw order, after laying it out.
    void CollectDrawList(std::vector<UiDrawItem>& out);
    /// The draw list of every active root canvas of the current world, batches sorted.
    static std::vector<UiDrawItem> CollectAll();
    /// Draws every root canvas of the current world (the interface pass).
    static void PaintAll(ScreenPainter& painter);

    /// Live root canvases of the current world in creation order.
    static std::vector<Canvas*> RootCanvases();
    /// The top-most canvas at or above node (the root canvas it is drawn with), or nullptr.
    static Canvas* RootCanvasOf(const Node* node);
    /// node's own canvas when that canvas is a root canvas, else nullptr.
    static Canvas* RootCanvasOn(const Node* node);

    std::unique_ptr<Component> Clone() const override;
    void Awake() override;
    void OnDestroy() override;

private:
    struct Batch;
    void CollectBatches(std::vector<Batch>& batches);
};

/// Draws one item of a draw list.
void PaintDrawItem(ScreenPainter& painter, const UiDrawItem& item);

}  // namespace Engine
