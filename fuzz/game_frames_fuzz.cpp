// Frames of the running game, read by the game phase's dispatcher as the socket hands them over, in a client
// that has the demo object types and a small map with the player and a monster.
#include <cstdint>

#include "app/status.h"
#include "fuzz/frame_input.h"
#include "fuzz/fuzz_support.h"
#include "net/session_hooks.h"
#include "net/stored_error_reports.h"
#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"

namespace {
constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int PLAYER_X = 1000, PLAYER_Y = 1000, PLAYER_Z = 7;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    SessionHooks().SanitizeLinks = CheckTextForLinks;  // chat texts are masked as in the program
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    StartGameWorldForTest(PrivateFolder() + "/data");
    EnterRunningGame(KEY);
    ReceiveGameFrame(SmallMap(PLAYER_X, PLAYER_Y, PLAYER_Z), KEY);
    if (RunRefusing([&] { return FeedFrames(Data, Size, KEY); })) RunRefusing(ReadGameMessages);
    EndGameWorldForTest();
    ClearErrorReports();
    return 0;
}
