#include "panels/console_tab_window.h"

#include <memory>
#include <vector>

#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "panels/console_tab.h"
#include "tests/panels/console_scene.h"

class ConsoleTabRow : public ConsoleScene {
protected:
    // A row three tabs wide, with tabs on the channels 1 to Count, the first selected.
    void open(int Count) {
        Row = std::make_unique<CConsoleTabWindow>();
        Row->setSize(3 * 96, 18);
        for (int Channel = 1; Channel <= Count; ++Channel) {
            CTextBuffer* Buffer = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, Channel);
            Tabs.push_back(new CConsoleTab("Tab", Buffer, nullptr, 0));
            Row->appendChild(Tabs.back());
        }
        if (!Tabs.empty()) Row->selectTab(Tabs[0]);
        Row->TabsChanged = false;
    }
    // The tab numbers (from 1) of a list, in order.
    std::vector<int> numbers(CGUIComposite* List) {
        std::vector<int> Numbers;
        for (CGUIComponent* Child = List->getFirstChild(); Child != nullptr; Child = Child->getNext())
            for (int Index = 0; Index < static_cast<int>(Tabs.size()); ++Index)
                if (Tabs[Index] == Child) Numbers.push_back(Index + 1);
        return Numbers;
    }
    void TearDown() override {
        Row.reset();
        ConsoleScene::TearDown();
    }

    std::unique_ptr<CConsoleTabWindow> Row;
    std::vector<CConsoleTab*> Tabs;  // owned by the row
};

using Numbers = std::vector<int>;

TEST_F(ConsoleTabRow, TabsThatDoNotFitWaitOnTheRightAndASelectedOneComesIntoTheRow) {
    open(5);
    EXPECT_EQ(numbers(Row.get()), (Numbers{1, 2, 3}));
    EXPECT_EQ(numbers(Row->getRightOverflow()), (Numbers{5, 4}));
    Row->selectTab(Tabs[3]);
    EXPECT_EQ(numbers(Row.get()), (Numbers{1, 2, 4}));
    EXPECT_EQ(numbers(Row->getRightOverflow()), (Numbers{3, 5}));
    EXPECT_EQ(Row->getCurrentTab(), Tabs[3]);
    EXPECT_EQ(Tabs[3]->getRect().x, 2 * 96);
}

TEST_F(ConsoleTabRow, ScrollingRevealsOneTabAndDoesNothingWithNothingHidden) {
    open(4);
    Row->handleEvent(CConsoleTabWindow::REVEAL_LEFT);
    EXPECT_FALSE(Row->TabsChanged);
    Row->handleEvent(CConsoleTabWindow::REVEAL_RIGHT);
    EXPECT_TRUE(Row->TabsChanged);
    EXPECT_EQ(numbers(Row->getLeftOverflow()), (Numbers{1}));
    EXPECT_EQ(numbers(Row.get()), (Numbers{2, 3, 4}));
    Row->TabsChanged = false;
    Row->handleEvent(CConsoleTabWindow::REVEAL_RIGHT);
    EXPECT_FALSE(Row->TabsChanged);
    Row->handleEvent(CConsoleTabWindow::SCROLL_TO_START);
    EXPECT_EQ(numbers(Row.get()), (Numbers{1, 2, 3}));
    // A row narrower than one tab hides them all, and scrolling to the end still ends.
    Row->setSize(50, 18);
    Row->handleEvent(CConsoleTabWindow::SCROLL_TO_END);
    EXPECT_EQ(numbers(Row.get()), Numbers{});
}

// Narrowed below one tab with a tab hidden on the left: the arranging keeps that tab in the otherwise empty row, so
// revealing to the right moves nothing, and scrolling to the end ends with every tab hidden on the right.
TEST_F(ConsoleTabRow, ScrollingRightInARowNarrowerThanOneTabMovesNothingAndEnds) {
    open(4);
    Row->handleEvent(CConsoleTabWindow::REVEAL_RIGHT);
    Row->setSize(50, 18);
    ASSERT_EQ(numbers(Row.get()), (Numbers{1}));
    ASSERT_EQ(numbers(Row->getRightOverflow()), (Numbers{4, 3, 2}));
    Row->TabsChanged = false;
    Row->handleEvent(CConsoleTabWindow::REVEAL_RIGHT);
    EXPECT_FALSE(Row->TabsChanged);
    EXPECT_EQ(numbers(Row.get()), (Numbers{1}));
    Row->handleEvent(CConsoleTabWindow::SCROLL_TO_END);
    EXPECT_EQ(numbers(Row.get()), Numbers{});
    EXPECT_EQ(numbers(Row->getLeftOverflow()), Numbers{});
    EXPECT_EQ(numbers(Row->getRightOverflow()), (Numbers{1, 4, 3, 2}));
}

TEST_F(ConsoleTabRow, ADraggedTabSwapsPastTheMiddleOfItsNeighbourAndSnapsIntoItsSlot) {
    open(3);
    CConsoleTab* Second = Tabs[1];
    Second->handleLeftButtonDown(10, 5, 0);
    Second->handleMouseMove(10 - 50, 5);  // 50 pixels left: past the middle of the first tab
    EXPECT_EQ(numbers(Row.get()), (Numbers{2, 1, 3}));
    EXPECT_EQ(Second->getRect().x, 96 - 50);
    Second->handleMouseMove(10 - 500, 5);  // not beyond the row's start
    EXPECT_EQ(Second->getRect().x, 0);
    Second->handleLeftButtonUp(10, 5, 0);
    EXPECT_EQ(Second->getRect().x, 0);
    EXPECT_EQ(Tabs[0]->getRect().x, 96);
    EXPECT_EQ(Row->getCurrentTab(), Second);
}

TEST_F(ConsoleTabRow, OnlyThePublicChannelsAreStoredForTheNextLogin) {
    open(0);
    for (int Channel : {5, 10000, 0, 20000}) {
        CTextBuffer* Buffer = CreateTextBuffer(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, Channel);
        Row->appendChild(new CConsoleTab("Tab", Buffer, nullptr, 0));
    }
    Row->appendChild(new CConsoleTab("Local Chat", GetDefaultTextBuffer(), nullptr, 0));
    Row->appendChild(
        new CConsoleTab("NPCs", CreateTextBuffer(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID), nullptr, 0));
    Preferences.OpenChannel = {3};
    Row->storeOpenChannels();
    EXPECT_EQ(Preferences.OpenChannel, (std::vector<int>{5, 0}));
}
