/*
 * Scrolls a content rectangle behind a viewport by dragging, flinging and springing back. Pointer
 * events only record the drag and move the content; LateStep, hooked to the end of each frame's
 * late stage, applies inertia and limits, measures drag speed and reports changes. Limits are
 * computed in the viewport's space while positions are kept in the content's parent space, so
 * displacements are converted on the way between. The position left by the previous LateStep is
 * the base for both speed and change reports.
 */
#include "engine/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/RectClip.h"
#include "engine/ui/RectTransform.h"

namespace Engine {

namespace {
// Critically damped spring towards target, reaching it in about smoothTime seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps the division below finite when the smoothing time is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    // Approximates exp(-x) without calling it: for x = 1 this is 1 / 2.715, about 0.368.
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // Never overshoot the target.
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = 0;
    }
    return out;
}

float& Axis(Vec2& v, int axis) {
    return axis == 0 ? v.x : v.y;
}
constexpr float SETTLE = 0.01f;  // canvas units: closer than this to a limit counts as there
}  // namespace

RectTransform* ScrollView::Content() const {
    const Node* n = GetNode();
    if (!n) return nullptr;
    Node* c = n->Find(contentPath);
    return c ? c->GetComponent<RectTransform>() : nullptr;
}

RectTransform* ScrollView::Viewport() const {
    const Node* n = GetNode();
    if (!n) return nullptr;
    // An empty path, a path that finds no node and a node without a RectTransform all fall back to
    // this node's own.
    if (!viewportPath.empty())
        if (Node* v = n->Find(viewportPath))
            if (auto* rt = v->GetComponent<RectTransform>()) return rt;
    return n->GetComponent<RectTransform>();
}

