// The body parts and expressions, and the part triggers, on a character built from the test content.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/characters/CharacterAnimator.h"
#include "game/characters/ItemComponentTrigger.h"
#include "game/core/Constants.h"
#include "CharacterFixture.h"

using namespace Game::Characters;
using CharactersTest::CharacterFixture;

namespace {
using BodyPartsTest = CharacterFixture;

// Brings the local z angle into the signed range the pose checks use: 340 becomes -20, while 180
// stays 180. Without it a limb turned slightly the negative way would read as nearly a full turn.
float Angle(const Engine::Node* n) {
    float a = n->LocalEulerZ();
    return a > 180 ? a - 360 : a;
}
}  // namespace

// Drives the face by hand with Update instead of running frames, so the character's own blink
// timer cannot disturb the counts. It takes the three timed or locked states in turn: sleep, blink
// and chew.
TEST_F(BodyPartsTest, SleepingFaceOnlyWakesAndBlinkAndChewRunTheirTime) {
    CharacterItem* c = MakeCharacter(22001);
    ASSERT_TRUE(c && c->face);
    Face& f = *c->face;
    const float dt = 1.0f / 60;

    f.ChangeAnimation(Face::State::Sleep);
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_close");
    // Sleep refuses both requests; asking for Default is what wakes the face. The state is checked
    // after both calls, so neither of them may get through.
    f.ChangeAnimation(Face::State::Blink);
    f.ChangeAnimation(Face::State::Eat);
    EXPECT_EQ(f.state, Face::State::Sleep);
    f.ChangeAnimation(Face::State::Default);
    EXPECT_EQ(f.state, Face::State::Default);
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_1");

    f.ChangeAnimation(Face::State::Blink);
    int frames = 0;
    // The frame cap ends the loop if the state never leaves Blink; the count check below then
    // fails instead of the test hanging.
    while (f.state == Face::State::Blink && frames < 100) {
        f.Update(dt);
        ++frames;
    }
    EXPECT_EQ(frames, 16);  // a quarter second and one frame past it
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_1");

    f.ChangeAnimation(Face::State::Eat);
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_happy");
    // Starts from the resting scale and keeps the lowest value seen, so after the loop it holds
    // the narrowest point of the chewing.
    float smallest = 1;
    frames = 0;
    while (f.state == Face::State::Eat && frames < 500) {
        f.Update(dt);
        smallest = std::min(smallest, f.mouth->LocalScale().x);
        ++frames;
    }
    // The tolerance allows 1.7 to 1.9 seconds, which is 102 to 114 frames of 1/60.
    EXPECT_NEAR(frames * dt, 1.8f, 0.1f);
    EXPECT_NEAR(smallest, 0.6f, 0.05f);
    // Chewing has to end with the mouth at full width, or it would stay visibly squeezed
    // afterwards.
    EXPECT_FLOAT_EQ(f.mouth->LocalScale().x, 1);
}

// Illness swaps the pictures behind the face's normal state, while an explicitly opened mouth
// still shows its own picture. The second half changes the eye look and checks which pictures are
// replaced.
TEST_F(BodyPartsTest, IllnessChangesTheDrawnVariantsAndSharedExpressionsAreKept) {
    CharacterItem* c = MakeCharacter(22001);
    Face& f = *c->face;
    EXPECT_EQ(SpriteName(f.mouth.Get()), "mouth_1");
    // Despite its name this is a setter: passing true switches mouth, eye and brow to their ill
    // pictures, and false switches them back.
    f.IsIll(true);
    EXPECT_EQ(SpriteName(f.mouth.Get()), "mouth_ill");
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_ill");
    EXPECT_EQ(SpriteName(f.brow.Get()), "brow_ill");
    f.ChangeMouthState(Face::MouthState::Open);
    EXPECT_EQ(SpriteName(f.mouth.Get()), "mouth_open");
    // The mouth goes back to Normal before the illness ends, so the last check reads the healthy
    // normal picture and not the open one.
    f.ChangeMouthState(Face::MouthState::Normal);
    f.IsIll(false);
    EXPECT_EQ(SpriteName(f.mouth.Get()), "mouth_1");

    // A new eye takes its own normal picture and keeps the shared ones found first.
    auto close = f.eyeSprites[1];
    c->InitFace(1, 2, 1, 1, 1);
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_2");
    // Compares the sprite objects themselves, so a second sprite of the same name in that slot
    // would fail.
    EXPECT_EQ(f.eyeSprites[1].Get(), close.Get());
    f.ChangeEyeState(Face::EyeState::Close);
    EXPECT_EQ(SpriteName(f.eye.Get()), "eye_close");
}

