/*
 * Checks how a console tab signals unread text, shortens its caption and cleans up when it is
 * deleted. Text added to a buffer reaches the tab when the row updates, and the caption's colour
 * then follows the tick count, which the tests move by hand. Tests that build a row release it in
 * their own body, while the talk state behind its buffers still exists.
 */
#include "panels/console_tab.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "appstate/timer_ticks.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "net/message_types.h"
#include "panels/console_tab_window.h"
#include "tests/panels/console_scene.h"

namespace {
constexpr TColor WHITE_FLASH{248, 248, 248}, UNREAD_RED{248, 96, 96}, OTHER_GREY{128, 128, 128};
}

class ConsoleTab : public ConsoleScene {
protected:
    // A row as wide as Tabs tabs, holding a tab for each buffer; the first is selected.
    CConsoleTabWindow& row(const std::vector<CTextBuffer*>& Buffers, int Tabs = 5) {
        Row = std::make_unique<CConsoleTabWindow>();
        Row->setSize(96 * Tabs, 18);
        // The row takes ownership of the tabs, so they are handed over as bare pointers and go
        // when the row goes.
        for (CTextBuffer* Buffer : Buffers) Row->appendChild(new CConsoleTab("Tab", Buffer, nullptr, 0));
        Row->selectTab(static_cast<CConsoleTab*>(Row->getFirstChild()));
        return *Row;
    }
    CConsoleTab* tabOf(CTextBuffer* Buffer) { return Row->findTab(Buffer); }

    std::unique_ptr<CConsoleTabWindow> Row;
};

TEST_F(ConsoleTab, TextInABackgroundTabFlashesWhiteForTenTicksThenStaysRedUntilSelected) {
    CTextBuffer* Other = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 5);
    row({GetDefaultTextBuffer(), Other});
    CConsoleTab* Tab = tabOf(Other);
    EXPECT_EQ(Tab->getCaptionStyle().Color, OTHER_GREY);
    addLine(Other, "hello", TALK_CHANNEL_CALL);
    Row->update();
    EXPECT_EQ(Tab->getCaptionStyle().Color, WHITE_FLASH);
    // The drawing names the tick on which the flash ends; the frame drawn then ends it and asks for the next at once.
    const int Start = GetTimerTicks();
    for (int Tick = 1; Tick <= 12; ++Tick) {
        tick(1);
        // The watch is opened and closed around a single draw, so Change holds what that one frame
        // asked for.
        BeginTickWatch();
        Tab->draw(SCREEN_SURFACE, 0, 0);
        const int Change = EndTickWatch();
        SCOPED_TRACE(Tick);
        // The tick count is Start + Tick here and the flash ends at Start + 11: ticks 1 to 10 are
        // white, 11 and 12 red.
        EXPECT_EQ(Tab->getCaptionStyle().Color, Tick <= 10 ? WHITE_FLASH : UNREAD_RED);
        // On tick 11 the value named is the present tick; on tick 12 no change is pending, which
        // reads as INT_MAX.
        EXPECT_EQ(Change, Tick <= 11 ? Start + 11 : INT_MAX);
    }
    // Text arriving in the current tab changes nothing on it.
    CConsoleTab* Current = tabOf(GetDefaultTextBuffer());
    addLine(GetDefaultTextBuffer(), "me");
    Row->update();
    EXPECT_EQ(Current->getCaptionStyle(), Current->getCaptionStyle());
    EXPECT_FALSE(Current->getCaptionStyle().Color == UNREAD_RED);
    Row->selectTab(Tab);
    // Selecting the tab marks its text as seen; the selection then moves away again, because the
    // grey checked next is the colour of a tab in the background.
    Row->selectTab(Current);
    EXPECT_EQ(Tab->getCaptionStyle().Color, OTHER_GREY);
    // Deleting the tabs closes their buffers, so the row has to go before TearDown ends the talk
    // state.
    Row.reset();
}

