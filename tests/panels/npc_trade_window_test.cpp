/*
 * Tests the window for trading with an NPC, from the pure calculation of the largest tradable
 * amount up to the bytes sent to the server. Most tests open the whole window through the fixture,
 * feed it wares, then the player's money and goods, and drive it with the event numbers its
 * buttons would send. Results are read back as line texts, colours, slider values, messages in
 * Sent and entries in the control message queue. Two sorting tests build the wares list alone, and
 * the last test uses such a list as the yardstick for the one in the window. Preferences and the
 * inventory are global state, so the fixture resets them around each test.
 */
#include "panels/npc_trade_window.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/text.h"
#include "gui/button_slider.h"
#include "gui/check_button.h"
#include "gui/content_window.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "net/message_types.h"
#include "panels/npc_trade_buy_sell_window.h"
#include "panels/npc_trade_deal_window.h"
#include "panels/npc_trade_wares_window.h"
#include "panels/side_panel_factory.h"
#include "tests/panels/console_scene.h"
#include "tests/world/map_fixture.h"
#include "world/inventory.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// The order matches the list given to LoadItemTestTypes in SetUp, whose second entry is the
// cumulative one. The values fit in one byte, which lets the expected messages below write a type
// as its number followed by 0.
enum : int { SHOP_ROPE = 100, SHOP_COINS = 101, SHOP_SWORD = 102, LAST_SHOP_TYPE = 102 };  // coins pile up
// Money and capacity large enough that neither limits a result unless a test lowers it. The deal
// box test also expects this amount as the text "1000000".
constexpr std::uint64_t PLENTY = 1000000;
constexpr int ROOM = 1000000;

using TMessage = std::vector<std::uint8_t>;

// snprintf cuts a name that is too long for the field and still ends it with a zero.
TNPCTradeWare Ware(int Type, const char* Name, std::uint32_t Weight, std::uint32_t Buy, std::uint32_t Sell) {
    TNPCTradeWare Ware;
    Ware.ObjectType = Type;
    std::snprintf(Ware.Name, sizeof(Ware.Name), "%s", Name);
    Ware.Weight = Weight;
    Ware.BuyPrice = Buy;
    Ware.SellPrice = Sell;
    return Ware;
}

// Makes a new array for each call. The tests hand it to setWares and never delete or reuse it, so
// a test that sets the same offer twice calls this twice.
TNPCTradeWare* Wares(const std::vector<TNPCTradeWare>& List) {
    auto* Array = new TNPCTradeWare[List.size()];
    for (std::size_t Index = 0; Index < List.size(); ++Index) Array[Index] = List[Index];
    return Array;
}

// Like Wares, but for setPlayerGoods. The count travels separately, so the spare last element is
// not part of the goods and an empty list is passed with count 0.
TNPCTradeGood* Goods(const std::vector<std::pair<int, int>>& List) {
    auto* Array = new TNPCTradeGood[List.size() + 1];  // never empty
    for (std::size_t Index = 0; Index < List.size(); ++Index) {
        Array[Index].ObjectType = List[Index].first;
        Array[Index].Amount = List[Index].second;
    }
    return Array;
}

// ComputeMaxTradeAmount changes its last argument in place: it goes in as the amount wished for or
// owned and comes out as the most that can be traded. Working on the by-value parameter lets a
// test write the call as one expression.
int MaxAmount(bool BuyMode, int Type, std::uint64_t Money, std::uint32_t Weight, std::uint32_t Price, int Amount) {
    ComputeMaxTradeAmount(BuyMode, Type, Money, Weight, Price, Amount);
    return Amount;
}
}  // namespace

class NPCTradePanel : public ConsoleScene {
protected:
    // The base class must be set up first, because the item types are written into its UserFolder.
    // Default preferences, an empty inventory and ample capacity then give each test the same
    // start.
    void SetUp() override {
        ConsoleScene::SetUp();
        LoadItemTestTypes(UserFolder->path() + "/trade.dat", {{{}}, {{CUMULATIVE}}, {{}}});
        SetDefaultPreferences();
        ClearInventoryObjects();
        SetPlayerFreeCapacity(ROOM);
    }
    // The window goes first: closing it puts a message in the control queue, which would be left
    // for the next test if the queue were cleared earlier.
    void TearDown() override {
        Window.reset();
        GetControlMessageQueue().clear();
        ClearInventoryObjects();
        SetDefaultPreferences();
        ConsoleScene::TearDown();
    }