// Runs the limbs through the animator's poses, then fills one hand and checks that an occupied
// hand ignores pose changes while the empty one still follows them.
TEST_F(BodyPartsTest, LimbPosesFollowTheAnimatorAndAFullHandKeepsItsPose) {
    CharacterItem* c = MakeCharacter(22001);
    Hand& lh = *c->leftHand;
    Hand& rh = *c->rightHand;
    Leg& ll = *c->leftLeg;
    Leg& rl = *c->rightLeg;
    EXPECT_NEAR(Angle(lh.upperArm.Get()), 30, 1e-3);
    EXPECT_NEAR(Angle(lh.takePoint.Get()), 110, 1e-3);

    // One animation with the leg and hand states it must give, the signed angles of the leg
    // joints, and the x scale of the lower legs, where -1 means mirrored.
    struct Case {
        CharacterAnimator::AnimName anim;
        Leg::State legs;
        Hand::State hands;
        float leftUpperLeg, rightUpperLeg, leftLowerLeg, rightLowerLeg;
        float leftLowerScale, rightLowerScale;
    };
    // The order matters. An Idle row before each lying row proves that the previous pose is fully
    // undone, and the table ends on LieRight because the arm checks after the loop read that pose.
    // LieRight is LieLeft with the angle signs turned and the mirrored lower leg swapped.
    const Case cases[] = {
        {CharacterAnimator::AnimName::Sit, Leg::State::Sit, Hand::State::Default, 30, 30, -20, -20, 1, 1},
        {CharacterAnimator::AnimName::Idle, Leg::State::Default, Hand::State::Default, 0, 0, 0, 0, 1, 1},
        {CharacterAnimator::AnimName::LieLeft, Leg::State::LieLeft, Hand::State::LieLeft, 20, -20, -30, 30, 1,
         -1},
        {CharacterAnimator::AnimName::Idle, Leg::State::Default, Hand::State::Default, 0, 0, 0, 0, 1, 1},
        {CharacterAnimator::AnimName::LieRight, Leg::State::LieRight, Hand::State::LieRight, -20, 20, 30, -30,
         -1, 1},
    };
    for (const Case& k : cases) {
        c->ChangeAnimation(k.anim);
        SCOPED_TRACE(int(k.anim));
        EXPECT_EQ(ll.state, k.legs);
        EXPECT_EQ(rl.state, k.legs);
        EXPECT_EQ(lh.state, k.hands);
        EXPECT_NEAR(Angle(ll.upperLeg.Get()), k.leftUpperLeg, 1e-3);
        EXPECT_NEAR(Angle(rl.upperLeg.Get()), k.rightUpperLeg, 1e-3);
        EXPECT_NEAR(Angle(ll.lowerLeg.Get()), k.leftLowerLeg, 1e-3);
        EXPECT_NEAR(Angle(rl.lowerLeg.Get()), k.rightLowerLeg, 1e-3);
        EXPECT_FLOAT_EQ(ll.lowerLeg->LocalScale().x, k.leftLowerScale);
        EXPECT_FLOAT_EQ(rl.lowerLeg->LocalScale().x, k.rightLowerScale);
    }
    // Lying right from standing: the right arm goes over the head, the left lies low.
    EXPECT_NEAR(Angle(rh.upperArm.Get()), 90, 1e-3);
    EXPECT_NEAR(Angle(rh.lowerArm.Get()), 100, 1e-3);
    EXPECT_NEAR(Angle(lh.upperArm.Get()), 20, 1e-3);

    c->ChangeAnimation(CharacterAnimator::AnimName::Idle);
    BaseItem* mug = Make(22020);
    // Gives the hand its item directly, without going through the part trigger, so this looks at
    // the hand's own pose change.
    lh.SetTakeItem(mug);
    EXPECT_EQ(lh.state, Hand::State::Take);
    EXPECT_NEAR(Angle(lh.lowerArm.Get()), 80, 1e-3);
    EXPECT_FLOAT_EQ(lh.lowerArm->LocalScale().x, -1);
    c->ChangeAnimation(CharacterAnimator::AnimName::LieLeft);
    EXPECT_EQ(lh.state, Hand::State::Take);  // full: unchanged
    // The right hand is empty, so the same animation call moves it.
    EXPECT_EQ(rh.state, Hand::State::LieLeft);
    c->ChangeAnimation(CharacterAnimator::AnimName::Idle);
    // Emptying the hand ends the Take pose and restores the lower arm's mirroring and the upper
    // arm's limit along with the state.
    lh.SetTakeItem(nullptr);
    EXPECT_EQ(lh.state, Hand::State::Default);
    EXPECT_FLOAT_EQ(lh.lowerArm->LocalScale().x, 1);
    EXPECT_FLOAT_EQ(lh.maxUpperAngle, 84);
}

