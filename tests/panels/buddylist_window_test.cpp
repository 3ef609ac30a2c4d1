/*
 * Checks the VIP list panel: its rows, colours, icons, tooltips and mouse actions. Tests fill the
 * global buddy list, then draw the panel or call its mouse methods. Drawn text is compared by
 * printing the expected name separately and searching for its glyph copies among those of the
 * panel. Right clicks are read back from the control message queue and double clicks from the sent
 * messages. Because the buddy list outlives a test, the fixture empties it before and after.
 */
#include "panels/buddylist_window.h"

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/buddy_list.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin_table.h"
#include "net/message_types.h"
#include "tests/panels/console_scene.h"

namespace {
constexpr std::uint32_t ANNA = 0x10000011, BERT = 0x10000012, CARL = 0x10000013;
constexpr int BUDDY_ROW = 16;
// The expected name colours: white just after a login, then green for online, red for offline and
// orange for pending.
constexpr TColor JUST_IN{248, 248, 248}, ONLINE{96, 248, 96}, OFFLINE{248, 96, 96}, PENDING{255, 152, 84};
}  // namespace

class VIPList : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        clearBuddies();
        List = std::make_unique<CBuddylistWindow>();
        List->setSize(160, 100);
    }
    void TearDown() override {
        List.reset();
        clearBuddies();
        ConsoleScene::TearDown();
    }
    // Removes just the three IDs that these tests use, so a test that adds another one has to
    // extend this list. It also switches the hiding of offline entries off again.
    static void clearBuddies() {
        TBuddyManager& Buddies = GetBuddyList();
        Buddies.setHideOffline(false);
        for (const std::uint32_t ID : {ANNA, BERT, CARL}) Buddies.removeBuddy(ID);
    }
    // An entry added as online takes the ONLINE colour at once. The white second after a login
    // comes from updateBuddyState, which this helper does not call.
    static TBuddyData& add(std::uint32_t ID, const char* Name, int State) {
        TBuddyManager& Buddies = GetBuddyList();
        TBuddyData& Buddy = Buddies.addBuddy(ID);
        Buddies.setName(Buddy, Name);
        Buddies.setState(Buddy, State, false);
        return Buddy;
    }
    static std::vector<TDrawCall> glyphs(const std::vector<TDrawCall>& Calls) {
        std::vector<TDrawCall> Glyphs;
        for (const TDrawCall& Call : Calls)
            if (Call.Kind == EDrawCall::COPY && Call.Picture != INTERFACE_PICTURE) Glyphs.push_back(Call);
        return Glyphs;
    }
    // The glyphs of the body drawn at (0, 0).
    std::vector<TDrawCall> drawnGlyphs() {
        takeCalls();
        List->draw(SCREEN_SURFACE, 0, 0);
        return glyphs(takeCalls());
    }
    // The glyphs of a name printed in Color in row Row.
    std::vector<TDrawCall> nameGlyphs(int Row, const char* Name, TColor Color) {
        takeCalls();
        // Position, colour and clipping must match what the panel does, or the calls would differ.
        // The text of row 1 starts at y = 1 * 16 + 4 = 20, and the area ends where the scroll bar
        // begins.
        PrintText(SCREEN_SURFACE, 20, Row * BUDDY_ROW + 4, 4, Color, Name, LEFT_ALIGN,
                  {0, 0, List->getWidth() - SkinProperties.Scrollbars.ButtonScrollbarWidth, List->getHeight()});
        return glyphs(takeCalls());
    }
    static bool contains(const std::vector<TDrawCall>& All, const std::vector<TDrawCall>& Part) {
        // The glyphs must follow each other without a gap. An empty part counts as not found,
        // since std::search would report an empty sequence as found and a name without glyphs
        // would pass.
        return !Part.empty() && std::search(All.begin(), All.end(), Part.begin(), Part.end()) != All.end();
    }

    std::unique_ptr<CBuddylistWindow> List;
};