    // The fixture owns the window. The returned body is a plain pointer into it and is valid only
    // until Window is reset or open is called again.
    CNPCTradeWindow* open() {
        Window.reset(CreateNPCTradeContentWindow());
        auto* Body = dynamic_cast<CNPCTradeWindow*>(Window->getBody());
        EXPECT_NE(Body, nullptr);
        return Body;
    }
    static CGUIListbox& list(CNPCTradeWindow* Body) { return *Body->getWaresWindow()->getListbox(); }
    // A click on the direction button, as the button sends it.
    static void choose(CNPCTradeWindow* Body, bool Buy) { Body->getBuySellWindow()->handleEvent(Buy ? 12 : 13); }
    // Line is a place in the list as currently sorted and filtered, not in the merchant's offer.
    // The window is handed event 41 after the line is set, so that the deal box follows the new
    // selection.
    static void select(CNPCTradeWindow* Body, int Line) {
        list(Body).selectLine(Line);
        Body->handleEvent(41);
    }
    // Reads the slider's value, which is the amount the deal box prices and sends.
    static int amount(CNPCTradeWindow* Body) { return Body->getDealWindow()->getSlider()->Slider->_Value; }
    static void setAmount(CNPCTradeWindow* Body, int Value) {
        Body->getDealWindow()->getSlider()->Slider->setValue(Value);
    }

    std::unique_ptr<CContentWindow> Window;
};

