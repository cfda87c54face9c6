// The character item on the test content: its assembly from look ids, look changes and packing, the
// drops that seat and lay it, holding and wearing, eating and illness, and its saved place.
#include <cmath>

#include "engine/core/Log.h"
#include "engine/physics/BoxCollider.h"
#include "game/core/Constants.h"
#include "game/data/SceneModel.h"
#include "game/items/TouchEventData.h"
#include "CharacterFixture.h"

using namespace Game::Characters;
using CharactersTest::CharacterFixture;

namespace {
// Helpers that drive items as a player would. The fixture's frames last 1/60 s and are counted,
// not timed, so 60 of them make a second.
struct CharacterItemTest : CharacterFixture {
    /// Carries item with a finger from where it stands to (x, y), lets the follow settle and drops it;
    /// then lets the fall run out.
    void DragTo(BaseItem* item, float x, float y, bool andDrop = true) {
        Game::Items::TouchEventData d(0);
        const Engine::Vec3 p = item->GetNode()->Position();
        d.curPos = {p.x, p.y};
        item->TouchDown(d);
        // The finger moves in 40 equal steps, from 1/40 of the way to exactly (x, y), with a frame
        // after each. The physics pass thus sees the item along the whole path and can report the
        // seats and beds it meets.
        for (int i = 0; i < 40; ++i) {
            const float t = float(i + 1) / 40;
            d.curPos = {p.x + (x - p.x) * t, p.y + (y - p.y) * t};
            item->TouchMove(d);
            Frame();
        }
        // The item follows the finger with a lag. Dropping before it has caught up would test a
        // different place from the one asked for.
        Frames(20);
        // Leaves the touch held, so the caller can look at the state before the drop and has to
        // end the touch itself.
        if (!andDrop) return;
        item->TouchUp(d);
        Frames(120);
    }
    void ClearItems() {
        // Destroying a carrier destroys what it carries: hold the items weakly while going through.
        std::vector<Engine::Handle<BaseItem>> alive(place->items.begin(), place->items.end());
        // Items carried by one already destroyed are gone by the time their turn comes. Their
        // handles then read as null and are skipped, where raw pointers would dangle.
        for (const auto& h : alive)
            if (BaseItem* i = h.Get(); i && i->GetNode()) world.DestroyImmediate(i->GetNode());
        // The place's list still holds the destroyed items, so it has to be emptied before
        // anything goes through it again.
        place->items.clear();
    }
    Engine::Vec3 Pos(BaseItem* i) const { return i->GetNode()->Position(); }
    // Turns the angle into the range above -180 up to 180, so a character lying to the right reads
    // -90 and not 270.
    static float Angle(BaseItem* i) {
        float a = i->GetNode()->LocalEulerZ();
        return a > 180 ? a - 360 : a;
    }
};
}  // namespace