TEST_F(VIPList, AnEmptyListDrawsNoRowsAndNeedsTenPixels) {
    EXPECT_EQ(List->getContentHeight(), 10);
    EXPECT_TRUE(drawnGlyphs().empty());
    add(ANNA, "Anna", BUDDYSTATE_ONLINE);
    // Ten pixels are added to the rows: 16 + 10 = 26 for one entry.
    EXPECT_EQ(List->getContentHeight(), BUDDY_ROW + 10);
}

TEST_F(VIPList, NamesTakeTheColourOfTheirStateAndALoginShowsWhiteForOneSecond) {
    TBuddyData& Anna = add(ANNA, "Anna", BUDDYSTATE_OFFLINE);
    EXPECT_EQ(GetBuddyNameColor(Anna), OFFLINE);
    GetBuddyList().setState(Anna, BUDDYSTATE_PENDING, false);
    EXPECT_EQ(GetBuddyNameColor(Anna), PENDING);
    GetBuddyList().setState(Anna, BUDDYSTATE_OFFLINE, false);
    // Unlike setState above, this goes the way of a state change that counts as a login, which
    // starts the white second.
    GetBuddyList().updateBuddyState(ANNA, BUDDYSTATE_ONLINE);
    EXPECT_EQ(GetBuddyNameColor(GetBuddyList().findBuddy(ANNA)), JUST_IN);
    // Tests both sides of the limit: after 999 milliseconds the name is still white, at 1000 it is
    // green.
    Clock->advanceMilliseconds(999);
    EXPECT_EQ(GetBuddyNameColor(GetBuddyList().findBuddy(ANNA)), JUST_IN);
    Clock->advanceMilliseconds(1);
    EXPECT_EQ(GetBuddyNameColor(GetBuddyList().findBuddy(ANNA)), ONLINE);
    EXPECT_TRUE(contains(drawnGlyphs(), nameGlyphs(0, "Anna", ONLINE)));
}

TEST_F(VIPList, ARightClickPostsTheMenuWithTheEntryUnderThePointerOrZero) {
    add(ANNA, "Anna", BUDDYSTATE_ONLINE);
    add(BERT, "Bert", BUDDYSTATE_ONLINE);
    // Asks the list which entry is second instead of assuming that the order of adding is the
    // order shown.
    const std::uint32_t Second = GetBuddyList().getBuddyAt(1).CharacterID;
    // y = 19 lies in row 1 because 19 / 16 = 1. The next click, at y = 35, falls into row 2, which
    // has no entry; it is handled too and posts the ID 0.
    EXPECT_TRUE(List->handleRightButtonUp(30, BUDDY_ROW + 3, 0));
    EXPECT_TRUE(List->handleRightButtonUp(30, 2 * BUDDY_ROW + 3, 0));  // below the last row
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 2);
    for (const std::uint32_t Expected : {Second, 0u}) {
        const CMessageQueue::TMessageData Message = Queue.pop();
        EXPECT_EQ(Message.Type, BUDDYLIST_CONTEXT_MENU);
        EXPECT_EQ(Message.Data1.number(), static_cast<std::intptr_t>(Expected));
    }
}

TEST_F(VIPList, HiddenOfflineEntriesLeaveOnlyTheOnlineRowsToFind) {
    add(ANNA, "Anna", BUDDYSTATE_OFFLINE);
    add(BERT, "Bert", BUDDYSTATE_ONLINE);
    add(CARL, "Carl", BUDDYSTATE_ONLINE);
    GetBuddyList().setHideOffline(true);
    // With Anna hidden the two online entries close up into rows 0 and 1, so row 2 finds nothing
    // and gives -1. The height shrinks with them to 2 * 16 + 10 = 42.
    EXPECT_EQ(List->getEntryAt(30, BUDDY_ROW + 3), 1);
    EXPECT_EQ(List->getEntryAt(30, 2 * BUDDY_ROW + 3), -1);
    EXPECT_EQ(List->getContentHeight(), 2 * BUDDY_ROW + 10);
    List->minimize();
    // A minimized list shows no body, so even the place of the first row finds no entry.
    EXPECT_EQ(List->getEntryAt(30, 3), -1);
}

