/*
 * Sends single changes to a loaded map (create, change, delete, move) and checks both places that
 * hold a creature: its entry in a field's stack and its own record. The fixture loads the small
 * map before each test, and the helpers address fields by their distance from the player. A
 * message names its target either by position and stack place or by creature id. The tests also
 * pin down what a refused message leaves behind, which depends on how far the handler got before
 * its check failed.
 */
#include "net/map_handlers.h"

#include "tests/net/game_fixture.h"

namespace {
struct MapChanges : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        // Puts the player in the centre and the monster one field east, each standing on a ground
        // as entry 1 of its field.
        receive(smallMap());
    }
    TMapPoint& field(int dx, int dy) { return GetMapPoint(MAP_CENTER_RX + dx, MAP_CENTER_RY + dy, 0); }
    TCreature& monster() { return *GetCreature(TEST_MONSTER_ID); }
    // StackPos defaults to 1, the place of a creature on a single ground. Both pairs of offsets
    // count from the player's field.
    TWire move(int dx, int dy, int tdx, int tdy, int StackPos = 1) {
        return TWire()
            .byte(109)
            .position(PLAYER_X + dx, PLAYER_Y + dy, PLAYER_Z)
            .byte(StackPos)
            .position(PLAYER_X + tdx, PLAYER_Y + tdy, PLAYER_Z);
    }
    // Stack place 255 leaves the position to the client. Fields around the two creatures start out
    // empty, so a step onto one needs this ground first.
    void putGrass(int dx, int dy) {
        receive(TWire()
                    .byte(SCREATEONMAP)
                    .position(PLAYER_X + dx, PLAYER_Y + dy, PLAYER_Z)
                    .byte(255)
                    .word(DEMO_GRASS)
                    .byte(255));
    }
};
}  // namespace

TEST_F(MapChanges, CreateChangeAndDeleteWorkOnStackPositions) {
    receive(TWire()
                .byte(SCREATEONMAP)
                .position(PLAYER_X, PLAYER_Y - 1, PLAYER_Z)
                .byte(255)
                .word(DEMO_GOLD_COIN)
                .byte(255)
                .byte(9));
    // The floor arrives after the coin and also with place 255, yet must end up below it: a ground
    // is sorted to entry 0.
    receive(TWire()
                .byte(SCREATEONMAP)
                .position(PLAYER_X, PLAYER_Y - 1, PLAYER_Z)
                .byte(255)
                .word(DEMO_STONE_FLOOR)
                .byte(255));
    ASSERT_EQ(field(0, -1).getObjectCount(), 2);
    EXPECT_EQ(field(0, -1).getObject(0).Type, DEMO_STONE_FLOOR);
    receive(TWire()
                .byte(SCHANGEONMAP)
                .position(PLAYER_X, PLAYER_Y - 1, PLAYER_Z)
                .byte(1)
                .word(DEMO_SILVER_COIN)
                .byte(255)
                .byte(3));
    EXPECT_EQ(field(0, -1).getObject(1).Type, DEMO_SILVER_COIN);
    EXPECT_EQ(field(0, -1).getObject(1).Data, 3);
    receive(TWire().byte(SDELETEONMAP).position(PLAYER_X, PLAYER_Y - 1, PLAYER_Z).byte(1));
    EXPECT_EQ(field(0, -1).getObjectCount(), 1);

    // A creature replaced by an item leaves the view; deleting by id only clears the flag.
    receive(TWire().byte(SCHANGEONMAP).position(PLAYER_X + 1, PLAYER_Y, PLAYER_Z).byte(1).word(DEMO_BUSH).byte(255));
    EXPECT_FALSE(monster().OnMap);
    // 0xFFFF where a position would begin means that a creature id follows, without position or
    // stack place.
    receive(TWire().byte(SDELETEONMAP).word(0xFFFF).quad(TEST_PLAYER_ID));
    EXPECT_FALSE(GetCreature(TEST_PLAYER_ID)->OnMap);
    EXPECT_EQ(field(0, 0).getObjectCount(), 2);
}

