/*
 * Flattens the node tree of every active root canvas into one ordered draw list and paints it in
 * screen pixels. Awake registers each canvas and, the first time, installs PaintAll as an
 * interface pass of the renderer. PaintAll calls CollectAll, which lets CollectBatches lay out and
 * walk each root, then sorts the batches by order. The walk hands opacity, raycast blocking and
 * clipping down from parent to child and stores the result in each UiDrawItem, so painting need
 * not look up the tree for them. Size and CanvasToScreen share ScaleFactor, which keeps layout
 * units and pixels in agreement.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "engine/core/Node.h"
#include "engine/core/World.h"
#include "engine/platform/Platform.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/ScreenPainter.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectClip.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
constexpr int UI_LAYER = 5;

// Canvases in the order they woke, which also decides ties between root canvases of equal sorting
// order.
std::vector<Handle<Canvas>>& Registry() {
    static std::vector<Handle<Canvas>> canvases;
    return canvases;
}
bool g_passInstalled = false;

Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

// The upright box around the four mapped corners, so a rotated clip node clips to its bounding box
// and not to its tilted outline.
Rect ScreenBounds(const Affine& m, const Rect& r) {
    Vec2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 v : c) {
        Vec3 p = m.MulPoint({v.x, v.y, 0});
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    return {x0, y0, x1 - x0, y1 - y0};
}
}  // namespace

// A run of items that is sorted as a unit. The fields from start to parentRect seed the walk with
// what the node inherits; the three lists are its output, drawn in the order before, items, after.
struct Canvas::Batch {
    Canvas* canvas = nullptr;
    Node* start = nullptr;
    float alpha = 1;
    bool blocks = true;
    bool clipped = false;
    Rect clip;
    Rect parentRect;  // the start node's parent's rectangle
    int order = 0;
    std::vector<UiDrawItem> before, items, after;
};

bool Canvas::IsRootCanvas() const {
    const Node* n = GetNode();
    if (!n) return false;
    for (const Node* p = n->Parent(); p; p = p->Parent())
        if (p->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    return RootCanvasOf(GetNode());
}

Canvas* Canvas::RootCanvasOf(const Node* node) {
    Canvas* found = nullptr;
    // Does not stop at the first canvas found: the last one met on the way up is the top-most.
    for (const Node* p = node; p; p = p->Parent())
        if (auto* c = p->GetComponent<Canvas>()) found = c;
    return found;
}

Canvas* Canvas::RootCanvasOn(const Node* node) {
    if (!node) return nullptr;
    auto* c = node->GetComponent<Canvas>();
    return c && c->IsRootCanvas() ? c : nullptr;
}

Vec2 Canvas::ScreenSize() const {
    // Both sides must be positive for the override to count; with only one set, the platform's
    // size is used.
    if (screenSizeOverride.x > 0 && screenSizeOverride.y > 0) return screenSizeOverride;
    if (Platform* p = GetPlatform())
        if (p->ScreenWidth() > 0 && p->ScreenHeight() > 0)
            return {float(p->ScreenWidth()), float(p->ScreenHeight())};
    return {1280, 720};
}

float Canvas::ScaleFactor() const {
    // A nested canvas takes the scale of its root, so its own referenceResolution and
    // matchWidthOrHeight have no effect on scaling.
    const Canvas* root = IsRootCanvas() ? this : RootCanvas();
    if (root != this && root) return root->ScaleFactor();
    Vec2 screen = ScreenSize();
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // For a 2048 x 768 screen and a 1024 x 768 reference, logW is 1 and logH is 0: match 0 gives
    // factor 2, match 1 gives 1, and match 0.5 gives about 1.41.
    float logW = std::log2(screen.x / referenceResolution.x);
    float logH = std::log2(screen.y / referenceResolution.y);
    float m = Clamp01(matchWidthOrHeight);
    return std::exp2(logW + (logH - logW) * m);
}

Vec2 Canvas::Size() const {
    Vec2 screen = ScreenSize();
    float s = ScaleFactor();
    // On a 1280 x 720 screen with reference height 768 and match 1, s is 0.9375 and the canvas
    // measures about 1365 x 768 units.
    return {screen.x / s, screen.y / s};
}

Affine Canvas::CanvasToScreen() const {
    Vec2 screen = ScreenSize();
    float s = ScaleFactor();
    Affine a;
    a.m[0][0] = s;
    a.m[1][1] = s;
    a.t = {screen.x * 0.5f, screen.y * 0.5f, 0};
    return a;
}

Affine Canvas::LocalToScreen(const Node* node) const {
    const Node* rootNode = GetNode();
    if (node == rootNode) return CanvasToScreen();
    // Read from right to left: node to world, world into the root's space, which cancels the
    // root's own transform, then canvas units to pixels.
    return CanvasToScreen() * rootNode->WorldToLocal() * node->LocalToWorld();
}

void Canvas::Layout() {
    if (Node* n = GetNode()) RectTransform::LayoutTree(n);
}

void Canvas::CollectBatches(std::vector<Batch>& batches) {
    Node* rootNode = GetNode();
    // Nested canvases return here; they are drawn through the walk of their root.
    if (!rootNode || !rootNode->ActiveInHierarchy() || !IsRootCanvas()) return;
    Layout();
    const Affine rootMap = CanvasToScreen() * rootNode->WorldToLocal();

    std::vector<Batch> pending;
    Batch first;
    first.canvas = this;
    first.start = rootNode;
    first.order = sortingOrder;
    pending.push_back(first);

    struct Found {
        Graphic* graphic;
        SpriteRenderer* sprite;
        ParticleSystem* particles;
    };
    std::vector<Found> scratch;
    // The walk appends nested canvases to pending, so the loop goes by index and works on a copy:
    // a reference could dangle when the vector grows. Nested batches therefore also follow their
    // parent batch in the output.
    for (size_t bi = 0; bi < pending.size(); ++bi) {
        Batch batch = pending[bi];
        // The lambda gets itself as self in order to recurse. Opacity, blocking and clip are
        // passed by value, so changes made at one node reach its descendants but not its siblings.
        auto visit = [&](auto& self, Node* node, const Rect& parentRect, float alpha, bool blocks,
                         bool clipped, Rect clip) -> void {
            if (!node->ActiveSelf()) return;
            RectTransform* rt = nullptr;
            // One look at each component (this runs for every node of every frame and hit test).
            Canvas* nested = nullptr;
            CanvasGroup* group = nullptr;
            RectClip* clipper = nullptr;
            // All levels share scratch to save allocations. This node's finds start here and are
            // cut off again before its children are visited.
            size_t firstItem = scratch.size();
            for (Component* comp : node->Components()) {
                if (comp->IsDestroyPending()) continue;
                // Comparing typeid matches the exact class only. Graphics, sprites and particles
                // go through dynamic_cast instead, which also accepts derived classes.
                const std::type_info& type = typeid(*comp);
                if (type == typeid(RectTransform)) {
                    rt = static_cast<RectTransform*>(comp);
                } else if (type == typeid(Canvas)) {
                    nested = static_cast<Canvas*>(comp);
                } else if (type == typeid(CanvasGroup)) {
                    group = static_cast<CanvasGroup*>(comp);
                } else if (type == typeid(RectClip)) {
                    clipper = static_cast<RectClip*>(comp);
                } else if (auto* g = dynamic_cast<Graphic*>(comp)) {
                    if (g->enabled) scratch.push_back({g, nullptr, nullptr});
                } else if (node->Layer() == UI_LAYER) {
                    if (auto* sr = dynamic_cast<SpriteRenderer*>(comp)) {
                        if (sr->enabled) scratch.push_back({nullptr, sr, nullptr});
                    } else if (auto* ps = dynamic_cast<ParticleSystem*>(comp)) {
                        scratch.push_back({nullptr, nullptr, ps});
                    }
                }
            }
            // The test against batch.start keeps a nested canvas from queueing itself again when
            // its own batch is walked.
            if (nested && node != batch.start && nested->overrideSorting) {
                // The new batch starts at this same node and collects its components again, so
                // keeping them here would draw them twice.
                scratch.resize(firstItem);
                Batch b;
                b.canvas = nested;
                b.start = node;
                // These are the values inherited from above, before this node's own group and clip
                // are applied; the walk of the new batch applies those itself, once.
                b.alpha = alpha;
                b.blocks = blocks;
                b.clipped = clipped;
                b.clip = clip;
                b.parentRect = parentRect;
                b.order = nested->sortingOrder;
                pending.push_back(b);
                return;
            }
            Affine m = node == rootNode ? CanvasToScreen() : rootMap * node->LocalToWorld();
            // The node's rectangle, as RectTransform::RectOf gives it, from the parent's.
            Rect own = parentRect;
            // The root's rectangle comes from the canvas size, centred on the origin. Other nodes
            // without a RectTransform keep their parent's rectangle.
            if (node == rootNode) {
                Vec2 size = Size();
                own = {-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
            } else if (rt) {
                own = rt->RectFor(parentRect);
            }
            if (group) {
                // Groups multiply: 0.5 inside 0.5 gives 0.25. Once a group above lets touches
                // through, a lower one cannot turn blocking back on.
                alpha *= Clamp01(group->alpha);
                blocks = blocks && group->blocksRaycasts;
            }
            if (clipper && clipper->enabled) {
                // Clips are kept in screen pixels so that those of different nodes can be
                // intersected directly.
                Rect r = ScreenBounds(m, own);
                clip = clipped ? Intersect(clip, r) : r;
                clipped = true;
            }
            // Runs after the group and clip steps, so a node's own graphics are subject to its own
            // CanvasGroup and RectClip.
            for (size_t i = firstItem; i < scratch.size(); ++i) {
                UiDrawItem item;
                item.graphic = scratch[i].graphic;
                item.sprite = scratch[i].sprite;
                item.particles = scratch[i].particles;
                item.rootCanvas = this;
                item.localToScreen = m;
                item.rect = own;
                item.alpha = alpha;
                item.blocksRaycasts = blocks;
                item.clipped = clipped;
                item.clip = clip;
                if (item.graphic)
                    batch.items.push_back(item);
                else if ((item.sprite ? item.sprite->sortingOrder : item.particles->sortingOrder) <= 0)
                    batch.before.push_back(item);
                else
                    batch.after.push_back(item);
            }
            scratch.resize(firstItem);
            for (Node* child : node->Children())
                if (!child->IsDestroyPending()) self(self, child, own, alpha, blocks, clipped, clip);
        };
        // Recomputed for a nested start node. The root takes its rectangle from Size() and so
        // needs no parent.
        if (batch.start != rootNode) batch.parentRect = RectTransform::RectOf(batch.start->Parent());
        visit(visit, batch.start, batch.parentRect, batch.alpha, batch.blocks, batch.clipped, batch.clip);
        batches.push_back(std::move(batch));
    }
}

void Canvas::CollectDrawList(std::vector<UiDrawItem>& out) {
    std::vector<Batch> batches;
    CollectBatches(batches);
    // The sort must be stable: batches of equal order keep the order in which they were collected,
    // parent before nested.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    for (Batch& b : batches) {
        out.insert(out.end(), b.before.begin(), b.before.end());
        out.insert(out.end(), b.items.begin(), b.items.end());
        out.insert(out.end(), b.after.begin(), b.after.end());
    }
}

std::vector<UiDrawItem> Canvas::CollectAll() {
    std::vector<Batch> batches;
    for (Canvas* c : RootCanvases()) c->CollectBatches(batches);
    // Sorts the batches of all roots together, so a nested batch with a high order can rise above
    // another root canvas.
    std::stable_sort(batches.begin(), batches.end(),
                     [](const Batch& a, const Batch& b) { return a.order < b.order; });
    std::vector<UiDrawItem> out;
    for (Batch& b : batches) {
        out.insert(out.end(), b.before.begin(), b.before.end());
        out.insert(out.end(), b.items.begin(), b.items.end());
        out.insert(out.end(), b.after.begin(), b.after.end());
    }
    return out;
}

void PaintDrawItem(ScreenPainter& painter, const UiDrawItem& item) {
    if (item.graphic) {
        if (item.alpha <= 0) return;
        item.graphic->Paint(painter, item.localToScreen, item.rect, item.alpha);
        return;
    }
    // Renderers on interface nodes: one world unit of their own space is PIXELS_PER_UNIT canvas units.
    const Component* comp = item.sprite ? static_cast<const Component*>(item.sprite)
                                        : static_cast<const Component*>(item.particles);
    // An item that carries neither a graphic, a sprite nor particles is ignored.
    if (!comp || !comp->GetNode()) return;
    const Affine& world = comp->GetNode()->LocalToWorld();
    Affine scale = Affine::TRS({}, {}, {PIXELS_PER_UNIT, PIXELS_PER_UNIT, 1});
    // From right to left: world space back to the component's own space, enlarged by
    // PIXELS_PER_UNIT to canvas units, then to pixels.
    Affine worldToScreen = item.localToScreen * scale * world.Inverse();
    if (item.sprite)
        painter.DrawSpriteRenderer(*item.sprite, worldToScreen);
    else
        painter.DrawParticles(*item.particles, worldToScreen);
}

void Canvas::PaintAll(ScreenPainter& painter) {
    std::vector<UiDrawItem> list = CollectAll();
    bool pushed = false;
    Rect current;
    for (const UiDrawItem& item : list) {
        // Compares the item with the clip now pushed. Neighbouring items with equal clips share
        // one push, and an unclipped item matches only when nothing is pushed.
        bool same = pushed == item.clipped &&
                    (!pushed || (current.x == item.clip.x && current.y == item.clip.y &&
                                 current.width == item.clip.width && current.height == item.clip.height));
        if (!same) {
            if (pushed) painter.PopClip();
            pushed = item.clipped;
            current = item.clip;
            if (pushed) painter.PushClip(current);
        }
        if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0)) continue;
        PaintDrawItem(painter, item);
    }
    // Leaves the painter's clip stack as it was found when the last item was clipped.
    if (pushed) painter.PopClip();
}

std::vector<Canvas*> Canvas::RootCanvases() {
    auto& reg = Registry();
    // Dead handles must go first, as the loop below uses each pointer without a null check.
    reg.erase(std::remove_if(reg.begin(), reg.end(), [](const Handle<Canvas>& h) { return !h.Get(); }),
              reg.end());
    std::vector<Canvas*> out;
    for (auto& h : reg) {
        Canvas* c = h.Get();
        if (!c->IsDestroyPending() && c->IsRootCanvas()) out.push_back(c);
    }
    return out;
}

void Canvas::Awake() {
    Registry().push_back(Handle<Canvas>(this));
    if (!g_passInstalled) {
        // One pass serves every canvas: PaintAll looks up the live roots each time it runs, so it
        // depends on no particular canvas.
        g_passInstalled = true;
        Renderer::Get().AddInterfacePass([](ScreenPainter& painter) { Canvas::PaintAll(painter); });
    }
}

void Canvas::OnDestroy() {
    auto& reg = Registry();
    reg.erase(std::remove(reg.begin(), reg.end(), Handle<Canvas>(this)), reg.end());
}

// Copies only the settings; the copy joins the registry when its own Awake runs.
std::unique_ptr<Component> Canvas::Clone() const {
    auto c = std::make_unique<Canvas>();
    c->referenceResolution = referenceResolution;
    c->matchWidthOrHeight = matchWidthOrHeight;
    c->overrideSorting = overrideSorting;
    c->sortingOrder = sortingOrder;
    c->screenSizeOverride = screenSizeOverride;
    return c;
}

}  // namespace Engine