TEST_F(NPCTradePanel, MostPiecesFollowMoneyCapacityBackpacksAndWornObjects) {
    // Each row isolates one limit. 1000 gold at 30 each buys 33; 2500 free capacity carries 2
    // pieces weighing 1000. With backpacks, 19 swords at 10 plus one backpack at 20 cost exactly
    // 210, and 2300 capacity less 1800 for the backpack leaves room for 5 swords of 100. A pile of
    // 100 coins needs just one backpack, so 100 + 20 = 120 gold is enough.
    const struct {
        const char* Case;
        bool Buy, Backpacks, IgnoreCapacity;
        int Type;
        std::uint64_t Money;
        std::uint32_t Weight, Price;
        // Amount is the value passed in. The buying rows start from 100; the selling rows use 150
        // and -5 to show that the result is held between 0 and 100.
        int Free, Amount, Expected;
    } Cases[] = {
        {"gold for 33", true, false, false, SHOP_ROPE, 1000, 1, 30, ROOM, 100, 33},
        {"gold for one", true, false, false, SHOP_ROPE, 50, 1, 30, ROOM, 100, 1},
        {"no more than 100", true, false, false, SHOP_ROPE, 5000, 1, 30, ROOM, 100, 100},
        {"capacity for 2", true, false, false, SHOP_ROPE, PLENTY, 1000, 30, 2500, 100, 2},
        {"capacity ignored", true, false, true, SHOP_ROPE, PLENTY, 1000, 30, 2500, 100, 100},
        {"backpacks paid for", true, true, false, SHOP_SWORD, 210, 1, 10, ROOM, 100, 19},
        {"backpacks weigh", true, true, false, SHOP_SWORD, PLENTY, 100, 1, 1800 + 500, 100, 5},
        {"one backpack for a pile", true, true, false, SHOP_COINS, 120, 1, 1, ROOM, 100, 100},
        {"nothing affordable", true, false, false, SHOP_ROPE, 29, 1, 30, ROOM, 100, 0},
        {"no capacity", true, false, false, SHOP_ROPE, PLENTY, 1, 1, 0, 100, 0},
        {"price 0 counts as 1", true, false, false, SHOP_ROPE, 7, 0, 0, ROOM, 100, 7},
        {"selling at most 100", false, false, false, SHOP_ROPE, 0, 0, 0, 0, 150, 100},
        {"selling nothing", false, false, false, SHOP_ROPE, 0, 0, 0, 0, -5, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // All three settings are written for every row, so no row inherits a limit from the one
        // before.
        Preferences.BuyWithBackpacks = Case.Backpacks;
        Preferences.IgnoreCapacity = Case.IgnoreCapacity;
        SetPlayerFreeCapacity(Case.Free);
        EXPECT_EQ(MaxAmount(Case.Buy, Case.Type, Case.Money, Case.Weight, Case.Price, Case.Amount), Case.Expected);
    }
}

TEST_F(NPCTradePanel, WornObjectsAreNotForSaleUnlessThePlayerSaysSo) {
    // Ten coins in one slot and a single rope in each of two others. A rope's second argument is
    // 0, yet it still counts as one piece.
    SetInventoryObject(5, TObject(SHOP_COINS, 10));
    SetInventoryObject(6, TObject(SHOP_ROPE, 0));
    SetInventoryObject(7, TObject(SHOP_ROPE, 0));
    // The cap of 100 comes before the worn pieces are taken off: 150 becomes 100, then 100 - 10 =
    // 90. Subtracting first would give 140 and then 100.
    EXPECT_EQ(MaxAmount(false, SHOP_COINS, 0, 0, 0, 150), 90);
    EXPECT_EQ(MaxAmount(false, SHOP_ROPE, 0, 0, 0, 150), 98);
    // One rope owned less two worn would be -1; the result stops at 0.
    EXPECT_EQ(MaxAmount(false, SHOP_ROPE, 0, 0, 0, 1), 0);
    Preferences.SellEquipped = true;
    EXPECT_EQ(MaxAmount(false, SHOP_COINS, 0, 0, 0, 150), 100);
}

TEST_F(NPCTradePanel, LinesShowNamePriceAndWeightInTheChosenOrderGreyWhenNothingCanBeTraded) {
    CNPCTradeWindow* Body = open();
    // The prices and weight of 4000000000 do not fit a signed 32-bit number, so they would show or
    // sort as negative if handled as one. Weights are in hundredths: 1234 reads 12.34 oz and 5
    // reads 0.05 oz, with the zero kept.
    Body->setWares(4, Wares({Ware(SHOP_ROPE, "Rope", 1234, 50, 8), Ware(SHOP_SWORD, "sword", 5, 300, 100),
                             Ware(SHOP_COINS, "arrow", 250, 0, 2),
                             Ware(SHOP_SWORD, "Abcdefghijklmnopqrstuvwxyzabcdefgh", 4000000000u, 4000000000u, 0)}));
    Body->setPlayerGoods(100, 1, Goods({{SHOP_SWORD, 3}}));
    CGUIListbox& List = list(Body);
    ASSERT_EQ(List.getNumberOfLines(), 3);  // the arrow is not for sale
    // The line is cut at 54 characters.
    EXPECT_EQ(List.getLineText(0), "Abcdefghijklmnopqrstuvwxyzabcdefgh: 4000000000 gold, 4");
    EXPECT_EQ(List.getLineText(1), "Rope: 50 gold, 12.34 oz");
    EXPECT_EQ(List.getLineText(2), "sword: 300 gold, 0.05 oz");
    // 176 is the red part of the normal text colour and 128 that of the grey one. The rope costs
    // 50 of the player's 100 gold, so it stays normal.
    EXPECT_EQ(List.getLine(1).getTextStyle().Color.R, 176);
    EXPECT_EQ(List.getLine(2).getTextStyle().Color.R, 128);  // 100 gold buy no sword
    // The held array keeps all four wares, but in sorted order, so the arrow is searched for by
    // type. A ware that is not listed carries line -1.
    const TNPCTradeWare* Held = Body->getWaresWindow()->getWares();
    for (int Index = 0; Index < 4; ++Index)
        if (Held[Index].ObjectType == SHOP_COINS) {
            EXPECT_EQ(Held[Index].Line, -1);
        }
    // The 3 is the number of listed lines, not the four wares held, which makes 142 in all.
    EXPECT_EQ(Body->getMaximumHeight(), 14 * 3 + 6 + 28 + 66);

    // Order 1 sorts by price: 50, 300, 4000000000. Order 2 below sorts by weight, where the
    // sword's 5 comes first. The refresh applies the changed preference to the open window.
    Preferences.SortOrderBuy = 1;
    Body->refresh();
    EXPECT_EQ(List.getLineText(0).substr(0, 4), "Rope");
    EXPECT_EQ(List.getLineText(2).substr(0, 4), "Abcd");
    Preferences.SortOrderBuy = 2;
    Body->refresh();
    EXPECT_EQ(List.getLineText(0).substr(0, 5), "sword");

    // Selling: the most owned first, the wares the player lacks grey.
    choose(Body, false);
    ASSERT_EQ(List.getNumberOfLines(), 3);
    // The long name drops out because its selling price is 0, and the arrow, which has one, comes
    // in. The sword leads with three owned; arrow and rope are both at zero, so the name decides
    // between them.
    EXPECT_EQ(List.getLineText(0), "sword: 100 gold, 0.05 oz");
    EXPECT_EQ(List.getLine(0).getTextStyle().Color.R, 176);
    EXPECT_EQ(List.getLine(1).getTextStyle().Color.R, 128);
    EXPECT_EQ(List.getLineText(1), "arrow: 2 gold, 2.50 oz");
    EXPECT_TRUE(Body->getBuySellWindow()->getSellButton()->Checked);
    EXPECT_FALSE(Body->getBuySellWindow()->getBuyButton()->Checked);
}

// Names are ordered without case over their whole length, also where many share a long beginning; names equal but
// for case keep the merchant's order.
TEST_F(NPCTradePanel, NamesSharingALongBeginningSortOverTheirWholeLength) {
    const char* const Offer[] = {"glowing crystal shard, large!", "GLOWING CRYSTAL SHARD, LARGE",
                                 "Glowing Crystal Shard, Huge",   "apple",
                                 "glowing crystal shard, large",  "glowing crystal shard"};
    std::vector<TNPCTradeWare> Listed;
    for (const char* Name : Offer) Listed.push_back(Ware(SHOP_ROPE, Name, 100, 1, 1));
    // The list works without a surrounding window or a real event target. This local Window hides
    // the fixture's member of the same name.
    CNPCTradeWaresWindow Window(CGUIEventTarget{});
    Window.setSize(400, 400);
    Window.setWares(true, int(Listed.size()), Wares(Listed));
    std::vector<std::string> Names;
    for (int Index = 0; Index < Window.getNumberOfWares(); ++Index) Names.push_back(Window.getWares()[Index].Name);
    // A name that is the beginning of another comes first, so "large" precedes "large!". The two
    // spellings of "large" compare equal, and the capital one leads because it is second in the
    // offer and the other fifth.
    EXPECT_EQ(Names, (std::vector<std::string>{"apple", "glowing crystal shard", "Glowing Crystal Shard, Huge",
                                               "GLOWING CRYSTAL SHARD, LARGE", "glowing crystal shard, large",
                                               "glowing crystal shard, large!"}));
    EXPECT_EQ(Window.getListbox()->getLineText(3), "GLOWING CRYSTAL SHARD, LARGE: 1 gold, 1.00 oz");
    // A shorter offer after it sorts in the room the longer one left.
    Window.setWares(true, 3,
                    Wares({Ware(SHOP_ROPE, "pear", 100, 1, 1), Ware(SHOP_ROPE, "Fig", 100, 1, 1),
                           Ware(SHOP_ROPE, "apple", 100, 1, 1)}));
    Names.clear();
    for (int Index = 0; Index < Window.getNumberOfWares(); ++Index) Names.push_back(Window.getWares()[Index].Name);
    EXPECT_EQ(Names, (std::vector<std::string>{"apple", "Fig", "pear"}));
    EXPECT_EQ(Window.getListbox()->getLineText(2), "pear: 1 gold, 1.00 oz");
}

// A merchant's long offer sorts in larger steps than a short one: the order must be the same, ties included.
TEST_F(NPCTradePanel, ALongOfferSortsAsAShortOneWouldByNamePriceAndWeight) {
    constexpr int LONG_OFFER = 20000;
    const char* const Beginnings[] = {"", "a", "A", "glowing crystal shard, ", "GLOWING CRYSTAL SHARD, "};
    std::vector<TNPCTradeWare> Offer;
    // A fixed seed makes the offer the same on each run. The unsigned arithmetic wraps by
    // definition, and Next takes the upper bits because the low bits of such a generator repeat
    // quickly.
    unsigned Seed = 12345;
    const auto Next = [&Seed](unsigned Range) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % Range;
    };
    for (int Index = 0; Index < LONG_OFFER; ++Index) {
        // Short names from four letters in both cases, behind a few shared beginnings, give a few
        // hundred distinct names at most for 20000 wares. Ties are therefore plentiful and an
        // unstable sort would show.
        std::string Name = Beginnings[Next(5)];
        for (unsigned Letters = 1 + Next(3); Letters > 0; --Letters)
            Name += static_cast<char>((Next(2) == 0 ? 'a' : 'A') + Next(4));
        TNPCTradeWare Made = Ware(SHOP_ROPE, Name.c_str(), Next(40), Next(30), Next(30));
        // Wares with equal keys and names can only be told apart by this number, which the
        // comparison below uses instead of the name.
        Made.Data = Index;  // its place in the offer
        Offer.push_back(Made);
    }
    CNPCTradeWaresWindow Window(CGUIEventTarget{});
    Window.setSize(400, 400);
    for (const int Order : {0, 1, 2}) {
        Preferences.SortOrderBuy = Order;
        Window.setWares(true, LONG_OFFER, Wares(Offer));
        std::vector<TNPCTradeWare> Expected = Offer;
        // Order 0 gives every ware the same key, so the name alone decides; in the other orders
        // the name breaks ties of price or weight.
        const auto KeyOf = [Order](const TNPCTradeWare& Ware) {
            return Order == 1 ? Ware.BuyPrice : Order == 2 ? Ware.Weight : 0u;
        };
        // std::stable_sort keeps equal wares in offer order, which is exactly the rule the
        // window's own sort is held to.
        std::stable_sort(Expected.begin(), Expected.end(), [&](const TNPCTradeWare& a, const TNPCTradeWare& b) {
            if (KeyOf(a) != KeyOf(b)) return KeyOf(a) < KeyOf(b);
            return CompareNoCase(a.Name, b.Name, TNPCTradeWare::NAME_LENGTH) < 0;
        });
        // Some buying prices are 0, so those wares get no line, but they are still held and must
        // be sorted with the rest.
        ASSERT_EQ(Window.getNumberOfWares(), LONG_OFFER);
        // Counting first gives one failure per order rather than up to 20000.
        int Misplaced = 0;
        for (int Index = 0; Index < LONG_OFFER; ++Index)
            if (Window.getWares()[Index].Data != Expected[static_cast<std::size_t>(Index)].Data) ++Misplaced;
        EXPECT_EQ(Misplaced, 0) << "order " << Order;
    }
}