bool ScrollView::GetBounds(Bounds& view, Bounds& content) const {
    RectTransform* vp = Viewport();
    RectTransform* ct = Content();
    if (!vp || !ct) return false;
    Rect vr = vp->GetRect();
    view = {{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    // Goes through world space, so the content's scale and rotation count in its bounds, as do
    // those of nodes between it and the viewport.
    Affine m = vp->GetNode()->WorldToLocal() * ct->GetNode()->LocalToWorld();
    Rect cr = ct->GetRect();
    Vec2 corners[4] = {
        {cr.x, cr.y}, {cr.x + cr.width, cr.y}, {cr.x + cr.width, cr.y + cr.height}, {cr.x, cr.y + cr.height}};
    content = {{1e30f, 1e30f}, {-1e30f, -1e30f}};
    for (Vec2 c : corners) {
        Vec3 p = m.MulPoint({c.x, c.y, 0});
        content.min = {std::min(content.min.x, p.x), std::min(content.min.y, p.y)};
        content.max = {std::max(content.max.x, p.x), std::max(content.max.y, p.y)};
    }
    // Content smaller than the viewport counts as viewport-sized around its pivot, so it rests
    // against the side its pivot is on.
    Vec2 pivot = ct->Pivot();
    for (int a = 0; a < 2; ++a) {
        // For a view 300 high and content 200 high with pivot y 1, the excess is 100: the lower
        // edge drops by 100 and the upper edge stays, so short content rests at the top.
        float excess =
            (Axis(view.max, a) - Axis(view.min, a)) - (Axis(content.max, a) - Axis(content.min, a));
        if (excess > 0) {
            Axis(content.min, a) -= excess * Axis(pivot, a);
            Axis(content.max, a) += excess * (1 - Axis(pivot, a));
        }
    }
    return true;
}

// Returns the correction, in viewport space, that brings the content back to its limits once it
// has moved by delta. GetBounds makes the content at least as large as the view, so only one side
// per axis can show a gap.
Vec2 ScrollView::CalculateOffset(Vec2 delta) const {
    Vec2 off;
    if (movementType == MovementType::Unrestricted) return off;
    Bounds view, content;
    if (!GetBounds(view, content)) return off;
    Vec2 min = content.min + delta, max = content.max + delta;
    if (horizontal) {
        // A left edge at 20 against a view edge at 0 gives -20, which pulls the content back to
        // the left.
        if (min.x > view.min.x)
            off.x = view.min.x - min.x;
        else if (max.x < view.max.x)
            off.x = view.max.x - max.x;
    }
    if (vertical) {
        if (max.y < view.max.y)
            off.y = view.max.y - max.y;
        else if (min.y > view.min.y)
            off.y = view.min.y - min.y;
    }
    return off;
}

// Content positions are kept in the content's parent space; bounds and pointer positions are in the
// viewport's. These two map a displacement between them (the identity when the viewport is the
// content's parent).
namespace {
Vec2 ViewToContent(const RectTransform& vp, const RectTransform& ct, Vec2 d) {
    // Content without a parent has world space as its parent space, so the world vector is used as
    // it is.
    const Node* parent = ct.GetNode()->Parent();
    Vec3 w = vp.GetNode()->LocalToWorld().MulVector({d.x, d.y, 0});
    Vec3 l = parent ? parent->WorldToLocal().MulVector(w) : w;
    return {l.x, l.y};
}
Vec2 ContentToView(const RectTransform& vp, const RectTransform& ct, Vec2 d) {
    const Node* parent = ct.GetNode()->Parent();
    Vec3 w = parent ? parent->LocalToWorld().MulVector({d.x, d.y, 0}) : Vec3{d.x, d.y, 0};
    Vec3 l = vp.GetNode()->WorldToLocal().MulVector(w);
    return {l.x, l.y};
}
}  // namespace

void ScrollView::SetContentAnchoredPosition(Vec2 p) {
    RectTransform* ct = Content();
    if (!ct) return;
    Vec2 cur = ct->AnchoredPosition();
    // A locked axis keeps its present value, so drags and inertia can't move it.
    if (!horizontal) p.x = cur.x;
    if (!vertical) p.y = cur.y;
    if (p.x != cur.x || p.y != cur.y) ct->SetAnchoredPosition(p);
}

Vec2 ScrollView::NormalizedPosition() const {
    Bounds view, content;
    if (!GetBounds(view, content)) return {};
    Vec2 out;
    for (int a = 0; a < 2; ++a) {
        float cs = Axis(content.max, a) - Axis(content.min, a);
        float vs = Axis(view.max, a) - Axis(view.min, a);
        // Content that fits has no scroll range to divide by, so the answer is just one end or the
        // other. Otherwise, content 500 wide from -75 in a view 200 wide from 0 gives 75 / 300 =
        // 0.25.
        if (cs <= vs)
            Axis(out, a) = Axis(view.min, a) > Axis(content.min, a) ? 1.0f : 0.0f;
        else
            Axis(out, a) = (Axis(view.min, a) - Axis(content.min, a)) / (cs - vs);
    }
    return out;
}

void ScrollView::SetNormalizedPosition(Vec2 p) {
    SetHorizontalNormalizedPosition(p.x);
    SetVerticalNormalizedPosition(p.y);
}

void ScrollView::SetHorizontalNormalizedPosition(float x) {
    RectTransform* vp = Viewport();
    RectTransform* ct = Content();
    Bounds view, content;
    if (!vp || !ct || !GetBounds(view, content)) return;
    float hidden = (content.max.x - content.min.x) - (view.max.x - view.min.x);
    if (hidden <= 0) return;
    // The inverse of NormalizedPosition: with 300 hidden and x = 0.25 the content's left edge
    // belongs 75 left of the view's. x is not clamped, so values outside 0..1 go past the ends.
    float d = (view.min.x - x * hidden) - content.min.x;
    if (std::fabs(d) <= SETTLE) return;
    // Writes the position directly rather than through SetContentAnchoredPosition, so code can
    // scroll an axis that is locked for dragging.
    ct->SetAnchoredPosition(ct->AnchoredPosition() + ViewToContent(*vp, *ct, {d, 0}));
    velocity_.x = 0;
}

void ScrollView::SetVerticalNormalizedPosition(float y) {
    RectTransform* vp = Viewport();
    RectTransform* ct = Content();
    Bounds view, content;
    if (!vp || !ct || !GetBounds(view, content)) return;
    float hidden = (content.max.y - content.min.y) - (view.max.y - view.min.y);
    if (hidden <= 0) return;
    // Measured from the lower edges, so 0 shows the bottom of the content and 1 the top.
    float d = (view.min.y - y * hidden) - content.min.y;
    if (std::fabs(d) <= SETTLE) return;
    ct->SetAnchoredPosition(ct->AnchoredPosition() + ViewToContent(*vp, *ct, {0, d}));
    velocity_.y = 0;
}

bool ScrollView::ScreenToViewport(Vec2 screen, Vec2& local) const {
    RectTransform* vp = Viewport();
    return vp && RectTransform::ScreenPointToLocal(vp->GetNode(), screen, local);
}

void ScrollView::OnInitializePotentialDrag(PointerEventData& /*data*/) {
    if (!dragging_) velocity_ = {};  // touching the view stops a fling
}

void ScrollView::OnBeginDrag(PointerEventData& data) {
    // The first pointer to start a drag owns it; others are ignored until it ends.
    if (dragging_ || !IsActiveAndAlive()) return;
    RectTransform* ct = Content();
    if (!ct || !ScreenToViewport(data.position, pointerStartLocal_)) return;
    // Pointer and content starts are taken together, because OnDrag works from the whole
    // displacement since this moment. Corrections made at a limit therefore don't add up over the
    // drag.
    contentStartPosition_ = ct->AnchoredPosition();
    dragPointer_ = data.pointerId;
    dragging_ = true;
    velocity_ = {};
}

void ScrollView::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.pointerId != dragPointer_) return;
    RectTransform* vp = Viewport();
    RectTransform* ct = Content();
    Vec2 local;
    if (!vp || !ct || !ScreenToViewport(data.position, local)) return;
    // The content follows the pointer one to one.
    Vec2 position = contentStartPosition_ + ViewToContent(*vp, *ct, local - pointerStartLocal_);
    // Only Clamped holds the content at its limits during a drag. Elastic content may be pulled
    // past them and is brought back by LateStep after the release.
    if (movementType == MovementType::Clamped) {
        // CalculateOffset expects a move from where the content is now, not from where the drag
        // began, and in viewport space.
        Vec2 move = ContentToView(*vp, *ct, position - ct->AnchoredPosition());
        position += ViewToContent(*vp, *ct, CalculateOffset(move));
    }
    SetContentAnchoredPosition(position);
}

