/*
 * Checks how chat text finds its way into text buffers and who is kept out of it. InitTalk
 * provides the default and server message buffers, CreateTextBuffer adds further ones by mode,
 * addressee and channel, and AddTalk and AddOwnTalk choose among them. The buffers, the control
 * message queue, the preferences and the ignore lists are shared global state, so the fixture
 * starts and ends the talk module around a test. Many expectations build on earlier steps of the
 * same test, which makes their order matter.
 */
#include "chat/talk.h"

#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/ignore_list.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "tests/support/support.h"

namespace {
// Gives a test default preferences, an empty control message queue and a started talk module.
class TalkTest : public ::testing::Test {
protected:
    void SetUp() override {
        SetDefaultPreferences();
        GetControlMessageQueue().clear();
        InitTalk();
    }
    void TearDown() override {
        // The filter list may have gaps, hence the null check before an index is removed.
        for (int i = ConsoleFilterList.low(); i <= ConsoleFilterList.high(); ++i)
            if (ConsoleFilterList.at(i) != nullptr) RemoveFilter(i, ConsoleFilterList);
        // Queued messages can carry a pointer to a text buffer, as SHOW_NPC_CHANNEL does, so they
        // are dropped before the talk module ends.
        GetControlMessageQueue().clear();
        ExitTalk();
    }
    CTextBuffer* defaultBuffer() { return GetDefaultTextBuffer(); }
    // Needs a buffer with at least one line, as an empty one would be asked for line -1. The seek
    // also moves the buffer's cursor, which a later nextLine starts from.
    static const char* lastText(CTextBuffer* Buffer) { return Buffer->seekLine(Buffer->getLineCount() - 1)->getText(); }
};
}  // namespace

// The console's permanent tabs hold the two standard buffers across game entries.
TEST_F(TalkTest, AGameEntryEmptiesTheStandardBuffersButKeepsThem) {
    CTextBuffer* Default = GetDefaultTextBuffer();
    CTextBuffer* ServerMessages = GetServerMessagesTextBuffer();
    AddTalkToTextBuffer(Default, 0, "old", TALK_SAY, nullptr, 0);
    AddTalkToTextBuffer(ServerMessages, 0, "old", TALK_INFO_MESSAGE, nullptr, 0);
    // This is the second InitTalk without an ExitTalk in between, since SetUp has already called
    // it once.
    InitTalk();
    EXPECT_EQ(GetDefaultTextBuffer(), Default);
    EXPECT_EQ(GetServerMessagesTextBuffer(), ServerMessages);
    EXPECT_EQ(Default->getLineCount(), 0);
    EXPECT_EQ(ServerMessages->getLineCount(), 0);
}

TEST_F(TalkTest, TheThousandAndFirstLineDropsTheFirstAndMovesTheCursorOn) {
    CTextBuffer* Buffer = GetServerMessagesTextBuffer();
    TextBuffersChanged = false;
    // The text of a line is its original position, so later checks can tell which lines have gone.
    for (int i = 0; i < CTextBuffer::MAX_LINES; ++i)
        AddTalkToTextBuffer(Buffer, 0, std::to_string(i).c_str(), TALK_HINT_MESSAGE, nullptr, 0);
    EXPECT_TRUE(TextBuffersChanged);
    // The seek also puts the cursor on "0", the very line that the next one pushes out.
    EXPECT_STREQ(Buffer->seekLine(0)->getText(), "0");
    // Set by hand, so that the false value below can only come from adding a line.
    Buffer->LayoutValid = true;
    AddTalkToTextBuffer(Buffer, 0, "last", TALK_HINT_MESSAGE, nullptr, 0);
    EXPECT_EQ(Buffer->getLineCount(), CTextBuffer::MAX_LINES);
    EXPECT_FALSE(Buffer->LayoutValid);
    EXPECT_STREQ(Buffer->nextLine()->getText(), "2");  // the cursor went from "0" to "1"
    EXPECT_STREQ(Buffer->seekLine(0)->getText(), "1");
    // Index 1 now holds "2". The cursor stays on "1" at index 0, so the next line is "3".
    Buffer->removeLineNumber(1);
    EXPECT_STREQ(Buffer->nextLine()->getText(), "3");
    // An index past the end and an empty buffer are both refused, but by different checks.
    EXPECT_FAILS_WITH(Buffer->removeLineNumber(CTextBuffer::MAX_LINES), "Search!=NULL");
    ClearTextBuffer(Buffer);
    EXPECT_EQ(Buffer->seekLine(0), nullptr);
    EXPECT_FAILS_WITH(Buffer->removeLineNumber(0), "first!=NULL");
    EXPECT_FAILS_WITH(AddTalkToTextBuffer(nullptr, 0, "x", TALK_HINT_MESSAGE, nullptr, 0), "TargetBuffer!=NULL");
}

