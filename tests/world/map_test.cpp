/*
 * Checks the map window: how objects are ordered in a field's slots, in what order they are drawn,
 * what happens when a field is full, and how window coordinates turn into absolute ones. Many
 * tests stack objects on one field, change it, and read back the slots, the draw order or both,
 * since the two orders differ. The fixture collects creature reports in Reported, which shows
 * which operations announce a creature that is gone.
 */
#include "world/map.h"

#include "tests/world/map_fixture.h"

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

TEST_F(TMapTest, MixedStackIsDrawnLayersFirstThenCommonOldestFirstThenCreaturesUnderLayer3) {
    for (int Type : std::vector<int>{GROUND, LAYER_1, LAYER_3, CREATURE, COMMON_B, COMMON_A})
        InsertMapObject(4, 4, 0, TObject(Type, Type == CREATURE ? PLAYER_ID : 0));
    EXPECT_THAT(Types(4, 4, 0), ElementsAre(GROUND, LAYER_1, LAYER_3, CREATURE, COMMON_A, COMMON_B));
    const TMapPoint& Point = GetMapPoint(4, 4, 0);
    std::vector<int> DrawOrder;
    for (int i = 0; i < Point.getObjectCount(); ++i) DrawOrder.push_back(Point.getDrawOrder(i));
    // Each entry is the slot to draw next: ground and LAYER_1 from 0 and 1, the common objects
    // from the top slot down, 5 and 4, the creature from 3, and last LAYER_3 from slot 2, over
    // everything else.
    EXPECT_THAT(DrawOrder, ElementsAre(0, 1, 5, 4, 3, 2));
    EXPECT_THAT(DrawnTypes(4, 4, 0), ElementsAre(GROUND, LAYER_1, COMMON_B, COMMON_A, CREATURE, LAYER_3));
    EXPECT_EQ(GetNextMapObject().Type, EMPTY_ITEM);  // stays empty past the end
}

