/*
 * Checks the trade window against the two offers it shows, OwnOffer and CounterOffer, which are
 * globals shared by the window and the tests. A test fills them with Offer, builds the window with
 * open, and then drives it with events and clicks or changes the offers beneath it. The own offer
 * is in place before open, while a counter offer may come later and reaches the strip through
 * event 21. Results are read from the window's parts and from Sent, which holds the messages that
 * went out.
 */
#include "panels/trade_window.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "appstate/action_state.h"
#include "gui/content_window.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/message_types.h"
#include "panels/side_panel_factory.h"
#include "panels/trade_accept_window.h"
#include "panels/trade_names_window.h"
#include "panels/trade_preview_window.h"
#include "tests/panels/console_scene.h"
#include "world/inventory.h"

namespace {
constexpr int SWORD = 100;

using TMessage = std::vector<std::uint8_t>;

// Replaces one side's offer with Count swords and leaves the other side alone. Zeroing the count
// first lets the new offer start afresh instead of adding to what stands there.
void Offer(bool Own, const char* Name, int Count) {
    TTradeOffer& Side = Own ? OwnOffer : CounterOffer;
    Side.Count = 0;
    if (Own)
        SetOwnTradeOfferName(Name);
    else
        SetCounterTradeOfferName(Name);
    for (int Index = 0; Index < Count; ++Index)
        if (Own)
            AddOwnTradeOfferObject(TObject(SWORD, 0));
        else
            AddCounterTradeOfferObject(TObject(SWORD, 0));
}
}  // namespace

class TradePanel : public ConsoleScene {
protected:
    void TearDown() override {
        // The window goes first, while the scene still stands, because closing it over an own
        // offer sends a message. The counts and the action state are globals and would carry over
        // into the next test.
        Window.reset();
        OwnOffer.Count = CounterOffer.Count = 0;
        SetActionState(ACTIONSTATE_NONE);
        ConsoleScene::TearDown();
    }

    CTradeWindow* open() {
        // The new window is created before reset destroys an old one, and closing the old one can
        // empty both offers. Call this with no window held.
        Window.reset(CreateTradeContentWindow());
        auto* Body = dynamic_cast<CTradeWindow*>(Window->getBody());
        // ASSERT_NE needs a void function, so a failed cast is recorded here and null is returned.
        EXPECT_NE(Body, nullptr);
        return Body;
    }

    std::unique_ptr<CContentWindow> Window;
};

TEST_F(TradePanel, TheGridsAreAsHighAsTheLongerOfferAndScrollBeyondThePanel) {
    Offer(true, "Aldric", 3);
    CTradeWindow* Body = open();
    // Three objects in two columns take 2 rows of 36, and 4 more pixels make 76, although the
    // partner has offered nothing yet.
    EXPECT_EQ(Body->getPreviewWindow()->getContentHeight(), 3 + 1 + 2 * 36);
    Offer(false, "Bob", 100);
    // 100 objects take 50 rows, so 50 * 36 + 4 = 1804, the longer side deciding.
    EXPECT_EQ(Body->getPreviewWindow()->getContentHeight(), 1804);
    EXPECT_EQ(Body->getPreferredHeight(), 12 + 1804 + 26);
    Body->setSize(Body->getWidth(), 200);
    Body->update();
    // The update must keep the height set from outside and not grow back to the preferred 1842.
    EXPECT_EQ(Body->getHeight(), 200);
}

