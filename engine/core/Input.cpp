/*
 * Keeps the fingers that are down and turns raw pointer events into one touch list per frame.
 * BeginFrame drops fingers reported as finished last frame, applies endings held over in pending,
 * replays the new events in order and then rebuilds touches_ from fingers_. CancelAll only marks
 * fingers, so its effect shows at the next BeginFrame. Mouse events update the button flags and
 * also drive a finger.
 */
#include "engine/core/Input.h"

#include <algorithm>

namespace Engine {

void Input::Reset() {
    fingers_.clear();
    touches_.clear();
    mouseDown_ = mouseHeld_ = mouseUp_ = false;
    for (bool& k : keys_) k = false;
}

void Input::CancelAll() {
    for (Finger& f : fingers_)
        if (!f.ended && !f.canceled) f.pending = 2;
}

void Input::BeginFrame(const std::vector<RawPointerEvent>& events) {
    // Fingers reported as ended or canceled last frame are gone now.
    fingers_.erase(std::remove_if(fingers_.begin(), fingers_.end(),
                                  [](const Finger& f) { return f.ended || f.canceled; }),
                   fingers_.end());
    // Resetting lastReported before the events run makes it the position shown last frame, which
    // the Moved test compares against.
    for (Finger& f : fingers_) {
        f.began = false;
        f.lastReported = f.position;
        if (f.pending == 1) f.ended = true;
        if (f.pending == 2) f.canceled = true;
        f.pending = 0;
    }
    mouseDown_ = mouseUp_ = false;

    // Skips fingers that are finished or about to finish, so a pointer that lifts and presses
    // again within one frame gets a second Finger. The result points into fingers_ and is stale
    // after push_back, hence a fresh lookup per event.
    auto find = [](uint64_t pid) -> Finger* {
        for (Finger& f : fingers_)
            if (f.pointerId == pid && !f.ended && !f.canceled && f.pending == 0) return &f;
        return nullptr;
    };
    auto lowestFreeId = []() {
        // With ids 0 and 2 taken this returns 1. An ended finger still holds its id during the
        // frame that reports it.
        for (int id = 0;; ++id) {
            bool used = false;
            for (const Finger& f : fingers_) used = used || f.fingerId == id;
            if (!used) return id;
        }
    };
    // A finger that went down and up within one frame reports Began now and Ended next frame.
    for (const RawPointerEvent& e : events) {
        if (e.pointerId == MOUSE_POINTER) {
            mousePosition_ = e.position;
            if (e.kind == RawPointerEvent::Kind::Down) mouseDown_ = mouseHeld_ = true;
            if (e.kind == RawPointerEvent::Kind::Up || e.kind == RawPointerEvent::Kind::Cancel) {
                // An Up counts as a release only if the button was held.
                mouseUp_ = mouseHeld_;
                mouseHeld_ = false;
            }
        }
        Finger* f = find(e.pointerId);
        switch (e.kind) {
            case RawPointerEvent::Kind::Down:
                // A repeated Down for a pointer already tracked changes nothing.
                if (!f) {
                    int id = lowestFreeId();
                    if (e.requestedFingerId >= 0) {
                        bool used = false;
                        for (const Finger& o : fingers_) used = used || o.fingerId == e.requestedFingerId;
                        if (!used) id = e.requestedFingerId;
                    }
                    fingers_.push_back(
                        {e.pointerId, id, e.position, e.position, true, false, false, order_++, 0});
                }
                break;
            case RawPointerEvent::Kind::Move:
                if (f) f->position = e.position;
                break;
            case RawPointerEvent::Kind::Up:
            case RawPointerEvent::Kind::Cancel:
                if (!f) break;
                // Ending at once would hide the press, since each finger reports a single phase
                // per frame.
                if (f->began) {
                    f->position = e.position;
                    f->pending = e.kind == RawPointerEvent::Kind::Up ? 1 : 2;
                } else {
                    f->position = e.position;
                    (e.kind == RawPointerEvent::Kind::Up ? f->ended : f->canceled) = true;
                }
                break;
        }
    }
    touches_.clear();
    std::sort(fingers_.begin(), fingers_.end(),
              [](const Finger& a, const Finger& b) { return a.order < b.order; });
    // Only the net movement counts: a finger that moves and returns within the frame reads
    // Stationary.
    for (const Finger& f : fingers_) {
        TouchPhase ph;
        if (f.began)
            ph = TouchPhase::Began;
        else if (f.canceled)
            ph = TouchPhase::Canceled;
        else if (f.ended)
            ph = TouchPhase::Ended;
        else if (!(f.position == f.lastReported))
            ph = TouchPhase::Moved;
        else
            ph = TouchPhase::Stationary;
        touches_.push_back({f.fingerId, ph, f.position});
    }
}

}  // namespace Engine
