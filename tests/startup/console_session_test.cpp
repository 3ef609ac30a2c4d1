// The console in the whole client against the test server: the channels kept from the last game are joined after
// entering the world and open in the background, a channel opened after the hold-off takes the selection, and
// leaving the game keeps only the public channels for the next login.
#include <algorithm>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "graphics/font.h"
#include "net/client_messages.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "panels/text_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "world/map.h"

namespace {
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
    const std::size_t Entered = Log.find("game message 15 CENTERWORLD\n");
    const std::size_t Join5 = Log.find("game message 152 CJOINCHANNEL channel=5\n");
    const std::size_t Join7 = Log.find("game message 152 CJOINCHANNEL channel=7\n");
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
    EXPECT_TRUE(Server->waitForLog("game message 153 CLEAVECHANNEL channel=5\n"));
}

// For a person to judge on each engine: "Local Chat" with wrapped lines and a selection, "Server Log", and a channel
// tab flashing with new text; then the player's whisper and yell over its field in two bubbles side by side.
TEST_F(TConsoleSession, TheConsoleOnEachEngineShowsTabsWrappedTextAndASelection) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        startServerAndClient({}, "engine " + std::to_string(Engine));
        ASSERT_FALSE(HasFatalFailure());
        Preferences.OpenChannel = {5};
        enterWorldAsAldric();
        ASSERT_TRUE(Driver->waitUntil([] { return HasTab("Game Chat"); }, PASS_LIMIT));
        AddTalk(0,
                "Welcome to the demo world. This line is long enough to wrap in the console, and its later lines "
                "stand indented by ten pixels.",
                TALK_SAY, "Walter", 12, -1, false);
        AddTalk(0, "Server texts wrap without an indent, as this long information message shows in the Server Log.",
                TALK_INFO_MESSAGE, nullptr, 0, -1, false);
        AddTalk(0, "Short line.", TALK_WHISPER, "Walter", 12, -1, false);
        // A drag from the middle of the first line down into the last one. The lines are laid out when a frame is
        // drawn, and a pass draws none while the last frame is younger than the frame interval.
        CGUITextWindow* Text = Console()->getCurrentConsole()->getTextWindow();
        ASSERT_TRUE(Driver->waitUntil([Text] { return Text->getLastLineNumber() >= 2; }, PASS_LIMIT));
        const int Last = Text->getLastLineNumber();
        int x1 = 60, y1 = Text->getHeight() - 6 - GetFontLineHeight(4) * Last, x2 = 40, y2 = Text->getHeight() - 6;
        ToWindow(Text, x1, y1);
        ToWindow(Text, x2, y2);
        // The pointer is polled once a pass: each step gets its pass.
        Driver->movePointer(x1, y1);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->buttonDown(SDL_BUTTON_LEFT, x1, y1);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->movePointer(x2, y2);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->buttonUp(SDL_BUTTON_LEFT, x2, y2);
        ASSERT_TRUE(Driver->runPasses(1));
        EXPECT_TRUE(Text->hasSelection());
        AddTalk(0, "Anyone up for a hunt?", TALK_CHANNEL_CALL, "Walter", 12, 5, false);
        ASSERT_TRUE(Driver->runPasses(1));
        EXPECT_TRUE(Driver->screenshot("console_engine" + std::to_string(Engine)));
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        SetTalkbox(TALK_WHISPER, "Aldric", x, y, z, "Psst, over here.");
        SetTalkbox(TALK_YELL, "Aldric", x, y, z, "Anybody home?");
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("speech_bubbles_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