// A new object goes in front of those of its own class, but a creature goes behind the creatures
// there. With ground, LAYER_1, LAYER_3 and COMMON_A in place, a LAYER_2 passes the first two,
// lands in slot 2 and moves the rest up by one.
TEST_F(TMapTest, InsertPutsAnObjectWhereItsClassBelongs) {
    struct {
        const char* Name;
        std::vector<TObject> Stack;
        TObject Inserted;
        int Slot;
    } Cases[] = {
        {"ground in front of a ground", {TObject(GROUND)}, TObject(GROUND), 0},
        {"ground below everything", {TObject(LAYER_1), TObject(COMMON_A)}, TObject(GROUND), 0},
        {"layer in front of its own layer", {TObject(GROUND), TObject(LAYER_1)}, TObject(LAYER_1), 1},
        {"layer 2 between layers 1 and 3",
         {TObject(GROUND), TObject(LAYER_1), TObject(LAYER_3), TObject(COMMON_A)},
         TObject(LAYER_2),
         2},
        {"creature below common objects", {TObject(GROUND), TObject(COMMON_A)}, Creature(PLAYER_ID), 1},
        {"creature behind the creatures there",
         {TObject(GROUND), Creature(PLAYER_ID), TObject(COMMON_A)},
         Creature(MONSTER_ID),
         2},
        {"common in front of common", {TObject(GROUND), Creature(PLAYER_ID), TObject(COMMON_A)}, TObject(COMMON_B), 2},
        {"anything on an empty field", {}, TObject(COMMON_A), 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ClearMapField(2, 3, 1, false);
        Reported.clear();
        Stack(2, 3, 1, Case.Stack);
        InsertMapObject(2, 3, 1, Case.Inserted);
        ASSERT_EQ(GetMapPoint(2, 3, 1).getObjectCount(), int(Case.Stack.size()) + 1);
        EXPECT_EQ(GetMapObject(2, 3, 1, Case.Slot).Type, Case.Inserted.Type);
        EXPECT_EQ(GetMapObject(2, 3, 1, Case.Slot).Data, Case.Inserted.Data);
        EXPECT_THAT(Reported, IsEmpty());
    }
}

TEST_F(TMapTest, InsertAtAPositionAppendsAtTheCountButNotBeyond) {
    Stack(0, 0, 0, {TObject(GROUND), TObject(COMMON_A)});
    InsertMapObjectAt(0, 0, 0, 2, TObject(LAYER_1));  // slots are the caller's choice, not the class order
    EXPECT_THAT(Types(0, 0, 0), ElementsAre(GROUND, COMMON_A, LAYER_1));
    // With three objects, 3 is the last position allowed. Position 4 would leave a gap and fails
    // against the count; 10 lies outside the field's array and fails the range check.
    EXPECT_FAILS_WITH(InsertMapObjectAt(0, 0, 0, 4, TObject(COMMON_B)), "reason:\nPosition<=Point.getObjectCount()");
    EXPECT_FAILS_WITH(InsertMapObjectAt(0, 0, 0, 10, TObject(COMMON_B)),
                      "(Position = 10), reason:\nIn(Position,0,OBJECTS_PER_POINT-1)");
    EXPECT_THAT(Types(0, 0, 0), ElementsAre(GROUND, COMMON_A, LAYER_1));
}

TEST_F(TMapTest, AppendOnAFullFieldFailsAndLeavesItUnchanged) {
    for (int i = 0; i < OBJECTS_PER_POINT; ++i) AppendMapObject(1, 2, 3, TObject(COMMON_A, i));
    EXPECT_FAILS_WITH(AppendMapObject(1, 2, 3, TObject(COMMON_B)),
                      "too many objects on map point, reason:\nObjectCount: 10 rx: 1 ry: 2 rz: 3");
    EXPECT_EQ(GetMapPoint(1, 2, 3).getObjectCount(), OBJECTS_PER_POINT);
    EXPECT_EQ(GetMapObject(1, 2, 3, 9).Data, 9);
}

// Inserting into a full field moves the objects from the new slot on up by one and loses the one
// in slot 9. A monster lost that way is reported, a player is not. A new creature belongs behind
// the one in slot 9, so it would need slot 10 and is dropped itself.
TEST_F(TMapTest, FullFieldPushesOutItsTopObjectOrDropsTheNewOne) {
    struct {
        const char* Name;
        TObject Top;
        TObject Inserted;
        int Slot;  // where the new object lands, -1 when it is dropped
        std::vector<std::uint32_t> Reported;
    } Cases[] = {
        {"a monster pushed out is reported", Creature(MONSTER_ID), TObject(GROUND), 0, {MONSTER_ID}},
        {"a player pushed out is not", Creature(PLAYER_ID), TObject(LAYER_1), 1, {}},
        {"an id beyond the signed range is a monster's", Creature(int(0x80000001u)), TObject(GROUND), 0, {0x80000001u}},
        {"a common object pushed out", TObject(COMMON_A), TObject(COMMON_B), 9, {}},
        {"a monster that fits nowhere is reported", Creature(PLAYER_ID), Creature(MONSTER_ID), -1, {MONSTER_ID}},
        {"a player that fits nowhere is not", Creature(PLAYER_ID), Creature(PLAYER_ID + 1), -1, {}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ClearMapField(5, 5, 0, false);
        Reported.clear();
        // Below the top object: a ground and layer-1 objects, which a creature always stays above.
        AppendMapObject(5, 5, 0, TObject(GROUND));
        for (int i = 1; i < OBJECTS_PER_POINT - 1; ++i) AppendMapObject(5, 5, 0, TObject(LAYER_1));
        AppendMapObject(5, 5, 0, Case.Top);
        InsertMapObject(5, 5, 0, Case.Inserted);
        EXPECT_EQ(GetMapPoint(5, 5, 0).getObjectCount(), OBJECTS_PER_POINT);
        EXPECT_EQ(Reported, Case.Reported);
        if (Case.Slot >= 0) {
            EXPECT_EQ(GetMapObject(5, 5, 0, Case.Slot).Type, Case.Inserted.Type);
        } else {
            // Top and Inserted are both creatures in these cases, so the id in Data tells which
            // one stayed.
            EXPECT_EQ(GetMapObject(5, 5, 0, 9).Data, Case.Top.Data);
        }
    }
}

// HookState takes the number of the wall's flag, 19 for HOOK_SOUTH and 20 for HOOK_EAST. With east
// in slot 0 and south in slot 1 the hanging object gets 20, and a second hanging object on the
// field stays at 0.
TEST_F(TMapTest, TheLowestHangingObjectTakesTheHookOfTheLowestWall) {
    struct {
        const char* Name;
        std::vector<TObject> Stack;
        std::vector<int> HookStates;
    } Cases[] = {
        {"south wall", {TObject(HOOK_SOUTH), TObject(HANGING)}, {0, 19}},
        {"east wall", {TObject(HOOK_EAST), TObject(HANGING)}, {0, 20}},
        {"the lowest wall decides", {TObject(HOOK_EAST), TObject(HOOK_SOUTH), TObject(HANGING)}, {0, 0, 20}},
        {"only the lowest hanging object", {TObject(HOOK_SOUTH), TObject(HANGING), TObject(HANGING)}, {0, 19, 0}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ClearMapField(0, 0, 0, false);
        Stack(0, 0, 0, Case.Stack);
        for (int Slot = 0; Slot < int(Case.HookStates.size()); ++Slot)
            EXPECT_EQ(GetMapObject(0, 0, 0, Slot).HookState, Case.HookStates[Slot]) << Slot;
    }
    TObject Hung(HANGING);
    Hung.HookState = 20;
    ClearMapField(0, 0, 0, false);
    Stack(0, 0, 0, {TObject(GROUND), Hung});
    EXPECT_EQ(GetMapObject(0, 0, 0, 1).HookState, 20) << "without a wall the hook state stays";
}

TEST_F(TMapTest, DeleteAndChangeKeepTheDrawOrderAndReportNoCreature) {
    TObject Animated(COMMON_B);
    Animated.Animation = TAnimationReference(new TAnimation(2, 1, 0, ANIMATION_ASYNCHRON, {{100, 100}, {100, 100}}));
    Stack(3, 3, 3, {TObject(GROUND), Creature(MONSTER_ID), TObject(COMMON_A), Animated});
    // Read after stacking, so the count includes the map's copy but not the temporaries of the
    // Stack call.
    const int References = Animated.Animation->getRefCount();

    // Closing the gap moves COMMON_B from slot 3 to slot 2. If slot 3 kept its reference, the
    // count would be one too high and the animation would outlive its object. Deleting the monster
    // by position reports nothing, unlike clearing its field.
    DeleteMapObject(3, 3, 3, 1);
    EXPECT_THAT(Types(3, 3, 3), ElementsAre(GROUND, COMMON_A, COMMON_B));
    EXPECT_THAT(DrawnTypes(3, 3, 3), ElementsAre(GROUND, COMMON_B, COMMON_A));
    EXPECT_EQ(Animated.Animation->getRefCount(), References) << "the moved object's old slot let go of it";
    // The new type has another class, so the draw order must be worked out again: COMMON_A in this
    // slot was drawn after COMMON_B, LAYER_1 is drawn before it.
    ChangeMapObject(3, 3, 3, 1, TObject(LAYER_1));
    EXPECT_THAT(DrawnTypes(3, 3, 3), ElementsAre(GROUND, LAYER_1, COMMON_B));
    DeleteMapObject(3, 3, 3, 2);
    EXPECT_EQ(Animated.Animation->getRefCount(), References - 1);
    EXPECT_THAT(Reported, IsEmpty());

    EXPECT_FAILS_WITH(DeleteMapObject(3, 3, 3, 2), "(Position = 2), reason:\nIn(Position,0,Point.getObjectCount()-1)");
    EXPECT_FAILS_WITH(ChangeMapObject(3, 3, 3, -1, TObject(GROUND)), "In(Position,0,Point.getObjectCount()-1)");
    EXPECT_THAT(Types(3, 3, 3), ElementsAre(GROUND, LAYER_1));
}

TEST_F(TMapTest, AnObjectOfAnUnknownTypeLeavesTheStackIntact) {
    Stack(0, 1, 0, {TObject(GROUND), TObject(COMMON_A)});
    // 109 has no entry in the loaded types. Each failed call must leave both the slots and the
    // draw order as they were, hence the two checks at the end.
    const int Unknown = LAST_ITEM + 1;
    EXPECT_FAILS_WITH(AppendMapObject(0, 1, 0, TObject(Unknown)), "Type");
    EXPECT_FAILS_WITH(InsertMapObject(0, 1, 0, TObject(EMPTY_ITEM)), "Type");
    EXPECT_FAILS_WITH(ChangeMapObject(0, 1, 0, 1, TObject(Unknown)), "Type");
    EXPECT_THAT(Types(0, 1, 0), ElementsAre(GROUND, COMMON_A));
    EXPECT_THAT(DrawnTypes(0, 1, 0), ElementsAre(GROUND, COMMON_A));
}

// The window is 18 by 14 by 8 fields. The last case has x and y at their highest valid values, 17
// and 13, so the failure must come from rz alone.
TEST_F(TMapTest, WindowCoordinatesAreChecked) {
    struct {
        int rx, ry, rz;
        const char* Condition;
    } Cases[] = {
        {-1, 0, 0, "In(rx,0,MAPSIZE_X-1)"}, {18, 0, 0, "In(rx,0,MAPSIZE_X-1)"}, {0, -1, 0, "In(ry,0,MAPSIZE_Y-1)"},
        {0, 14, 0, "In(ry,0,MAPSIZE_Y-1)"}, {0, 0, -1, "In(rz,0,MAPSIZE_Z-1)"}, {17, 13, 8, "In(rz,0,MAPSIZE_Z-1)"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Condition);
        EXPECT_FAILS_WITH(GetMapObject(Case.rx, Case.ry, Case.rz, 0), Case.Condition);
        EXPECT_FAILS_WITH(InsertMapObject(Case.rx, Case.ry, Case.rz, TObject(GROUND)), Case.Condition);
        EXPECT_FAILS_WITH(GetFirstMapObject(Case.rx, Case.ry, Case.rz), Case.Condition);
        EXPECT_FAILS_WITH(ClearMapField(Case.rx, Case.ry, Case.rz, true), Case.Condition);
    }
}

TEST_F(TMapTest, EmptyFieldsAndPositionsGiveTheEmptyObject) {
    EXPECT_EQ(GetFirstMapObject(7, 7, 7).Type, EMPTY_ITEM);
    EXPECT_EQ(GetMapObject(7, 7, 7, 0).Type, EMPTY_ITEM);
    AppendMapObject(7, 7, 7, TObject(GROUND));
    // Positions from the object count up to 9 are allowed and give the empty object; 10 is past
    // the array and fails.
    EXPECT_EQ(GetMapObject(7, 7, 7, 1).Type, EMPTY_ITEM);
    EXPECT_FAILS_WITH(GetMapObject(7, 7, 7, 10), "In(Position,0,OBJECTS_PER_POINT-1)");
}

// Window field (8, 6) on the centre's floor is the centre itself, and each floor higher adds 1 to
// x and y: x = MapCenterX + rx - 8 + rz - Offset, z = MapCenterZ + Offset - rz. For centre z 15
// and window (17, 13, 0) that is 100 + 9 - 2 = 107 and 15 + 2 - 0 = 17.
TEST_F(TMapTest, TransformsFollowTheFloorOffsetAboveAndBelowGround) {
    struct {
        int CenterZ;
        int Offset;
        int rx, ry, rz;
        int x, y, z;
    } Cases[] = {
        {7, 0, 8, 6, 0, 100, 200, 7}, {7, 0, 8, 6, 1, 101, 201, 6}, {7, 0, 0, 0, 7, 99, 201, 0},
        {4, 3, 8, 6, 3, 100, 200, 4}, {4, 3, 8, 6, 0, 97, 197, 7},  {9, 2, 8, 6, 2, 100, 200, 9},
        {9, 2, 8, 6, 0, 98, 198, 11}, {9, 2, 8, 6, 7, 105, 205, 4}, {15, 2, 17, 13, 0, 107, 205, 17},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "centre z " << Case.CenterZ << ", window " << Case.rx << ' ' << Case.ry
                                        << ' ' << Case.rz);
        MapCenterX = 100, MapCenterY = 200, MapCenterZ = Case.CenterZ;
        EXPECT_EQ(GetMapFloorOffset(), Case.Offset);
        int x = Case.rx, y = Case.ry, z = Case.rz;
        WindowToAbsolute(x, y, z);
        EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({Case.x, Case.y, Case.z}));
        AbsoluteToWindow(x, y, z);
        EXPECT_EQ(std::vector<int>({x, y, z}), std::vector<int>({Case.rx, Case.ry, Case.rz}));
    }
}

TEST_F(TMapTest, AboveGroundAFloorChangeKeepsEveryWindowFieldInPlace) {
    for (int Floor = 7; Floor > 0; --Floor) {
        SCOPED_TRACE(Floor);
        MapCenterX = 100, MapCenterY = 200, MapCenterZ = Floor;
        std::vector<int> Before, After;
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int rx : {0, 8, 17}) {
                int x = rx, y = rx % 14, z = rz;
                WindowToAbsolute(x, y, z);
                EXPECT_EQ(z, 7 - rz);
                Before.insert(Before.end(), {x, y, z});
            }
        // Going up a floor moves the centre by +1, +1, -1 while the offset, 7 - z, grows by 1. The
        // two cancel out, so each window field keeps its absolute coordinates.
        MapCenterX = 101, MapCenterY = 201, MapCenterZ = Floor - 1;
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int rx : {0, 8, 17}) {
                int x = rx, y = rx % 14, z = rz;
                WindowToAbsolute(x, y, z);
                After.insert(After.end(), {x, y, z});
            }
        EXPECT_EQ(Before, After);
    }
}

