// The console in the whole client against the test server: the channels kept from the last game are joined after
// entering the world and open in the background, a channel opened after the hold-off takes the selection, and
// leaving the game keeps only the public channels for the next login.
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/talk_mode.h"
#include "net/session_messages.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_window.h"
#include "tests/support/app/demo_session.h"

namespace {
CConsoleWindow* Console() {
    return MainWindow != nullptr ? dynamic_cast<CConsoleWindow*>(MainWindow->getConsole()) : nullptr;
}

// The captions of all tabs, visible or hidden.
std::vector<std::string> Captions() {
    std::vector<std::string> Found;
    CConsoleTabWindow* Row = Console()->getTabWindow();
    for (CGUIComposite* List : {Row->getLeftOverflow(), static_cast<CGUIComposite*>(Row), Row->getRightOverflow()})
        for (CGUIComponent* Tab = List->getFirstChild(); Tab != nullptr; Tab = Tab->getNext())
            Found.push_back(static_cast<CConsoleTab*>(Tab)->getCaption());
    return Found;
}

bool HasTab(const std::string& Caption) {
    const std::vector<std::string> Found = Captions();
    return std::find(Found.begin(), Found.end(), Caption) != Found.end();
}

const char* CurrentCaption() { return Console()->getTabWindow()->getCurrentTab()->getCaption(); }
}  // namespace

class TConsoleSession : public TDemoSession {};

TEST_F(TConsoleSession, StoredChannelsAreJoinedAfterTheWorldEntryAndOpenBehindLocalChat) {
    startServerAndClient({});
    Preferences.OpenChannel = {5, 7};
    enterWorldAsAldric();
    ASSERT_NE(Console(), nullptr);
    ASSERT_TRUE(Driver->waitUntil([] { return HasTab("Game Chat") && HasTab("Help"); }, PASS_LIMIT));
    const std::string Log = Server->log();
    const std::size_t Entered = Log.find("game message 15\n");
    const std::size_t Join5 = Log.find("join channel 5\n");
    const std::size_t Join7 = Log.find("join channel 7\n");
    ASSERT_NE(Entered, std::string::npos);
    ASSERT_NE(Join5, std::string::npos);
    ASSERT_NE(Join7, std::string::npos);
    EXPECT_LT(Entered, Join5);
    EXPECT_LT(Join5, Join7);
    EXPECT_STREQ(CurrentCaption(), "Local Chat");

    // After the hold-off a channel the server opens takes the selection.
    for (int Tick = 0; Tick < 50; ++Tick) CountTimerTick();
    SendJoinChannel(3);
    ASSERT_TRUE(Driver->waitUntil([] { return HasTab("Trade"); }, PASS_LIMIT));
    EXPECT_STREQ(CurrentCaption(), "Trade");

    // A private channel is not kept; the public ones are, and leaving the game leaves them on the server.
    Console()->openChannel(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 10000, "Private");
    MainWindow->setGameMode(false);
    std::vector<int> Stored = Preferences.OpenChannel;
    std::sort(Stored.begin(), Stored.end());
    EXPECT_EQ(Stored, (std::vector<int>{3, 5, 7}));
    EXPECT_TRUE(Server->waitForLog("leave channel 5\n"));
}