TEST_F(TalkTest, CreateTextBufferChoosesTheKindByModesAndChannel) {
    // Channel 42 yields a private chat channel, 10000 a plain one.
    CTextBuffer* Private = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 42);
    ASSERT_NE(dynamic_cast<CTextBufferPrivateChatChannel*>(Private), nullptr);
    EXPECT_TRUE(Private->hasPrivateChannelID());
    EXPECT_FALSE(Private->setOpen(false));
    EXPECT_TRUE(Private->isPermanentOrClosed());
    // Reading the change flag resets it, so the second call gives false.
    EXPECT_TRUE(Private->fetchOpenChanged());
    EXPECT_FALSE(Private->fetchOpenChanged());
    CTextBuffer* Plain = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 10000);
    ASSERT_NE(dynamic_cast<CTextBufferChannel*>(Plain), nullptr);
    // The cast above would also succeed for a derived class, so the private kind is ruled out
    // separately.
    EXPECT_EQ(dynamic_cast<CTextBufferPrivateChatChannel*>(Plain), nullptr);
    CTextBuffer* Npc = CreateTextBuffer(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID);
    ASSERT_NE(dynamic_cast<CTextBufferNPCsChannel*>(Npc), nullptr);
    EXPECT_EQ(Npc->getSendTalkMode(), TALK_TO_NPC);
    // The NPC modes are accepted with NPC_CHANNEL_ID; with channel 7 they raise an error.
    EXPECT_FAILS_WITH(CreateTextBuffer(TALK_FROM_NPC, TALK_TO_NPC, nullptr, 7), "can't create text buffer");
    // Creating a channel that already has a buffer gives nullptr, not the existing buffer. This
    // holds for 42 although it was set to closed above.
    EXPECT_EQ(CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 42), nullptr);
    EXPECT_EQ(CreateTextBuffer(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID), nullptr);
    // Channel 7 starts with a welcome line and a raised highlight flag, while other new buffers
    // get their text through later talk.
    CTextBuffer* Help = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 7);
    ASSERT_EQ(Help->getLineCount(), 1);
    EXPECT_STREQ(Help->seekLine(0)->getText(), HELP_CHANNEL_WELCOME_TEXT);
    EXPECT_TRUE(Help->fetchHighlightFlag());
    CTextBuffer* Conversation = CreateTextBuffer(TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Bob", -1);
    EXPECT_STREQ(Conversation->getAddressee(), "Bob");
    EXPECT_EQ(FindTextBuffer(TALK_PRIVATE_MESSAGE, "bOB", -1), Conversation);
    // Closing a conversation takes it out of the search, so Conversation must not be used
    // afterwards. The default buffer survives the same call.
    CloseTextBuffer(Conversation);
    EXPECT_EQ(FindTextBuffer(TALK_PRIVATE_MESSAGE, "Bob", -1), nullptr);
    CloseTextBuffer(defaultBuffer());
    EXPECT_TRUE(defaultBuffer()->isDefault());
    // Being marked as own is not enough: channel 10000 is not a private one, so no own private
    // channel is found until 42 is marked too.
    Plain->setOwnChannel(true);
    int Own = 0;
    EXPECT_FALSE(GetOwnPrivateChannel(&Own));
    Private->setOwnChannel(true);
    EXPECT_TRUE(GetOwnPrivateChannel(&Own));
    EXPECT_EQ(Own, 42);
    TChannelInfo Info(42, "Anna's Channel", Private);
    // A new channel info has no participants, so even index 0 is out of range.
    EXPECT_FAILS_WITH(Info.getParticipant(0), "In(Index, 0, m_Participants.size() - 1)");
    EXPECT_FAILS_WITH(TChannelInfo(42, "", Private), "ChannelName.size() > 0");
}

