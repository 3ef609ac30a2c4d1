// Frames of the game connection before the world is entered, read by the dispatcher as the socket hands them over:
// the first byte picks the state the connection is in (waiting for the challenge or the login's answer, answered,
// in the pending state, or dead there); the rest is fed as frames.
#include <cstdint>
#include <string>

#include "app/status.h"
#include "appstate/message_queue.h"
#include "fuzz/frame_input.h"
#include "fuzz/fuzz_support.h"
#include "net/data_transfer.h"
#include "net/packet_dispatch.h"
#include "net/session_hooks.h"
#include "net/stored_error_reports.h"
#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"

namespace {
constexpr std::uint8_t KEY[16] = {3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5, 8, 9, 7, 9, 3};
constexpr EConnectionState STATES[] = {CONNECTED_GAME, GAME_RECEIVED, CONNECTED_PENDING, DEAD_PENDING};
bool ScreenEntered = false;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    TSessionHooks& Hooks = SessionHooks();
    Hooks.GameScreenEntered = [] { return ScreenEntered; };
    Hooks.EnterGameScreen = [] { ScreenEntered = true; };
    Hooks.LeaveGameScreen = [] { ScreenEntered = false; };
    Hooks.RunGameStep = [] {};
    Hooks.CharacterNameChanged = [](const std::string&) {};
    Hooks.SanitizeLinks = CheckTextForLinks;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    if (Size == 0) return 0;
    StartGameWorldForTest(PrivateFolder() + "/data");
    ScreenEntered = false;
    PlayerID = 0;
    ResetReceiveBuffer();
    SetSymmetricKey(KEY);
    SetConnectionState(STATES[Data[0] % std::size(STATES)]);
    if (RunRefusing([&] { return FeedFrames(Data + 1, Size - 1, KEY); })) RunRefusing(EventPacketReceived);
    AbortFileTransfer();
    EndGameWorldForTest();
    ClearErrorReports();
    return 0;
}
