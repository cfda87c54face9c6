/*
 * Turns anchors, pivot, size delta and anchored position into a node's local position and
 * rectangle, and hands rectangles down the tree. Setters first call Sync, so a move made directly
 * on the node is absorbed before the layout writes over it. Rectangles are not stored: GetRect and
 * RectOf call each other up the parents until a root canvas or the top of the tree.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/Node.h"
#include "engine/ui/Canvas.h"

namespace Engine {

namespace {
// The rectangle is centred on the canvas node: a size of 800 by 600 starts at (-400, -300).
Rect CanvasRect(const Canvas& c) {
    Vec2 s = c.Size();
    return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
}
}  // namespace

void RectTransform::SetAnchorMin(Vec2 a) {
    Sync();
    anchorMin_ = a;
    LayoutSubtree();
}

void RectTransform::SetAnchorMax(Vec2 a) {
    Sync();
    anchorMax_ = a;
    LayoutSubtree();
}

void RectTransform::SetAnchors(Vec2 min, Vec2 max) {
    Sync();
    anchorMin_ = min;
    anchorMax_ = max;
    LayoutSubtree();
}

void RectTransform::SetPivot(Vec2 p) {
    Sync();
    pivot_ = p;
    LayoutSubtree();
}

Vec2 RectTransform::AnchoredPosition() const {
    Sync();
    return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(Vec2 p) {
    Sync();
    anchoredPosition_ = p;
    // No subtree layout is needed: rectangles are relative to their own pivots, so moving this
    // node changes neither its rectangle nor those below.
    Apply();
}

void RectTransform::SetSizeDelta(Vec2 s) {
    Sync();
    sizeDelta_ = s;
    LayoutSubtree();
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    // Solves RectFor's size formula for the size delta: with a parent 400 wide, anchors at 0.25
    // and 0.75 and a wanted width of 150, the delta is 150 - 200 = -50.
    Rect parent = RectOf(GetNode() ? GetNode()->Parent() : nullptr);
    Vec2 s = sizeDelta_;
    if (axis == 0)
        s.x = size - parent.width * (anchorMax_.x - anchorMin_.x);
    else
        s.y = size - parent.height * (anchorMax_.y - anchorMin_.y);
    SetSizeDelta(s);
}

Rect RectTransform::RectFor(const Rect& parent) const {
    Vec2 size{parent.width * (anchorMax_.x - anchorMin_.x) + sizeDelta_.x,
              parent.height * (anchorMax_.y - anchorMin_.y) + sizeDelta_.y};
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::Size() const {
    Rect r = GetRect();
    return {r.width, r.height};
}

Rect RectTransform::GetRect() const {
    const Node* n = GetNode();
    if (!n) return RectFor({});
    if (Canvas* c = Canvas::RootCanvasOn(n)) return CanvasRect(*c);
    return RectFor(RectOf(n->Parent()));
}

void RectTransform::Sync() const {
    const Node* n = GetNode();
    if (!n || !tracked_) return;
    Vec3 lp = n->LocalPosition();
    if (lp.x != lastWritten_.x || lp.y != lastWritten_.y) {
        // Adding the difference needs no parent rectangle: a node written at x 30 and found at 42
        // gains 12. The fields are mutable so that const getters can absorb the move too.
        anchoredPosition_ += Vec2{lp.x - lastWritten_.x, lp.y - lastWritten_.y};
        lastWritten_ = {lp.x, lp.y};
    }
}

void RectTransform::ApplyWith(const Rect& parent) {
    Node* n = GetNode();
    if (!n) return;
    // Has to come before the position is written below, or a move made directly on the node would
    // be lost.
    Sync();
    // With a parent at x -200 and 400 wide, anchors 0.25 and 0.75 and pivot 0, the reference point
    // is -200 + 400 * 0.25 = -100.
    offset_ = {parent.x + parent.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
               parent.y + parent.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
    Vec2 want = offset_ + anchoredPosition_;
    Vec3 lp = n->LocalPosition();
    if (lp.x != want.x || lp.y != want.y) n->SetLocalPosition({want.x, want.y, lp.z});
    lastWritten_ = want;
    tracked_ = true;
}

void RectTransform::Apply() {
    Node* n = GetNode();
    if (!n || Canvas::RootCanvasOn(n)) return;  // a root canvas is not moved by its layout values
    ApplyWith(RectOf(n->Parent()));
}

void RectTransform::LayoutSubtree() {
    if (Node* n = GetNode()) LayoutTree(n);
}

void RectTransform::Awake() {
    const Node* n = GetNode();
    Vec3 lp = n->LocalPosition();
    // Recording the present position as already seen makes the Sync inside the layout find no
    // move, so the anchored position stays as set.
    lastWritten_ = {lp.x, lp.y};
    tracked_ = true;
    // The layout values win over the position the node was made with.
    LayoutSubtree();
}

void RectTransform::OnHierarchyChanged() {
    Node* n = GetNode();
    if (!n || Canvas::RootCanvasOn(n)) return;
    // A move that kept the world position changed the local position: keep where it now is in the
    // new parent. A move that kept the local values keeps the anchored position.
    Vec3 lp = n->LocalPosition();
    if (tracked_ && (lp.x != lastWritten_.x || lp.y != lastWritten_.y)) {
        Rect parent = RectOf(n->Parent());
        Vec2 offset{parent.x + parent.width * (anchorMin_.x + (anchorMax_.x - anchorMin_.x) * pivot_.x),
                    parent.y + parent.height * (anchorMin_.y + (anchorMax_.y - anchorMin_.y) * pivot_.y)};
        // Sync's difference would not do here, because the reference point belongs to the new
        // parent. The anchored position is worked out afresh, and updating lastWritten_ stops the
        // Sync in ApplyWith from adding the move a second time.
        anchoredPosition_ = Vec2{lp.x, lp.y} - offset;
        lastWritten_ = {lp.x, lp.y};
    }
    ApplyWith(RectOf(n->Parent()));
}

std::unique_ptr<Component> RectTransform::Clone() const {
    // Brings in any pending move before the values are copied. The copy's own tracking state
    // starts unset.
    Sync();
    auto c = std::make_unique<RectTransform>();
    c->anchorMin_ = anchorMin_;
    c->anchorMax_ = anchorMax_;
    c->pivot_ = pivot_;
    c->anchoredPosition_ = anchoredPosition_;
    c->sizeDelta_ = sizeDelta_;
    return c;
}

Rect RectTransform::RectOf(const Node* node) {
    while (node) {
        if (Canvas* c = Canvas::RootCanvasOn(node)) return CanvasRect(*c);
        if (auto* rt = node->GetComponent<RectTransform>()) return rt->GetRect();
        node = node->Parent();  // a plain node shares its parent's rectangle
    }
    return {};
}

void RectTransform::LayoutNode(Node* node, const Rect& parentRect, bool isRootCanvas) {
    Rect own = parentRect;
    if (isRootCanvas) {
        own = CanvasRect(*node->GetComponent<Canvas>());
    } else if (auto* rt = node->GetComponent<RectTransform>()) {
        rt->ApplyWith(parentRect);
        own = rt->RectFor(parentRect);
    }
    // Children are never treated as root canvases here; only LayoutTree makes that choice, for the
    // node it starts from.
    for (Node* child : node->Children()) LayoutNode(child, own, false);
}

void RectTransform::LayoutTree(Node* node) {
    if (!node) return;
    if (Canvas::RootCanvasOn(node)) {
        LayoutNode(node, {}, true);
        return;
    }
    LayoutNode(node, RectOf(node->Parent()), false);
}

bool RectTransform::ScreenPointToLocal(const Node* node, Vec2 screen, Vec2& local) {
    Canvas* root = Canvas::RootCanvasOf(node);
    if (!root) return false;
    Affine m = root->LocalToScreen(node);
    float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
    // A node scaled to zero on an axis flattens the mapping, which then has no inverse; local is
    // left untouched.
    if (std::fabs(det) < 1e-12f) return false;
    Affine inv = m.Inverse();
    Vec3 p = inv.MulPoint({screen.x, screen.y, 0});
    local = {p.x, p.y};
    return true;
}

bool RectTransform::LocalPointToScreen(const Node* node, Vec2 local, Vec2& screen) {
    Canvas* root = Canvas::RootCanvasOf(node);
    if (!root) return false;
    Vec3 p = root->LocalToScreen(node).MulPoint({local.x, local.y, 0});
    screen = {p.x, p.y};
    return true;
}

bool RectTransform::ScreenRect(const Node* node, Rect& screen) {
    Canvas* root = Canvas::RootCanvasOf(node);
    if (!root) return false;
    Affine m = root->LocalToScreen(node);
    Rect r = RectOf(node);
    Vec2 c[4] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    // Starts as an inverted box, so the first corner replaces all four limits.
    float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
    for (Vec2 v : c) {
        Vec3 p = m.MulPoint({v.x, v.y, 0});
        x0 = std::min(x0, p.x);
        y0 = std::min(y0, p.y);
        x1 = std::max(x1, p.x);
        y1 = std::max(y1, p.y);
    }
    screen = {x0, y0, x1 - x0, y1 - y0};
    return true;
}

}  // namespace Engine
