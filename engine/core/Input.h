// Touches and mouse as the game reads them. Positions are pixels of the logical screen with the
// origin at the lower-left corner, y up. Finger ids are small integers: each new finger takes the
// lowest free id for as long as it is down. On desktop the left mouse button is finger 0.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vec2 position;
};

enum class Key { Left, Right, Up, Down, Escape, Count };

/// What the platform reports between two frames.
struct RawPointerEvent {
    enum class Kind { Down, Move, Up, Cancel } kind = Kind::Down;
    uint64_t pointerId = 0;      ///< platform id; the mouse uses MOUSE_POINTER
    Vec2 position;               ///< pixels, lower-left origin
    int requestedFingerId = -1;  ///< scripted input: the finger id to use when it is free
};
constexpr uint64_t MOUSE_POINTER = ~uint64_t(0);

class Input {
public:
    /// This frame's touches in the order they went down.
    static const std::vector<Touch>& Touches() { return touches_; }
    static int TouchCount() { return int(touches_.size()); }
    static const Touch& GetTouch(int i) { return touches_[size_t(i)]; }

    static bool GetMouseButtonDown(int button) { return button == 0 && mouseDown_; }
    static bool GetMouseButton(int button) { return button == 0 && mouseHeld_; }
    static bool GetMouseButtonUp(int button) { return button == 0 && mouseUp_; }
    static Vec2 MousePosition() { return mousePosition_; }
    static bool GetKey(Key k) { return keys_[int(k)]; }

    // ---- fed by the application ----
    /// Builds this frame's touch list from the events since the last frame.
    static void BeginFrame(const std::vector<RawPointerEvent>& events);
    /// Every finger down becomes Canceled for one frame and is dropped (focus loss).
    static void CancelAll();
    static void SetKey(Key k, bool down) { keys_[int(k)] = down; }
    static void Reset();

private:
    struct Finger {
        uint64_t pointerId;
        int fingerId;
        Vec2 position;
        Vec2 lastReported;
        bool began = true;
        bool ended = false;
        bool canceled = false;
        uint64_t order;
        int pending = 0;  // 1: ends next frame, 2: is canceled next frame
    };
    static inline std::vector<Finger> fingers_;
    static inline std::vector<Touch> touches_;
    static inline uint64_t order_ = 0;
    static inline bool mouseDown_ = false, mouseHeld_ = false, mouseUp_ = false;
    static inline Vec2 mousePosition_;
    static inline bool keys_[int(Key::Count)] = {};
};

}  // namespace Engine
