#include "net/player_handlers.h"

#include "net/client_messages.h"
#include "tests/net/game_fixture.h"
#include "world/player_walk.h"

namespace {
struct Snapbacks : GameFixture {
    std::vector<std::vector<std::uint8_t>> Sent;

    void SetUp() override {
        GameFixture::SetUp();
        receive(smallMap());
        SetClientMessageSender([this](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        SetClientMessageSender(nullptr);
        GameFixture::TearDown();
    }

    int cancels() const {
        int Count = 0;
        for (const auto& Message : Sent) Count += Message == std::vector<std::uint8_t>{CCANCEL};
        return Count;
    }
    // A snap-back of a step taken ahead of the server, one field south of the player.
    void snapbackAfterStepSouth() {
        PreWalkDX = 0;
        PreWalkDY = 1;
        receive(TWire().byte(SSNAPBACK).byte(2));
    }
    // A walk to a destination in progress, as a click on the map starts it.
    static void PlanWalk() {
        DestX = PLAYER_X + 3;
        DestY = PLAYER_Y;
        DestZ = PLAYER_Z;
        PlayerStepCount = 2;
        PlayerSteps[0] = PlayerSteps[1] = STEP_EAST;
    }
};
}  // namespace

TEST_F(Snapbacks, TheSixteenthAtOnePlaceGivesUpTheWalkOnce) {
    // Elsewhere first, so that the count at the player's place starts anew.
    snapbackAfterStepSouth();
    AttackTargetID = TEST_MONSTER_ID;
    for (int Count = 1; Count < SNAPBACK_LIMIT; ++Count) receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 0);
    EXPECT_EQ(GetSnapbackCount(), SNAPBACK_LIMIT - 1);
    PlanWalk();
    receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(GetSnapbackCount(), 0);
    EXPECT_EQ(DestX, 0);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(AttackTargetID, 0u);
    receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(GetSnapbackCount(), 1);
}

TEST_F(Snapbacks, AnotherPlaceStartsTheCountAgain) {
    receive(TWire().byte(SSNAPBACK).byte(1));
    receive(TWire().byte(SSNAPBACK).byte(1));
    snapbackAfterStepSouth();
    EXPECT_EQ(GetSnapbackCount(), 1);
    EXPECT_EQ(cancels(), 0);
}

TEST_F(Snapbacks, TurnThePlayerAndKeepTheGame) {
    struct {
        int Direction;
    } Cases[] = {{0}, {3}, {2}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Direction);
        receive(TWire().byte(SSNAPBACK).byte(Case.Direction));
        EXPECT_EQ(GetCreature(TEST_PLAYER_ID)->LookDirection, Case.Direction);
        EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    }
    EXPECT_FAILS_WITH(receive(TWire().byte(SSNAPBACK).byte(4)), "In(Direction, 0, LAST_DIRECTION)");
}
