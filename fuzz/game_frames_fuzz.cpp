// Frames of the running game, read by the game phase's dispatcher as the socket hands them over, in a client
// that has the demo object types and a small map with the player and a monster.
#include <cstdint>

#include "app/status.h"
#include "chat/buddy_list.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "fuzz/frame_input.h"
#include "fuzz/fuzz_support.h"
#include "net/session_hooks.h"
#include "net/stored_error_reports.h"
#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"
#include "world/world_hooks.h"

namespace {
constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
constexpr int PLAYER_X = 1000, PLAYER_Y = 1000, PLAYER_Z = 7;

// The buddy list lives for the program; each input starts without the entries of the last.
void ForgetBuddies() {
    TBuddyManager& List = GetBuddyList();
    List.setHideOffline(false);
    while (List.begin() != List.getShownEnd()) List.removeBuddy(List.begin()->CharacterID);
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    SessionHooks().SanitizeLinks = CheckTextForLinks;  // chat texts are masked as in the program
    // The player data's after-steps reach windows that this client has none of.
    SessionHooks().UnjustPointsChanged = [] {};
    WorldHooks().PremiumChanged = [] {};
    WorldHooks().ShowStatusMessage = SetStatusMessage;
    TPremiumHooks& Premium = PremiumHooks();
    Premium.MainWindowExists = [] { return true; };
    Premium.BenefitsChanged = [] {};
    Premium.StartHighlight = [](std::uint32_t) {};
    Premium.StopHighlight = [] {};
    // The side panels of containers and trade are the main window's; here the world model alone keeps the change.
    SessionHooks().ContainerOpened = [](int) {};
    SessionHooks().ContainerClosed = [](int) {};
    SessionHooks().TradeOpened = [] {};
    SessionHooks().CounterOfferArrived = [] {};
    SessionHooks().TradeClosed = [] {};
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    StartGameWorldForTest(PrivateFolder() + "/data");
    EnterRunningGame(KEY);
    ReceiveGameFrame(SmallMap(PLAYER_X, PLAYER_Y, PLAYER_Z), KEY);
    if (RunRefusing([&] { return FeedFrames(Data, Size, KEY); })) RunRefusing(ReadGameMessages);
    EndGameWorldForTest();
    ClearErrorReports();
    ForgetBuddies();
    return 0;
}
