/*
 * Checks the route search from the player's field over a square of known speeds. SetUp fills the
 * square with 100, a test then changes the fields it cares about, and the request goes in through
 * the Dest, MustReach and ForceDiagonal globals. A search answers in two parts, the returned PATH
 * code and the steps left in PlayerSteps with their PlayerStepCount.
 */
#include "world/path_finding.h"

#include <vector>

#include "tests/world/automap_fixture.h"

namespace {
class TPathFindingTest : public TAutomapTest {
protected:
    void SetUp() override {
        TAutomapTest::SetUp();
        // Speed 100 everywhere the search looks, the player's own field shown blocked.
        FillSpeeds(-PATH_SEARCH_RANGE, -PATH_SEARCH_RANGE, PATH_SEARCH_RANGE, PATH_SEARCH_RANGE, 100);
        Speed(CENTER_X, CENTER_Y, CENTER_Z) = AUTOMAP_SPEED_BLOCKED;
        PlayerStepCount = 77;  // shows whether a call wrote a count
    }

    // Takes offsets from the centre and writes all five request globals on each call, so nothing
    // of an earlier request is left when FindPath reads them.
    static int FindPathTo(int dx, int dy, bool Reach = false, bool Diagonal = false, int dz = 0) {
        DestX = CENTER_X + dx, DestY = CENTER_Y + dy, DestZ = CENTER_Z + dz;
        MustReach = Reach, ForceDiagonal = Diagonal;
        return FindPath(CENTER_X, CENTER_Y, CENTER_Z);
    }

    // Copies PlayerStepCount entries, so it has a meaning only after a call that wrote the count;
    // the 77 from SetUp would copy 77 of them.
    static std::vector<int> Steps() { return std::vector<int>(PlayerSteps, PlayerSteps + PlayerStepCount); }
};
}  // namespace

TEST_F(TPathFindingTest, CheapestPathInWalkingOrder) {
    const struct {
        int dx, dy;
        int Result;
        std::vector<int> Steps;
    } Cases[] = {
        {1, 1, PATH_COMPLETE, {7, 1}},  // two straight steps cost 200, the diagonal 300
        {1, -1, PATH_COMPLETE, {3, 1}},
        {-1, -1, PATH_COMPLETE, {5, 3}},
        {2, 1, PATH_COMPLETE, {7, 1, 1}},
        {3, 3, PATH_COMPLETE, {7, 7, 1, 7, 1, 1}},
        {50, 0, PATH_PARTIAL, {1, 1, 1, 1, 1, 1, 1, 1}},  // the ninth field lies 9 fields away
        {0, -20, PATH_PARTIAL, {3, 3, 3, 3, 3, 3}},       // and no further than 6 fields north
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.dx) + "," + std::to_string(Case.dy));
        EXPECT_EQ(FindPathTo(Case.dx, Case.dy), Case.Result);
        EXPECT_EQ(Steps(), Case.Steps);
    }
}

TEST_F(TPathFindingTest, NeighboursAndAnswersWithoutSearch) {
    Speed(CENTER_X + 1, CENTER_Y, CENTER_Z) = AUTOMAP_SPEED_BLOCKED;
    EXPECT_EQ(FindPathTo(1, 0), PATH_COMPLETE);  // a blocked neighbour gets its step too
    EXPECT_EQ(Steps(), std::vector<int>{1});
    // With ForceDiagonal the field to the southwest takes the single step 6, where the plain
    // search goes round the corner in two straight ones.
    EXPECT_EQ(FindPathTo(-1, 1, false, true), PATH_COMPLETE);
    EXPECT_EQ(Steps(), std::vector<int>{6});

    PlayerStepCount = 77;
    const struct {
        int dx, dy, dz;
        int Result;
    } Cases[] = {
        {0, 0, 0, PATH_NOTHING},        {0, 0, -1, PATH_GO_UPSTAIRS},    {0, 0, 1, PATH_GO_DOWNSTAIRS},
        {111, 0, 0, PATH_OUT_OF_RANGE}, {0, -111, 0, PATH_OUT_OF_RANGE},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Result);
        EXPECT_EQ(FindPathTo(Case.dx, Case.dy, false, false, Case.dz), Case.Result);
        EXPECT_EQ(PlayerStepCount, 77);
    }
    EXPECT_EQ(FindPathTo(110, 0), PATH_PARTIAL);
}

TEST_F(TPathFindingTest, BlockedDestination) {
    Speed(CENTER_X + 3, CENTER_Y, CENTER_Z) = AUTOMAP_SPEED_BLOCKED;  // a creature stands there
    EXPECT_EQ(FindPathTo(3, 0, false), PATH_COMPLETE);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1}));
    EXPECT_EQ(FindPathTo(3, 0, true), PATH_COMPLETE);
    EXPECT_EQ(Steps(), (std::vector<int>{1, 1, 1}));

    // Covers the start, the destination (1,1) and all fields around both, so no straight way is
    // left.
    FillSpeeds(-3, -3, 4, 4, AUTOMAP_SPEED_BLOCKED);
    // This PATH_NOTHING writes a count of 0, unlike the one for the player's own field, which
    // leaves the count as it was.
    EXPECT_EQ(FindPathTo(1, 1, false), PATH_NOTHING);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(FindPathTo(1, 1, true), PATH_COMPLETE);
    EXPECT_EQ(Steps(), std::vector<int>{8});
    PlayerStepCount = 77;
    EXPECT_EQ(FindPathTo(2, 0, true), PATH_NO_WAY);
    EXPECT_EQ(PlayerStepCount, 77);
}

TEST_F(TPathFindingTest, RoadIsPreferredOverUnknownFields) {
    FillSpeeds(-PATH_SEARCH_RANGE, -PATH_SEARCH_RANGE, PATH_SEARCH_RANGE, PATH_SEARCH_RANGE, AUTOMAP_SPEED_UNKNOWN);
    // One row of known speed north of the player: 100 to step onto it, 600 for six fields east and
    // 250 for the unknown destination make 950, while six unknown fields make 6 * 250 = 1,500.
    FillSpeeds(-PATH_SEARCH_RANGE, -1, PATH_SEARCH_RANGE, -1, 100);
    EXPECT_EQ(FindPathTo(6, 0), PATH_COMPLETE);
    EXPECT_EQ(Steps(), (std::vector<int>{3, 1, 1, 1, 1, 1, 1, 7}));  // 950 against 1,500 for the straight way
}

TEST_F(TPathFindingTest, FailureNamesTheSearch) {
    // Floor 16 is one past the allowed 0 to 15.
    DestX = CENTER_X + 2, DestY = CENTER_Y, DestZ = 16;
    const std::string Message = FailureMessage([] { FindPath(CENTER_X, CENTER_Y, 16); });
    EXPECT_THAT(Message, ::testing::HasSubstr("Something failed  StartX: 1000 StartY: 1000 StartZ: 16 DestX: 1002 "
                                              "DestY: 1000 DestZ: 16 MustReach: false ForceDiagonal: false)"));
    EXPECT_THAT(Message, ::testing::HasSubstr("In(z,0,15)"));
}
