#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/report_context.h"
#include "chat/buddy_list.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "gui/edit.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "mapview/automap_context_menu.h"
#include "mapview/buddylist_context_menu.h"
#include "mapview/console_context_menu.h"
#include "mapview/console_tab_context_menu.h"
#include "mapview/edit_context_menu.h"
#include "mapview/object_context_menu.h"
#include "mapview/skills_context_menu.h"
#include "mapview/wares_list_context_menu.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/game_login.h"
#include "platform/clipboard.h"
#include "tests/gui/fixed_font.h"
#include "tests/mapview/menu_entries.h"
#include "tests/support/support.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player.h"

namespace {
using TStrings = std::vector<std::string>;
using TMessage = std::vector<std::uint8_t>;
constexpr std::uint32_t OWN_PLAYER = 0x10000001;
constexpr std::uint32_t OTHER_BOB = 0x10000002;
// Four different bytes, so that the byte order shows when the ID is sent: the thanks test expects
// 04 03 02 01 at the end of the message.
constexpr std::uint32_t STATEMENT = 0x01020304;

// The text window a console menu is opened on: its lines by display line number, and a selection.
class CStandInText : public CConsoleMenuText {
public:
    CTextLine* getTextLine(int LineNumber) override {
        return LineNumber >= 0 && LineNumber < static_cast<int>(Lines.size()) ? Lines[LineNumber].get() : nullptr;
    }
    CTextBuffer* getTextBuffer() const override { return Buffer; }
    bool hasSelection() override { return !Selection.empty(); }
    // Null rather than an empty string when nothing is selected, in step with hasSelection.
    const char* getSelectedText() override { return Selection.empty() ? nullptr : Selection.c_str(); }
    bool selectAll() override {
        Selection = "everything";
        return true;
    }

    std::vector<std::unique_ptr<CTextLine>> Lines;
    // Not owned: the tests point it at a channel on their own stack, which has to outlive the
    // menus using it.
    CTextBuffer* Buffer = nullptr;
    std::string Selection;
};

// Console with a single current buffer that the test swaps by hand. It records what a tab menu
// asks for instead of doing it, so closing a tab only raises a counter and leaves Buffer as it
// was.
class CStandInConsole : public CConsoleMenuTabs {
public:
    CTextBuffer* getCurrentTextBuffer() override { return Buffer; }
    bool isShowingServerMessages() override { return Showing; }
    void setShowServerMessages(bool Show) override { Showing = Show; }
    // Reports success each time, as the count is at least 1 after the increment.
    bool saveCurrentChannel() override { return ++Saved > 0; }
    void closeCurrentTab() override { ++Closed; }

