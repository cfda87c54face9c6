/*
 * Feeds raw pointer events to Input frame by frame and checks the touches that come out. A
 * BeginFrame call is one frame: it maps the platform's ids to small finger ids and sets the
 * phases. Input is global state, so an InputReset in each test clears it on entry and on exit.
 */
#include <gtest/gtest.h>

#include "engine/core/Input.h"

using namespace Engine;
using Kind = RawPointerEvent::Kind;

namespace {
RawPointerEvent Ev(Kind k, uint64_t id, float x, float y = 0) {
    return {k, id, {x, y}};
}
struct InputReset {
    InputReset() { Input::Reset(); }
    ~InputReset() { Input::Reset(); }
};
}  // namespace

TEST(Input, FingerIdsAreLowestFreeAndPhasesFollowTheFrames) {
    InputReset r;
    Input::BeginFrame({Ev(Kind::Down, 900, 1), Ev(Kind::Down, 77, 2)});
    ASSERT_EQ(2, Input::TouchCount());
    EXPECT_EQ(0, Input::GetTouch(0).fingerId);
    EXPECT_EQ(1, Input::GetTouch(1).fingerId);
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);

    Input::BeginFrame({Ev(Kind::Move, 77, 5)});
    EXPECT_EQ(TouchPhase::Stationary, Input::GetTouch(0).phase);
    EXPECT_EQ(TouchPhase::Moved, Input::GetTouch(1).phase);

    Input::BeginFrame({Ev(Kind::Up, 900, 1)});
    EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
    // The ended touch is gone and the new one joins the end of the list, so index and finger id
    // differ: index 0 is finger 1.
    Input::BeginFrame({Ev(Kind::Down, 5, 9)});  // finger 0 is free again
    ASSERT_EQ(2, Input::TouchCount());
    EXPECT_EQ(1, Input::GetTouch(0).fingerId);
    EXPECT_EQ(0, Input::GetTouch(1).fingerId);
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(1).phase);
}

TEST(Input, DownAndUpInOneFrameReportBeganThenEnded) {
    InputReset r;
    Input::BeginFrame({Ev(Kind::Down, 1, 3), Ev(Kind::Up, 1, 4)});
    ASSERT_EQ(1, Input::TouchCount());
    EXPECT_EQ(TouchPhase::Began, Input::GetTouch(0).phase);
    // The Up is held back one frame, so a quick tap still shows a Began; its position, 4, arrives
    // with the Ended.
    Input::BeginFrame({});
    ASSERT_EQ(1, Input::TouchCount());
    EXPECT_EQ(TouchPhase::Ended, Input::GetTouch(0).phase);
    EXPECT_EQ(4, Input::GetTouch(0).position.x);
    Input::BeginFrame({});
    EXPECT_EQ(0, Input::TouchCount());
}

TEST(Input, CancelAllReportsEveryFingerCanceledOnceAndDropsIt) {
    InputReset r;
    Input::BeginFrame({Ev(Kind::Down, 1, 3), Ev(Kind::Down, 2, 4)});
    // Takes effect at the next BeginFrame, even one without events.
    Input::CancelAll();
    Input::BeginFrame({});
    ASSERT_EQ(2, Input::TouchCount());
    EXPECT_EQ(TouchPhase::Canceled, Input::GetTouch(0).phase);
    EXPECT_EQ(TouchPhase::Canceled, Input::GetTouch(1).phase);
    Input::BeginFrame({});
    EXPECT_EQ(0, Input::TouchCount());
}

TEST(Input, TwelveFingersAreAllReported) {
    InputReset r;
    std::vector<RawPointerEvent> ev;
    for (uint64_t i = 0; i < 12; ++i) ev.push_back(Ev(Kind::Down, 100 + i, float(i)));
    Input::BeginFrame(ev);
    EXPECT_EQ(12, Input::TouchCount());
    EXPECT_EQ(11, Input::GetTouch(11).fingerId);
}