TEST_F(CharacterItemTest, LooksComeFromTheLibraryAndMissingVariantsClearTheirSprite) {
    CharacterItem* boy = MakeCharacter(22001);
    ASSERT_TRUE(boy && boy->body);
    Engine::Node* b = boy->model->Find("Body");
    // Pairs a path below Body with the picture its "Sprite" child must show. The empty path stands
    // for Body itself, and both sides of the body are sampled.
    const struct {
        const char* node;
        const char* sprite;
    } looks[] = {
        {"", "skin_torso"},
        {"Tops", "tops_1"},
        {"Tops/Back", "tops_back_1"},
        {"Tops/Icon", "tops_icon_1"},
        {"Pants", "pants_1"},
        {"Head", "skin_head"},
        {"Head/FrontHair", "hair_front_1"},
        {"Head/BackHair", "hair_back_1"},
        {"Head/Face/Brow", "brow_1"},
        {"Head/Face/Eye", "eye_1"},
        {"Head/Face/Nose", "nose_1"},
        {"Head/Face/Mouth", "mouth_1"},
        {"Head/Face/Feature", "feature_1"},
        {"LeftHand/UpperArm", "skin_arm_upper"},
        {"RightHand/UpperArm/LowerArm", "skin_arm_lower"},
        {"LeftHand/UpperArm/Clothing", "sleeve_upper_1"},
        {"RightHand/UpperArm/LowerArm/Clothing", "sleeve_lower_1"},
        {"LeftLeg/UpperLeg", "skin_leg_upper"},
        {"RightLeg/UpperLeg/Clothing", "pants_leg_upper_1"},
        {"LeftLeg/UpperLeg/LowerLeg/Clothing", "pants_leg_lower_1"},
        {"RightLeg/UpperLeg/LowerLeg/Shoe", "shoe_1"},
    };
    for (const auto& l : looks) {
        SCOPED_TRACE(l.node);
        // An empty path has nothing to look up, so the body node is used directly.
        Engine::Node* n = *l.node ? b->Find(l.node) : b;
        ASSERT_TRUE(n);
        EXPECT_EQ(SpriteName(n), l.sprite);
    }
    // The variant's own place comes along; skin and hair are tinted.
    EXPECT_EQ(b->Find("Tops/Sprite")->LocalPosition(), (Engine::Vec3{0, 0.8f, 0}));
    // One skin colour has to reach the torso and the far end of a leg alike, while the hair keeps
    // a colour of its own.
    const Engine::Color32 skin{0xf1, 0xc2, 0x7d, 255};
    EXPECT_EQ(CharacterComponent::SpriteOf(b)->GetColor(), skin);
    EXPECT_EQ(CharacterComponent::SpriteOf(b->Find("LeftLeg/UpperLeg/LowerLeg"))->GetColor(), skin);
    EXPECT_EQ(CharacterComponent::SpriteOf(b->Find("Head/FrontHair"))->GetColor(),
              (Engine::Color32{0x6b, 0x3e, 0x26, 255}));
    EXPECT_FLOAT_EQ(boy->characterHeight, CharacterItem::CHARACTER_HEIGHT);
    EXPECT_FLOAT_EQ(boy->headStartY, 0.8f);
    EXPECT_FLOAT_EQ(boy->hairStartY, 1.4f);

    // Ids the library lacks: the sprite is cleared, the record keeps what it asked for.
    Engine::LogCapture log;
    // This character's record asks for top 77 and eye 55, which the library does not have. The log
    // is already being captured, so complaints made during its assembly would be caught.
    CharacterItem* kid = MakeCharacter(22003);
    ASSERT_TRUE(kid && kid->body);
    Engine::Node* k = kid->model->Find("Body");
    for (const char* n : {"Tops", "Tops/Back", "Tops/Icon", "LeftHand/UpperArm/Clothing", "Head/FrontHair",
                          "Head/BackHair", "Head/Face/Eye", "LeftLeg/UpperLeg/LowerLeg/Shoe"})
        EXPECT_EQ(SpriteName(k->Find(n)), "") << n;
    // The torso picture does not depend on the missing variants and must survive them.
    EXPECT_EQ(SpriteName(k), "skin_torso");
    EXPECT_EQ(kid->archiveData->topsId, 77);
    EXPECT_EQ(kid->archiveData->eyeId, 55);
    // With no front hair picture there is nothing to measure, so the hair height is zero and not a
    // leftover.
    EXPECT_FLOAT_EQ(kid->frontHair->hairHeight, 0);
    // Leaving out the first letter matches both "Error" and "error".
    EXPECT_FALSE(log.Contains("rror"));
}

