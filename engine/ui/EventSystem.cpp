/*
 * Keeps one state record per finger from touch-down to lift and turns its changes into handler
 * calls. A stage hook set in Awake runs Process, which first releases fingers that vanished, then
 * raycasts each touch and routes it by phase to UpdateHover, Press, Move or Release. Those deliver
 * through the static Execute and FindHandler, which hold no state. Handlers can destroy nodes or
 * this event system, so targets are read again from weak handles between calls, and Process
 * returns once its own handle is empty.
 */
#include "engine/ui/EventSystem.h"

#include <algorithm>

#include "engine/core/Input.h"
#include "engine/core/Node.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"

namespace Engine {

namespace {
Handle<EventSystem> g_current;

// Walks the draw list backwards, because items drawn later lie on top; the first item to pass is
// therefore the top-most. firstOnly stops there for callers that need no deeper hits.
std::vector<RaycastResult> Raycast(const std::vector<UiDrawItem>& list, Vec2 point, bool firstOnly = false) {
    std::vector<RaycastResult> out;
    for (auto it = list.rbegin(); it != list.rend(); ++it) {
        const UiDrawItem& item = *it;
        Graphic* g = item.graphic;
        if (!g || !g->enabled || !g->raycastTarget || !item.blocksRaycasts) continue;
        // An empty clip rectangle hides the item completely, so it is rejected whatever Contains
        // would say.
        if (item.clipped && (item.clip.width <= 0 || item.clip.height <= 0 || !item.clip.Contains(point)))
            continue;
        const Affine& m = item.localToScreen;
        // A scale of 0 on one axis makes the determinant 0; such a matrix has no inverse to bring
        // the point into the graphic's local space.
        float det = m.m[0][0] * m.m[1][1] - m.m[0][1] * m.m[1][0];
        if (std::fabs(det) < 1e-12f) continue;  // collapsed to nothing on screen
        Vec3 local = m.Inverse().MulPoint({point.x, point.y, 0});
        if (!g->ContainsLocalPoint({local.x, local.y}, item.rect)) continue;
        out.push_back({g, g->GetNode()});
        if (firstOnly) break;
    }
    return out;
}
}  // namespace

EventSystem* EventSystem::Current() {
    return g_current.Get();
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vec2 screenPoint) {
    return Raycast(Canvas::CollectAll(), screenPoint);
}

bool EventSystem::IsPointerOverUI(Vec2 screenPoint) {
    return !Raycast(Canvas::CollectAll(), screenPoint, true).empty();
}

bool EventSystem::Execute(Node* node, PointerEventKind kind, PointerEventData& data) {
    if (!node || !node->ActiveInHierarchy()) return false;
    Handle<Node> keep(node);
    // Handlers are collected as weak handles before the first call, since a callback may add or
    // remove components and disturb a loop over Components(). Each is checked again just before
    // its turn, so one that an earlier handler disabled or destroyed is skipped.
    std::vector<Handle<PointerHandler>> handlers;
    for (Component* c : node->Components())
        if (auto* h = dynamic_cast<PointerHandler*>(c))
            if (!h->IsDestroyPending()) handlers.emplace_back(h);
    bool ran = false;
    for (auto& hh : handlers) {
        PointerHandler* h = hh.Get();
        if (!h || !h->IsActiveAndAlive() || !h->HandlesPointerEvent(kind)) continue;
        h->OnPointerEvent(kind, data);
        ran = true;
    }
    return ran;
}

// Inactive handlers do not count: the search climbs past a node whose matching handlers are all
// disabled.
Node* EventSystem::FindHandler(Node* node, PointerEventKind kind) {
    for (Node* n = node; n; n = n->Parent())
        for (Component* c : n->Components())
            if (auto* h = dynamic_cast<PointerHandler*>(c))
                if (h->IsActiveAndAlive() && h->HandlesPointerEvent(kind)) return n;
    return nullptr;
}

Node* EventSystem::ExecuteHierarchy(Node* node, PointerEventKind kind, PointerEventData& data) {
    Node* target = FindHandler(node, kind);
    if (target) Execute(target, kind, data);
    return target;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    for (const PointerState& p : pointers_)
        if (p.data.pointerId == pointerId) return &p.data;
    return nullptr;
}

// Both chains run from the hit up to the root, so the first node they share ends each loop:
// everything above it is shared too. Going from A, Panel, Root to B, Panel, Root sends Exit to A
// and Enter to B, while Panel and Root hear nothing. A null hit gives an empty chain, so every old
// node that still exists gets Exit.
void EventSystem::UpdateHover(PointerState& p, Node* hit) {
    std::vector<Handle<Node>> chain;
    for (Node* n = hit; n; n = n->Parent()) chain.emplace_back(n);
    auto inChain = [](const std::vector<Handle<Node>>& c, const Handle<Node>& h) {
        return std::find(c.begin(), c.end(), h) != c.end();
    };
    std::vector<Handle<Node>> old = std::move(p.hovered);
    p.hovered = chain;
    // Set before the handlers run, so Exit handlers already see the new hit here.
    p.data.pointerEnter = Handle<Node>(hit);
    // Exit every node left, from the old hit up; enter every node entered, from the new hit up.
    for (const Handle<Node>& h : old) {
        if (inChain(chain, h)) break;
        if (Node* n = h.Get()) Execute(n, PointerEventKind::Exit, p.data);
    }
    for (const Handle<Node>& h : chain) {
        if (inChain(old, h)) break;
        if (Node* n = h.Get()) Execute(n, PointerEventKind::Enter, p.data);
    }
}

void EventSystem::Press(PointerState& p, Node* hit) {
    PointerEventData& d = p.data;
    d.eligibleForClick = true;
    d.dragging = false;
    d.pressTime = Time::time;
    d.pressPosition = d.position;
    d.rawPointerPress = Handle<Node>(hit);
    // The old targets are cleared first, so Down handlers find pointerPress and pointerDrag empty;
    // both are filled in only after Down has been delivered.
    d.pointerPress.Reset();
    d.pointerDrag.Reset();
    Node* press = ExecuteHierarchy(hit, PointerEventKind::Down, d);
    if (!press) press = FindHandler(hit, PointerEventKind::Click);
    d.pointerPress = Handle<Node>(press);
    Node* drag = FindHandler(hit, PointerEventKind::Drag);
    d.pointerDrag = Handle<Node>(drag);
    if (drag) Execute(drag, PointerEventKind::InitializePotentialDrag, d);
}

void EventSystem::Move(PointerState& p, Node* /*hit*/) {
    PointerEventData& d = p.data;
    Node* drag = d.pointerDrag.Get();
    if (!drag) return;
    if (!d.dragging) {
        // Compares squares to avoid a root. With a threshold of 10, an offset of (6, 8) gives 36 +
        // 64 = 100, which is not below 100, so the drag begins.
        if ((d.position - d.pressPosition).SqrLength() < dragThreshold * dragThreshold) return;
        // BeginDrag handlers still see dragging as false. They may also destroy the node, which is
        // why pointerDrag is read again before the first Drag.
        Execute(drag, PointerEventKind::BeginDrag, d);
        d.dragging = true;
        d.eligibleForClick = false;  // a drag cancels the click
        Node* press = d.pointerPress.Get();
        if (press && press != d.pointerDrag.Get()) {
            // The press target is not the one being dragged: it is released now.
            Execute(press, PointerEventKind::Up, d);
            d.pointerPress.Reset();
            d.rawPointerPress.Reset();
        }
        if (Node* dn = d.pointerDrag.Get()) Execute(dn, PointerEventKind::Drag, d);
        return;
    }
    if (d.delta.x != 0 || d.delta.y != 0) Execute(drag, PointerEventKind::Drag, d);
}

// Ends a press in a fixed order: Up, Click, Drop, EndDrag, Exit. The targets and the dragging flag
// are cleared after EndDrag, so handlers up to that point can still read them. It works on p and
// static calls alone, so it needs no entry in pointers_.
void EventSystem::Release(PointerState& p, Node* hit, bool canceled) {
    PointerEventData& d = p.data;
    Node* press = d.pointerPress.Get();
    if (press) Execute(press, PointerEventKind::Up, d);
    Node* clickHandler = FindHandler(hit, PointerEventKind::Click);
    // Up may have destroyed the press target; the handle then gives null and no click follows.
    press = d.pointerPress.Get();
    if (!canceled && press && press == clickHandler && d.eligibleForClick) {
        ++d.clickCount;
        Execute(press, PointerEventKind::Click, d);
    }
    if (d.dragging) {
        if (!canceled) ExecuteHierarchy(hit, PointerEventKind::Drop, d);
        if (Node* dn = d.pointerDrag.Get()) Execute(dn, PointerEventKind::EndDrag, d);
    }
    d.pointerPress.Reset();
    d.rawPointerPress.Reset();
    d.pointerDrag.Reset();
    d.dragging = false;
    d.eligibleForClick = false;
    // A lifted touch is over nothing any more.
    UpdateHover(p, nullptr);
}

void EventSystem::Process() {
    Handle<EventSystem> self(this);
    const std::vector<Touch> touches = Input::Touches();
    // Pointers whose finger is no longer reported are released as canceled.
    for (size_t i = 0; i < pointers_.size();) {
        int id = pointers_[i].data.pointerId;
        bool reported =
            std::any_of(touches.begin(), touches.end(), [id](const Touch& t) { return t.fingerId == id; });
        if (reported) {
            ++i;
            continue;
        }
        // The record is moved out of the list before any handler runs, so the release does not
        // depend on pointers_ or on this object surviving. i stays put because erase slides the
        // next entry into its place.
        PointerState st = std::move(pointers_[i]);
        pointers_.erase(pointers_.begin() + long(i));
        Release(st, nullptr, true);
        if (!self.Get()) return;
    }
    for (const Touch& t : touches) {
        auto it = std::find_if(pointers_.begin(), pointers_.end(),
                               [&](const PointerState& p) { return p.data.pointerId == t.fingerId; });
        // The raycast is repeated for each touch, so what an earlier finger's handlers changed in
        // the interface counts for the next finger.
        std::vector<RaycastResult> hits = Raycast(Canvas::CollectAll(), t.position, true);
        Node* hit = hits.empty() ? nullptr : hits.front().node;
        switch (t.phase) {
            case TouchPhase::Began: {
                if (it != pointers_.end()) {  // a stale press of the same finger ends first
                    PointerState st = std::move(*it);
                    pointers_.erase(it);
                    Release(st, nullptr, true);
                    if (!self.Get()) return;
                }
                // The new record stays local until Enter and Down have been delivered, and joins
                // the list only if this object survived them. Until then Pointer() does not find
                // this finger.
                PointerState st;
                st.data.pointerId = t.fingerId;
                st.data.position = t.position;
                st.data.pressPosition = t.position;
                UpdateHover(st, hit);
                Press(st, hit);
                if (!self.Get()) return;
                pointers_.push_back(std::move(st));
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary: {
                if (it == pointers_.end()) break;  // went down before this event system existed
                PointerState& st = *it;
                // Must come before the position is overwritten: moving from (100, 50) to (103, 50)
                // gives a delta of (3, 0).
                st.data.delta = t.position - st.data.position;
                st.data.position = t.position;
                // A destroyed old hit reads as null here, so it also counts as a change when
                // something else is now under the pointer.
                if (st.data.pointerEnter.Get() != hit) UpdateHover(st, hit);
                if (!self.Get()) return;
                if (st.data.delta.x != 0 || st.data.delta.y != 0) {
                    // Every node under a moving pointer hears of the move.
                    std::vector<Handle<Node>> hovered = st.hovered;
                    for (const Handle<Node>& h : hovered)
                        if (Node* n = h.Get()) Execute(n, PointerEventKind::Move, st.data);
                    if (!self.Get()) return;
                }
                Move(st, hit);
                if (!self.Get()) return;
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                if (it == pointers_.end()) break;
                PointerState st = std::move(*it);
                pointers_.erase(it);
                st.data.delta = t.position - st.data.position;
                st.data.position = t.position;
                // A canceled touch still passes its hit, but the flag suppresses both Click and
                // Drop.
                Release(st, hit, t.phase == TouchPhase::Canceled);
                if (!self.Get()) return;
                break;
            }
        }
    }
}

void EventSystem::Awake() {
    g_current = Handle<EventSystem>(this);
    Handle<EventSystem> self(this);
    // The hook captures a weak handle instead of this, so a call after destruction finds null and
    // does nothing.
    hookId_ = GetNode()->GetWorld().AddStageHook(FrameStage::UpdateBegin, [self] {
        // With several event systems only the current one works.
        if (EventSystem* e = self.Get())
            if (e == EventSystem::Current() && e->IsActiveAndAlive()) e->Process();
    });
}

void EventSystem::OnDestroy() {
    if (GetNode()) GetNode()->GetWorld().RemoveStageHook(hookId_);
    // Cleared only when this is the current one, so a later event system that took over in Awake
    // stays current.
    if (g_current == Handle<EventSystem>(this)) g_current.Reset();
}

std::unique_ptr<Component> EventSystem::Clone() const {
    // Live pointers and the hook id are not copied; the clone registers its own hook in Awake.
    auto c = std::make_unique<EventSystem>();
    c->dragThreshold = dragThreshold;
    return c;
}

}  // namespace Engine