TEST_F(NPCTradePanel, TheSelectedWareStaysSelectedAcrossOrdersAndDirections) {
    CNPCTradeWindow* Body = open();
    Body->setWares(3, Wares({Ware(SHOP_ROPE, "rope", 100, 50, 8), Ware(SHOP_SWORD, "sword", 100, 10, 0),
                             Ware(SHOP_COINS, "coins", 100, 30, 1)}));
    Body->setPlayerGoods(PLENTY, 1, Goods({{SHOP_ROPE, 4}}));
    select(Body, 1);  // rope
    Preferences.SortOrderBuy = 1;
    Body->refresh();
    EXPECT_EQ(list(Body).getSelectedLine(), 2);
    EXPECT_EQ(list(Body).getLineText(2).substr(0, 4), "rope");
    choose(Body, false);
    EXPECT_EQ(list(Body).getLineText(list(Body).getSelectedLine()).substr(0, 4), "rope");
    // A fresh selection while selling would start at all four ropes; the 1 shows that the amount
    // was carried over from buying.
    EXPECT_EQ(amount(Body), 1);  // the amount stays across the direction, within the rope's four
    // A ware not sold here leaves no selection.
    choose(Body, true);
    select(Body, 0);  // sword, cheapest
    // The sword has a selling price of 0 and so has no line in this direction.
    choose(Body, false);
    EXPECT_EQ(list(Body).getSelectedLine(), -1);
    // Clicking the checked button keeps it checked.
    choose(Body, false);
    EXPECT_TRUE(Body->getBuySellWindow()->getSellButton()->Checked);
}