TEST_F(CharacterItemTest, LookChangesAreSavedUnderTheCharacterKeys) {
    CharacterItem* c = MakeCharacter(22001, 2, 0);
    Engine::Node* b = c->model->Find("Body");
    // One top id also drives the sleeves and one pants id the leg clothing, so the checks below
    // look at the limbs as well. Shoe id 0 means barefoot: the picture is cleared.
    c->InitTops(2);
    c->InitPants(2);
    c->InitShoes(0);
    c->InitHair(2, {10, 20, 30, 255});
    c->SetBodyColor({200, 150, 100, 255});
    EXPECT_EQ(SpriteName(b->Find("Tops")), "tops_2");
    EXPECT_EQ(SpriteName(b->Find("RightHand/UpperArm/Clothing")), "sleeve_upper_2");
    EXPECT_EQ(SpriteName(b->Find("LeftLeg/UpperLeg/Clothing")), "pants_leg_upper_2");
    EXPECT_EQ(SpriteName(b->Find("LeftLeg/UpperLeg/LowerLeg/Shoe")), "");
    EXPECT_EQ(SpriteName(b->Find("Head/FrontHair")), "hair_front_2");
    EXPECT_EQ(CharacterComponent::SpriteOf(b->Find("Head"))->GetColor(),
              (Engine::Color32{200, 150, 100, 255}));
    EXPECT_EQ(c->GetHairId(), 2);

    nlohmann::ordered_json obj;
    c->PackData(obj);
    EXPECT_EQ(obj["16"], 2);
    EXPECT_EQ(obj["18"], 2);
    // Bare feet are written as 0 and not left out. Reading a missing key here would give null,
    // which is not equal to 0.
    EXPECT_EQ(obj["19"], 0);
    EXPECT_EQ(obj["14"], 2);
    EXPECT_EQ(obj["13"], 1);
    EXPECT_EQ(obj["55"], 1);
    // Keys 24 and 29 hold one channel each: 10 is the first of the hair colour and 100 the third
    // of the body colour.
    EXPECT_EQ(obj["24"], 10);
    EXPECT_EQ(obj["29"], 100);
    // In the open place it writes where it stands; in the drawer (place 0) no position.
    ASSERT_TRUE(obj.contains("59"));
    // The position is saved as text, so it has to be parsed before it is compared.
    EXPECT_NEAR(std::stof(obj["59"].get<std::string>()), 2, 1e-4);
    c->archiveData->mapId = 0;
    // A fresh object is needed, because the first one already holds the position keys.
    nlohmann::ordered_json drawer;
    c->PackData(drawer);
    EXPECT_FALSE(drawer.contains("59"));
    EXPECT_FALSE(drawer.contains("60"));
}

TEST_F(CharacterItemTest, ADropOverAChairSeatsItBelowTheSeatPoint) {
    BaseItem* chair = Make(22010, 0, 0);
    CharacterItem* c = MakeCharacter(22001, 4, 0);
    // The drop is only near the seat. What counts afterwards is the chair's seat point, to which
    // the character is moved.
    DragTo(c, 0.1f, 0.6f);
    EXPECT_EQ(c->parentItem.Get(), chair);
    EXPECT_EQ(c->attachType, AttachType::Sit);
    EXPECT_EQ(c->animator->animName, CharacterAnimator::AnimName::Sit);
    EXPECT_EQ(c->leftLeg->state, Leg::State::Sit);
    const Engine::Vec3 seat = chair->GetSitPoint()->Position();
    EXPECT_NEAR(Pos(c).x, seat.x, 1e-3);
    // The node of a seated character lies SIT_Y_GAP below the seat, so that its hips and not its
    // feet meet the surface.
    EXPECT_NEAR(Pos(c).y, seat.y - CharacterItem::SIT_Y_GAP, 1e-3);
    // Taken off the chair it stands again.
    Game::Items::TouchEventData d(0);
    d.curPos = {Pos(c).x, Pos(c).y};
    // Pressing is enough to take it off the chair. The finger has not moved yet, and the character
    // is already free and idle.
    c->TouchDown(d);
    EXPECT_EQ(c->animator->animName, CharacterAnimator::AnimName::Idle);
    EXPECT_FALSE(c->parentItem);
}

TEST_F(CharacterItemTest, ABenchSeatsEveryoneOnItsSurface) {
    BaseItem* bench = Make(22011, 0, 0);
    CharacterItem* a = MakeCharacter(22002, -1, 0);
    CharacterItem* b = MakeCharacter(22004, 0, 0);
    // Two characters are seated directly, without a drag, so the bench is already in use when the
    // third is dropped on it.
    ASSERT_TRUE(bench->AttachItem(a, DepthType::Front, AttachType::Sit, true));
    ASSERT_TRUE(bench->AttachItem(b, DepthType::Front, AttachType::Sit, true));
    CharacterItem* c = MakeCharacter(22001, 5, 0);
    DragTo(c, 1.0f, 0.2f);
    EXPECT_EQ(c->parentItem.Get(), bench);
    EXPECT_EQ(c->attachType, AttachType::Sit);
    // It lands on the bench's top, its node the seat gap below.
    Engine::Node* top = bench->model->Find("Platform/Top_LR");
    auto* box = top->GetComponent<Engine::BoxCollider>();
    // Half the box's height above the node is the top surface. This holds as long as the box has
    // no offset of its own.
    const float surface = top->Position().y + box->Size().y / 2;
    EXPECT_NEAR(Pos(c).y, surface - CharacterItem::SIT_Y_GAP, 0.01f);
    // Dropped near the end, it is moved in so that its whole width sits on the bench.
    const float right = top->Position().x + box->Size().x / 2;
    // The character's centre stops half its width short of the bench's end, so its edge and the
    // bench's edge meet.
    EXPECT_NEAR(Pos(c).x, right - c->coll->Size().x / 2, 0.01f);
}

