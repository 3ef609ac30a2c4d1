/*
 * Feeds hand-built map messages to the client and checks the fields, creatures and window position
 * that result. A test fills a TWire, passes it to receive() and reads the shared map back through
 * GetMapPoint, GetMapObject and GetMapCenter. Scrolling, floor changes and field updates build on
 * what is already held, so those tests load a full map first. Many messages have an ambient light
 * behind them, whose brightness 77 arrives only if the map reader stopped at the right byte.
 */
#include "net/map_data.h"

#include "chat/speech_bubble.h"
#include "tests/net/game_fixture.h"
#include "world/light.h"

namespace {
struct MapData : GameFixture {
    // Coordinates are relative to the window: the player stands at MAP_CENTER_RX, MAP_CENTER_RY,
    // and level 0 is the first floor in the message.
    int objectCount(int rx, int ry, int rz) { return GetMapPoint(rx, ry, rz).getObjectCount(); }
    TObject object(int rx, int ry, int rz, int Position) { return GetMapObject(rx, ry, rz, Position); }
};

// An ambient light right behind the map in the same frame proves that the map took exactly its own bytes.
TWire WithLightBehind(TWire Map) { return Map.append(TWire().byte(SAMBIENTE).byte(77).byte(5)); }
}  // namespace

TEST_F(MapData, FullMapFillsFieldsAndCreaturesAndReadsExactlyItsBytes) {
    // Cleared first, so that the true expected below can only come from this map.
    TalkboxLayoutDirty = false;
    receive(WithLightBehind(smallMap()));
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    EXPECT_EQ(x, PLAYER_X);
    EXPECT_EQ(y, PLAYER_Y);
    EXPECT_EQ(z, PLAYER_Z);
    ASSERT_EQ(objectCount(MAP_CENTER_RX, MAP_CENTER_RY, 0), 2);
    EXPECT_EQ(object(MAP_CENTER_RX, MAP_CENTER_RY, 0, 0).Type, DEMO_GRASS);
    EXPECT_EQ(object(MAP_CENTER_RX, MAP_CENTER_RY, 0, 1).Type, CREATURE);
    // A creature's entry holds only its id in Data; name and position are in the record that
    // GetCreature finds by that id.
    EXPECT_EQ(object(MAP_CENTER_RX + 1, MAP_CENTER_RY, 0, 1).Data, static_cast<int>(TEST_MONSTER_ID));
    const TCreature* Monster = GetCreature(TEST_MONSTER_ID);
    ASSERT_NE(Monster, nullptr);
    EXPECT_STREQ(Monster->Name, "Cave Mole");
    EXPECT_EQ(Monster->PosX, PLAYER_X + 1);
    EXPECT_TRUE(Monster->OnMap);
    EXPECT_STREQ(GetCreature(TEST_PLAYER_ID)->Name, "Hero");
    EXPECT_EQ(PlayerSpeed, 220);
    EXPECT_TRUE(TalkboxLayoutDirty);
    EXPECT_EQ(AmbienteBrightness, 77);
}

TEST_F(MapData, ObjectDataFollowsTheFlagsOfTheType) {
    TWire Map;
    Map.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z);
    // After the opening word 0 come the entries: a type, a mark byte (255 for no mark) and an
    // extra byte only where the type calls for one.
    Map.word(0).word(DEMO_GRASS).byte(255);
    Map.word(DEMO_GOLD_COIN).byte(0).byte(7);  // black mark, count 7
    Map.word(DEMO_FLASK).byte(215).byte(3);    // white mark, liquid 3
    Map.word(DEMO_WATER).byte(255).byte(254);  // animated: a phase byte
    // 0xFF00 closes the field and skips no further ones. If an extra byte above were missed, the
    // next type would be read out of step.
    Map.word(0xFF00).emptyFields(SURFACE_FIELDS - 1);
    receive(WithLightBehind(Map));
    ASSERT_EQ(objectCount(0, 0, 0), 4);
    EXPECT_FALSE(object(0, 0, 0, 0).HasMark);
    EXPECT_EQ(object(0, 0, 0, 1).Data, 7);
    EXPECT_TRUE(object(0, 0, 0, 1).HasMark);
    EXPECT_EQ(object(0, 0, 0, 1).MarkColor.R, 0);
    EXPECT_EQ(object(0, 0, 0, 2).Data, 3);
    EXPECT_EQ(object(0, 0, 0, 2).MarkColor.G, 255);
    EXPECT_TRUE(object(0, 0, 0, 3).Animation);
    EXPECT_EQ(AmbienteBrightness, 77);
}