TEST_F(TradePanel, APointHitsAnObjectOnlyInsideAnOccupiedFrame) {
    Offer(true, "Aldric", 3);
    Offer(false, "Bob", 2);
    CTradeWindow* Body = open();
    CTradePreviewWindow* Grids = Body->getPreviewWindow();
    // The partner's grid starts at (82, 3) and repeats every 36 pixels, so its second frame starts
    // at x 118 and an offset of 34 still hits. On the own side (56, 56) falls on position 3, which
    // an offer of three leaves empty.
    const struct {
        const char* Case;
        int x, y, Side, Position;
    } Cases[] = {
        {"own first", 20, 20, 0, 0},
        {"own second", 56, 20, 0, 1},
        {"own third", 20, 56, 0, 2},
        {"own past the count", 56, 56, -1, -1},
        {"between two frames", 38, 20, -1, -1},
        {"left of the own grid", 2, 20, -1, -1},
        {"above the grids", 20, 2, -1, -1},
        {"in the separator", 77, 20, -1, -1},
        {"just left of the partner's grid", 81, 20, -1, -1},
        {"partner first", 82, 3, 1, 0},
        {"partner second", 118 + 34, 3 + 34, 1, 1},
        {"a third column", 82 + 72 + 2, 20, -1, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // 5 is not an expected answer, so a miss has to write -1 into both instead of leaving them
        // untouched.
        int Side = 5, Position = 5;
        Grids->getObjectAt(Case.x, Case.y, Side, Position);
        EXPECT_EQ(Side, Case.Side);
        EXPECT_EQ(Position, Case.Position);
    }
}

TEST_F(TradePanel, AClickLooksAtTheObjectUnlessATargetIsBeingChosen) {
    Offer(true, "Aldric", 1);
    Offer(false, "Bob", 1);
    CTradePreviewWindow* Grids = open()->getPreviewWindow();
    SetActionState(ACTIONSTATE_USE_WITH);
    // The point lies 8 pixels right of and 7 below the corner of the partner's first frame, so the
    // action state alone keeps the message back.
    Grids->handleLeftButtonUp(90, 10, 0);
    EXPECT_TRUE(Sent.empty());
    SetActionState(ACTIONSTATE_NONE);
    Grids->handleRightButtonUp(90, 10, 0);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], (TMessage{CLOOKATTRADEOBJECT, 1, 0}));
}

TEST_F(TradePanel, TheStripLeadsFromWaitingToAcceptingToWaitingForThePartner) {
    Offer(true, "Aldric", 1);
    CTradeWindow* Body = open();
    // The strip itself stays across events, but its texts and buttons come and go, so they are
    // fetched anew after each event.
    CTradeAcceptWindow* Strip = Body->getAcceptWindow();
    EXPECT_STREQ(Body->getNamesWindow()->getOwnName()->getLine(0), "Aldric");
    EXPECT_STREQ(Body->getNamesWindow()->getPartnerName()->getLine(0), "");
    ASSERT_NE(Strip->getWaitText(), nullptr);
    EXPECT_STREQ(Strip->getWaitText()->getLine(1), "counteroffer");
    ASSERT_NE(Strip->getCancelButton(), nullptr);
    EXPECT_STREQ(Strip->getCancelButton()->getText(), "Cancel");
    EXPECT_EQ(Strip->getAcceptButton(), nullptr);

    Offer(false, "Bob", 2);
    // Changing the offer globals does not rebuild the strip; event 21 makes the window read them
    // again.
    Body->handleEvent(21);
    EXPECT_STREQ(Body->getNamesWindow()->getPartnerName()->getLine(0), "Bob");
    EXPECT_EQ(Strip->getWaitText(), nullptr);
    ASSERT_NE(Strip->getAcceptButton(), nullptr);
    EXPECT_STREQ(Strip->getCancelButton()->getText(), "Reject");

    Body->handleEvent(1);
    EXPECT_EQ(Sent, std::vector<TMessage>{TMessage{CACCEPTTRADE}});
    EXPECT_EQ(Strip->getAcceptButton(), nullptr);
    ASSERT_NE(Strip->getWaitText(), nullptr);
    EXPECT_STREQ(Strip->getWaitText()->getLine(1), "your partner to accept.");
    EXPECT_STREQ(Strip->getCancelButton()->getText(), "Reject");
    // A new counter offer asks again.
    Body->handleEvent(21);
    EXPECT_NE(Strip->getAcceptButton(), nullptr);
    EXPECT_EQ(Strip->getWaitText(), nullptr);
}

TEST_F(TradePanel, ClosingTellsTheServerOnlyWhileTheOwnOfferStands) {
    Offer(true, "Aldric", 1);
    Offer(false, "Bob", 1);
    open();
    Window.reset();
    // Destroying the window sends the message and then leaves both offers empty, so a later window
    // starts without them.
    EXPECT_EQ(Sent, std::vector<TMessage>{TMessage{CCLOSETRADE}});
    EXPECT_EQ(OwnOffer.Count, 0);
    EXPECT_EQ(CounterOffer.Count, 0);

    // The server closed the trade: its handler emptied the offers first.
    Sent.clear();
    Offer(true, "Aldric", 1);
    open();
    OwnOffer.Count = CounterOffer.Count = 0;
    Window.reset();
    EXPECT_TRUE(Sent.empty());
}
