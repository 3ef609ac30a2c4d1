/*
 * Checks the questions asked of a single map field: which object a move, look or use picks,
 * whether the field can be walked on, how high its stack is, and its automap colour and speed. The
 * fixture writes and loads a small type file, opens the window and registers two creatures; the
 * tests then stack objects bottom first and compare the answers with tables. Types must be loaded
 * before objects are stacked, because the answers depend on type flags.
 */
#include "world/map_queries.h"

#include <vector>

#include "tests/support/support.h"
#include "tests/world/dat_bytes.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {

// The order matches the rows of Flags in SetUp: row 0 describes type 100 and row 13 describes
// FLAGGED_24 = 113. A new type needs a row at the same place, and LAST_TYPE must stay the highest
// number, since it goes into the file header.
enum : int {
    PLAIN_GROUND = 100,
    LAYERED,
    COMMON,
    DRAG_TAKES_BELOW,  // 13
    LOOKED_THROUGH,    // 32
    USED_GROUND,       // ground with 6
    POOL,              // 11
    BLOCKING,          // 12
    AVOIDED,           // 16
    BLOCKING_AVOIDED,  // 12 and 16
    HIGH,              // 26
    MAPPED_GROUND,     // ground of speed 120 with automap colour 0x1D2
    FLAGGED_14,
    FLAGGED_24,
    LAST_TYPE = FLAGGED_24,
};

constexpr std::uint32_t STANDING_PLAYER = 0x10000002;
constexpr std::uint32_t MONSTER = 0x40000002;

class TFieldQueries : public ::testing::Test {
protected:
    void SetUp() override {
        const std::vector<std::vector<int>> Flags = {
            {BANK, 100},  {1},  {},   {13},     {32},        {BANK, 100, 6},
            {LIQUIDPOOL}, {12}, {16}, {12, 16}, {HEIGHT, 8}, {BANK, 120, AUTOMAP, 0x1D2},
            {14},         {24},
        };
        TDatBytes Bytes;
        Bytes.header(LAST_TYPE);
        for (const std::vector<int>& Type : Flags) {
            for (std::size_t i = 0; i < Type.size(); ++i) {
                const int Flag = Type[i];
                Bytes.byte(Flag);
                // These three flags carry a 16-bit value. The ++i takes it from the row, so that
                // the loop does not write it again as a flag: {BANK, 120, AUTOMAP, 0x1D2} becomes
                // two flag bytes, each followed by its word.
                if (Flag == BANK || Flag == HEIGHT || Flag == AUTOMAP) Bytes.word(Type[++i]);
            }
            Bytes.byte(FLAGS).group(1, 1, 1, 1, 1, 1, 1).quad(1);
        }
        Bytes.plainRest().save(Folder.file("types.dat"));
        LoadObjectTypes(Folder.file("types.dat").c_str());
        InitMapWindow();
        MapCenterX = 100, MapCenterY = 100, MapCenterZ = 7;  // the player's floor is window floor 0
        ClearCreatures();
        ReplaceCreature(0, STANDING_PLAYER);
        ReplaceCreature(0, MONSTER);  // both unpassable, as a new record is
    }

    void TearDown() override {
        // The map is emptied first, so no field still holds objects when their types are freed.
        ClearMap();
        ClearCreatures();
        FreeObjectTypes();
    }

    static void Stack(int rx, int ry, int rz, const std::vector<TObject>& Objects) {
        ClearMapField(rx, ry, rz, false);
        for (const TObject& Object : Objects) AppendMapObject(rx, ry, rz, Object);
    }

    TTemporaryFolder Folder;
};

TObject Creature(std::uint32_t ID) { return TObject(CREATURE, static_cast<int>(ID)); }