    CTextBuffer* Buffer = nullptr;
    bool Showing = false;
    int Saved = 0;
    int Closed = 0;
};

// Counts the updates a skills menu asks for, so a test can tell one refresh per chosen entry from
// none or several.
class CStandInSkillsWindow : public CSkillsMenuWindow {
public:
    void update() override { ++Updates; }
    int Updates = 0;
};

// Gives each test two known creatures, the player Alice and another player Bob, an empty message
// queue, default preferences and a capture of the client messages sent. Tests that change other
// global state, such as the account's characters or the looked object, put it back themselves.
class TOtherMenusTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGUILayout();
        InitSkins();
        InstallFixedFontMetrics();
        InitPaths(Folder.path());
        SetDefaultPreferences();
        InitTalk();
        InitMap();
        SetActionState(ACTIONSTATE_CONTEXT_MENU);
        // Blanks the records before the two creatures are added, so that no creature of an earlier
        // test can be found by its ID.
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = OWN_PLAYER;
        addCreature(OWN_PLAYER, "Alice");
        addCreature(OTHER_BOB, "Bob");
        CanReportBugs = true;
        // TakePosted expects exactly one message, so one left over from before would fail the
        // first check.
        GetControlMessageQueue().clear();
        // The sender captures this fixture and copies each message into Sent in the order of
        // sending, so it must be taken off again before the fixture dies.
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }

    // Takes off the sender first, since it points into this fixture, and then undoes the global
    // state set up before. ExitAutomap and ExitTalk run while Folder, a member, still exists.
    void TearDown() override {
        SetClientMessageSender(nullptr);
        GetControlMessageQueue().clear();
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = 0;
        CanReportBugs = false;
        ExitAutomap();
        ExitTalk();
        Preferences = TPreferences();
        SetActionState(ACTIONSTATE_NONE);
        ExitFonts();
    }

    // Lets the new ID take over the record found under ID 0. At most one character less than the
    // array is copied, so for a name that long the terminating zero must already stand in the
    // record.
    static void addCreature(std::uint32_t ID, const char* Name) {
        TCreature* Creature = ReplaceCreature(0, ID);
        Creature->CreatureID = ID;
        std::strncpy(Creature->Name, Name, sizeof(Creature->Name) - 1);
    }

    // The one message posted since the last call, taken from the queue; the caller frees its data.
    static CMessageQueue::TMessageData TakePosted() {
        // Both none and several fail here, which catches an entry that posts twice. With an empty
        // queue a default message is returned instead of popping, so the calling test goes on to
        // its own checks.
        EXPECT_EQ(GetControlMessageQueue().size(), 1);
        if (GetControlMessageQueue().size() == 0) return {};
        return GetControlMessageQueue().pop();
    }

    TTemporaryFolder Folder;
    std::vector<TMessage> Sent;
};

// Builds a line that always says "hello there". Mark 0 is set only with a speaker and mark 1 only
// with a statement ID: Bob's line with STATEMENT has both, the NPC line of "Guide" with ID 0 has
// mark 0 alone, and a line with neither has no mark.
std::unique_ptr<CTextLine> Line(const char* Speaker, int Level, std::uint32_t Statement, int Mode = TALK_SAY) {
    auto TextLine = std::make_unique<CTextLine>(Statement, Mode, Speaker, Level, "hello there");
    if (Speaker[0] != 0) TextLine->setMark(0);
    if (Statement != 0) TextLine->setMark(1);
    return TextLine;
}

// Follows one buddy from his listing to his removal, with the list's hiding of offline buddies
// switched on and off between.
TEST_F(TOtherMenusTest, TheVipMenuOffersTheListEntriesAndTheBuddysOwn) {
    TBuddyManager& List = GetBuddyList();
    TBuddyData& Bob = List.addBuddy(OTHER_BOB);
    List.setName(Bob, "Bob");
    List.setState(Bob, BUDDYSTATE_ONLINE, false);

    // ID 0 stands for a click beside any buddy, which leaves just the entries that concern the
    // whole list.
    CBuddylistContextMenu Empty(0, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Empty),
              (TStrings{"Add new VIP", "Sort by name", "Sort by type", "Sort by status", "Hide offline VIPs"}));
    // Hiding offline buddies changes two things at once: "Sort by status" drops out and the last
    // entry turns from "Hide" to "Show".
    List.setHideOffline(true);
    CBuddylistContextMenu Hidden(0, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Hidden), (TStrings{"Add new VIP", "Sort by name", "Sort by type", "Show offline VIPs"}));
    List.setHideOffline(false);

    CBuddylistContextMenu Menu(OTHER_BOB, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu),
              (TStrings{"Edit Bob", "Remove Bob", "Message to Bob", "-", "Add new VIP", "Sort by name", "Sort by type",
                        "Sort by status", "Hide offline VIPs", "-", "Report Name", "-", "Copy Name"}));
    ChooseMenuEntry(Menu, "Report Name");
    // The report travels in Data2 as a record owned by the message, so the name is checked before
    // freeData and the pointer is not used after it.
    CMessageQueue::TMessageData Report = TakePosted();
    EXPECT_EQ(Report.Type, REPORT_RULE_VIOLATION);
    ASSERT_NE(Report.Data2.pointer<TReportContext>(), nullptr);
    EXPECT_STREQ(Report.Data2.pointer<TReportContext>()->Name, "Bob");
    Report.freeData();
    ChooseMenuEntry(Menu, "Edit Bob");
    CMessageQueue::TMessageData Edit = TakePosted();
    EXPECT_EQ(Edit.Type, EDIT_BUDDY);
    EXPECT_EQ(Edit.Data1.number(), static_cast<std::intptr_t>(OTHER_BOB));

    // Removing takes the entry off at once; the name-based entries then do nothing.
    ChooseMenuEntry(Menu, "Remove Bob");
    EXPECT_FALSE(List.isBuddy(OTHER_BOB));
    ASSERT_EQ(Sent.size(), 1u);
    // The open menu keeps the entries it was built with, so this one can still be found and chosen
    // though Bob is no longer a buddy. The count staying at 1 shows that nothing was sent beyond
    // the removal.
    ChooseMenuEntry(Menu, "Message to Bob");
    ChooseMenuEntry(Menu, "Report Name");
    EXPECT_EQ(Sent.size(), 1u);
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    // An event number the menu does not handle raises an error instead of being ignored.
    EXPECT_FAILS_WITH(Menu.handleEvent(10308), "unknown event");
}