TEST_F(MapChanges, ChangeByIdDescribesTheCreatureWhereItStands) {
    // The id in front names no known creature; the description's own creature is the one updated.
    receive(TWire().byte(SCHANGEONMAP).word(0xFFFF).quad(12345).word(99).quad(TEST_MONSTER_ID).byte(3).byte(1));
    EXPECT_EQ(monster().LookDirection, 3);
    EXPECT_EQ(monster().Unpassable, 1);
    EXPECT_TRUE(monster().OnMap);
    EXPECT_EQ(monster().PosX, PLAYER_X + 1);
    EXPECT_EQ(monster().PosY, PLAYER_Y);
    EXPECT_EQ(monster().PosZ, PLAYER_Z);
    // Still ground and monster: the description updated the existing entry and added no second
    // one.
    EXPECT_EQ(field(1, 0).getObjectCount(), 2);
}

TEST_F(MapChanges, ChangesThatDoNotMatchTheFieldFail) {
    // The player's field has entries 0 and 1. Change at 5 and delete at 2 are therefore past its
    // end, while a create may use places up to 2, so 4 would leave a gap. The move from place 0
    // finds the ground (100, 0) instead of a creature.
    struct {
        const char* Name;
        TWire Message;
        const char* Reason;
    } Cases[] = {
        {"change beyond the stack",
         TWire().byte(SCHANGEONMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).byte(5).word(DEMO_BUSH).byte(255),
         "Object is not where it should be"},
        {"delete beyond the stack", TWire().byte(SDELETEONMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).byte(2),
         " Cylinder (2):  (100,0) (99,268435457)(-)"},
        {"object for a creature", TWire().byte(SCHANGEONMAP).word(0xFFFF).quad(TEST_MONSTER_ID).word(100),
         "Received an object when a creature was expected."},
        {"create into a gap",
         TWire().byte(SCREATEONMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).byte(4).word(DEMO_BUSH).byte(255),
         "Position<=Point.getObjectCount()"},
        {"no creature to move",
         TWire()
             .byte(SMOVECREATURE)
             .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
             .byte(0)
             .position(PLAYER_X, PLAYER_Y + 1, PLAYER_Z),
         "no creature anymore [bug0000017] (100, 0)"},
        {"position out of view", TWire().byte(SDELETEONMAP).position(PLAYER_X + 30, PLAYER_Y, PLAYER_Z).byte(0),
         "In(rx"},
        {"move out of view", move(1, 0, 30, 0), "In(rx"},
        {"creature created out of view",
         TWire()
             .byte(106)
             .position(PLAYER_X + 30, PLAYER_Y, PLAYER_Z)
             .byte(255)
             .word(99)
             .quad(TEST_MONSTER_ID)
             .byte(0)
             .byte(0),
         "In(rx"},
        {"move by id out of view",
         TWire().byte(SMOVECREATURE).word(0xFFFF).quad(TEST_MONSTER_ID).position(PLAYER_X + 1, PLAYER_Y + 30, PLAYER_Z),
         "In(ry"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Reason);
        ResetReceiveBuffer();
    }
    // All cases ran on the same map. None may have altered these fields or the monster's record,
    // not even those that sent it out of view.
    EXPECT_EQ(field(0, 0).getObjectCount(), 2);
    EXPECT_EQ(field(1, 0).getObjectCount(), 2);
    EXPECT_EQ(monster().PosX, PLAYER_X + 1);
    EXPECT_EQ(monster().PosY, PLAYER_Y);
}

