/*
 * Runs the whole console as one window: opening, selecting and closing tabs, saving a channel to
 * disk, keys, buttons, queued control messages, and the preferences kept when it is destroyed. The
 * fixture creates the console through its factory and gives it a size, and the tests then drive it
 * by direct calls, shortcuts or HandleConsoleMessage. Most results are read back from the current
 * tab's caption, from the text buffers or from the messages in Sent. A new tab is selected at once
 * only after some ticks have passed, so tests that rely on this move the tick count first.
 */
#include "panels/console_window.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "gui/button.h"
#include "gui/check_button.h"
#include "gui/key_shortcut.h"
#include "gui/rotate_button.h"
#include "net/message_types.h"
#include "panels/console_factory.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_text_window.h"
#include "panels/text_window.h"
#include "platform/key_codes.h"
#include "tests/panels/console_scene.h"

namespace {
// A file that can't be opened gives an empty string, so a missing file and an empty one look alike
// to the caller.
std::string ReadFile(const std::string& Path) {
    std::ifstream File(Path);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

}  // namespace

class ConsoleWindow : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        Console.reset(static_cast<CConsoleWindow*>(CreateConsole()));
        Console->setSize(600, 200);
    }
    void TearDown() override {
        // The console goes while talk, fonts and preferences are still up, since its destructor
        // closes tabs and writes preferences.
        Console.reset();
        ConsoleScene::TearDown();
    }
    CTextBuffer* openChannel(int ChannelID, const char* Caption) {
        return Console->openChannel(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, ChannelID, Caption);
    }
    const char* currentCaption() { return Console->getTabWindow()->getCurrentTab()->getCaption(); }
    // The qualified name calls the CGUIComposite version directly, whatever CConsoleWindow itself
    // declares. A button counts as shown while it is a child of the console.
    bool shows(CGUIComponent* Button) { return Console->CGUIComposite::hasChild(Button); }

    std::unique_ptr<CConsoleWindow> Console;
};

TEST_F(ConsoleWindow, StartsWithLocalChatSelectedBeforeTheServerLog) {
    CConsoleTabWindow* Tabs = Console->getTabWindow();
    EXPECT_EQ(Tabs->getFirstChild(), Console->getDefaultTab());
    EXPECT_EQ(Tabs->getFirstChild()->getNext(), Console->getServerLogTab());
    EXPECT_STREQ(currentCaption(), "Local Chat");
    EXPECT_EQ(Console->getCurrentTextBuffer(), GetDefaultTextBuffer());
}

TEST_F(ConsoleWindow, SaveWindowAppendsTheChannelToItsLogAndSaysSoInTheServerLog) {
    addLine(GetDefaultTextBuffer(), "hello there");
    ASSERT_TRUE(Console->saveCurrentChannel());
    // The second save shows that the log is appended to: both headers and both copies of the text
    // must be in the file.
    ASSERT_TRUE(Console->saveCurrentChannel());
    const std::string Path = UserFolder->file("Local Chat.txt");
    const std::string Text = ReadFile(Path);
    const std::string Header = "\nChannel Local Chat saved at ";
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // file begins with the header.
    ASSERT_EQ(Text.rfind(Header, 0), 0u) << Text;
    // The search starts at 1 to pass over the first header, which stands at 0.
    const std::size_t Second = Text.find(Header, 1);
    ASSERT_NE(Second, std::string::npos) << Text;
    // The header itself begins with a line break, so the search starts behind it and finds the one
    // that ends the time. The text follows there; "hello there" and its line break make 12
    // characters.
    EXPECT_EQ(Text.substr(Text.find('\n', Header.size()) + 1, 12), "hello there\n");
    EXPECT_EQ(Text.substr(Text.size() - 12), "hello there\n");
    EXPECT_EQ(LastLine(GetServerMessagesTextBuffer()), "Channel Local Chat appended to '" + Path + "'.");
}

TEST_F(ConsoleWindow, AChannelNamedWithAPathIsSavedInsideTheUserFolder) {
    // Without these ticks the new tab would stay behind Local Chat, and the save would take the
    // wrong channel.
    tick(50);
    CTextBuffer* Buffer = openChannel(5, "../x");
    ASSERT_EQ(Console->getCurrentTextBuffer(), Buffer);
    ASSERT_TRUE(Console->saveCurrentChannel());
    // Both dots and the slash each become an underscore, so "../x" is saved as "___x" and can't
    // leave the folder.
    EXPECT_NE(ReadFile(UserFolder->file("___x.txt")), "");
    // ReadFile gives an empty string here because no such file was made one level up.
    EXPECT_EQ(ReadFile(UserFolder->path() + "/../x.txt"), "");
}