TEST_F(NPCTradePanel, TheDealBoxPricesTheAmountAndOkAsksTheServer) {
    CNPCTradeWindow* Body = open();
    CNPCTradeDealWindow* Deal = Body->getDealWindow();
    Body->setWares(2, Wares({Ware(SHOP_ROPE, "Rope", 100, 25, 8), Ware(SHOP_SWORD, "Sword", 100, 10, 0)}));
    Body->setPlayerGoods(PLENTY, 0, Goods({}));
    // Nothing selected: nothing to buy.
    EXPECT_EQ(amount(Body), 0);
    EXPECT_STREQ(Deal->getTooltip(), "Please select an item you want to buy");
    // Event 1 is the OK button; with an amount of 0 it must send nothing.
    Deal->handleEvent(1);
    EXPECT_TRUE(Sent.empty());

    select(Body, 0);
    EXPECT_EQ(amount(Body), 1);
    setAmount(Body, 3);
    EXPECT_STREQ(Deal->getAmountText(), "3");
    EXPECT_STREQ(Deal->getPriceText(), "75");
    EXPECT_STREQ(Deal->getMoneyText(), "1000000");
    EXPECT_STREQ(Deal->getTooltip(), "Buy 3x Rope for 75 gold");
    Preferences.IgnoreCapacity = true;
    Deal->handleEvent(1);
    ASSERT_EQ(Sent.size(), 1u);
    // After the type come the amount 3 and two flags that follow the preferences: 1 because
    // capacity is ignored, 0 because backpacks are off.
    EXPECT_EQ(Sent[0], (TMessage{CBUYOBJECT, SHOP_ROPE, 0, 0, 3, 1, 0}));

    // Backpacks: 21 swords in two backpacks at 20 gold each.
    Preferences.BuyWithBackpacks = true;
    select(Body, 1);
    setAmount(Body, 21);
    // 21 x 10 = 210 for the swords plus 2 x 20 = 40 for the backpacks. The 21st sword is the one
    // that needs the second backpack.
    EXPECT_STREQ(Deal->getPriceText(), "250");

    // Selling starts at all that can be sold and sends whether worn pieces stay.
    Sent.clear();
    // The goods are set before the direction changes, so the selection below already finds seven
    // ropes to sell. The sword selected before is not sold here, which is why the rope is selected
    // anew.
    Body->setPlayerGoods(PLENTY, 1, Goods({{SHOP_ROPE, 7}}));
    choose(Body, false);
    select(Body, 0);
    EXPECT_EQ(amount(Body), 7);
    EXPECT_STREQ(Deal->getTooltip(), "Sell 7x Rope for 56 gold");
    Deal->handleEvent(1);
    ASSERT_EQ(Sent.size(), 1u);
    // The last byte is the opposite of SellEquipped: that preference is off, so 1 asks for worn
    // pieces to be kept.
    EXPECT_EQ(Sent[0], (TMessage{CSELLOBJECT, SHOP_ROPE, 0, 0, 7, 1}));
    // New goods keep the chosen amount, clamped to the new most.
    setAmount(Body, 5);
    Body->setPlayerGoods(PLENTY, 1, Goods({{SHOP_ROPE, 3}}));
    EXPECT_EQ(amount(Body), 3);
}