TEST_F(TMapTest, ClearingAFieldReportsEveryCreatureAndFreesEffectsOnlyWhenAsked) {
    Stack(6, 6, 0, {TObject(GROUND), Creature(PLAYER_ID), Creature(MONSTER_ID), TObject(COMMON_A)});
    AddAnimatedText(6, 6, 0, 1, "abc");
    ClearMapField(6, 6, 0, false);
    // Reports come from the bottom slot up and include the player, which is not reported when a
    // full field pushes it out.
    EXPECT_THAT(Reported, ElementsAre(PLAYER_ID, MONSTER_ID));
    EXPECT_EQ(GetMapPoint(6, 6, 0).getObjectCount(), 0);
    EXPECT_EQ(FieldEffects(6, 6, 0).size(), 1u);

    AddGraphicalEffect(6, 6, 0, EFFECT_ENDLESS);
    // The text that survived the first clear and the new effect must both go. The whole pool is
    // checked, since an effect could leave the field's list and still hold its number.
    ClearMapField(6, 6, 0, true);
    EXPECT_THAT(FieldEffects(6, 6, 0), IsEmpty());
    for (int Number = 0; Number < EFFECTS; ++Number) EXPECT_EQ(GetEffectStatus(Number), EFFECT_FREE);
}

TEST_F(TMapTest, ClearMapEmptiesEveryFieldAndThePoolWithoutReports) {
    Stack(0, 0, 0, {TObject(GROUND), Creature(MONSTER_ID)});
    Stack(17, 13, 7, {TObject(GROUND)});
    AddAnimatedText(17, 13, 7, 1, "x");
    // The fields used are opposite corners of the window, and the monster goes without a report,
    // unlike in ClearMapField.
    ClearMap();
    EXPECT_THAT(Reported, IsEmpty());
    EXPECT_EQ(GetMapPoint(0, 0, 0).getObjectCount(), 0);
    EXPECT_EQ(GetMapPoint(17, 13, 7).getObjectCount(), 0);
    EXPECT_EQ(GetFirstMapEffect(17, 13, 7), -1);
    EXPECT_EQ(GetEffectStatus(0), EFFECT_FREE);
}