// A link planted under the log's name is refused: the save fails, and the file it points to, or the missing one a
// dangling link names, stays as it was.
TEST_F(ConsoleWindow, ASaveNeverWritesThroughALinkUnderTheLogsName) {
    addLine(GetDefaultTextBuffer(), "hello there");
    for (const bool Dangling : {false, true}) {
        SCOPED_TRACE(Dangling ? "dangling" : "to a file");
        const std::string Path = UserFolder->file("Local Chat.txt");
        const TPlantedLink Link(Path, Dangling ? EPlanted::DANGLING : EPlanted::TO_FILE);
        EXPECT_FALSE(Console->saveCurrentChannel());
        EXPECT_TRUE(Link.outsideUnchanged());
        // Removes the link itself, not what it points to, so that the next round can plant its own
        // under the same name.
        std::filesystem::remove(Path);
    }
}

TEST_F(ConsoleWindow, CtrlEClosesAChannelButNeverThePermanentTabs) {
    for (CConsoleTab* Permanent : {Console->getDefaultTab(), Console->getServerLogTab()}) {
        Console->getTabWindow()->selectTab(Permanent);
        Console->handleEvent(201);
        // The shortcut counts as handled even where it closes nothing, so the result alone doesn't
        // tell whether a tab went.
        EXPECT_TRUE(HandleKeyShortcut(KEY_CTRL | 'e'));
        EXPECT_EQ(Console->getTabWindow()->getCurrentTab(), Permanent);
        EXPECT_FALSE(shows(Console->getCloseButton()));
        EXPECT_FALSE(shows(Console->getServerMessagesButton()));
        EXPECT_TRUE(shows(Console->getTalkModeButton()));
    }
    tick(50);
    openChannel(5, "Trade");
    EXPECT_TRUE(shows(Console->getCloseButton()));
    EXPECT_TRUE(shows(Console->getServerMessagesButton()));
    EXPECT_FALSE(shows(Console->getTalkModeButton()));
    Sent.clear();
    // The capital letter works as well as the small one used above.
    EXPECT_TRUE(HandleKeyShortcut(KEY_CTRL | 'E'));
    EXPECT_EQ(Sent, (std::vector<std::vector<std::uint8_t>>{{CLEAVECHANNEL, 5, 0}}));
    EXPECT_STREQ(currentCaption(), "Server Log");  // the last tab closed: the one before it
    EXPECT_EQ(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 5), nullptr);
}

TEST_F(ConsoleWindow, TabOnTheLastTabWrapsToTheFirstAndShiftTabBack) {
    tick(50);
    openChannel(5, "Trade");
    EXPECT_STREQ(currentCaption(), "Trade");
    // The tabs stand as Local Chat, Server Log, Trade. Tab goes from the third round to the first,
    // Shift+Tab from the first back to the third and then to the second.
    Console->handleKey(KEY_TAB);
    EXPECT_STREQ(currentCaption(), "Local Chat");
    Console->handleKey(KEY_TAB | KEY_SHIFT);
    EXPECT_STREQ(currentCaption(), "Trade");
    Console->handleKey(KEY_TAB | KEY_SHIFT);
    EXPECT_STREQ(currentCaption(), "Server Log");
}

// Shift+Tab on the first visible tab reveals one on the left, then scrolls the row to its end. In a row narrower
// than one tab nothing comes in from the right, the arranging puts the tab back into the empty row, and the
// scrolling still ends.
TEST_F(ConsoleWindow, ShiftTabEndsInARowNarrowerThanOneTab) {
    tick(50);
    // Five channels and the two permanent tabs make seven, enough to leave tabs hidden on both
    // sides below.
    for (int Channel = 5; Channel <= 9; ++Channel) openChannel(Channel, "Channel");
    CConsoleTabWindow* Tabs = Console->getTabWindow();
    Console->setSize(300, 200);  // room for two tabs
    // Scrolled to the end while two tabs fit, so that tabs are already hidden on the left when the
    // row is narrowed.
    Tabs->handleEvent(CConsoleTabWindow::SCROLL_TO_END);
    Console->setSize(150, 200);
    // These three conditions make up the awkward case: no room for even one tab, and others
    // waiting on either side.
    ASSERT_LT(Tabs->getWidth(), Console->getDefaultTab()->getWidth());
    ASSERT_NE(Tabs->getLeftOverflow()->getFirstChild(), nullptr);
    ASSERT_NE(Tabs->getRightOverflow()->getFirstChild(), nullptr);
    // Returning from this call at all is the main thing tested; the scrolling must not go on for
    // ever.
    Console->handleKey(KEY_TAB | KEY_SHIFT);
    EXPECT_NE(Tabs->getCurrentTab(), nullptr);
}