TEST_F(TalkTest, AddTalkRoutesToTheLastMatchingBufferOrTheDefault) {
    CTextBuffer* Channel = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 3);
    CTextBuffer* Bob = CreateTextBuffer(TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Bob", -1);
    AddTalk(1, "hello", TALK_SAY, "Anna", 0, -1, false);
    EXPECT_STREQ(lastText(defaultBuffer()), "hello");
    EXPECT_FALSE(defaultBuffer()->seekLine(0)->hasMark(0));
    // The fifth argument selects the mark on the line: 0 leaves it unmarked, 1 sets mark 0 and 2
    // sets mark 1.
    AddTalk(0, "hi", TALK_SAY, "Anna", 1, -1, false);
    EXPECT_TRUE(defaultBuffer()->seekLine(1)->hasMark(0));
    EXPECT_FALSE(defaultBuffer()->seekLine(1)->hasMark(1));
    AddTalk(5, "pm", TALK_PRIVATE_MESSAGE, "BOB", 2, -1, false);
    EXPECT_STREQ(lastText(Bob), "pm");
    EXPECT_TRUE(Bob->seekLine(0)->hasMark(1));
    // Channel 4 has no buffer, and its talk is dropped instead of going to the default buffer,
    // which still holds two lines below.
    AddTalk(0, "lost", TALK_CHANNEL_CALL, "Anna", 0, 4, false);
    AddTalk(0, "event", TALK_CHANNEL_MESSAGE, "Anna", 0, 3, false);
    AddTalk(0, "gm", TALK_GAMEMASTER_CHANNELCALL, "Gm", 0, 3, false);
    ASSERT_EQ(Channel->getLineCount(), 2);
    // A channel message is stored with an empty speaker, although "Anna" was passed.
    EXPECT_EQ(Channel->seekLine(0)->getSpeaker()[0], 0);
    EXPECT_STREQ(lastText(Channel), "gm");
    EXPECT_EQ(defaultBuffer()->getLineCount(), 2);
    // The player's own gamemaster call is not added to channel 3 but becomes the third line of the
    // default buffer, as TALK_PRIVATE_TO.
    AddOwnTalk("Me", 0, "mine", TALK_GAMEMASTER_CHANNELCALL, nullptr, 3);
    EXPECT_EQ(defaultBuffer()->seekLine(2)->getMode(), TALK_PRIVATE_TO);

    // The first NPC answer creates the NPC buffer and shows its tab before anything queued.
    PostControlMessage(MESSAGE_BOX, 0, 0);
    AddTalk(0, "Hello, traveller.", TALK_FROM_NPC, "Tom", 0, NPC_CHANNEL_ID, false);
    CTextBuffer* Npc = FindTextBuffer(TALK_FROM_NPC, nullptr, NPC_CHANNEL_ID);
    ASSERT_NE(Npc, nullptr);
    EXPECT_EQ(PeekControlMessage().Type, SHOW_NPC_CHANNEL);
    EXPECT_EQ(PeekControlMessage().Data1.pointer<CTextBuffer>(), Npc);
    AddTalk(0, "More.", TALK_FROM_NPC, "Tom", 0, NPC_CHANNEL_ID, false);
    AddOwnTalk("Me", 0, "hi", TALK_TO_NPC, nullptr, NPC_CHANNEL_ID);
    EXPECT_EQ(Npc->getLineCount(), 3);
    // Later NPC talk reuses the buffer and posts nothing more: the queue holds the message box and
    // a single SHOW_NPC_CHANNEL.
    EXPECT_EQ(GetControlMessageQueue().size(), 2);
}