TEST_F(TOtherMenusTest, TheConsoleMenuFollowsTheLineAndItsSpeaker) {
    CTextBufferChannel Channel(TALK_CHANNEL_MESSAGE, 7);
    CStandInText Text;
    Text.Buffer = &Channel;
    Text.Lines.push_back(Line("Bob", 20, STATEMENT, TALK_CHANNEL_MESSAGE));
    Text.Lines.push_back(Line("Alice", 8, 99, TALK_CHANNEL_MESSAGE));
    Text.Lines.push_back(Line("", 0, 0, TALK_CHANNEL_MESSAGE));

    CConsoleContextMenu Bob(&Text, 0, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Bob),
              (TStrings{"Message to Bob", "Add to VIP list", "Ignore Bob", "-", "Select all", "Copy Message", "-",
                        "Report Statement", "Report Name", "-", "Thank You!", "-", "Copy Name"}));
    CConsoleContextMenu Own(&Text, 1, 10, 10, 800, 600);
    EXPECT_EQ(FindMenuEntry(Own, "Message to Alice"), nullptr);
    // "Copy" comes only with a selection: Bob's menu, built without one, lacks it, while the next
    // menu has it between "Select all" and "Copy Message".
    Text.Selection = "hel";
    CConsoleContextMenu Plain(&Text, 2, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Plain), (TStrings{"Select all", "Copy", "Copy Message"}));

    // Thanks send the statement and show the answer; the statement report carries the line.
    ChooseMenuEntry(Bob, "Thank You!");
    ASSERT_EQ(Sent.size(), 1u);
    // The statement ID closes the message with its lowest byte first, so 0x01020304 ends as 04 03
    // 02 01.
    EXPECT_EQ(TMessage(Sent[0].end() - 4, Sent[0].end()), (TMessage{0x04, 0x03, 0x02, 0x01}));
    ChooseMenuEntry(Bob, "Report Statement");
    CMessageQueue::TMessageData Report = TakePosted();
    ASSERT_EQ(Report.Type, REPORT_RULE_VIOLATION);
    const auto* Context = Report.Data2.pointer<TReportContext>();
    ASSERT_NE(Context, nullptr);
    EXPECT_EQ(Context->getReportKind(), 1);
    EXPECT_EQ(Context->StatementID, STATEMENT);
    EXPECT_STREQ(Context->Name, "Bob");
    Report.freeData();

    // Once the line is gone, its entries do nothing.
    Text.Lines.clear();
    // The entry is still in the menu, but getTextLine(0) now gives null, so the menu has to look
    // the line up again when chosen and not keep a pointer to the freed one.
    ChooseMenuEntry(Bob, "Report Name");
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
    EXPECT_FAILS_WITH(CConsoleContextMenu(nullptr, 0, 10, 10, 800, 600), "_TextWindow!=NULL");
}