// A swing comes from how far the character moved between two OnMove calls, and each limb keeps the
// degrees still to go in downAngle and upAngle. The figures below fit 20 degrees per unit of
// power: 0.1 gives 2 and 0.5 gives 10.
TEST_F(BodyPartsTest, CarriedLimbsSwingAgainstTheMovementAndComeBackToRest) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    Hand& lh = *c->leftHand;
    Hand& rh = *c->rightHand;
    Leg& ll = *c->leftLeg;
    Leg& rl = *c->rightLeg;

    // Carried 0.3 to the left in a frame: power 0.1, 2 degrees each way.
    c->OnMove();
    c->GetNode()->SetPosition({-0.3f, 0, 0});
    c->OnMove();
    EXPECT_FLOAT_EQ(lh.downAngle, 2);
    EXPECT_FLOAT_EQ(rh.upAngle, 2);
    EXPECT_FLOAT_EQ(ll.downAngle, 2);
    EXPECT_FLOAT_EQ(rl.upAngle, 2);
    // Then 0.3 to the right: power 0.5, the mirror.
    c->GetNode()->SetPosition({0, 0, 0});
    c->OnMove();
    EXPECT_FLOAT_EQ(rh.downAngle, 10);
    EXPECT_FLOAT_EQ(ll.upAngle, 10);
    EXPECT_FLOAT_EQ(rl.downAngle, 10);
    // The 2 degrees upward left from the first move must be gone: a swing the other way replaces
    // the old one and does not add to it.
    EXPECT_FLOAT_EQ(rl.upAngle, 0);

    const float dt = 1.0f / 60;
    // The limbs are updated directly, so nothing but their own swing and return moves them.
    lh.Update(dt);
    rh.Update(dt);
    ll.Update(dt);
    rl.Update(dt);
    EXPECT_LT(rh.upperAngle, 30);  // lowered
    EXPECT_GT(ll.upperAngle, 0);   // raised
    EXPECT_LT(rl.upperAngle, 0);
    // 240 updates are four seconds, time enough to swing out and return. The checks after it
    // expect the rest angles themselves, 30 for the arms and 0 for the legs.
    for (int i = 0; i < 240; ++i) {
        lh.Update(dt);
        rh.Update(dt);
        ll.Update(dt);
        rl.Update(dt);
    }
    EXPECT_FLOAT_EQ(lh.upperAngle, 30);
    EXPECT_FLOAT_EQ(rh.upperAngle, 30);
    EXPECT_FLOAT_EQ(ll.upperAngle, 0);
    EXPECT_FLOAT_EQ(rl.upperAngle, 0);

    // A big fall swing stops at the arm's lowest angle; a seated character does not swing.
    rh.AddDownPower(10);
    for (int i = 0; i < 120; ++i) rh.Update(dt);
    EXPECT_FLOAT_EQ(rh.downAngle, 0);
    c->ChangeAnimation(CharacterAnimator::AnimName::Sit);
    // Power to the left lowered the left leg earlier, so downAngle is the value that would change
    // here if sitting did not block the swing.
    c->animator->AddPower(CharacterAnimator::POWER_LEFT, 1);
    EXPECT_FLOAT_EQ(ll.downAngle, 0);
}

// Checks every part trigger of the rig by its path. The attach flag tells which parts can take an
// item themselves: the legs and the mouth have no attach callback.
TEST_F(BodyPartsTest, TriggersSitOnTheRigWithTheirTypesAndLayer) {
    CharacterItem* c = MakeCharacter(22001);
    Engine::Node* m = c->model.Get();
    const struct {
        const char* path;
        ItemComponentTrigger::Type type;
        bool attach;
    } expected[] = {
        {"Body/LeftHand/UpperArm", ItemComponentTrigger::Type::LeftHand, true},
        {"Body/RightHand/UpperArm", ItemComponentTrigger::Type::RightHand, true},
        {"Body/LeftLeg", ItemComponentTrigger::Type::LeftLeg, false},
        {"Body/RightLeg", ItemComponentTrigger::Type::RightLeg, false},
        {"Body/Head", ItemComponentTrigger::Type::Head, true},
        {"Body/Head/Face", ItemComponentTrigger::Type::Face, true},
        {"Body/Head/Face/Mouth", ItemComponentTrigger::Type::Mouth, false},
        {"Body", ItemComponentTrigger::Type::Body, true},
    };
    for (const auto& e : expected) {
        SCOPED_TRACE(e.path);
        Engine::Node* n = m->Find(e.path);
        // Asserts here and below because the lines that follow dereference the node and the
        // trigger.
        ASSERT_TRUE(n);
        EXPECT_EQ(n->Layer(), Game::Const::LayerConst::ITEM_COMPONENT);
        auto* t = ItemComponentTrigger::Of(n);
        ASSERT_TRUE(t);
        EXPECT_EQ(t->type, e.type);
        EXPECT_EQ(t->Owner(), c);
        EXPECT_EQ(t->HasAttachCallback(), e.attach);
    }
    // Legs are solid until a drag starts.
    EXPECT_FALSE(m->Find("Body/LeftLeg")->GetComponent<Engine::BoxCollider>()->IsTrigger());
}

