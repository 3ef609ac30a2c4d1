/*
 * Checks the shared pool of graphical effects, animated texts and missiles, and the lists that
 * link its entries to map fields. An entry is taken from the first free number, so the tests name
 * entries by the order of their creation. UpdateEffects ages and ends effects and texts, while
 * MoveMissiles carries a missile from one field's list to the next. Animation and flight depend on
 * CurrentFrameTime, which has to be set before those two run.
 */
#include "world/effects.h"

#include <string>

#include "tests/world/map_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

namespace {

class TEffectTest : public TMapTest {
protected:
    static std::vector<std::string> Texts(int rx, int ry, int rz) {
        std::vector<std::string> Result;
        for (int Effect : FieldEffects(rx, ry, rz)) Result.push_back(GetAnimatedText(Effect));
        return Result;
    }

    static int UsedEntries() {
        int Used = 0;
        for (int Number = 0; Number < EFFECTS; ++Number) Used += GetEffectStatus(Number) != EFFECT_FREE;
        return Used;
    }

    // Draws one frame at Time as the map view does.
    static void Frame(int Time) {
        CurrentFrameTime = Time;
        // The second flag is false, so drawing a frame does not age texts; that takes the timer's
        // call.
        UpdateEffects(true, false, false);
        MoveMissiles();
    }
};

}  // namespace

// Equal colour, the same field and no tick in between let two numbers merge into their sum, so -3
// and 5 give 2. A text such as abc stays separate, and the later text then becomes the head of the
// list. 999999999 + 1 has ten digits, of which the last is dropped.
TEST_F(TEffectTest, NumbersOfOneColourOnOneFieldMergeWithinATick) {
    struct {
        const char* First;
        const char* Second;
        bool OtherColour;
        bool TickBetween;
        std::vector<std::string> Expected;  // newest first
    } Cases[] = {
        {"12", "12", false, false, {"24"}},
        {"12", "12", false, true, {"12", "12"}},
        {"12", "12", true, false, {"12", "12"}},
        {"abc", "12", false, false, {"12", "abc"}},
        {"12", "abc", false, false, {"abc", "12"}},
        {"", "5", false, false, {"5"}},
        {"-3", "5", false, false, {"2"}},
        {"999999999", "1", false, false, {"100000000"}},  // the sum is cut to nine characters
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << '"' << Case.First << "\" then \"" << Case.Second << '"');
        ClearMap();
        AddAnimatedText(3, 3, 0, 5, Case.First);
        if (Case.TickBetween) UpdateEffects(false, true, true);
        AddAnimatedText(3, 3, 0, Case.OtherColour ? 6 : 5, Case.Second);
        EXPECT_EQ(Texts(3, 3, 0), Case.Expected);
    }
    ClearMap();
    AddAnimatedText(3, 3, 0, 5, "1");
    AddAnimatedText(4, 3, 0, 5, "1");
    EXPECT_EQ(UsedEntries(), 2) << "another field does not merge";
}

// The search for a number to merge with runs from entry 0 and stops at a free one. With entry 0
// freed, the 5 in entry 1 is never reached, so the new text takes entry 0 and heads the list.
TEST_F(TEffectTest, TheMergeSearchEndsAtTheFirstFreeEntry) {
    AddGraphicalEffect(9, 9, 0, EFFECT_ENDLESS);  // entry 0
    AddAnimatedText(3, 3, 0, 5, "5");             // entry 1
    FreeEffect(0);
    AddAnimatedText(3, 3, 0, 5, "5");
    EXPECT_THAT(FieldEffects(3, 3, 0), ElementsAre(0, 1));
    EXPECT_THAT(Texts(3, 3, 0), ElementsAre("5", "5"));
}

// Coordinates outside the window are pulled to its nearest edge: (20, -4, 9) becomes (17, 0, 7). A
// refused text takes no entry. A text still exists at age 10, and the eleventh tick frees it.
TEST_F(TEffectTest, TextsAreCheckedClampedIntoTheWindowAndLiveElevenTicks) {
    EXPECT_FAILS_WITH(AddAnimatedText(1, 1, 0, 1, nullptr), "reason:\nText!=NULL");
    EXPECT_FAILS_WITH(AddAnimatedText(1, 1, 0, 1, "0123456789"), "reason:\nstrlen(Text)<10");
    EXPECT_EQ(UsedEntries(), 0);

    AddAnimatedText(20, -4, 9, 1, "123456789");
    EXPECT_THAT(Texts(17, 0, 7), ElementsAre("123456789"));
    for (int Tick = 1; Tick <= 10; ++Tick) UpdateEffects(true, true, true);
    EXPECT_EQ(GetAnimatedTextAge(GetFirstMapEffect(17, 0, 7)), 10);
    UpdateEffects(true, false, true);
    EXPECT_EQ(UsedEntries(), 1) << "only the timer ages texts";
    UpdateEffects(false, true, false);
    EXPECT_EQ(UsedEntries(), 0);
}