void ScrollView::OnEndDrag(PointerEventData& data) {
    // Another finger's release must not end the drag; -1 below stands for no pointer.
    if (data.pointerId != dragPointer_) return;
    dragging_ = false;
    dragPointer_ = -1;
}

bool ScrollView::HandlesPointerEvent(PointerEventKind kind) const {
    // These kinds have to match the cases in OnPointerEvent, since events are delivered only for
    // kinds answered true here.
    return kind == PointerEventKind::InitializePotentialDrag || kind == PointerEventKind::BeginDrag ||
           kind == PointerEventKind::Drag || kind == PointerEventKind::EndDrag;
}

void ScrollView::OnPointerEvent(PointerEventKind kind, PointerEventData& data) {
    switch (kind) {
        case PointerEventKind::InitializePotentialDrag:
            OnInitializePotentialDrag(data);
            break;
        case PointerEventKind::BeginDrag:
            OnBeginDrag(data);
            break;
        case PointerEventKind::Drag:
            OnDrag(data);
            break;
        case PointerEventKind::EndDrag:
            OnEndDrag(data);
            break;
        default:
            break;
    }
}

void ScrollView::LateStep(float dt) {
    RectTransform* vp = Viewport();
    RectTransform* ct = Content();
    if (!vp || !ct) return;
    // Checked on every step as well as in Awake, so a viewport that is found or changed later gets
    // its clip too.
    if (clipViewport && !vp->GetNode()->GetComponent<RectClip>()) vp->GetNode()->AddComponent<RectClip>();
    // With no time passed, movement is skipped, which also avoids dividing by zero for the speed;
    // changes are still reported.
    if (dt > 0) {
        Vec2 pos = ct->AnchoredPosition();
        // A zero move asks how far the content is outside its limits right now.
        Vec2 offset = ViewToContent(*vp, *ct, CalculateOffset({}));
        bool moving = velocity_.x != 0 || velocity_.y != 0;
        if (!dragging_ && (offset.x != 0 || offset.y != 0 || moving)) {
            Vec2 position = pos;
            for (int a = 0; a < 2; ++a) {
                // Springing back takes precedence over inertia and works without it. The spring
                // starts from the fling's speed, so the content slows smoothly past the edge
                // before returning.
                if (movementType == MovementType::Elastic && Axis(offset, a) != 0) {
                    float speed = Axis(velocity_, a);
                    float target = Axis(pos, a) + Axis(offset, a);
                    if (std::fabs(Axis(offset, a)) <= SETTLE) {
                        Axis(position, a) = target;
                        speed = 0;
                    } else {
                        Axis(position, a) = SmoothDamp(Axis(pos, a), target, speed, elasticity, dt);
                    }
                    // Below one unit per second the axis stops; otherwise the decaying speed would
                    // keep this branch busy long after the motion is visible.
                    if (std::fabs(speed) < 1) speed = 0;
                    Axis(velocity_, a) = speed;
                } else if (inertia) {
                    // The rate is the share of speed left after one second, which makes the decay
                    // independent of frame length: at rate 0.25 and dt 0.5, a speed of 100 becomes
                    // 50 and the content moves 25.
                    float v = Axis(velocity_, a) * std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    Axis(velocity_, a) = v;
                    Axis(position, a) += v * dt;
                } else {
                    Axis(velocity_, a) = 0;
                }
            }
            if (movementType == MovementType::Clamped) {
                Vec2 move = ContentToView(*vp, *ct, position - pos);
                // Cuts the planned move at the limit, so a fling stops at the edge.
                position += ViewToContent(*vp, *ct, CalculateOffset(move));
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            Vec2 now = ct->AnchoredPosition();
            // prevPosition_ still holds the last step's position here; it is updated only at the
            // end of this method.
            Vec2 v = (now - prevPosition_) / dt;
            // Blends the new speed in gradually, a fifth at dt 0.02, so one uneven frame just
            // before release doesn't decide the fling.
            velocity_ = Lerp(velocity_, v, dt * 10);
        }
    }
    Bounds view, content;
    if (!GetBounds(view, content)) return;
    Vec2 now = ct->AnchoredPosition();
    bool changed = !havePrev_ || !(view == prevView_) || !(content == prevContent_) ||
                   now.x != prevPosition_.x || now.y != prevPosition_.y;
    // The first step only stores a baseline and reports nothing.
    bool report = havePrev_ && changed;
    if (report && onValueChanged) {
        // The handler may destroy this view, so the handle is checked before any member is touched
        // again.
        Handle<ScrollView> self(this);
        auto callback = onValueChanged;  // the handler may replace it
        callback(NormalizedPosition());
        if (!self.Get()) return;
        // Whatever the handler did is the state the next report compares with.
        if (!GetBounds(view, content)) return;
        now = ct->AnchoredPosition();
    }
    havePrev_ = true;
    prevView_ = view;
    prevContent_ = content;
    prevPosition_ = now;
}

void ScrollView::Awake() {
    RectTransform* vp = Viewport();
    if (clipViewport && vp && !vp->GetNode()->GetComponent<RectClip>())
        vp->GetNode()->AddComponent<RectClip>();
    // The hook holds a handle instead of this, so a call after the component is gone finds null
    // and does nothing.
    Handle<ScrollView> self(this);
    hookId_ = GetNode()->GetWorld().AddStageHook(FrameStage::LateEnd, [self] {
        if (ScrollView* s = self.Get())
            if (s->IsActiveAndAlive()) s->LateStep(Time::deltaTime);
    });
}

void ScrollView::OnDisable() {
    // A drag flag left set would make OnBeginDrag turn away new drags after the view is enabled
    // again.
    dragging_ = false;
    dragPointer_ = -1;
    velocity_ = {};
}

void ScrollView::OnDestroy() {
    // Pairs with the hook added in Awake.
    if (GetNode()) GetNode()->GetWorld().RemoveStageHook(hookId_);
}

// Copies the settings only. The copy starts at rest, gets its own stage hook in Awake and carries
// no onValueChanged handler.
std::unique_ptr<Component> ScrollView::Clone() const {
    auto c = std::make_unique<ScrollView>();
    c->contentPath = contentPath;
    c->viewportPath = viewportPath;
    c->horizontal = horizontal;
    c->vertical = vertical;
    c->movementType = movementType;
    c->elasticity = elasticity;
    c->inertia = inertia;
    c->decelerationRate = decelerationRate;
    c->clipViewport = clipViewport;
    return c;
}

}  // namespace Engine