TEST_F(CharacterItemTest, NoSeatIsLeftOverOnceTheLegsLeaveIt) {
    Make(22010, 0, 0);
    CharacterItem* c = MakeCharacter(22001, 4, 0);
    // The finger stays down over the chair: the legs have found the seat and are ready, but
    // nothing is attached yet.
    DragTo(c, 0.1f, 0.6f, false);
    EXPECT_TRUE(c->leftLeg->FirstTarget());
    EXPECT_EQ(c->leftLeg->state, Leg::State::ReadyToSit);
    // Carried on, away from the chair, then dropped: it stands on the ground.
    Game::Items::TouchEventData d(0);
    // The finger jumps away in one move. The second of frames that follows lets the character
    // catch up, so its legs leave the chair's trigger.
    d.curPos = {6, 1};
    c->TouchMove(d);
    Frames(60);
    // Both legs are checked before the drop, since a target left in either one could still pull
    // the character back onto the chair.
    EXPECT_FALSE(c->leftLeg->FirstTarget());
    EXPECT_FALSE(c->rightLeg->FirstTarget());
    EXPECT_EQ(c->leftLeg->state, Leg::State::Default);
    c->TouchUp(d);
    Frames(120);
    EXPECT_FALSE(c->parentItem);
    EXPECT_EQ(c->attachType, AttachType::None);
    // The floor's box is 1 high with its centre at -0.5, so its top is y 0.
    EXPECT_NEAR(Pos(c).y, 0, 0.01f);
    // A resting character's legs are solid again and hear no seats.
    EXPECT_FALSE(c->leftLeg->transform->GetComponent<Engine::BoxCollider>()->IsTrigger());
}

TEST_F(CharacterItemTest, BedsLayItDownByTheirLieType) {
    const struct {
        int bed;
        AttachType type;
        float angle;
    } beds[] = {{22012, AttachType::LieLeft, 90},
                {22013, AttachType::LieRight, -90},
                {22014, AttachType::LieCenter, 0}};
    // The same drop is made on three beds, and only the bed decides which way the character lies.
    for (const auto& k : beds) {
        SCOPED_TRACE(k.bed);
        BaseItem* bed = Make(k.bed, 0, 0);
        CharacterItem* c = MakeCharacter(22001, 6, 0);
        DragTo(c, 0, 0.9f);
        ASSERT_EQ(c->parentItem.Get(), bed);
        EXPECT_EQ(c->attachType, k.type);
        // The measured angle and the one CalculateAngle works out must agree, so the sign of the
        // turn is checked in both.
        EXPECT_NEAR(Angle(c), k.angle, 0.5f);
        EXPECT_EQ(c->CalculateAngle(), int(k.angle));
        const Engine::Vec3 lie = bed->GetLiePoint()->Position();
        EXPECT_NEAR(Pos(c).x, lie.x, 1e-3);
        EXPECT_NEAR(Pos(c).y, lie.y, 1e-3);
        EXPECT_TRUE(c->face->IsSleep());
        // A sleeper takes no hat, no glasses, nothing in its hands.
        EXPECT_FALSE(c->CanPutHead());
        EXPECT_FALSE(c->CanPutFace());
        BaseItem* mug = Make(22020, 8, 0);
        auto* hand = ItemComponentTrigger::Of(c->rightHand->upperArm.Get());
        // A refused item gets a null node back and stays without a parent, so the caller can tell
        // that nothing was taken.
        EXPECT_EQ(hand->AttachItem(mug), nullptr);
        EXPECT_FALSE(mug->parentItem);
        // The next round builds its bed and character at the same spots, so everything from this
        // one has to go first.
        ClearItems();
    }
}

TEST_F(CharacterItemTest, ABedAboveTheCharacterDoesNotLayItDown) {
    // The bed stands at y 2.5 while the character is brought only to y 1. Being below the bed at
    // the same x must not count as lying on it.
    Make(22012, 0, 2.5f);
    CharacterItem* c = MakeCharacter(22001, 6, 0);
    DragTo(c, 0, 1.0f);
    EXPECT_FALSE(c->parentItem);
    EXPECT_EQ(c->animator->animName, CharacterAnimator::AnimName::Idle);
}