TEST_F(TFieldQueries, TopObjectsOfTypicalStacks) {
    struct {
        const char* Name;
        std::vector<TObject> Stack;
        int Move, Look, Use, UseWith;
    } Cases[] = {
        {"ground, creature", {PLAIN_GROUND, Creature(STANDING_PLAYER)}, 1, 1, 0, 1},
        {"ground, creature, drag-below", {PLAIN_GROUND, Creature(STANDING_PLAYER), DRAG_TAKES_BELOW}, 1, 1, 2, 1},
        {"ground, common", {PLAIN_GROUND, COMMON}, 1, 1, 1, 1},
        {"ground, layer, common", {PLAIN_GROUND, LAYERED, COMMON}, 2, 2, 2, 2},
        {"ground, looked through", {PLAIN_GROUND, LOOKED_THROUGH}, 1, 0, 1, 1},
        {"looked through alone", {LOOKED_THROUGH}, 0, 0, 0, 0},
        {"used ground, common", {USED_GROUND, COMMON}, 1, 1, 0, 0},
        {"ground, pool", {PLAIN_GROUND, POOL}, 1, 1, 0, 0},
        {"ground, creature, pool", {PLAIN_GROUND, Creature(STANDING_PLAYER), POOL}, 2, 1, 0, 1},
        {"empty field", {}, 0, 0, 0, 0},
    };
    using TQuery = TObject (*)(int, int, int, int&);
    // Same order as Expected below, since one index runs through both. For ground, creature, pool,
    // the move query takes the pool in slot 2, look and use-with take the creature in slot 1, and
    // use goes down to the ground in slot 0.
    const TQuery Queries[] = {GetTopMoveObject, GetTopLookObject, GetTopUseObject, GetTopUseWithObject};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Stack(5, 4, 0, Case.Stack);
        const int Expected[] = {Case.Move, Case.Look, Case.Use, Case.UseWith};
        for (int Query = 0; Query < 4; ++Query) {
            SCOPED_TRACE(Query);
            // No case expects -7, so a query that leaves Position unset is caught, even on an
            // empty field, which must answer 0.
            int Position = -7;
            const TObject Found = Queries[Query](5, 4, 0, Position);
            EXPECT_EQ(Position, Expected[Query]);
            const TObject Wanted = Case.Stack.empty() ? TObject() : Case.Stack[Expected[Query]];
            EXPECT_EQ(Found.Type, Wanted.Type);
            EXPECT_EQ(Found.Data, Wanted.Data);
        }
    }
}

// The lowest obstacle sets the answer, so AVOIDED under BLOCKING gives FIELD_AVOID and the reverse
// gives FIELD_BLOCKED. Within one type, blocking wins over avoiding. A creature id without a
// record hinders nothing.
TEST_F(TFieldQueries, WalkabilityAnswersAtTheFirstObjectThatDecides) {
    struct {
        const char* Name;
        std::vector<TObject> Stack;
        int Expected;
    } Cases[] = {
        {"empty", {}, FIELD_FREE},
        {"ground", {PLAIN_GROUND}, FIELD_FREE},
        {"blocking", {PLAIN_GROUND, BLOCKING}, FIELD_BLOCKED},
        {"avoided below blocking", {PLAIN_GROUND, AVOIDED, BLOCKING}, FIELD_AVOID},
        {"blocking below avoided", {PLAIN_GROUND, BLOCKING, AVOIDED}, FIELD_BLOCKED},
        {"both in one", {PLAIN_GROUND, BLOCKING_AVOIDED}, FIELD_BLOCKED},
        {"unpassable player", {PLAIN_GROUND, Creature(STANDING_PLAYER)}, FIELD_AVOID},
        {"unpassable monster", {PLAIN_GROUND, Creature(MONSTER)}, FIELD_BLOCKED},
        {"unknown creature", {PLAIN_GROUND, Creature(0x40000099)}, FIELD_FREE},
        {"creature without an id", {PLAIN_GROUND, Creature(0)}, FIELD_FREE},
        {"only the first creature counts", {PLAIN_GROUND, Creature(0x40000099), Creature(MONSTER)}, FIELD_FREE},
        {"a creature does not hide what lies above", {PLAIN_GROUND, Creature(0x40000099), AVOIDED}, FIELD_AVOID},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Stack(3, 3, 0, Case.Stack);
        EXPECT_EQ(GetFieldWalkability(3, 3, 0, false), Case.Expected);
    }
    // Once the player is passable the field counts as free, although an unpassable monster stands
    // above it: later creatures are not asked.
    GetCreature(STANDING_PLAYER)->Unpassable = 0;
    Stack(3, 3, 0, {PLAIN_GROUND, Creature(STANDING_PLAYER), Creature(MONSTER)});
    EXPECT_EQ(GetFieldWalkability(3, 3, 0, false), FIELD_FREE);
}