TEST_F(ConsoleWindow, ATabOpenedWhileHeldBackStaysBehindTheSelectedOne) {
    // No ticks have passed since the start, so the tab is added to the row but not selected.
    openChannel(5, "Trade");
    EXPECT_STREQ(currentCaption(), "Local Chat");
    EXPECT_NE(Console->getTabWindow()->findTab(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 5)), nullptr);
    tick(50);
    openChannel(6, "Quests");
    EXPECT_STREQ(currentCaption(), "Quests");
}

TEST_F(ConsoleWindow, TheParticipantsLineKeepsToItsRoomHoweverLongTheNames) {
    tick(50);
    struct {
        std::vector<std::string> Names;
        std::string Expected;
    } Cases[] = {
        {{"Walter", "Bob"}, "Channel participants: Walter, Bob."},
        {{std::string(200, 'a')}, "Channel participants: " + std::string(32 + 23 - 1 - 22, 'a')},
    };
    int Channel = 20;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        CTextBuffer* Buffer = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, Channel);
        // Takes the number the buffer was just created with and only then moves on, so each case
        // has a channel of its own.
        TChannelInfo Info(Channel++, "Friends", Buffer);
        Info.m_Participants = Case.Names;
        EXPECT_EQ(Console->openPrivateChannel(&Info), Buffer);
        // The long line ends after 54 characters: the heading takes 22 and leaves 32 for the name,
        // so neither the rest of the name nor the closing full stop appears.
        EXPECT_EQ(LastLine(Buffer), Case.Expected);
    }
}

// A channel record that waited in the queue while the player closed the channel's tab (the tab menu was open when
// it came) finds no buffer any more: it opens nothing, and never the freed buffer.
TEST_F(ConsoleWindow, AChannelRecordForATabClosedSinceOpensNothing) {
    tick(50);
    CTextBuffer* Buffer = openChannel(10005, "Friends");
    ASSERT_STREQ(currentCaption(), "Friends");
    for (int Type : {OPEN_CHANNEL, OPEN_OWN_CHANNEL}) {
        SCOPED_TRACE(Type);
        // Made while the buffer still exists, so the record carries a pointer that closing the tab
        // on the next line leaves dangling.
        auto Info = std::make_unique<TChannelInfo>(10005, "Friends", Buffer);
        Console->closeCurrentTab();
        ASSERT_EQ(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 10005), nullptr);
        // The message holds a bare pointer; Info stays the owner and outlives the handling.
        CMessageQueue::TMessageData Message{Type, 0, Info.get()};
        HandleConsoleMessage(Console.get(), Message);
        EXPECT_STRNE(currentCaption(), "Friends");
        // The next round needs an open channel, selected again, and a pointer to its new buffer.
        Buffer = openChannel(10005, "Friends");
    }
}

TEST_F(ConsoleWindow, OnDestructionOnlyThePublicChannelsAreKeptForTheNextLogin) {
    tick(50);
    openChannel(5, "Trade");
    openChannel(10000, "Private");
    Console->setSize(600, 250);
    // The preferences are written by the destructor, so they can be checked only after it has run.
    Console.reset();
    EXPECT_EQ(Preferences.OpenChannel, (std::vector<int>{5}));
    EXPECT_EQ(Preferences.ConsoleHeight, 250);
}