TEST_F(NPCTradePanel, LargeTotalsAndMoneyAreShownInFull) {
    CNPCTradeWindow* Body = open();
    CNPCTradeDealWindow* Deal = Body->getDealWindow();
    Body->setWares(1, Wares({Ware(SHOP_ROPE, "Rope", 1, 100000000, 0)}));
    Body->setPlayerGoods(20000000000ull, 0, Goods({}));
    select(Body, 0);
    // 100 x 100000000 is 10000000000, more than 32 bits can hold, so the total has to be computed
    // in 64 bits as well as shown that way.
    setAmount(Body, 100);
    EXPECT_STREQ(Deal->getPriceText(), "10000000000");
    EXPECT_STREQ(Deal->getMoneyText(), "20000000000");
    EXPECT_STREQ(Deal->getTooltip(), "Buy 100x Rope for 10000000000 gold");
}

TEST_F(NPCTradePanel, AWareThePlayerCannotAffordCannotBeDealt) {
    CNPCTradeWindow* Body = open();
    Body->setWares(1, Wares({Ware(SHOP_ROPE, "Rope", 1, 50, 0)}));
    // One gold short of the price. The ware can still be selected, but the amount stays 0 and the
    // deal box then behaves as if nothing were chosen.
    Body->setPlayerGoods(49, 0, Goods({}));
    select(Body, 0);
    EXPECT_EQ(amount(Body), 0);
    EXPECT_STREQ(Body->getDealWindow()->getPriceText(), "0");
    EXPECT_STREQ(Body->getDealWindow()->getTooltip(), "Please select an item you want to buy");
    Body->getDealWindow()->handleEvent(1);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(NPCTradePanel, AClickOnThePictureLooksAtTheShownWare) {
    CNPCTradeWindow* Body = open();
    CNPCTradeDealWindow* Deal = Body->getDealWindow();
    // The picture sits at the right edge, so the points are measured from the width.
    const int W = Deal->getWidth();
    Deal->handleLeftButtonUp(W - 20, 20, 0);
    EXPECT_TRUE(Sent.empty());  // nothing shown
    Body->setWares(1, Wares({Ware(SHOP_ROPE, "Rope", 1, 5, 0)}));
    select(Body, 0);
    // The points lie just inside and just outside each edge. The area that looks runs from W - 38
    // to W - 3 and from 4 to 39, both ends included, which is 36 by 36 pixels.
    const struct {
        int x, y;
        bool Looks;
    } Points[] = {{W - 38, 4, true}, {W - 3, 39, true}, {W - 39, 20, false}, {W - 20, 3, false},
                  {W - 2, 20, false}, {W - 20, 40, false}};
    for (const auto& Point : Points) {
        SCOPED_TRACE(Point.x - W);
        Sent.clear();
        // The loop uses the right button and the click after it the left one; both must send the
        // same kind of request.
        Deal->handleRightButtonUp(Point.x, Point.y, 0);
        EXPECT_EQ(Sent.size(), Point.Looks ? 1u : 0u);
    }
    Sent.clear();
    Deal->handleLeftButtonUp(W - 20, 20, 0);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], (TMessage{CLOOKATNPCTRADEOBJECT, SHOP_ROPE, 0, 0}));
}