TEST_F(TalkTest, ServerMessagesFollowTheirOptions) {
    CTextBuffer* Server = GetServerMessagesTextBuffer();
    CTextBuffer* Channel = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 3);
    // With this option a channel receives server messages in addition to the server message
    // buffer. TALK_STATUS_ONLY reaches neither, so both counts below stay at 1.
    Channel->ShowServerMessages = true;
    AddTalk(0, "admin", TALK_ADMIN_MESSAGE, nullptr, 0, -1, false);
    AddTalk(0, "only", TALK_STATUS_ONLY, nullptr, 0, -1, false);
    EXPECT_EQ(Server->getLineCount(), 1);
    EXPECT_EQ(Channel->getLineCount(), 1);
    Preferences.StatusMsgOfOthers = false;
    AddTalk(0, "own", TALK_STATUS_MESSAGE, nullptr, 0, -1, false);
    // The last argument marks a status message as being about others, and only that one is held
    // back by StatusMsgOfOthers.
    AddTalk(0, "others", TALK_STATUS_MESSAGE, nullptr, 0, -1, true);
    EXPECT_STREQ(lastText(Server), "own");
    Preferences.EventMessages = false;
    AddTalk(0, "event", TALK_EVENT_MESSAGE, nullptr, 0, -1, false);
    Preferences.InfoMessages = false;
    AddTalk(0, "info", TALK_INFO_MESSAGE, nullptr, 0, -1, false);
    // Still "own", so neither the event nor the info message was added.
    EXPECT_STREQ(lastText(Server), "own");
    EXPECT_EQ(defaultBuffer()->getLineCount(), 0);
}

TEST_F(TalkTest, IgnoreWhiteAndVipLists) {
    AddToIgnoreList("Ann", false);
    // Names are compared without regard to case, and NPC talk passes even under an ignored name.
    EXPECT_TRUE(IsIgnored(TALK_YELL, "ANN"));
    EXPECT_FALSE(IsIgnored(TALK_FROM_NPC, "Ann"));
    AddToWhiteList("aNN", false);
    // The white list outranks the ignore list, but only while it is active.
    EXPECT_FALSE(IsIgnored(TALK_YELL, "Ann"));
    WhiteListActive = false;
    EXPECT_TRUE(IsIgnored(TALK_YELL, "Ann"));
    IgnoreMode(TALK_YELL);
    // An ignored mode silences speakers who are on no list at all, as Carl here.
    EXPECT_TRUE(IsIgnored(TALK_YELL, "Carl"));
    EXPECT_FALSE(IsIgnored(TALK_SAY, "Carl"));
    EXPECT_TRUE(IsModeIgnored(TALK_YELL));
    EXPECT_FALSE(IsModeIgnored(TALK_SAY));
    EXPECT_FALSE(IsIgnored(TALK_GAMEMASTER_BROADCAST, "Ann"));
    WhiteListActive = true;
    AddToVIPList("Carl");
    // Being on the VIP list does not help until AllowVIPs is set.
    EXPECT_TRUE(IsIgnored(TALK_YELL, "Carl"));
    AllowVIPs = true;
    EXPECT_FALSE(IsIgnored(TALK_YELL, "Carl"));
    IgnoreListActive = false;
    // Yelling is still an ignored mode and Dan is on no list, so switching the ignore list off
    // suspends ignored modes as well.
    EXPECT_FALSE(IsIgnored(TALK_YELL, "Dan"));

    // Adding a known name again replaces its spelling and flag instead of making a second entry.
    AddToIgnoreList("ANN", true);
    EXPECT_TRUE(GetIgnoreListFlag("ann"));
    // The caller owns the returned array and has to free it with delete[].
    std::unique_ptr<char[]> Text(GetIgnoreListText());
    EXPECT_STREQ(Text.get(), "ANN\n");
    RemoveFromIgnoreList("Ann");
    Text.reset(GetIgnoreListText());
    // With no names left the text is still not null, because the yell mode is ignored. Once that
    // is lifted too, the result is nullptr.
    EXPECT_STREQ(Text.get(), "");
    UnignoreMode(TALK_YELL);
    EXPECT_EQ(GetIgnoreListText(), nullptr);

    CTextBuffer* Server = GetServerMessagesTextBuffer();
    AddToIgnoreList("Eve", false);
    // Eve was added without the permanent flag, so nothing is reported. Fay and Gus together later
    // cause one line, not one per name.
    ReportPermanentIgnores();
    EXPECT_EQ(Server->getLineCount(), 0);
    AddToIgnoreList("Fay", true);
    AddToIgnoreList("Gus", true);
    ReportPermanentIgnores();
    ASSERT_EQ(Server->getLineCount(), 1);
    EXPECT_STREQ(lastText(Server), "You are permanently ignoring players.");
}