// The next start opens a window: the height kept is the window's layout's. The full screen's gives the console more
// (what the map leaves over), and the end in full screen goes back to the window before the console goes, still at the
// full screen's size.
TEST_F(ConsoleWindow, TheHeightKeptIsTheWindowsLayoutsAlsoAfterAnEndInFullScreen) {
    Console->setSize(600, 250);
    Preferences.ViewMode = FULLSCREEN_MODE;
    Console->setSize(848, 322);
    // The height of 322 came in full screen mode and leaves the stored 250 alone.
    EXPECT_EQ(Preferences.ConsoleHeight, 250);
    Preferences.ViewMode = WINDOWED_MODE;
    Console->setSize(600, 260);
    EXPECT_EQ(Preferences.ConsoleHeight, 260);
    Preferences.ViewMode = FULLSCREEN_MODE;
    Console->setSize(848, 322);
    // Only the mode changes here. The console still measures 322 when it is destroyed, so a
    // destructor that stored its present height would replace the 260.
    Preferences.ViewMode = WINDOWED_MODE;
    Console.reset();
    EXPECT_EQ(Preferences.ConsoleHeight, 260);
}

TEST_F(ConsoleWindow, TheTalkModeButtonCyclesSayYellWhisper) {
    CGUIRotateButton* Button = Console->getTalkModeButton();
    const int Expected[] = {TALK_YELL, TALK_WHISPER, TALK_SAY};
    for (int Mode : Expected) {
        const TRectangle Place = Button->getRect();
        // The press and the release go through the console at a point just inside the button, so
        // passing the mouse on to the child is tested too.
        Console->handleLeftButtonDown(Place.x + 2, Place.y + 2, 0);
        Console->handleLeftButtonUp(Place.x + 2, Place.y + 2, 0);
        EXPECT_EQ(Console->getLocalTalkMode(), Mode);
    }
}

TEST_F(ConsoleWindow, HelpOverAFreeSpotNamesTheConsole) {
    EXPECT_TRUE(Console->handleHelp(300, 195));
    EXPECT_EQ(Requests->HelpContext, 20);
    // An event number the console doesn't know is reported as a failure, not passed over.
    EXPECT_FAILS_WITH(Console->handleEvent(209), "unknown event");
}

TEST_F(ConsoleWindow, ControlMessagesOpenAndSelectTabs) {
    tick(50);
    CMessageQueue::TMessageData Message{OPEN_NPC_CHANNEL, 0, 0};
    HandleConsoleMessage(Console.get(), Message);
    EXPECT_STREQ(currentCaption(), "NPCs");
    Message = {SELECT_DEFAULT_TAB, 0, 0};
    HandleConsoleMessage(Console.get(), Message);
    EXPECT_STREQ(currentCaption(), "Local Chat");
    // The NPC tab is still open from the first message but no longer current; this message brings
    // it to the front again.
    Message = {SHOW_NPC_CHANNEL, 0, 0};
    HandleConsoleMessage(Console.get(), Message);
    EXPECT_STREQ(currentCaption(), "NPCs");
    Message = {SELECT_SERVER_MESSAGES_TAB, 0, 0};
    HandleConsoleMessage(Console.get(), Message);
    EXPECT_STREQ(currentCaption(), "Server Log");
}

TEST_F(ConsoleWindow, ALayoutRequestLaysTheLinesOutAgainAtTheNextDrawing) {
    // The fixture's SetUp turns the time stamps off, so they are turned on here before the first
    // layout.
    Preferences.TimeStamps = true;
    AddTalkToTextBuffer(GetDefaultTextBuffer(), 1, "hello there", TALK_SAY, "Alice", 0);
    Console->draw(0, 0, 0);
    CGUITextWindow* Window = Console->getCurrentConsole()->getTextWindow();
    auto FirstLine = [&] {
        const TLineFormat* Format = Window->getLineFormat(Window->getFirstLineNumber());
        // The text is taken by its stored length, without relying on a terminator; a line without
        // a format gives a marker in place of a null access.
        return Format != nullptr ? std::string(Format->LineText, Format->LineLength) : std::string("<none>");
    };
    const std::string Stamped = FirstLine();
    EXPECT_NE(Stamped.find("Alice"), 0u) << Stamped;  // the time comes first
    Preferences.TimeStamps = false;
    // The flag asks for the new layout, and the next drawing carries it out and clears the flag.
    ConsoleNeedsRelayout = true;
    Console->draw(0, 0, 0);
    EXPECT_FALSE(ConsoleNeedsRelayout);
    // Without the stamp the line begins with the speaker's name.
    EXPECT_EQ(FirstLine().find("Alice"), 0u) << FirstLine();
}