// Uses one trigger on a bare node with no owner and initialises it again for each type, so what is
// heard depends on the type and callbacks alone.
TEST_F(BodyPartsTest, LegTriggersHearOnlyItemBodiesAndHandsOnlyDraggedItems) {
    auto* node = world.CreateNode("Leg");
    auto* t = node->AddComponent<ItemComponentTrigger>();
    std::vector<BaseItem*> entered, left;
    auto enter = [&](BaseItem* i, ItemComponentTrigger*) { entered.push_back(i); };
    auto exit = [&](BaseItem* i, ItemComponentTrigger*) { left.push_back(i); };
    BaseItem* chair = Make(22010, 0, 0);
    Engine::Collider* body = chair->coll.Get();
    // The surface hangs under the chair's node but its collider is not the chair's own body, so a
    // leg must not report the chair for it.
    Engine::Node* bodyless = world.CreateNode("Surface", chair->GetNode());
    auto* surface = bodyless->AddComponent<Engine::BoxCollider>();
    bodyless->SetLayer(Game::Const::LayerConst::PLATFORM);

    t->Init(nullptr, ItemComponentTrigger::Type::LeftLeg, enter, exit, nullptr);
    t->OnTriggerEnter(surface);  // not an item body
    t->OnTriggerEnter(body);
    t->OnTriggerExit(body);
    // Exactly one entry shows that the surface was passed over and the body was heard.
    ASSERT_EQ(entered.size(), 1u);
    EXPECT_EQ(entered[0], chair);
    ASSERT_EQ(left.size(), 1u);

    // A hand hears nothing by itself, only what a dragged item tells it.
    t->Init(nullptr, ItemComponentTrigger::Type::LeftHand, enter, exit, nullptr);
    t->OnTriggerEnter(body);
    EXPECT_EQ(entered.size(), 1u);
    t->ItemEnter(chair);
    EXPECT_EQ(entered.size(), 2u);
    // Without callbacks an area is still a valid area: it answers no node.
    t->Init(nullptr, ItemComponentTrigger::Type::WaterOutlet, nullptr, nullptr, nullptr);
    // With null callbacks both calls must simply return.
    t->ItemEnter(chair);
    t->ItemExit(chair);
    EXPECT_FALSE(t->HasAttachCallback());
    EXPECT_EQ(t->AttachItem(chair), nullptr);
    EXPECT_EQ(t->TriggerType(), Game::Items::PartTriggerType::WaterOutlet);
}

// Checks the bounds of the flutter on every frame, then that stopping brings back the exact rest
// pose.
TEST_F(BodyPartsTest, BlownHairFluttersAndSettlesBackToItsRestPose) {
    CharacterItem* c = MakeCharacter(22001);
    Engine::Node* front = c->frontHair->transform.Get();
    const Engine::Vec3 rest = c->frontHair->originalScale;
    c->PlayBlowHairAnim();
    bool moved = false;
    for (int i = 0; i < 30; ++i) {
        Frame();
        // Taken relative to the rest scale, so the two percent bounds hold whatever size the hair
        // has.
        const float s = front->LocalScale().x / rest.x;
        EXPECT_GE(s, 0.98f - 1e-4f);
        EXPECT_LE(s, 1.02f + 1e-4f);
        float a = front->LocalEulerZ();
        if (a > 180) a -= 360;
        EXPECT_LE(std::fabs(a), 2.0f + 1e-3f);
        // Hair that never moved would also pass the bounds, so the test has to see at least one
        // frame away from rest.
        moved = moved || s != 1 || a != 0;
    }
    EXPECT_TRUE(moved);
    c->StopBlowHairAnim();
    // The pose is read after one more frame, which is the time the stop is given to take effect.
    Frame();
    EXPECT_EQ(front->LocalScale(), rest);
    EXPECT_FLOAT_EQ(front->LocalEulerZ(), 0);
}