TEST_F(MapData, SkipCountsCrossColumnsAndFloors) {
    TWire Map;
    Map.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z);
    Map.word(0xFFFF);  // the first field and the 255 after it are empty
    Map.word(0).word(DEMO_GRASS).byte(255).word(0xFF00);
    // The skip word covers fields 0 to 255 and the grass is field 256, so 257 are done. A floor
    // has 252 fields, and 256 - 252 = 4 is column 0, row 4 of level 1.
    Map.emptyFields(SURFACE_FIELDS - 257);
    receive(WithLightBehind(Map));
    // Field 256 in floor, column, row order: the fifth field of the second floor.
    EXPECT_EQ(objectCount(0, 4, 1), 1);
    // This is field 255, the last one skipped; a skip one too short would put the grass here.
    EXPECT_EQ(objectCount(0, 3, 1), 0);
    EXPECT_EQ(AmbienteBrightness, 77);
}

TEST_F(MapData, FloorsHeldDependOnThePlayersFloor) {
    // On floors 0 to 7 the window holds all eight surface floors. Deeper down it spans two floors
    // above to two below the player, cut off at 15: floor 13 gives 11 to 15, five floors, and 15
    // gives 13 to 15, three.
    struct {
        int PlayerZ;
        int Floors;
    } Cases[] = {{7, 8}, {0, 8}, {8, 5}, {13, 5}, {14, 4}, {15, 3}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.PlayerZ);
        // Without this, the 77 left by the previous case would hide a wrong floor count.
        AmbienteBrightness = 0;
        TWire Map;
        Map.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, Case.PlayerZ).emptyFields(Case.Floors * FLOOR_FIELDS);
        receive(WithLightBehind(Map));
        EXPECT_EQ(AmbienteBrightness, 77);
    }
}

TEST_F(MapData, EleventhEntryMustBeACreature) {
    TWire Map;
    Map.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).word(0);
    // These entries fill the field to its limit. The creature behind them is still read and gets
    // its record, but adds no entry to the field.
    for (int Entry = 0; Entry < OBJECTS_PER_POINT; ++Entry) Map.word(DEMO_GRASS).byte(255);
    Map.newCreature(TEST_MONSTER_ID, "mole").word(0xFF00).emptyFields(SURFACE_FIELDS - 1);
    receive(WithLightBehind(Map));
    EXPECT_EQ(objectCount(0, 0, 0), OBJECTS_PER_POINT);
    ASSERT_NE(GetCreature(TEST_MONSTER_ID), nullptr);
    EXPECT_TRUE(GetCreature(TEST_MONSTER_ID)->OnMap);

    TWire Overfull;
    Overfull.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).word(0);
    // The <= sends one entry more than the field holds, this time grass, whose type 100 appears in
    // the error text.
    for (int Entry = 0; Entry <= OBJECTS_PER_POINT; ++Entry) Overfull.word(DEMO_GRASS).byte(255);
    EXPECT_FAILS_WITH(receive(Overfull), "creature expected but got 100 at (0,0,0)");
}

TEST_F(MapData, BadValuesFailWithTheirReason) {
    struct {
        const char* Name;
        TWire Message;
        const char* Reason;
    } Cases[] = {
        {"type 0", TWire().byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).word(0).word(0),
         "client recieved field with type 0 (0,0,0)"},
        {"floor below the deepest", TWire().byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, 16), "z<=LOWEST_FLOOR"},
        {"unknown type", TWire().byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).word(0).word(9999).byte(255),
         "In(Type"},
        {"field out of view", TWire().byte(SFIELDDATA).position(PLAYER_X + 40, PLAYER_Y, PLAYER_Z).word(0xFF00),
         "In(rx,0,MAPSIZE_X-1)"},
        {"speech flag",
         TWire()
             .byte(100)
             .position(PLAYER_X, PLAYER_Y, PLAYER_Z)
             .word(0)
             .word(97)
             .quad(0)
             .quad(5)
             .byte(0)
             .string("x")
             .byte(1)
             .byte(1)
             .word(1)
             .byte(0)
             .byte(0)
             .byte(0)
             .byte(0)
             .byte(0)
             .word(0)
             .byte(0)
             .byte(0)
             .word(1)
             .byte(0)
             .byte(0)
             .byte(0)
             .byte(0)
             .byte(9),
         "Invalid speech flag"},
        {"cut short", TWire().byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, PLAYER_Z).word(0).word(DEMO_GOLD_COIN), ""},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // The previous case failed inside its message, and its leftover bytes must not run into
        // this one.
        ResetReceiveBuffer();
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Reason);
    }
}