// Without the player's record the console menu knows the player's own lines by the name logged in with.
TEST_F(TOtherMenusTest, WithoutThePlayersRecordTheConsoleMenuTakesTheCharactersName) {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    // Carries the same name as the player's line below, since the name is all that is left to
    // recognise it by.
    Account.addCharacter("Alice", "Ardor", 0, THostData());
    Account.selectCharacter(0);
    // Gives Alice's record to another ID while PlayerID stays the same, so looking up the player
    // finds nothing. The assertion after it makes sure the test really runs without the record.
    ReplaceCreature(OWN_PLAYER, 0x40000009);
    ASSERT_EQ(GetCreature(OWN_PLAYER), nullptr);
    CTextBufferChannel Channel(TALK_CHANNEL_MESSAGE, 7);
    CStandInText Text;
    Text.Buffer = &Channel;
    Text.Lines.push_back(Line("Bob", 20, STATEMENT, TALK_CHANNEL_MESSAGE));
    Text.Lines.push_back(Line("Alice", 8, 99, TALK_CHANNEL_MESSAGE));
    CConsoleContextMenu Bob(&Text, 0, 10, 10, 800, 600);
    EXPECT_NE(FindMenuEntry(Bob, "Message to Bob"), nullptr);
    CConsoleContextMenu Own(&Text, 1, 10, 10, 800, 600);
    EXPECT_EQ(FindMenuEntry(Own, "Message to Alice"), nullptr);
    // The account manager is a single shared object that TearDown does not touch, so the
    // characters are removed here.
    Account.clearCharacters();
}

// NPC and server lines can be reported as messages while the server takes bug reports, and only then.
TEST_F(TOtherMenusTest, NpcLinesOfferReportMessageOnlyWithBugReports) {
    CTextBufferNPCsChannel NPCs;
    CStandInText Text;
    Text.Buffer = &NPCs;
    // With statement ID 0 there is no "Report Statement" in the list below, though the speaker's
    // name can still be reported and copied.
    Text.Lines.push_back(Line("Guide", 0, 0, TALK_FROM_NPC));
    CConsoleContextMenu Menu(&Text, 0, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu),
              (TStrings{"Select all", "Copy Message", "-", "Report Name", "-", "Report Message", "-", "Copy Name"}));
    ChooseMenuEntry(Menu, "Report Message");
    CMessageQueue::TMessageData Reporting = TakePosted();
    EXPECT_EQ(Reporting.Type, REPORTING);
    // A REPORTING message for a line has 0 in Data1 and its record in Data2; for a coordinate it
    // is the other way round, with the field in Data1 and 0 in Data2.
    EXPECT_EQ(Reporting.Data1.number(), 0);
    const auto* Record = Reporting.Data2.pointer<TReportMessageData>();
    ASSERT_NE(Record, nullptr);
    EXPECT_EQ(Record->Speaker, "Guide");
    EXPECT_EQ(Record->Text, "hello there");
    Reporting.freeData();

    // Needs a new menu to show, as the first one keeps its "Report Message" entry.
    CanReportBugs = false;
    CConsoleContextMenu Without(&Text, 0, 10, 10, 800, 600);
    EXPECT_EQ(FindMenuEntry(Without, "Report Message"), nullptr);
}