TEST_F(NPCTradePanel, ARightClickAsksForTheWaresMenuOfTheDirection) {
    CNPCTradeWindow* Body = open();
    Body->getWaresWindow()->handleRightButtonUp(5, 5, 0);
    choose(Body, false);
    Body->getWaresWindow()->handleRightButtonUp(5, 5, 0);
    CMessageQueue& Queue = GetControlMessageQueue();
    // Only the two right clicks may queue something; opening the window and changing direction add
    // nothing. The first entry carries 1 for buying, the second 0 for selling.
    ASSERT_EQ(Queue.size(), 2);
    EXPECT_EQ(Queue.peek().Type, WARES_LIST_CONTEXT_MENU);
    EXPECT_EQ(Queue.peek().Data1.number(), 1);
    Queue.pop();
    EXPECT_EQ(Queue.peek().Data1.number(), 0);
}

TEST_F(NPCTradePanel, ClosingTheWindowEndsTheTradeOnceAndGivesBackTheRoom) {
    open();
    // Destroying the window is what ends the trade: one message goes to the server and one to the
    // control queue. The pointer is then empty, so the reset in TearDown does nothing more.
    Window.reset();
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], (TMessage{CCLOSENPCTRADE}));
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_EQ(Queue.size(), 1);
    EXPECT_EQ(Queue.peek().Type, NPC_TRADE_CLOSED);
}