TEST_F(TFieldQueries, HeightLetsThePlayerClimb) {
    Stack(3, 3, 1, {BLOCKING});  // one floor up, no ground
    EXPECT_EQ(GetFieldWalkability(3, 3, 1, true), FIELD_BLOCKED);
    // Each floor up shifts the window by one field: (3, 3, 1) lies at x = 100 + 3 - 8 + 1 = 96,
    // and (4, 4, 0) at 100 + 4 - 8 = 96. Two HIGH objects are too few to climb from; the third
    // opens the field above.
    Stack(4, 4, 0, {PLAIN_GROUND, HIGH, HIGH});  // the same x, y one floor lower
    EXPECT_EQ(GetFieldHeight(4, 4, 0), 2);
    EXPECT_EQ(GetFieldWalkability(3, 3, 1, true), FIELD_BLOCKED);
    AppendMapObject(4, 4, 0, HIGH);
    EXPECT_EQ(GetFieldWalkability(3, 3, 1, true), FIELD_FREE);
    EXPECT_EQ(GetFieldWalkability(3, 3, 1, false), FIELD_BLOCKED);

    Stack(2, 2, 0, {PLAIN_GROUND, BLOCKING});
    // Three high objects on the centre field, where the player stands, also open a blocked field
    // of the same floor. With false as the last argument, height is ignored.
    Stack(MAP_CENTER_RX, MAP_CENTER_RY, 0, {PLAIN_GROUND, HIGH, HIGH, HIGH});
    EXPECT_EQ(GetFieldWalkability(2, 2, 0, true), FIELD_FREE);
    EXPECT_EQ(GetFieldWalkability(2, 2, 0, false), FIELD_BLOCKED);
}

TEST_F(TFieldQueries, AutomapColourAndSpeed) {
    struct {
        const char* Name;
        std::vector<TObject> Stack;
        int Colour, Speed;
    } Cases[] = {
        {"empty", {}, 0, 255},
        {"ground", {PLAIN_GROUND}, 0, 100},
        {"mapped ground", {MAPPED_GROUND, COMMON}, 0xD2, 120},
        {"no ground", {COMMON}, 0, 255},
        {"blocking object", {MAPPED_GROUND, BLOCKING}, 0xD2, 255},
        {"creature alone", {Creature(STANDING_PLAYER)}, 0, 255},
        {"creature on ground", {PLAIN_GROUND, Creature(STANDING_PLAYER)}, 0, 255},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Stack(6, 6, 2, Case.Stack);
        // No case expects 77, so an output left unwritten shows up. The colour keeps just the low
        // byte, 0x1D2 giving 0xD2, and speed 255 stands for a field without ground, with a
        // blocking object or with a creature.
        std::uint8_t Colour = 77, Speed = 77;
        GetFieldAutomapData(6, 6, 2, Colour, Speed);
        EXPECT_EQ(Colour, Case.Colour);
        EXPECT_EQ(Speed, Case.Speed);
    }
}

TEST_F(TFieldQueries, FlagTests) {
    Stack(1, 1, 0, {PLAIN_GROUND, FLAGGED_14});
    Stack(1, 2, 0, {PLAIN_GROUND, FLAGGED_24});
    EXPECT_FALSE(FieldLacksFlag14(1, 1, 0));
    EXPECT_TRUE(FieldLacksFlag14(1, 2, 0));
    EXPECT_FALSE(FieldHasFlag24(1, 1, 0));
    EXPECT_TRUE(FieldHasFlag24(1, 2, 0));
    EXPECT_TRUE(FieldLacksFlag14(1, 3, 0));  // empty
}

// The other coordinates are valid in each call, so the failure has to name the one that is out of
// range.
TEST_F(TFieldQueries, CoordinatesOutsideTheWindowFail) {
    int Position = 0;
    EXPECT_FAILS_WITH(GetTopUseObject(0, MAPSIZE_Y, 0, Position), "In(ry,0,MAPSIZE_Y-1)");
    EXPECT_FAILS_WITH(GetFieldWalkability(MAPSIZE_X, 0, 0, true), "In(rx,0,MAPSIZE_X-1)");
    EXPECT_FAILS_WITH(GetFieldHeight(0, 0, -1), "In(rz,0,MAPSIZE_Z-1)");
    std::uint8_t Colour = 0, Speed = 0;
    EXPECT_FAILS_WITH(GetFieldAutomapData(-1, 0, 0, Colour, Speed), "In(rx,0,MAPSIZE_X-1)");
}

}  // namespace