TEST_F(TEffectTest, AFullPoolDropsNewEffectsSilently) {
    // The texts fill row 0 only, so an empty list at (1, 1) shows that none of the later calls
    // linked anything.
    for (int i = 0; i < EFFECTS; ++i) AddAnimatedText(i % MAPSIZE_X, 0, 0, 1, "x");
    ASSERT_EQ(UsedEntries(), EFFECTS);
    AddGraphicalEffect(1, 1, 0, EFFECT_PLAIN);
    AddAnimatedText(1, 1, 0, 1, "1");
    AddMissile(1, 1, 0, 2, 2, 0, 1);
    EXPECT_EQ(AllocateEffect(EFFECT_TEXT, 1, 1, 0, false), -1);
    EXPECT_THAT(FieldEffects(1, 1, 0), IsEmpty());
    for (int Number = 0; Number < EFFECTS; ++Number) ASSERT_EQ(GetEffectStatus(Number), EFFECT_TEXT);
}

// A new effect becomes the head of its list unless its type is queued at the end. Unlike a text,
// an effect outside the window is not clamped to the edge: it joins field (0, 0, 0).
TEST_F(TEffectTest, GraphicalEffectsJoinTheirFieldAndEndWithTheirAnimation) {
    AddGraphicalEffect(2, 2, 0, EFFECT_PLAIN);       // 0
    AddGraphicalEffect(2, 2, 0, EFFECT_ENDLESS);     // 1, the new head
    AddGraphicalEffect(2, 2, 0, EFFECT_QUEUED);      // 2, queued at the end
    AddGraphicalEffect(2, 2, 0, EFFECT_PLAYS_ONCE);  // 3, the new head
    AddGraphicalEffect(30, 2, 0, EFFECT_PLAIN);      // 4, outside the window
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(3, 1, 0, 2));
    EXPECT_THAT(FieldEffects(0, 0, 0), ElementsAre(4));
    EXPECT_EQ(GetGraphicalEffectType(2), EFFECT_QUEUED);
    EXPECT_EQ(GetGraphicalEffectPhase(0), 1);

    Frame(1000);
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(3, 1)) << "effects without animation last one frame";
    Frame(1100);
    EXPECT_EQ(GetGraphicalEffectPhase(3), 2);
    Frame(1200);
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(1)) << "a finite animation ends the effect";
    Frame(50000);
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(1)) << "an endless one stays until its field is cleared";
}

// Each getter insists on the kind of its entry: status 1 is a graphical effect, 2 a text, 3 a
// missile and 0 a free entry.
TEST_F(TEffectTest, GettersAndFreeCheckTheEntry) {
    AddGraphicalEffect(2, 2, 0, EFFECT_ENDLESS);
    AddAnimatedText(2, 2, 0, 7, "hi");
    AddMissile(2, 2, 0, 4, 2, 0, 3);
    EXPECT_FAILS_WITH(GetAnimatedText(0), "reason:\nEffects[EffectNumber].Status==2");
    EXPECT_FAILS_WITH(GetMissileType(1), "reason:\nEffects[EffectNumber].Status==3");
    EXPECT_FAILS_WITH(GetGraphicalEffectType(2), "reason:\nEffects[EffectNumber].Status==1");
    EXPECT_FAILS_WITH(GetEffectStatus(EFFECTS), "reason:\nIn(EffectNumber,0,EFFECTS-1)");
    EXPECT_FAILS_WITH(FreeEffect(3), "reason:\nEffect.Status!=0");
    EXPECT_EQ(GetAnimatedTextColor(1), 7);
    EXPECT_EQ(GetMissileType(2), 3);

    FreeEffect(1);  // from the middle of the list
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(2, 0));
    FreeEffect(2);  // the head
    EXPECT_THAT(FieldEffects(2, 2, 0), ElementsAre(0));
}