// Goes from the two fixed buffers, which offer only saving and clearing, to an own channel and
// then a plain one.
TEST_F(TOtherMenusTest, TheTabMenuOffersChannelEntriesOnlyOnChannels) {
    CStandInConsole Console;
    Console.Buffer = GetDefaultTextBuffer();
    CConsoleTabContextMenu Default(&Console, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Default), (TStrings{"Save Window", "Clear Window"}));
    Console.Buffer = GetServerMessagesTextBuffer();
    CConsoleTabContextMenu Server(&Console, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Server), (TStrings{"Save Window", "Clear Window"}));

    // This channel, 10005 and marked as the player's own, gets the invite, exclude and guild
    // message entries; channel 5 below, not marked so, gets none of them.
    CTextBufferChannel Guild(TALK_CHANNEL_MESSAGE, 10005);
    Guild.setOwnChannel(true);
    Console.Buffer = &Guild;
    CConsoleTabContextMenu Menu(&Console, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu), (TStrings{"Invite player", "Exclude player", "-", "Edit guild message", "-", "Close",
                                           "Show server messages", "-", "Save Window", "Clear Window"}));
    ChooseMenuEntry(Menu, "Exclude player");
    CMessageQueue::TMessageData Exclude = TakePosted();
    EXPECT_EQ(Exclude.Type, CHANNEL_EXCLUDE);
    // The channel's number goes along in Data1, so the message still tells which channel is meant
    // if the current tab changes.
    EXPECT_EQ(Exclude.Data1.number(), 10005);
    // Sets Showing on the console, and it stays set: that is why the menu for channel 5 further
    // down reads "Hide server messages".
    ChooseMenuEntry(Menu, "Show server messages");
    EXPECT_TRUE(Console.Showing);
    ChooseMenuEntry(Menu, "Close");
    EXPECT_EQ(Console.Closed, 1);

    CTextBufferChannel Public(TALK_CHANNEL_MESSAGE, 5);
    Console.Buffer = &Public;
    CConsoleTabContextMenu Other(&Console, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Other), (TStrings{"Close", "Hide server messages", "-", "Save Window", "Clear Window"}));
    // A console without a current buffer is refused while the menu is being constructed.
    Console.Buffer = nullptr;
    EXPECT_FAILS_WITH(CConsoleTabContextMenu(&Console, 10, 10, 800, 600), "TextBuffer!=NULL");
}

TEST_F(TOtherMenusTest, TheEditMenuFollowsTheSelectionAndReadOnly) {
    // The second argument makes the field read-only. Even with text selected, its menu then offers
    // nothing that would change the text: no cutting, pasting or deleting.
    CGUIEdit ReadOnly(20, true);
    ReadOnly.setText("sealed");
    ReadOnly.setSelectionStart(0);
    ReadOnly.setSelectionEnd(3);
    CEditContextMenu Sealed(&ReadOnly, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Sealed), (TStrings{"Copy", "-", "Select All"}));

    CGUIEdit Edit(20, false);
    Edit.setText("hello");
    Edit.setSelectionStart(0);
    // The end lies behind the last selected character: 0 to 2 covers "he", so deleting turns
    // "hello" into "llo".
    Edit.setSelectionEnd(2);
    CEditContextMenu Menu(&Edit, 10, 10, 800, 600);
    TStrings Expected{"Cut", "Copy"};
    // The clipboard's content is not set by the test, so the expected list asks for it at run time
    // instead of assuming that "Paste" is there or not.
    if (ClipboardHasText()) Expected.push_back("Paste");
    Expected.insert(Expected.end(), {"-", "Delete", "-", "Select All"});
    EXPECT_EQ(MenuEntries(Menu), Expected);
    ChooseMenuEntry(Menu, "Delete");
    EXPECT_STREQ(Edit.getText(), "llo");
    EXPECT_FAILS_WITH(CEditContextMenu(nullptr, 10, 10, 800, 600), "_Edit!=NULL");
}