TEST_F(CharacterItemTest, HandsHoldWithTheirOffsetsAndLetGoUpright) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    BaseItem* mug = Make(22020, 2, 0);
    auto* right = ItemComponentTrigger::Of(c->rightHand->upperArm.Get());
    // The trigger on the upper arm returns the node the item now hangs from, which here is the
    // hand's take point.
    Engine::Node* point = right->AttachItem(mug);
    ASSERT_EQ(point, c->rightHand->takePoint.Get());
    EXPECT_EQ(mug->GetNode()->Parent(), point);
    EXPECT_EQ(mug->attachType, AttachType::RightHandTake);
    EXPECT_EQ(c->rightHand->state, Hand::State::Take);
    EXPECT_EQ(c->rightHand->takeItem.Get(), mug);
    EXPECT_EQ(mug->archiveData->dirX, 1);
    // A full hand takes nothing more.
    BaseItem* apple = Make(22023, 3, 0);
    EXPECT_EQ(right->AttachItem(apple), nullptr);

    // The left hand mirrors an item that is held flipped, and turns it back when it lets go.
    BaseItem* mug2 = Make(22020, -2, 0);
    // The same kind of mug goes into the other hand, so the direction of -1 comes from the hand
    // and not from the item.
    auto* left = ItemComponentTrigger::Of(c->leftHand->upperArm.Get());
    ASSERT_TRUE(left->AttachItem(mug2));
    EXPECT_EQ(mug2->archiveData->dirX, -1);
    c->ReleaseAttachItem(mug2);
    EXPECT_EQ(mug2->archiveData->dirX, 1);
    EXPECT_EQ(c->leftHand->state, Hand::State::Default);
    EXPECT_FALSE(c->leftHand->takeItem);
    EXPECT_FALSE(mug2->parentItem);
    // An upright item may read just under 360. Subtracting 360 turns, say, 359.5 into -0.5, which
    // passes the check.
    float a = mug2->GetNode()->EulerZ();
    if (a > 180) a -= 360;
    EXPECT_LT(std::fabs(a), 1.0f);

    // Re-attached from a saved place, the hold offset is applied at once.
    c->ReleaseAttachItem(mug);
    // The hand was emptied just before, as a full one would refuse the mug. No frame runs before
    // the checks, so the offset cannot come from a movement over time.
    ASSERT_TRUE(c->AttachItem(mug, DepthType::Front, AttachType::RightHandTake, true));
    EXPECT_NEAR(Angle(mug), float(mug->itemData()->holdAngle), 1e-3);
    EXPECT_EQ(mug->GetNode()->LocalPosition().x, mug->itemData()->holdX);
}

TEST_F(CharacterItemTest, HatsHideHairAndWornThingsRaiseTheHeight) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    BaseItem* hat = Make(22021, 2, 0);
    BaseItem* glasses = Make(22022, 3, 0);
    auto* head = ItemComponentTrigger::Of(c->head->transform.Get());
    auto* face = ItemComponentTrigger::Of(c->face->transform.Get());
    // Glasses are offered to the face but hang from the head, as the hat does.
    EXPECT_EQ(face->AttachItem(glasses), c->head->transform.Get());
    // Glasses leave the hair alone. Only the hat hides it, front and back.
    EXPECT_TRUE(c->frontHair->IsVisibled());
    EXPECT_EQ(head->AttachItem(hat), c->head->transform.Get());
    EXPECT_EQ(hat->attachType, AttachType::PutHead);
    EXPECT_FALSE(c->frontHair->IsVisibled());
    EXPECT_FALSE(c->backHair->IsVisibled());
    // A hat in its usual place does not reach above the standard height, so the height stays as it
    // was.
    EXPECT_FLOAT_EQ(c->characterHeight, CharacterItem::CHARACTER_HEIGHT);
    // Worn high, the hat raises the stack height: head start + hat local y + twice its model y.
    hat->GetNode()->SetLocalPosition({0, 2.5f, 0});
    c->CalculateHeight();
    // 0.8 is the head's start height and 2.5 the hat's local y. The hat's model adds nothing here,
    // which gives 3.3.
    EXPECT_NEAR(c->characterHeight, 0.8f + 2.5f, 1e-4);
    c->ReleaseAttachItem(hat);
    EXPECT_TRUE(c->frontHair->IsVisibled());
    // Taking the hat off works the height out again without a separate call, so the 3.3 does not
    // linger.
    EXPECT_FLOAT_EQ(c->characterHeight, CharacterItem::CHARACTER_HEIGHT);
}

