// A client in the running game with the demo object types loaded, and server messages fed to it the way the
// socket hands them over.
#pragma once
#include <gtest/gtest.h>

#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"

struct GameFixture : ::testing::Test {
    static constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    static constexpr int PLAYER_X = 1000, PLAYER_Y = 1000, PLAYER_Z = 7;
    TTemporaryFolder Folder;

    void SetUp() override {
        StartGameWorldForTest(Folder.path());
        EnterRunningGame(KEY);
    }
    void TearDown() override { EndGameWorldForTest(); }

    // All messages in one frame; the game server's challenge comes without cipher.
    void receive(const TWire& Messages, bool Plain = false) { ReceiveGameFrame(Messages, Plain ? nullptr : KEY); }

    static TWire smallMap() { return SmallMap(PLAYER_X, PLAYER_Y, PLAYER_Z); }
};