// The menu keeps a copy of the record it was given and frees it; the records it posts belong to the messages.
TEST_F(TOtherMenusTest, TheAutomapMenuSetsEditsAndDeletesMarks) {
    auto Blank = std::make_unique<TAutomapMenuData>();
    Blank->X = 1000, Blank->Y = 1001, Blank->Z = 7;
    // release() hands the record over to the menu, so the test must neither free nor use it
    // afterwards.
    CAutomapContextMenu Set(Blank.release(), 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Set), (TStrings{"Set Mark"}));
    ChooseMenuEntry(Set, "Set Mark");
    CMessageQueue::TMessageData New = TakePosted();
    ASSERT_EQ(New.Type, NEW_MARK);
    const auto* Field = New.Data1.pointer<TFieldPosition>();
    // The position is read before freeData, which ends the life of the record it points to.
    EXPECT_EQ((std::vector<int>{Field->X, Field->Y, Field->Z}), (std::vector<int>{1000, 1001, 7}));
    New.freeData();

    const TAutomapMark Mark = AddAutomapMark(1002, 1003, 7, "well", 3);
    auto Marked = std::make_unique<TAutomapMenuData>();
    Marked->X = 1002, Marked->Y = 1003, Marked->Z = 7;
    // The mark copied into the record is what turns the menu from setting a mark to editing and
    // deleting one; the blank record above had none.
    Marked->Mark = Mark;
    CAutomapContextMenu Menu(Marked.release(), 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu), (TStrings{"Edit Mark", "Delete Mark"}));
    ChooseMenuEntry(Menu, "Edit Mark");
    CMessageQueue::TMessageData Edit = TakePosted();
    ASSERT_EQ(Edit.Type, EDIT_MARK);
    // The cast gives null when the message carries some other kind of record, which the next line
    // catches before Mark is read.
    const auto* Record = dynamic_cast<TAutomapMarkRecord*>(Edit.Data2.pointer<TOwnedRecord>());
    ASSERT_NE(Record, nullptr);
    EXPECT_STREQ(Record->Mark.Text, "well");
    Edit.freeData();

    ChooseMenuEntry(Menu, "Delete Mark");
    TDynamicArray<TAutomapMark> Marks{0, 0, 10};
    int Count = 0;
    // Marks are fetched by block, so the field's coordinates are divided by the block size and the
    // fraction dropped.
    GetAutomapMarks(1002 / AUTOMAP_BLOCK_SIZE, 1003 / AUTOMAP_BLOCK_SIZE, 7, Marks, Count);
    // Passes both when the deleted mark is missing from the result and when it comes back with x
    // set to 0. The mark was added at x 1002, so finding it unchanged fails.
    for (int Index = 0; Index < Count; ++Index) EXPECT_EQ(Marks.at(Index).x, 0) << Index;
    EXPECT_FAILS_WITH(CAutomapContextMenu(nullptr, 10, 10, 800, 600), "_Data!=NULL");
}

TEST_F(TOtherMenusTest, TheSkillsMenuTogglesBarsAndUpdatesItsWindow) {
    CStandInSkillsWindow Window;
    {
        // Lives in a block of its own, so that its destruction can be seen afterwards: the
        // window's pointer to it must be null again.
        CSkillsContextMenu Menu(&Window, 10, 10, 800, 600);
        EXPECT_EQ(Window.ContextMenu, &Menu);
        EXPECT_EQ(MenuEntries(Menu),
                  (TStrings{"Reset Experience Counter", "Hide Level", "Hide Stamina", "Hide Offline Training",
                            "Hide Magic Level", "Hide Fist Fighting", "Hide Club Fighting", "Hide Sword Fighting",
                            "Hide Axe Fighting", "Hide Distance Fighting", "Hide Shielding", "Hide Fishing", "-",
                            "Show all Skill Bars", "Hide all Skill Bars"}));
        ChooseMenuEntry(Menu, "Hide Stamina");
        ChooseMenuEntry(Menu, "Hide Sword Fighting");
        EXPECT_FALSE(Preferences.StaminaBar);
        // "Hide Sword Fighting" switches off bar 2 alone; bar 1, which was not chosen, must stay
        // visible.
        EXPECT_FALSE(GetSkillBarVisible(2));
        EXPECT_TRUE(GetSkillBarVisible(1));
        ChooseMenuEntry(Menu, "Hide all Skill Bars");
        EXPECT_FALSE(Preferences.LevelBar || Preferences.MagLevelBar || Preferences.OfflineTrainingBar);
        for (int Skill = 0; Skill < 13; ++Skill) EXPECT_FALSE(GetSkillBarVisible(Skill)) << Skill;
        // One update for each of the three entries chosen, also for "Hide all Skill Bars", which
        // changes many bars but refreshes once.
        EXPECT_EQ(Window.Updates, 3);
        EXPECT_FAILS_WITH(Menu.handleEvent(10501), "unknown event");
    }
    EXPECT_EQ(Window.ContextMenu, nullptr);

    // Built after everything was hidden, so its entries now offer to show the bars again.
    CSkillsContextMenu Menu(&Window, 10, 10, 800, 600);
    EXPECT_NE(FindMenuEntry(Menu, "Show Level"), nullptr);
    // A window that closed first is not updated any more.
    Menu.forgetSkillsWindow();
    ChooseMenuEntry(Menu, "Show all Skill Bars");
    EXPECT_TRUE(Preferences.LevelBar);
    // Still 3: the preference changed, but the forgotten window was not asked to update.
    EXPECT_EQ(Window.Updates, 3);
}