TEST_F(MapData, BorderRowsScrollTheWindowAndReadTheNewEdge) {
    receive(smallMap());
    // A step north or south uncovers a row of MAPSIZE_X fields, a step east or west a column of
    // MAPSIZE_Y, on each of the MAPSIZE_Z floors.
    struct {
        int Type;
        int dx, dy;
        int Fields;
    } Rows[] = {
        {101, 0, -1, MAPSIZE_X},
        {102, 1, 0, MAPSIZE_Y},
        {103, 0, 1, MAPSIZE_X},
        {104, -1, 0, MAPSIZE_Y},
    };
    for (auto& Row : Rows) {
        SCOPED_TRACE(Row.Type);
        int x0 = 0, y0 = 0, z0 = 0;
        // The steps add up over the cases, so each is measured from the centre just before it.
        GetMapCenter(x0, y0, z0);
        AmbienteBrightness = 0;
        receive(WithLightBehind(TWire().byte(Row.Type).emptyFields(Row.Fields * MAPSIZE_Z)));
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        EXPECT_EQ(x, x0 + Row.dx);
        EXPECT_EQ(y, y0 + Row.dy);
        EXPECT_EQ(AmbienteBrightness, 77);
    }
    // Four steps round the square bring the player's field back to the centre.
    EXPECT_EQ(object(MAP_CENTER_RX, MAP_CENTER_RY, 0, 1).Data, static_cast<int>(TEST_PLAYER_ID));
}

TEST_F(MapData, FloorChangesReadTheFloorsThatComeIntoView) {
    // Floors counts only those not yet held. Going from 7 to 8 changes the view from 0-7 to 6-10,
    // so 8, 9 and 10 are read. Going back needs 0-7 and has 6 and 7, so six are read. From 13 to
    // 14 the next floor down would be 16, which does not exist.
    struct {
        int FromZ;
        int Type;
        int Floors;
        int ToZ;
    } Cases[] = {
        {7, SBOTTOMFLOOR, 3, 8}, {13, SBOTTOMFLOOR, 0, 14}, {10, SBOTTOMFLOOR, 1, 11},
        {8, STOPFLOOR, 6, 7},    {10, STOPFLOOR, 1, 9},     {6, STOPFLOOR, 0, 5},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.FromZ * 1000 + Case.Type);
        TWire Map;
        const int Floors = Case.FromZ <= 7 ? 8 : (Case.FromZ >= 14 ? 22 - Case.FromZ : 5);
        Map.byte(SFULLMAP).position(PLAYER_X, PLAYER_Y, Case.FromZ).emptyFields(Floors * FLOOR_FIELDS);
        receive(Map);
        AmbienteBrightness = 0;
        receive(WithLightBehind(TWire().byte(Case.Type).emptyFields(Case.Floors * FLOOR_FIELDS)));
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        EXPECT_EQ(z, Case.ToZ);
        // Changing floors also shifts the centre sideways, one field east going up and one west
        // going down.
        EXPECT_EQ(x, PLAYER_X + (Case.Type == STOPFLOOR ? 1 : -1));
        EXPECT_EQ(AmbienteBrightness, 77);
    }
}

TEST_F(MapData, FloorChangesPastTheTopOrTheDeepestFloorEndTheConnection) {
    struct {
        int FromZ, FloorsInView, Type;
        const char* Reason;
    } Cases[] = {{0, 8, STOPFLOOR, "PlayerZ>0"}, {15, 3, SBOTTOMFLOOR, "PlayerZ<LOWEST_FLOOR"}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        receive(TWire()
                    .byte(SFULLMAP)
                    .position(PLAYER_X, PLAYER_Y, Case.FromZ)
                    .emptyFields(Case.FloorsInView * FLOOR_FIELDS));
        EXPECT_FAILS_WITH(receive(TWire().byte(Case.Type).emptyFields(FLOOR_FIELDS)), Case.Reason);
        ResetReceiveBuffer();
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        // The refused change must not have moved the centre, neither to another floor nor
        // sideways.
        EXPECT_EQ(z, Case.FromZ);
        EXPECT_EQ(x, PLAYER_X);
    }
}

TEST_F(MapData, FieldDataReplacesOneField) {
    receive(smallMap());
    receive(TWire()
                .byte(105)
                .position(PLAYER_X + 1, PLAYER_Y, PLAYER_Z)
                .word(0)
                .word(DEMO_STONE_FLOOR)
                .byte(255)
                .word(0xFF00));
    EXPECT_EQ(objectCount(MAP_CENTER_RX + 1, MAP_CENTER_RY, 0), 1);
    EXPECT_EQ(object(MAP_CENTER_RX + 1, MAP_CENTER_RY, 0, 0).Type, DEMO_STONE_FLOOR);
    // The monster's entry went with the field's old contents; its record still exists but no
    // longer counts as on the map.
    EXPECT_FALSE(GetCreature(TEST_MONSTER_ID)->OnMap);
}
