// The pointer rules: what a tap, a drag and a release send to which node.
#include <gtest/gtest.h>

#include "UiTestUtil.h"

using namespace Engine;
using namespace UiTest;
using K = PointerEventKind;

namespace {
// Feeds scripted pointer input into an EventSystem and compares the exact sequence of events the
// nodes receive. Fixture holds a world with a 1024 × 768 canvas, the event system, and a driver
// that hands one frame's input to it; nodes set up through Record append "name:event" to one
// shared log, so the order between nodes is checked too. Input is global, which is why the fixture
// resets it both before and after each test. One test runs a whole Application instead, to place
// the dispatch within the frame.
struct Fixture {
    World world;
    Canvas* canvas;
    EventSystem* events;
    PointerDriver drive;
    std::vector<std::string> log;
    Fixture() {
        Input::Reset();
        canvas = MakeCanvas(world, {1024, 768});
        events = world.CreateNode("EventSystem")->AddComponent<EventSystem>();
        drive.events = events;
    }
    ~Fixture() { Input::Reset(); }
    // A button: an image that takes down, up, click and exit.
    Node* Button(const std::string& name, Vec2 pos, Node* parent = nullptr) {
        Image* img = MakeImage(parent ? parent : canvas->GetNode(), name, pos, {100, 100});
        // No drag kinds are recorded here, so a drag that starts on a button goes on to an
        // ancestor that takes drags. A test that wants the button itself to be dragged adds them.
        Record(img->GetNode(), log, {K::Down, K::Up, K::Click, K::Exit});
        return img->GetNode();
    }
};
// The middle of the canvas in screen pixels. A 100 × 100 button at {0, 0} covers 462 to 562 by 334
// to 434 around it.
const Vec2 CENTRE{512, 384};
}  // namespace

TEST(UiPointer, AShortTapClicksAndExitComesAfterUp) {
    Fixture f;
    f.Button("Btn", {0, 0});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{4, 3})});  // small jitter is not a drag
    f.drive.Frame({PointerDriver::Up(CENTRE + Vec2{4, 3})});
    // An empty frame after the release: an event that came late or was sent twice would show up in
    // the log.
    f.drive.Frame();
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Btn:up", "Btn:click", "Btn:exit"}), f.log);
}

TEST(UiPointer, ADownAndUpWithinOneFrameStillClicks) {
    Fixture f;
    f.Button("Btn", {0, 0});
    // Both events reach the same frame and must be handled in turn; looking only at the state at
    // the end of the frame would miss the tap.
    f.drive.Frame({PointerDriver::Down(CENTRE), PointerDriver::Up(CENTRE)});
    f.drive.Frame();
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Btn:up", "Btn:click", "Btn:exit"}), f.log);
}

TEST(UiPointer, ReleasingOutsideTheButtonDoesNotClick) {
    Fixture f;
    f.Button("Btn", {0, 0});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{300, 0})});
    f.drive.Frame({PointerDriver::Up(CENTRE + Vec2{300, 0})});
    // The exit comes with the move that leaves the button, but the up still goes to the node that
    // was pressed, not to what lies under the release.
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Btn:exit", "Btn:up"}), f.log);
}

TEST(UiPointer, ADragAcrossAButtonNeverClicksIt) {
    Fixture f;
    // The button sits on a panel that takes drags (as a scroll view does).
    Image* panel = MakeImage(f.canvas->GetNode(), "Panel", {0, 0}, {800, 600});
    Record(panel->GetNode(), f.log, {K::InitializePotentialDrag, K::BeginDrag, K::Drag, K::EndDrag});
    f.Button("Btn", {0, 0}, panel->GetNode());
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    // 6 pixels from the press are still within the threshold, so the panel gets no begin in this
    // frame.
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{6, 0})});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{12, 0})});  // past the threshold
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{20, 0})});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE)});  // back over the button
    f.drive.Frame({PointerDriver::Up(CENTRE)});
    // When the drag begins on a node other than the pressed one, the press is given up at once:
    // Btn gets its up before the first drag and can no longer click, even with the release over
    // it. The frame that begins the drag also sends a drag, so three moves past the threshold give
    // three drags.
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Panel:ipd", "Panel:begin", "Btn:up", "Panel:drag",
                                        "Panel:drag", "Panel:drag", "Panel:end", "Btn:exit"}),
              f.log);
}

TEST(UiPointer, ADragOfTheButtonItselfReleasesOnlyAtTheEndWithoutClick) {
    Fixture f;
    // A map place button: its image takes the press and forwards its drags.
    Node* btn = f.Button("Btn", {0, 0});
    // Now the pressed node and the dragged node are the same, so the press is not given up when
    // the drag begins.
    Record(btn, f.log, {K::BeginDrag, K::Drag, K::EndDrag});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{0, 10})});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE)});
    f.drive.Frame({PointerDriver::Up(CENTRE)});
    // The up waits for the release and comes before the end of the drag. Returning to the starting
    // point does not bring the click back.
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Btn:begin", "Btn:drag", "Btn:drag", "Btn:up", "Btn:end",
                                        "Btn:exit"}),
              f.log);
}

TEST(UiPointer, EventsGoToTheNearestNodeWithAHandlerOfThatKind) {
    Fixture f;
    RectTransform* button = MakeRect(f.canvas->GetNode(), "Button", {0, 0}, {100, 100});
    Record(button->GetNode(), f.log, {K::Down, K::Click});
    Image* image = MakeImage(button->GetNode(), "Image", {0, 0}, {100, 100});
    // The image is the node actually hit, yet its up handler stays silent: the down was taken by
    // the parent, which makes the parent the press target.
    Record(image->GetNode(), f.log, {K::Up});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    f.drive.Frame({PointerDriver::Up(CENTRE)});
    // Down and click go up to the button; the up goes to the press target, the button.
    EXPECT_EQ((std::vector<std::string>{"Button:down", "Button:click"}), f.log);
}