TEST_F(CharacterItemTest, TooMuchFoodMakesItIllForAWhile) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    BaseItem* apple = Make(22023, 0, 2);
    auto* mouth = ItemComponentTrigger::Of(c->face->mouth.Get());
    // Enter and exit are called directly, so the mouth opens and closes without the apple having
    // to be carried there.
    mouth->ItemEnter(apple);
    EXPECT_EQ(c->face->mouthState, Face::MouthState::Open);
    mouth->ItemExit(apple);
    EXPECT_EQ(c->face->mouthState, Face::MouthState::Normal);

    c->EatThings();
    EXPECT_EQ(c->face->state, Face::State::Eat);
    c->EatThings();
    EXPECT_FALSE(c->isIll);
    // The third meal in a row is one too many: the illness starts at 30 s and the eating timer
    // goes back to zero. No frame runs between the meals, so the timers can be compared exactly.
    c->EatThings();
    EXPECT_TRUE(c->isIll);
    EXPECT_FLOAT_EQ(c->illTimer, 30);
    EXPECT_FLOAT_EQ(c->eatTimer, 0);
    c->EatThings();
    // Eating while ill adds 5 s to what is left, 30 + 5 = 35, and does not start the illness over.
    EXPECT_FLOAT_EQ(c->illTimer, 35);
    EXPECT_EQ(SpriteName(c->face->eye.Get()), "eye_ill");  // even while it chews
    // Two seconds are enough for the chewing to end, while about 33 s of illness remain.
    Frames(120);
    EXPECT_EQ(c->face->state, Face::State::Default);
    // With the two seconds before, this makes 36 s, just past the 35 on the timer.
    Frames(int(34 * 60));
    EXPECT_FALSE(c->isIll);
    EXPECT_EQ(SpriteName(c->face->mouth.Get()), "mouth_1");
}

TEST_F(CharacterItemTest, ItBlinksEverySevenToTwelveSeconds) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    EXPECT_GE(c->blinkTime, CharacterItem::BLINK_MIN);
    EXPECT_LE(c->blinkTime, CharacterItem::BLINK_MAX);
    int blinks = 0;
    bool wasBlinking = false;
    for (int i = 0; i < 60 * 36; ++i) {
        Frame();
        const bool blinking = c->face->state == Face::State::Blink;
        // A blink lasts several frames, so only the frame where it begins is counted.
        if (blinking && !wasBlinking) ++blinks;
        wasBlinking = blinking;
    }
    // In 36 s a gap of 12 s fits three times and a gap of 7 s five times, which gives the two
    // bounds.
    EXPECT_GE(blinks, 3);
    EXPECT_LE(blinks, 5);
}

TEST_F(CharacterItemTest, BackInItsPlaceItStandsWhereItWasLeft) {
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    c->archiveData->mapX = 3.5f;
    c->archiveData->mapY = 0;
    // The saved position is valid only for the place named beside it. With another id the reset
    // must leave the character at x 0.
    c->archiveData->mapId = place->mapId + 1;  // another place's character stays put
    c->ResetState();
    EXPECT_NEAR(Pos(c).x, 0, 1e-4);
    c->archiveData->mapId = place->mapId;
    c->ResetState();
    EXPECT_NEAR(Pos(c).x, 3.5f, 1e-4);
    EXPECT_NEAR(Pos(c).y, 0, 1e-4);
    // The record's current position is brought along with the node, so saving right after the
    // reset keeps the new place.
    EXPECT_FLOAT_EQ(c->archiveData->x, 3.5f);
}