TEST_F(TMapTest, MapPointCellsRefuseNumbersOutsideThePointArray) {
    // MAP_POINTS is one above the highest valid number. Wrapping the cell does not fail on that
    // value; reading it or assigning from it does.
    int Cell = MAP_POINTS;
    EXPECT_FAILS_WITH((void)int(MapPoint{&Cell}), "*pValue <= MapPoint_High");
    EXPECT_FAILS_WITH(MapPoint{& Cell} = MapPoint{&Cell}, "*Other.pValue <= MapPoint_High");
    Cell = 5;
    // The new value is checked before it is stored, so the cell keeps its 5.
    EXPECT_FAILS_WITH(MapPoint{& Cell} = -1, "(NewValue = -1), reason:\nNewValue >= MapPoint_Low");
    EXPECT_EQ(Cell, 5);
    EXPECT_FAILS_WITH(MapPoint(nullptr), "pOrigValue != NULL");
}

TEST_F(TMapTest, SortingAFieldWhoseTypesAreGoneFailsAtTheFirstFlagLookup) {
    Stack(1, 1, 1, {TObject(GROUND), TObject(HOOK_SOUTH), TObject(HANGING)});
    // The types go while the objects stay, the reverse of the order in TearDown. Sorting needs
    // their flags and must fail at the ground in slot 0, the first object it looks up.
    FreeObjectTypes();
    EXPECT_FAILS_WITH(SortMapObjects(1, 1, 1), "(Type = " + std::to_string(GROUND) + ") (Flag = 0)");
    EXPECT_FAILS_WITH(SortMapObjects(1, 1, 1), "object types loaded");
}