// A goods message sets again only the lines whose ware moved or changed colour; the list must read as one built
// from scratch with the same wares and goods, and keep the selected ware.
TEST_F(NPCTradePanel, AGoodsMessageLeavesTheLinesOfAListBuiltAfresh) {
    std::vector<TNPCTradeWare> Offer;
    for (int Index = 0; Index < 30; ++Index) {
        // 7 and 30 share no factor, so each name from "ware 100" to "ware 129" occurs once, in an
        // order unlike that of the offer. Every ninth ware from index 4 has selling price 0, which
        // leaves 27 of the 30 lines when selling.
        const std::string Name = "ware " + std::to_string(100 + (Index * 7) % 30);
        Offer.push_back(Ware(200 + Index, Name.c_str(), 10 * Index, 5 + Index, Index % 9 == 4 ? 0 : 1 + Index));
    }
    CNPCTradeWindow* Body = open();
    Body->setWares(int(Offer.size()), Wares(Offer));
    // Builds a second list from the same offer and goods and compares text and style line by line.
    // It uses the current preferences, so it must run before they change. A failed ASSERT leaves
    // only this lambda, not the test.
    const auto ExpectFreshLines = [&](bool BuyMode, std::uint64_t Money,
                                      const std::vector<std::pair<int, int>>& Owned) {
        CNPCTradeWaresWindow Fresh(CGUIEventTarget{});
        Fresh.setSize(200, 400);
        Fresh.setWares(BuyMode, int(Offer.size()), Wares(Offer));
        Fresh.setPlayerGoods(Money, int(Owned.size()), Goods(Owned));
        CGUIListbox& Shown = list(Body);
        CGUIListbox& Expected = *Fresh.getListbox();
        ASSERT_EQ(Shown.getNumberOfLines(), Expected.getNumberOfLines());
        for (int Line = 0; Line < Expected.getNumberOfLines(); ++Line) {
            SCOPED_TRACE(Line);
            EXPECT_EQ(Shown.getLineText(Line), Expected.getLineText(Line));
            EXPECT_EQ(Shown.getLine(Line).getTextStyle(), Expected.getLine(Line).getTextStyle());
        }
    };
    const std::vector<std::pair<int, int>> Before = {{203, 9}, {210, 2}, {211, 2}, {225, 40}, {206, 1}};
    const std::vector<std::pair<int, int>> After = {{210, 50}, {225, 1}, {229, 3}, {201, 2}, {215, 9}};
    choose(Body, false);  // the most owned first
    Body->setPlayerGoods(PLENTY, int(Before.size()), Goods(Before));
    select(Body, 1);
    // The text holds name, price and weight but not the amount owned, so it still identifies the
    // ware after the goods change.
    const std::string Selected = list(Body).getLineText(1);
    Body->setPlayerGoods(PLENTY, int(After.size()), Goods(After));
    ExpectFreshLines(false, PLENTY, After);
    // Stops here if the selection was lost, since the next line uses it as an index.
    ASSERT_GE(list(Body).getSelectedLine(), 0);
    EXPECT_EQ(list(Body).getLineText(list(Body).getSelectedLine()), Selected);

    // Buying by name, less money greys the dearer wares where they stand.
    choose(Body, true);
    // Prices run from 5 to 34, so 20 gold greys the 14 wares from type 216 on. The order by name
    // does not depend on money, which leaves colour as the only change.
    Body->setPlayerGoods(20, int(After.size()), Goods(After));
    ExpectFreshLines(true, 20, After);
}