TEST_F(CharacterItemTest, ASeatedCharacterStaysOnItsSeatWhateverItsStartPosition) {
    BaseItem* chair = Make(22010, 2, 0);
    CharacterItem* c = MakeCharacter(22001, 6, 0);
    ASSERT_TRUE(chair->AttachItem(c, Game::Items::DepthType::Front, AttachType::Sit, true));
    const Engine::Vec3 seated = Pos(c);
    // These values would move a free character to x 9, as the test before shows. Having a seat
    // must win over them.
    c->archiveData->mapId = place->mapId;  // at home, with a start position elsewhere
    c->archiveData->mapX = 9;
    c->archiveData->mapY = 0;
    c->ResetState();
    EXPECT_NEAR(Pos(c).x, seated.x, 1e-4);
    EXPECT_NEAR(Pos(c).y, seated.y, 1e-4);
    EXPECT_EQ(c->parentItem.Get(), chair);
}

TEST_F(CharacterItemTest, DressingTakesTheOldPieceOffAsAnItemThatFalls) {
    auto& catalogue = Game::Data::SceneModel::Instance().itemConfig;
    const auto saved = catalogue;
    // The item catalogue is shared by the whole program, so it is swapped for the test's own and
    // put back at the end. An ASSERT in between would return early and leave it swapped.
    catalogue = place->catalogue;
    CharacterItem* c = MakeCharacter(22001, 0, 0);
    Engine::Node* b = c->model->Find("Body");
    // Counts the items of one id in the place, which shows whether a piece taken off was made into
    // an item, and only once.
    auto made = [&](int id) {
        int n = 0;
        for (BaseItem* i : place->items)
            if (i && i->ItemId() == id) ++n;
        return n;
    };

    BaseItem* blue = Make(22030, 3, 0);
    EXPECT_TRUE(c->ChangeTops(blue));
    EXPECT_EQ(SpriteName(b->Find("Tops")), "tops_2");
    // The icon comes from the clothing item and not from the top's id: top 2 is worn with icon 7.
    EXPECT_EQ(SpriteName(b->Find("Tops/Icon")), "tops_icon_7");
    EXPECT_EQ(blue->parentItem.Get(), c);
    EXPECT_EQ(blue->attachType, AttachType::Wear);
    EXPECT_EQ(blue->GetNode()->Parent(), b);
    EXPECT_EQ(made(22032), 1);  // the red top it wore before, as an item

    // A whole-body outfit takes the worn top, the pants and the shoes off.
    BaseItem* dress = Make(22031, 3, 0);
    // The blue top is a real item already, so it is let go and not made anew. The pants and shoes
    // were only looks until now and become items of their own.
    c->ChangeTops(dress);
    EXPECT_FALSE(blue->parentItem);
    EXPECT_EQ(made(22033), 1);
    EXPECT_EQ(made(22034), 1);
    EXPECT_EQ(SpriteName(b->Find("Tops")), "tops_34");
    EXPECT_EQ(SpriteName(b->Find("Pants")), "");
    EXPECT_EQ(SpriteName(b->Find("LeftLeg/UpperLeg/LowerLeg/Shoe")), "");
    // The record must forget the pants too, or the next load would dress the character in them
    // again.
    EXPECT_EQ(c->archiveData->pantsId, 0);
    Frames(120);
    // Covers the three pieces that were made and the blue top that was let go: all of them must
    // have fallen to the floor at y 0.
    for (BaseItem* i : place->items)
        if (i->ItemId() == 22032 || i->ItemId() == 22033 || i->ItemId() == 22034 || i == blue) {
            EXPECT_NEAR(i->GetNode()->Position().y, 0, 0.01f) << i->ItemId();
        }
    catalogue = saved;
}

TEST_F(CharacterItemTest, AFreeCharacterWhoseSeatIsGoneStandsOnTheGround) {
    CharacterItem* c = MakeCharacter(22001, 2, 1.7f);  // where it lay on a bed that is no more
    // It starts 1.7 above the floor without a parent. No frame runs before the checks, so the
    // reset itself has to put it down, not a fall.
    c->ResetState();
    EXPECT_NEAR(Pos(c).y, 0, 1e-4);
    EXPECT_NEAR(c->archiveData->y, 0, 1e-4);
    // One on its feet stays where it is.
    CharacterItem* d = MakeCharacter(22001, 4, 0);
    // The first character is reset a second time while already on the ground, followed by one that
    // never left it.
    c->ResetState();
    d->ResetState();
    EXPECT_NEAR(Pos(d).y, 0, 1e-4);
    EXPECT_NEAR(Pos(d).x, 4, 1e-4);
}