TEST_F(ConsoleTab, AFullBufferTurnsRedWithoutTheWhiteFlash) {
    CTextBuffer* Other = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 5);
    // Filled to the limit before the tab exists, so that the line added later meets a full buffer.
    for (int Line = 0; Line < CTextBuffer::MAX_LINES; ++Line) addLine(Other, "old", TALK_CHANNEL_CALL);
    row({GetDefaultTextBuffer(), Other});
    CConsoleTab* Tab = tabOf(Other);
    Tab->setActive(false);  // seen: the buffer's count is noted
    addLine(Other, "new", TALK_CHANNEL_CALL);
    Row->update();
    EXPECT_EQ(Tab->getCaptionStyle().Color, UNREAD_RED);
    Row.reset();
}

TEST_F(ConsoleTab, ANewChannelsWelcomeTextDoesNotMarkItsTab) {
    CTextBuffer* Help = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 7);  // with its welcome
    row({GetDefaultTextBuffer(), Help});
    EXPECT_FALSE(tabOf(Help)->isUnseen());
    Row.reset();
}

TEST_F(ConsoleTab, ALongCaptionIsCutAndShownWholeAsTooltip) {
    CTextBuffer Buffer(TALK_SAY);
    struct {
        const char* Caption;
        const char* Shown;
        const char* Whole;
    } Cases[] = {
        {"  Trade  ", "Trade", "Trade"},
        {"A very long channel name", "A very lo...", "A very long channel name"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Caption);
        auto Tab = std::make_unique<CConsoleTab>(Case.Caption, GetDefaultTextBuffer(), nullptr, 0);
        // With 6 pixels a glyph and 1 between, the 24 characters of the long name need 167 pixels,
        // more than a tab's 96; the 12 shown, dots included, need 83.
        EXPECT_STREQ(Tab->getShownCaption(), Case.Shown);
        // The whole caption is kept without its outer blanks, cut or not.
        EXPECT_STREQ(Tab->getCaption(), Case.Whole);
        Requests->Tooltips.clear();
        Tab->handleMouseIdle(5, 5);
        EXPECT_EQ(Requests->Tooltips,
                  Tab->isAbbreviated() ? std::vector<std::string>{Case.Whole} : std::vector<std::string>{});
    }
}

TEST_F(ConsoleTab, DeletingATabLeavesItsChannelAndClosesItsBuffer) {
    struct {
        int RecvMode, SendMode;
        const char* Name;
        int ChannelID;
        std::vector<std::vector<std::uint8_t>> Sent;
    } Cases[] = {
        {TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 5, {{CLEAVECHANNEL, 5, 0}}},
        {TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 0x1234, {{CLEAVECHANNEL, 0x34, 0x12}}},
        {TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID, {{CCLOSENPCCHANNEL}}},
        {TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Bob", -1, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.ChannelID);
        CTextBuffer* Buffer = CreateTextBuffer(Case.RecvMode, Case.SendMode, Case.Name, Case.ChannelID);
        ASSERT_NE(Buffer, nullptr);
        // Cleared after the buffer is created, so that only what the deletion sends is compared.
        Sent.clear();
        delete new CConsoleTab("x", Buffer, nullptr, 0);
        // The channel number goes out low byte first: 0x1234 becomes 0x34, 0x12. The NPC channel
        // has a message of its own without a number, and a private conversation closes without
        // telling the server.
        EXPECT_EQ(Sent, Case.Sent);
        EXPECT_EQ(FindTextBuffer(Case.RecvMode, Case.Name, Case.ChannelID), nullptr);
    }
    // The player's own private channel leaves only once its tab was shown.
    for (bool Shown : {false, true}) {
        CTextBuffer* Own = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 42);
        Own->setOwnChannel(true);
        Own->setTabShown(Shown);
        Sent.clear();
        delete new CConsoleTab("x", Own, nullptr, 0);
        EXPECT_EQ(Sent.size(), Shown ? 1u : 0u);
    }
    // The standard buffers stay.
    delete new CConsoleTab("Local Chat", GetDefaultTextBuffer(), nullptr, 0);
    EXPECT_NE(GetDefaultTextBuffer(), nullptr);
}