TEST_F(MapChanges, OneFieldIsAStepLongerMovesAreJumps) {
    putGrass(2, 0);
    receive(move(1, 0, 2, 0));
    EXPECT_EQ(monster().PosX, PLAYER_X + 2);
    EXPECT_EQ(monster().LookDirection, 1);
    EXPECT_TRUE(monster().Walking);
    // A step east starts with the picture a full field to the west, at the place the creature
    // left.
    EXPECT_EQ(monster().WalkOffsetX, -32);
    EXPECT_EQ(field(1, 0).getObjectCount(), 1);
    EXPECT_EQ(field(2, 0).getObject(1).Data, static_cast<int>(TEST_MONSTER_ID));

    putGrass(2, 2);
    receive(move(2, 0, 2, 2));  // straight south, two fields
    // A jump still turns the creature towards its target, although it plays no walk.
    EXPECT_EQ(monster().LookDirection, 2);
    EXPECT_EQ(monster().WalkOffsetX, 0);  // a jump ends the step animation at once
    EXPECT_EQ(monster().StepDuration, 0);
    EXPECT_EQ(monster().PosY, PLAYER_Y + 2);
}

TEST_F(MapChanges, AStepNeedsAGroundFirst) {
    // A bush is an entry but no ground, and a step needs a ground as entry 0 of its target.
    receive(TWire().byte(SCREATEONMAP).position(PLAYER_X + 2, PLAYER_Y, PLAYER_Z).byte(255).word(DEMO_BUSH).byte(255));
    EXPECT_FAILS_WITH(receive(move(1, 0, 2, 0)), "no bank as first object [bug0000484]");
    // The record has moved, the map has not.
    EXPECT_EQ(monster().PosX, PLAYER_X + 2);
    EXPECT_EQ(field(1, 0).getObjectCount(), 2);
}

TEST_F(MapChanges, TheMoveChecksThePlayersFieldFirst) {
    // Removes the player's entry although the monster is the one to move. This check comes before
    // the monster's record is touched, so PosX stays; the missing ground in the test above is
    // noticed only after the record has changed.
    receive(TWire().byte(SDELETEONMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).byte(1));
    putGrass(2, 0);
    EXPECT_FAILS_WITH(receive(move(1, 0, 2, 0)), "Player object is not where it should be");
    EXPECT_EQ(monster().PosX, PLAYER_X + 1);
}

TEST_F(MapChanges, MoveByIdTakesTheCreatureFromItsFieldToTheTargetAndIgnoresUnknownIds) {
    putGrass(1, 1);
    receive(
        TWire().byte(SMOVECREATURE).word(0xFFFF).quad(TEST_MONSTER_ID).position(PLAYER_X + 1, PLAYER_Y + 1, PLAYER_Z));
    EXPECT_EQ(monster().PosY, PLAYER_Y + 1);
    EXPECT_EQ(field(1, 1).getObject(1).Data, static_cast<int>(TEST_MONSTER_ID));
    EXPECT_EQ(field(1, 0).getObjectCount(), 1);
    // An unknown id is no error: the message is read and dropped, and the target field stays
    // empty.
    receive(TWire().byte(SMOVECREATURE).word(0xFFFF).quad(12345).position(PLAYER_X, PLAYER_Y + 1, PLAYER_Z));
    EXPECT_EQ(field(0, 1).getObjectCount(), 0);

    // Back and forth: one copy of the creature all along, and the field's own items stay.
    for (int Item = 0; Item < 7; ++Item) putGrass(1, 0);
    // Even rounds go to row 0 and odd ones to row 1, so the tenth leaves the monster on row 1.
    for (int Move = 0; Move < 10; ++Move) {
        const int Row = Move % 2 == 0 ? 0 : 1;
        receive(TWire()
                    .byte(SMOVECREATURE)
                    .word(0xFFFF)
                    .quad(TEST_MONSTER_ID)
                    .position(PLAYER_X + 1, PLAYER_Y + Row, PLAYER_Z));
    }
    int Copies = 0;
    for (int Row : {0, 1}) {
        for (int Position = 0; Position < field(1, Row).getObjectCount(); ++Position) {
            const TObject& Object = field(1, Row).getObject(Position);
            if (Object.Type == CREATURE && Object.Data == static_cast<int>(TEST_MONSTER_ID)) ++Copies;
        }
    }
    EXPECT_EQ(Copies, 1);
    // One ground from the map and the seven added; the other field holds its ground and the
    // monster.
    EXPECT_EQ(field(1, 0).getObjectCount(), 8);
    EXPECT_EQ(field(1, 1).getObjectCount(), 2);
}