// Directions run clockwise from 0 for north to 7 for north-west; a side ratio of 1:2 still counts
// as diagonal, 1:3 as straight. The duration is 150 ms times the whole part of the square root of
// the distance: (8, 4) is 8.94 fields long, its root 2.99, so 2 * 150 = 300, while 9 fields give 3
// * 150 = 450.
TEST_F(TEffectTest, MissileDirectionDurationAndOffsetsFollowTheDistance) {
    struct {
        int dx, dy;
        int Direction;
        int Duration;
    } Cases[] = {
        {0, 0, 0, 0},     {1, -1, 1, 150}, {2, 1, 3, 150},  {-1, 0, 6, 150}, {0, 3, 4, 150}, {0, -2, 0, 150},
        {-2, -2, 7, 150}, {-1, 2, 5, 150}, {3, -1, 2, 150}, {3, 2, 3, 150},  {4, 0, 2, 300}, {8, 4, 3, 300},
        {9, 0, 2, 450},   {9, 7, 3, 450},  {-8, 7, 5, 450}, {9, -6, 1, 450},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.dx << ", " << Case.dy);
        ClearMap();
        AddMissile(8, 6, 0, 8 + Case.dx, 6 + Case.dy, 0, 1);
        const int Number = GetFirstMapEffect(8, 6, 0);
        ASSERT_NE(Number, -1);
        EXPECT_EQ(GetMissileDirection(Number), Case.Direction);
        EXPECT_EQ(Effects[Number].Duration, Case.Duration);
        EXPECT_EQ(Effects[Number].ArrivalTime, CurrentFrameTime + Case.Duration);
        // Offsets are kept relative to the target, so a flight starts at minus the whole way; the
        // getters count from the field that lists the missile, hence 0.
        EXPECT_EQ(Effects[Number].OffsetX, -32 * Case.dx);
        EXPECT_EQ(Effects[Number].DistanceY, 32 * std::abs(Case.dy));
        EXPECT_EQ(GetMissileOffsetX(Number), 0);
        EXPECT_EQ(GetMissileOffsetY(Number), 0);
    }
    ClearMap();
    AddMissile(0, 0, 0, 16, 0, 0, 1);
    EXPECT_EQ(Effects[GetFirstMapEffect(0, 0, 0)].Duration, 600);
    ClearMap();
    AddMissile(8, 6, 0, 8 + 60000, 6 + 60000, 0, 1);  // a target far outside the window
    EXPECT_EQ(GetMissileDirection(GetFirstMapEffect(8, 6, 0)), 3);
    EXPECT_EQ(Effects[GetFirstMapEffect(8, 6, 0)].Duration, 43650);
}

// At 1075 half of the 96 pixels are left. Field 7 lies 32 pixels before the target, so the missile
// is drawn another 16 before it. At the arrival time itself it is still shown; it ends once the
// frame time is past that.
TEST_F(TEffectTest, AMissileFliesThroughTheFieldsItCrossesAndEndsAfterArrival) {
    CurrentFrameTime = 1000;
    AddMissile(5, 5, 0, 8, 5, 0, 2);
    const int Number = GetFirstMapEffect(5, 5, 0);
    ASSERT_EQ(Number, 0);
    EXPECT_EQ(GetMissileDirection(Number), 2);

    Frame(1075);  // half way: 48 pixels to go, over the field before the target
    EXPECT_EQ(Effects[Number].OffsetX, -48);
    EXPECT_THAT(FieldEffects(5, 5, 0), IsEmpty());
    EXPECT_THAT(FieldEffects(7, 5, 0), ElementsAre(Number));
    EXPECT_EQ(GetMissileOffsetX(Number), -16);
    Frame(1150);
    EXPECT_THAT(FieldEffects(8, 5, 0), ElementsAre(Number));
    EXPECT_EQ(GetMissileOffsetX(Number), 0);
    Frame(1151);
    EXPECT_EQ(GetEffectStatus(Number), EFFECT_FREE);
    EXPECT_THAT(FieldEffects(8, 5, 0), IsEmpty());

    AddMissile(4, 4, 0, 4, 4, 0, 2);  // on the spot: gone at the first later frame
    Frame(1151);
    EXPECT_EQ(GetEffectStatus(Number), EFFECT_MISSILE);
    Frame(1152);
    EXPECT_EQ(GetEffectStatus(Number), EFFECT_FREE);
}

TEST_F(TEffectTest, AMissileLeftUnmovedForWeeksStillLands) {
    CurrentFrameTime = 0;
    AddMissile(0, 5, 0, 17, 5, 0, 2);
    // 544 pixels times 2000000000 ms is about 1.09e12, so a position computed from that product
    // needs more than 32 bits.
    Frame(2000000000);  // no frame drawn for about 23 days
    EXPECT_EQ(GetEffectStatus(0), EFFECT_FREE);
}

// Start and target must both lie on the player's floor. The first call changes floors on the way,
// the second stays on another floor, and neither takes an entry.
TEST_F(TEffectTest, MissilesAreMadeOnlyOnThePlayersFloor) {
    AddMissile(5, 5, 0, 8, 5, 1, 2);
    AddMissile(5, 5, 1, 8, 5, 1, 2);
    EXPECT_EQ(UsedEntries(), 0);
    MapCenterZ = 9;  // underground the player's floor is window floor 2
    AddMissile(5, 5, 2, 8, 5, 2, 2);
    EXPECT_EQ(UsedEntries(), 1);
    EXPECT_FAILS_WITH(AddMissile(5, 5, 2, 8, 5, 2, 0), "(Type = 0), reason:\nType>0");
}

TEST_F(TEffectTest, AMissileOverAFieldOutsideTheWindowJoinsTheFirstField) {
    CurrentFrameTime = 1000;
    AddMissile(2, 5, 0, 0, 5, 0, 2);
    MapCenterX += 20;  // the centre moved without the fields: the missile's next field lies outside the window
    // The missile is still flying at 1100 and needs a list to stay in.
    Frame(1100);
    EXPECT_THAT(FieldEffects(0, 0, 0), ElementsAre(0));
}