TEST(UiPointer, EveryFingerIsItsOwnPointer) {
    Fixture f;
    f.Button("Left", {-200, 0});
    f.Button("Right", {200, 0});
    f.drive.Frame({PointerDriver::Down(CENTRE - Vec2{200, 0}, 1)});
    f.drive.Frame({PointerDriver::Down(CENTRE + Vec2{200, 0}, 2)});
    f.drive.Frame({PointerDriver::Up(CENTRE - Vec2{200, 0}, 1)});
    f.drive.Frame({PointerDriver::Up(CENTRE + Vec2{200, 0}, 2)});
    // Each finger keeps its own press target, so the second down does not disturb the first. Left
    // is released and exited while Right is still held.
    EXPECT_EQ((std::vector<std::string>{"Left:down", "Right:down", "Left:up", "Left:click", "Left:exit",
                                        "Right:up", "Right:click", "Right:exit"}),
              f.log);
}

TEST(UiPointer, ACanceledTouchIsReleasedWithoutClick) {
    Fixture f;
    f.Button("Btn", {0, 0});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    // Cancels the touch between two frames; the next frame turns this into an up and an exit,
    // without a click.
    Input::CancelAll();
    f.drive.Frame();
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "Btn:up", "Btn:exit"}), f.log);
}

TEST(UiPointer, ATargetDestroyedWhilePressedGetsNothingMore) {
    Fixture f;
    Node* btn = f.Button("Btn", {0, 0});
    f.drive.Frame({PointerDriver::Down(CENTRE)});
    // The event system still has this node as its press target, so the release must notice that it
    // is gone and send nothing to it.
    f.world.DestroyImmediate(btn);
    f.drive.Frame({PointerDriver::Up(CENTRE)});
    EXPECT_EQ((std::vector<std::string>{"Btn:down"}), f.log);
    // The release also ends the pointer's record, although there was no node left to notify.
    EXPECT_EQ(nullptr, f.events->Pointer(0));
}

TEST(UiPointer, DispatchRunsAtTheStartOfTheUpdatePass) {
    // The Application runs the frames here, so Fixture and its driver are not used and the resets
    // are done by hand at both ends.
    Input::Reset();
    FakePlatform platform;
    World world;
    Application app(platform, world, RunOptions{1.0 / 60, -1, false});
    Canvas* canvas = MakeCanvas(world, {1024, 768});
    world.CreateNode("EventSystem")->AddComponent<EventSystem>();
    std::vector<std::string> log;
    Record(MakeImage(canvas->GetNode(), "Btn", {0, 0}, {100, 100})->GetNode(), log, {K::Down, K::Click});
    // Writes a mark into the same log on each update, so the log shows whether an event came
    // before or after the components' Update. It only borrows the log.
    struct Watcher : Component {
        std::vector<std::string>* log;
        explicit Watcher(std::vector<std::string>* l) : log(l) { receivesUpdate = true; }
        void Update() override { log->push_back("update"); }
    };
    world.CreateNode("W")->AddComponent<Watcher>(&log);
    app.RunFrame();
    // The first frame runs without input and its update mark is thrown away, so the log holds just
    // the two frames with an event.
    log.clear();
    app.InjectPointer({RawPointerEvent::Kind::Down, 7, {512, 384}});
    app.RunFrame();
    app.InjectPointer({RawPointerEvent::Kind::Up, 7, {512, 384}});
    app.RunFrame();
    // In both frames the event stands before the update, so a component already sees the result of
    // a tap in the Update of the same frame.
    EXPECT_EQ((std::vector<std::string>{"Btn:down", "update", "Btn:click", "update"}), log);
    Input::Reset();
}

TEST(UiPointer, MovesReachEveryNodeUnderThePointerAndADropLandsOnTheNodeUnderTheRelease) {
    Fixture f;
    Image* panel = MakeImage(f.canvas->GetNode(), "Panel", {-200, 0}, {200, 200});
    Record(panel->GetNode(), f.log, {K::BeginDrag, K::Drag, K::EndDrag, K::Move});
    // Bin spans x 612 to 812 and Panel 212 to 412, so the second move below jumps from one to the
    // other with nothing in between.
    Image* bin = MakeImage(f.canvas->GetNode(), "Bin", {200, 0}, {200, 200});
    Record(bin->GetNode(), f.log, {K::Drop, K::Enter});
    Vec2 start = CENTRE - Vec2{200, 0};
    f.drive.Frame({PointerDriver::Down(start)});
    f.drive.Frame({PointerDriver::MoveTo(start + Vec2{20, 0})});
    f.drive.Frame({PointerDriver::MoveTo(CENTRE + Vec2{200, 0})});
    f.drive.Frame({PointerDriver::Up(CENTRE + Vec2{200, 0})});
    // The first move stays on Panel and sends it a move; the second is over Bin, so Panel gets
    // only the drag it still owns. On release the drop comes before the end, so Bin can act while
    // the drag is still open.
    EXPECT_EQ((std::vector<std::string>{"Panel:move", "Panel:begin", "Panel:drag", "Bin:enter", "Panel:drag",
                                        "Bin:drop", "Panel:end"}),
              f.log);
}