TEST_F(VIPList, ADoubleClickOpensAPrivateConversationWithTheEntry) {
    add(ANNA, "Anna", BUDDYSTATE_ONLINE);
    EXPECT_TRUE(List->handleLeftButtonDoubleClick(30, 3, 0));
    EXPECT_TRUE(List->handleLeftButtonDoubleClick(30, BUDDY_ROW + 3, 0));  // no entry: nothing sent
    // One message for two double clicks: the one below the last row is accepted as handled but
    // opens nothing.
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][0], COPENPRIVATECHANNEL);
    // The name stands at the end of the message, so its last four bytes are "Anna".
    EXPECT_EQ(std::string(Sent[0].end() - 4, Sent[0].end()), "Anna");
}

TEST_F(VIPList, ALongNameIsCutAndShownWholeAsTooltip) {
    const std::string Long = "Bartholomew Longname-Smithers";
    add(ANNA, Long.c_str(), BUDDYSTATE_ONLINE);
    add(BERT, "Bert", BUDDYSTATE_ONLINE);
    // The row of the long name depends on the order the list keeps, so it is looked up; 1 -
    // LongRow is then the row of the short one.
    const int LongRow = GetBuddyList().getBuddyAt(0).CharacterID == ANNA ? 0 : 1;
    List->handleMouseIdle(30, (1 - LongRow) * BUDDY_ROW + 3);
    // A name that fits gets no tooltip. Checked first, while the list of tooltips is still empty.
    EXPECT_TRUE(Requests->Tooltips.empty());
    List->handleMouseIdle(30, LongRow * BUDDY_ROW + 3);
    ASSERT_EQ(Requests->Tooltips.size(), 1u);
    EXPECT_EQ(Requests->Tooltips[0], Long);
    const int Fitting = GetNumberOfFittingCharacters(4, Long.c_str(), 132, false);
    // Makes sure the name really is too long; otherwise the shortened text below would not be what
    // the panel draws.
    ASSERT_LT(Fitting, static_cast<int>(Long.size()));
    // The three dots take the place of the last three fitting characters. If 20 fitted, 17 would
    // remain before the dots.
    std::string Cut = Long.substr(0, Fitting - 3) + "...";
    EXPECT_TRUE(contains(drawnGlyphs(), nameGlyphs(LongRow, Cut.c_str(), ONLINE)));
}

// The server sends the icon as a number of four bytes; only 1 to 10 have a skin, and any other number shows none
// instead of failing the draw or showing a skin that is not a VIP icon.
TEST_F(VIPList, IconsWithoutASkinOfTheirOwnAreLeftOut) {
    const struct {
        int Icon;
        bool Drawn;
    } Cases[] = {{0, false}, {1, true}, {10, true}, {11, false}, {255, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Icon);
        GetBuddyList().setIcon(add(ANNA, "Anna", BUDDYSTATE_ONLINE), static_cast<std::uint8_t>(Case.Icon));
        takeCalls();
        List->draw(SCREEN_SURFACE, 0, 0);
        int Icons = 0;
        // The icon is recognised by where it lands, at (2, 2) in row 0, not by its skin, so a
        // wrong skin drawn there for 0, 11 or 255 would be counted too.
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::COPY && Call.Picture == INTERFACE_PICTURE && Call.Target.x == 2 &&
                Call.Target.y == 2)
                ++Icons;
        EXPECT_EQ(Icons, Case.Drawn ? 1 : 0);
        // Taken out again so that the next case starts with a fresh entry, again in row 0.
        GetBuddyList().removeBuddy(ANNA);
    }
}

TEST_F(VIPList, ABodyNarrowerThanItsScrollBarIsRefused) {
    // With a width equal to that of the scroll bar, the bar would begin at 0, and the check
    // demands a place greater than 0. The body must be at least one pixel wider than the bar.
    EXPECT_FAILS_WITH(List->setSize(SkinProperties.Scrollbars.ButtonScrollbarWidth, 50), "ScrollbarX>0");
}