TEST_F(TOtherMenusTest, TheWareListMenuOffersTheOtherSortOrders) {
    // Order 1 is by price, and the order in force is left out of the menu: only name and weight
    // are offered below.
    Preferences.SortOrderBuy = 1;
    CWaresListContextMenu Buy(true, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Buy),
              (TStrings{"Sort by name", "Sort by weight", "-", "Buy with backpacks", "Ignore capacity"}));
    ChooseMenuEntry(Buy, "Sort by weight");
    EXPECT_EQ(Preferences.SortOrderBuy, 2);
    EXPECT_EQ(TakePosted().Type, REFRESH_NPC_TRADE);
    ChooseMenuEntry(Buy, "Ignore capacity");
    EXPECT_TRUE(Preferences.IgnoreCapacity);
    GetControlMessageQueue().clear();

    // The entry names the change it would make, so while equipped items are sold it reads "Ignore
    // equipped".
    Preferences.SellEquipped = true;
    CWaresListContextMenu Sell(false, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Sell), (TStrings{"Sort by name", "Sort by price", "-", "Ignore equipped"}));
    ChooseMenuEntry(Sell, "Sort by name");
    // Sorting by name is order 0, stored for selling apart from the order for buying.
    EXPECT_EQ(Preferences.SortOrderSell, 0);
}

// "Report Coordinate" hands the looked field to the report with the message.
TEST_F(TOtherMenusTest, ReportCoordinatePostsTheLookedField) {
    // Looked and used object share one field here, with Bob as the looked creature, so 1200, 1300,
    // 7 is the position expected in the message.
    SetLookedObject(TObject(CREATURE, static_cast<int>(OTHER_BOB)), 1200, 1300, 7, 1);
    SetUsedObject(TObject(), 1200, 1300, 7, 1);
    LookedCreatureID = OTHER_BOB;
    CObjectContextMenu Menu(10, 10, 800, 600);
    ChooseMenuEntry(Menu, "Report Coordinate");
    CMessageQueue::TMessageData Reporting = TakePosted();
    EXPECT_EQ(Reporting.Type, REPORTING);
    const auto* Field = Reporting.Data1.pointer<TFieldPosition>();
    ASSERT_NE(Field, nullptr);
    EXPECT_EQ((std::vector<int>{Field->X, Field->Y, Field->Z}), (std::vector<int>{1200, 1300, 7}));
    EXPECT_EQ(Reporting.Data2.number(), 0);
    Reporting.freeData();
    // TearDown does not reset what was looked at, so it is cleared here to keep later tests from
    // seeing Bob.
    LookedCreatureID = 0;
    SetLookedObject(TObject(), 0, 0, 0, 0);
}
}  // namespace
