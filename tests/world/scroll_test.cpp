/*
 * Checks how the map window moves: sideways by ScrollMap, between floors by ChangeMapFloor. Fields
 * keep their storage number as they move, and the storage of a leaving column is emptied and used
 * again on the entering side. The tests therefore put markers, creatures and effects on the
 * fields, move the window and compare contents, numbers and the creatures that were reported as
 * gone.
 */
#include "world/scroll.h"

#include <algorithm>
#include <numeric>

#include "tests/world/map_fixture.h"

using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Every field holds one object whose data names the field it started on.
int Marker(int rx, int ry, int rz) { return 1000 + rx + 100 * ry + 10000 * rz; }

class TScrollTest : public TMapTest {
protected:
    // Appends, so the fields have to be empty before; the marker is then entry 0, the one MarkerAt
    // reads.
    static void MarkEveryField() {
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                    AppendMapObject(rx, ry, rz, TObject(COMMON_A, Marker(rx, ry, rz)));
    }

    // The marker a field holds, 0 when it is empty.
    static int MarkerAt(int rx, int ry, int rz) { return GetMapObject(rx, ry, rz, 0).Data; }

    // Each storage number from 0 to MAP_POINTS - 1 has to occur exactly once; a number found twice
    // would mean two fields sharing one store.
    static bool IndexMatrixIsAPermutation() {
        std::vector<int> Numbers;
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx) Numbers.push_back(GetMapPointNumber(rx, ry, rz));
        std::sort(Numbers.begin(), Numbers.end());
        std::vector<int> All(MAP_POINTS);
        std::iota(All.begin(), All.end(), 0);
        return Numbers == All;
    }
};

}  // namespace

TEST_F(TScrollTest, ScrollingMovesTheFieldsAndEmptiesTheEnteringEdges) {
    struct {
        int dx, dy;
    } Cases[] = {{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}, {2, -1}, {-3, 2}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.dx << ", " << Case.dy);
        InitMapWindow();
        MapCenterX = 100, MapCenterY = 100, MapCenterZ = 7;
        MarkEveryField();
        // The content moves by (dx, dy) while the centre moves the other way. With 2, -1 the
        // centre goes to 98, 101, field (5, 5) then holds what was on (3, 6), and columns 0 and 1
        // are empty.
        ScrollMap(Case.dx, Case.dy);
        EXPECT_EQ(MapCenterX, 100 - Case.dx);
        EXPECT_EQ(MapCenterY, 100 - Case.dy);
        EXPECT_TRUE(IndexMatrixIsAPermutation());
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx) {
                    const int ox = rx - Case.dx, oy = ry - Case.dy;
                    const bool Stayed = In(ox, 0, MAPSIZE_X - 1) && In(oy, 0, MAPSIZE_Y - 1);
                    ASSERT_EQ(MarkerAt(rx, ry, rz), Stayed ? Marker(ox, oy, rz) : 0) << rx << ' ' << ry << ' ' << rz;
                }
    }
}

TEST_F(TScrollTest, AScrollRecyclesTheLeavingColumnAndReportsItsCreatures) {
    Stack(1, 4, 0, {TObject(GROUND), TObject(COMMON_A)});
    AddAnimatedText(1, 4, 0, 1, "7");
    Stack(0, 9, 0, {TObject(GROUND), Creature(MONSTER_ID)});
    Stack(0, 2, 3, {Creature(PLAYER_ID)});
    AddGraphicalEffect(0, 2, 3, EFFECT_ENDLESS);
    AddMissile(0, 5, 0, 3, 5, 0, 1);
    const int Leaving = GetMapPointNumber(0, 7, 5);
    const int Staying = GetMapPointNumber(1, 4, 0);

    ScrollMap(-1, 0);
    EXPECT_EQ(GetMapPointNumber(0, 4, 0), Staying);
    EXPECT_THAT(Types(0, 4, 0), ElementsAre(GROUND, COMMON_A));
    EXPECT_EQ(GetAnimatedText(GetFirstMapEffect(0, 4, 0)), std::string("7"));
    // Column 0 comes back as column 17, the last one, with the same storage.
    EXPECT_EQ(GetMapPointNumber(17, 7, 5), Leaving);
    EXPECT_THAT(Reported, ElementsAre(MONSTER_ID, PLAYER_ID));  // floor by floor, row by row
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            EXPECT_EQ(GetMapPoint(17, ry, rz).getObjectCount(), 0);
            EXPECT_EQ(GetFirstMapEffect(17, ry, rz), -1);
        }
    int Used = 0;
    for (int Number = 0; Number < EFFECTS; ++Number) Used += GetEffectStatus(Number) != EFFECT_FREE;
    EXPECT_EQ(Used, 1) << "the graphical effect and the missile left with their fields";
}

TEST_F(TScrollTest, FloorChangesMoveTheFloorsAndEmptyTheEnteringAndHiddenOnes) {
    // A positive dz moves content to higher floor numbers: with 1, floors 1 to 4 hold the former 0
    // to 3, floor 0 enters empty and 5 to 7 are emptied as hidden. With -2, floors 6 and 7 enter.
    struct {
        int dz;
        std::vector<int> EmptyFloors;
    } Cases[] = {
        {1, {0, 5, 6, 7}}, {3, {0, 1, 2, 5, 6, 7}}, {-1, {7}}, {-2, {6, 7}}, {-3, {5, 6, 7}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.dz);
        InitMapWindow();
        MarkEveryField();
        Stack(4, 4, 0, {Creature(MONSTER_ID)});
        Stack(4, 4, 7, {Creature(PLAYER_ID)});
        Reported.clear();
        ChangeMapFloor(Case.dz);
        EXPECT_TRUE(IndexMatrixIsAPermutation());
        for (int rz = 0; rz < MAPSIZE_Z; ++rz) {
            const bool Empty = std::count(Case.EmptyFloors.begin(), Case.EmptyFloors.end(), rz) > 0;
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx)
                    ASSERT_EQ(MarkerAt(rx, ry, rz), Empty ? 0 : Marker(rx, ry, rz - Case.dz))
                        << rx << ' ' << ry << ' ' << rz;
        }
        // Going up the top floor leaves the window; going down the bottom one, and floor 7 always ends hidden.
        const bool MonsterLeft = Case.dz < 0 || Case.dz >= 5;
        std::vector<std::uint32_t> Expected;
        if (Case.dz > 0) Expected.push_back(PLAYER_ID);
        if (MonsterLeft) Expected.insert(Expected.begin(), MONSTER_ID);
        EXPECT_EQ(Reported, Expected);
    }
}

TEST_F(TScrollTest, ClearMapKeepsTheArrangementThatScrollingLeft) {
    ScrollMap(1, 1);
    ChangeMapFloor(-1);
    const int Number = GetMapPointNumber(0, 0, 0);
    ClearMap();
    EXPECT_EQ(GetMapPointNumber(0, 0, 0), Number);
    // Shows that the moves did change the numbering; with 0 here, a ClearMap that numbers the
    // fields anew could pass the check above.
    EXPECT_NE(Number, 0);
}
