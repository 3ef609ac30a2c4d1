/*
 * Drives the market's browse and own-offers dialogs against the market model, with no server:
 * requests land in Sent as raw bytes, and the tests play the answer by writing offers into the
 * model and clearing MarketRequestPending. Much of that state is global, so the fixture resets it
 * on both sides of a test. A dialog takes in changes of the model when poll runs, so the order of
 * model change, poll and event decides what a test sees. The driven clock stands in for waiting.
 */
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "appstate/message_queue.h"
#include "chat/ingame_shop.h"
#include "chat/market_state.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/market_own_offers_dialog.h"
#include "dialogs/modal_dialog.h"
#include "foundation/text.h"
#include "gui/button_slider.h"
#include "gui/check_button.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/listbox_line.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"
#include "world/object_types.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// The number fits one byte, so the expected messages write the type as ROPE followed by a high
// byte of 0.
constexpr int ROPE = 145;  // a tool of the forge's demo wares, not cumulative

class MarketDialogsTest : public DialogScene {
protected:
    // The object types are loaded before any dialog exists, because the helpers and the dialogs
    // look wares up by type number. The sender is set last, so Sent holds only what the test
    // itself causes.
    void SetUp() override {
        DialogScene::SetUp();
        LoadObjectTypes(OLVEK_DATA_DIR "/Olvek.dat");
        resetMarket();
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        // The dialog goes first, while the object types and the sender it worked with are still in
        // place. The sender is then taken out because its lambda holds this fixture's pointer,
        // which is dead once the test ends.
        Offers.reset();
        SetClientMessageSender(nullptr);
        resetMarket();
        GetControlMessageQueue().clear();
        ExitObjectTypes();
        DialogScene::TearDown();
    }
    // Puts the model back to no offers, an empty depot, no gold and no open request. CoinStep
    // belongs to a singleton, so a value set by one test would otherwise reach the next one in the
    // same process.
    static void resetMarket() {
        ClearAllMarketOffers();
        ClearDepotItems();
        SetMarketDetailObject(0);
        SetActiveMarketOffers(0);
        Money = 0;
        MarketRequestPending = false;
        MarketWindow = MARKET_WINDOW_NONE;
        TIngameShopManager::getInstance()->CoinStep = 0;
    }

    CMarketBrowseOffersDialog& open() {
        Offers = std::make_unique<CMarketBrowseOffersDialog>();
        return *Offers;
    }
    void typeSearch(const char* Text) {
        for (const char* Key = Text; *Key != '\0'; ++Key) Offers->handleKey(*Key);
    }
    // Searches the type's name and selects its line, as a click would.
    void selectType(int Type) {
        typeSearch(GetObjectTypeEntry(Type).Name);
        for (int Line = 0; Line < static_cast<int>(Offers->Types.size()); ++Line)
            if (Offers->Types[Line] == Type) Offers->TypeList->selectLine(Line);
        // A fatal assertion leaves only this helper, not the test that called it. On a failure the
        // object type event is not raised, and the calling test runs on with the wrong selection.
        ASSERT_EQ(Offers->selectedObjectType(), Type);
        Offers->handleEvent(MARKET_EVENT_OBJECT_TYPE);
    }
    void setPrice(const char* Price) {
        // Setting the text is followed by the event of the mode the dialog is in, sell or buy, so
        // that the slider's range, the fee and the Create button are worked out again from the new
        // price.
        Offers->PriceEdit->setText(Price);
        Offers->handleEvent(Offers->SellButton->Checked ? MARKET_EVENT_CREATE_SELL : MARKET_EVENT_CREATE_BUY);
    }
    static std::string text(CGUITextRectangle* Text) { return Text->getLine(0); }
    static void setValue(CGUIButtonSlider* Slider, int Value) { Slider->Slider->setValue(Value); }
    static std::pair<int, int> range(CGUIButtonSlider* Slider) {
        return {Slider->Slider->getMinimum(), Slider->Slider->getMaximum()};
    }

    TDrivenClock Clock;
    std::vector<TMessage> Sent;
    std::unique_ptr<CMarketBrowseOffersDialog> Offers;
};

// The fee is one percent of amount times price, held between 20 and 1,000. One piece at 1 gold
// would cost a fraction and is raised to 20; 10 at 2050 make 20,500 and cost 205; 101 at 1001 make
// 101,101, whose 1,011 is cut to 1,000.
TEST_F(MarketDialogsTest, FeeIsOnePercentBetweenTwentyAndAThousand) {
    AddDepotItem(ROPE, 1000);
    Money = 100000000;
    open();
    selectType(ROPE);
    const struct {
        int Amount;
        const char* Price;
        const char* Fee;
    } Cases[] = {{1, "1", "Fee: 20"}, {100, "1000", "Fee: 1,000"}, {10, "2050", "Fee: 205"}, {101, "1001", "Fee: 1,000"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Price);
        setPrice(Case.Price);
        // The price is set before the amount, since the price event also settles the slider's
        // range. No event follows the slider's change: the fee text has to keep up with it alone.
        setValue(Offers->CreateSlider, Case.Amount);
        EXPECT_EQ(text(Offers->FeeText), Case.Fee);
        EXPECT_TRUE(Offers->CreateButton->Active);
    }
    // Without a price the range still shows the 1000 pieces in the depot and the fee its lowest
    // value, but nothing can be created.
    setPrice("");
    EXPECT_EQ(range(Offers->CreateSlider), std::make_pair(1, 1000));
    EXPECT_EQ(text(Offers->FeeText), "Fee: 20");
    EXPECT_FALSE(Offers->CreateButton->Active);

    setPrice("5");
    EXPECT_TRUE(Offers->CreateButton->Active);
    // Reaching the limit of active offers changes nothing on the dialog by itself here; the next
    // price event makes it look at the count again.
    SetActiveMarketOffers(MARKET_MAX_ACTIVE_OFFERS);
    setPrice("6");
    EXPECT_FALSE(Offers->CreateButton->Active);
}

// Selling is bounded by the depot and buying by the gold, and two fixed limits cut both further:
// 2000 pieces for an item that does not stack, and 999,999,999 gold for the whole offer.
TEST_F(MarketDialogsTest, AmountLimitsFollowOwnedGoldAndTotal) {
    AddDepotItem(ROPE, 5000);
    Money = 999;
    open();
    selectType(ROPE);
    setPrice("10");
    // The depot holds 5000 pieces, so the 2000 comes from the limit per offer. The 999 gold plays
    // no part while selling.
    EXPECT_EQ(range(Offers->CreateSlider), std::make_pair(1, 2000)) << "at most 2000 pieces of a single item";
    Offers->BuyButton->Checked = true;
    Offers->handleEvent(MARKET_EVENT_CREATE_BUY);
    EXPECT_FALSE(Offers->SellButton->Checked);
    EXPECT_EQ(range(Offers->CreateSlider), std::make_pair(1, 99)) << "the gold buys 99 pieces";
    // With 999 gold not even one piece at 1000 can be paid, and the slider falls to the empty
    // range of 0 to 0, which also turns Create off.
    setPrice("1000");
    EXPECT_EQ(range(Offers->CreateSlider), std::make_pair(0, 0));
    EXPECT_FALSE(Offers->CreateButton->Active);
    // This gold would pay for five pieces at 999,999,999, so the single piece allowed below can
    // come only from the limit on the total. The amount needs more than 32 bits.
    Money = 5000000000ull;
    setPrice("999999999");
    EXPECT_EQ(range(Offers->CreateSlider), std::make_pair(1, 1)) << "no total above 999,999,999";
}

// An offer is marked when it lies a quarter or more on the bad side of the reference price. With a
// reference of 1000, a buy offer is marked at 750 but not at 751, and a sell offer at 1250 but not
// at 1249. A very cheap sell offer, here 100, is not marked.
TEST_F(MarketDialogsTest, DubiousOffersAreMarkedAndUnaffordableOnesGrey) {
    AddDepotItem(ROPE, 3);
    Money = 1200;
    open();
    selectType(ROPE);
    SetMarketDetailObject(ROPE);
    AddMarketStatistics(false, 10, 10000, 1000, 1000, 5);
    // The prices below sit right at the edges around 1000, so another reference price would make
    // the cases meaningless; the test stops here instead.
    ASSERT_EQ(GetMarketReferencePrice(), 1000u);
    const std::uint32_t Time = 1700000000;
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {Time, 1}, ROPE, 5, 750, MARKET_OFFER_STATE_NONE, "Al");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {Time, 2}, ROPE, 5, 751, MARKET_OFFER_STATE_NONE, "Bo");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {Time, 3}, ROPE, 5, 1250, MARKET_OFFER_STATE_NONE, "Cy");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {Time, 4}, ROPE, 5, 1249, MARKET_OFFER_STATE_NONE, "Di");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {Time, 5}, ROPE, 5, 100, MARKET_OFFER_STATE_NONE, "Ed");
    // The model is sorted before poll fills the lists. The line numbers in the cases rest on this
    // order: buy offers from the highest price down, sell offers from the lowest up.
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, true);
    SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
    Offers->poll();

    // The warning colour wins over grey: the sell offer of 1250 is both dubious and above the 1200
    // gold, and it shows the warning.
    const TColor Normal{176, 176, 176}, Grey{128, 128, 128}, Warning{200, 125, 125};
    const auto Dubious = [](const std::string& Line) {
        // The suffix is 16 characters long, its leading space included. The size test keeps
        // compare within the string and asks for some text before the suffix.
        return Line.size() > 16 && Line.compare(Line.size() - 16, 16, " (dubious offer)") == 0;
    };
    const struct {
        CGUIListbox* List;
        int Line;
        std::uint32_t Price;
        bool Marked;
        TColor Color;
    } Cases[] = {
        {Offers->Buy.List, 0, 751, false, Normal},    {Offers->Buy.List, 1, 750, true, Warning},
        {Offers->Sell.List, 0, 100, false, Normal},   {Offers->Sell.List, 1, 1249, false, Grey},
        {Offers->Sell.List, 2, 1250, true, Warning},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Price);
        const std::string Line = Case.List->getLineText(Case.Line);
        EXPECT_NE(Line.find(" x " + FormatNumber(Case.Price, false) + " = "), std::string::npos) << Line;
        EXPECT_EQ(Line.ends_with(" (dubious)"), Case.Marked) << Line;
        // The short row's tooltip says it in full.
        const std::string Full = Case.List->getLine(Case.Line).getTooltip();
        EXPECT_NE(Full.find(FormatNumber(Case.Price, false) + " gold each"), std::string::npos) << Full;
        EXPECT_EQ(Dubious(Full), Case.Marked) << Full;
        EXPECT_TRUE(Case.List->getLine(Case.Line).getTextStyle().Color == Case.Color);
    }

    // The offer of 1249 gold a piece is above the character's 1200.
    Offers->Sell.List->selectLine(1);
    Offers->handleEvent(MARKET_EVENT_SELL_LIST);
    EXPECT_EQ(range(Offers->Sell.Slider), std::make_pair(0, 0));
    // Whatever was sent while the lists were set up is dropped, so that Sent speaks for the Accept
    // alone. With an amount of 0 the event must neither send nor leave a request pending.
    Sent.clear();
    Offers->handleEvent(MARKET_EVENT_SELL_ACCEPT);
    EXPECT_TRUE(Sent.empty());
    EXPECT_FALSE(MarketRequestPending);

    Offers->Sell.List->selectLine(0);
    Offers->handleEvent(MARKET_EVENT_SELL_LIST);
    // The 1200 gold would pay for 12 pieces at 100, but the offer holds only 5, and the smaller
    // number wins.
    EXPECT_EQ(range(Offers->Sell.Slider), std::make_pair(1, 5));
    setValue(Offers->Sell.Slider, 2);
    EXPECT_EQ(text(Offers->Sell.TotalText), "total  200");
    Offers->handleEvent(MARKET_EVENT_SELL_ACCEPT);
    // After the code 248 come the offer's time, its counter and the amount, low byte first. The
    // time 1700000000 is 0x6553F100 and so reads 00 f1 53 65; then follow counter 5 and amount 2.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{248, 0, 0xf1, 0x53, 0x65, 5, 0, 2, 0}}));
    EXPECT_TRUE(MarketRequestPending);
}

// A second press of Accept, Create or Cancel before the server's answer (a double click) sends nothing: the buttons
// stay disabled until the answer clears the pending request.
TEST_F(MarketDialogsTest, AnOfferRequestGoesOutOnceUntilTheAnswer) {
    AddDepotItem(ROPE, 3);
    Money = 1000;
    open();
    selectType(ROPE);
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {1700000000, 1}, ROPE, 5, 100, MARKET_OFFER_STATE_NONE, "Ed");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {1700000000, 2}, ROPE, 5, 90, MARKET_OFFER_STATE_NONE, "Al");
    Offers->poll();
    setPrice("10");
    for (CGUIListbox* List : {Offers->Sell.List, Offers->Buy.List}) List->selectLine(0);
    Offers->handleEvent(MARKET_EVENT_SELL_LIST);
    Offers->handleEvent(MARKET_EVENT_BUY_LIST);
    // Reads the buttons afresh at each call, in the order accept a sell offer, accept a buy offer,
    // create.
    const auto Enabled = [this] {
        return std::vector<bool>{Offers->Sell.Accept->Active, Offers->Buy.Accept->Active, Offers->CreateButton->Active};
    };
    // All three must be usable beforehand, or the silence of the later presses would prove
    // nothing.
    ASSERT_EQ(Enabled(), (std::vector<bool>{true, true, true}));
    Sent.clear();
    // One pending flag covers all three actions. After the first accept, the repeated press is
    // dropped, and so are the accept on the other list and the create.
    for (const int Event :
         {MARKET_EVENT_SELL_ACCEPT, MARKET_EVENT_SELL_ACCEPT, MARKET_EVENT_BUY_ACCEPT, MARKET_EVENT_CREATE})
        Offers->handleEvent(Event);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{248, 0, 0xf1, 0x53, 0x65, 1, 0, 1, 0}}));
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false}));
    // A poll with the request still open must not turn the buttons on again.
    Offers->poll();
    EXPECT_EQ(Enabled(), (std::vector<bool>{false, false, false}));

    // The server's answer may change no list the dialog shows.
    MarketRequestPending = false;
    Offers->poll();
    EXPECT_EQ(Enabled(), (std::vector<bool>{true, true, true}));

    // The browsing dialog is destroyed before the own offers open, as both work on the same global
    // market state.
    Offers.reset();
    std::unique_ptr<CGUIModalDialog> Mine(DialogFactory::createMyOffersDialog());
    auto& Body = dynamic_cast<CMarketOwnOffersDialog&>(*Mine->getDialog());
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {1700000000, 3}, ROPE, 2, 50, MARKET_OFFER_STATE_NONE, "");
    SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, true, {1700000000, 4}, ROPE, 2, 40, MARKET_OFFER_STATE_NONE, "");
    // The two offers entered the model after the dialog was made, so this poll has to bring them
    // into the lists before a line can be selected.
    Body.poll();
    Body.SellList->selectLine(0);
    Body.BuyList->selectLine(0);
    Sent.clear();
    for (const int Event : {MARKET_EVENT_SELL_ACCEPT, MARKET_EVENT_SELL_ACCEPT, MARKET_EVENT_BUY_ACCEPT})
        Body.handleEvent(Event);
    // In this dialog the accept events cancel an offer. The message has the code 247 with time and
    // counter but no amount, and the cancel on the buy side is held back by the same pending
    // request.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{247, 0, 0xf1, 0x53, 0x65, 3, 0}}));
    EXPECT_FALSE(Body.SellCancel->Active);
    EXPECT_FALSE(Body.BuyCancel->Active);
    MarketRequestPending = false;
    Body.poll();
    EXPECT_TRUE(Body.SellCancel->Active);
    EXPECT_TRUE(Body.BuyCancel->Active);
}

// An arrow key moves to another object type, which empties the model's offers at once while the shown lists wait for
// the next draw: Accept in the same pass finds no offer behind its line and sends nothing.
TEST_F(MarketDialogsTest, AcceptOnALineWhoseOfferHasJustGoneDoesNothing) {
    AddDepotItem(ROPE, 3);
    Money = 1000;
    open();
    // One letter leaves several types in the list, so the rope has a neighbour for the arrow key
    // to move to. Searching its full name could leave it alone there.
    typeSearch("o");
    const auto Rope = std::find(Offers->Types.begin(), Offers->Types.end(), ROPE);
    ASSERT_NE(Rope, Offers->Types.end());
    ASSERT_GE(Offers->Types.size(), 2u);
    const int RopeLine = static_cast<int>(Rope - Offers->Types.begin());
    Offers->TypeList->selectLine(RopeLine);
    Offers->handleEvent(MARKET_EVENT_OBJECT_TYPE);
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {1700000000, 1}, ROPE, 5, 100, MARKET_OFFER_STATE_NONE, "Ed");
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, true, {1700000000, 2}, ROPE, 5, 90, MARKET_OFFER_STATE_NONE, "Al");
    Offers->poll();
    for (CGUIListbox* List : {Offers->Sell.List, Offers->Buy.List}) List->selectLine(0);
    Offers->handleEvent(MARKET_EVENT_SELL_LIST);
    Offers->handleEvent(MARKET_EVENT_BUY_LIST);
    // Both amounts stand at 1, so an Accept would have something to send if the offers were still
    // there.
    ASSERT_EQ(Offers->Sell.Slider->Slider->_Value, 1);
    ASSERT_EQ(Offers->Buy.Slider->Slider->_Value, 1);
    Sent.clear();

    // The key goes up unless the rope is the first line, where only down leads to another type. No
    // poll may come between this key and the accepts, as it would refresh the shown lists.
    Offers->handleKey(RopeLine > 0 ? KEY_UP : KEY_DOWN);
    ASSERT_NE(Offers->selectedObjectType(), ROPE);
    ASSERT_EQ(Offers->Sell.List->getSelectedLine(), 0) << "the shown list waits for the next draw";
    EXPECT_NO_THROW(Offers->handleEvent(MARKET_EVENT_SELL_ACCEPT));
    EXPECT_NO_THROW(Offers->handleEvent(MARKET_EVENT_BUY_ACCEPT));
    EXPECT_TRUE(Sent.empty());
    EXPECT_FALSE(MarketRequestPending);
}

// The first answer may hold no own offers at all, and offers that ended since the last look are not shown again.
TEST_F(MarketDialogsTest, OwnOffersCountEvenAnEmptyFirstAnswer) {
    // The first pass uses up the update flag before the window opens, so the labels have to appear
    // without a fresh change in the model. The second leaves an old offer there, which must not be
    // counted.
    for (const bool EndedOffer : {false, true}) {
        SCOPED_TRACE(EndedOffer);
        if (EndedOffer)
            SetMarketOffer(MARKETOFFERTYPE_OWNOFFER, false, {1700000000, 3}, ROPE, 2, 50, MARKET_OFFER_STATE_NONE, "");
        else
            FetchMarketUpdateFlag(MARKETOFFERTYPE_OWNOFFER);  // read by an earlier window
        std::unique_ptr<CGUIModalDialog> Mine(DialogFactory::createMyOffersDialog());
        auto& Body = dynamic_cast<CMarketOwnOffersDialog&>(*Mine->getDialog());
        Body.poll();
        EXPECT_EQ(text(Body.SellLabel), "Sell Offers (0):");
        EXPECT_EQ(text(Body.BuyLabel), "Buy Offers (0):");
        EXPECT_EQ(Body.SellList->getNumberOfLines(), 0);
    }
}

// The keyboard delivers the Latin-1 letters above 127 as 192 to 255; ware names may hold them.
TEST_F(MarketDialogsTest, TheSearchTakesLatin1Letters) {
    open();
    // The codes 0xD7 and 0xF7 lie between 192 and 255 but are the multiplication and division
    // signs, so a test of the range alone would wrongly take them. 0xA7 and 0xB0 are signs below
    // that range.
    const struct {
        int Key;
        bool Taken;
    } Cases[] = {{0xF1, true}, {0xD1, true}, {0xE9, true}, {0xC0, true}, {0xFF, true}, {0xE4, true},
                 {0xD7, false}, {0xF7, false}, {0xA7, false}, {0xB0, false}, {'!', false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        // The field is emptied for each case, so the text read afterwards comes from this one key.
        Offers->SearchEdit->setText("");
        Offers->handleKey(Case.Key);
        EXPECT_EQ(std::string(Offers->SearchEdit->getText()),
                  Case.Taken ? std::string(1, static_cast<char>(Case.Key)) : std::string());
    }
}

// Each move starts the wait of 300 ms anew, so running through a list asks the server only for the
// type where the selection comes to rest.
TEST_F(MarketDialogsTest, MovingThroughTheTypesBrowsesOnceWhereTheSelectionRests) {
    open();
    typeSearch("a");
    ASSERT_GE(Offers->Types.size(), 6u);
    Offers->TypeList->selectLine(0);
    Offers->handleEvent(MARKET_EVENT_OBJECT_TYPE);
    // The moves are 50 ms apart and each is polled. By the check at 299 ms after the last one, 549
    // ms have passed since the first selection, and still nothing may have gone out.
    for (int Move = 0; Move < 5; ++Move) {
        Clock.advanceMilliseconds(50);
        Offers->handleKey(KEY_DOWN);
        Offers->poll();
    }
    ASSERT_EQ(Offers->selectedObjectType(), Offers->Types[5]);
    Clock.advanceMilliseconds(299);
    Offers->poll();
    EXPECT_TRUE(Sent.empty());
    Clock.advanceMilliseconds(1);
    // The second poll shows that the request is sent once and not again on each later draw.
    Offers->poll();
    Offers->poll();
    const int Type = Offers->Types[5];
    EXPECT_EQ(Sent, (std::vector<TMessage>{{245, static_cast<std::uint8_t>(Type), static_cast<std::uint8_t>(Type >> 8)}}));
}

// The gold stays at 0 here and Create is still active, so a sell offer is not held back by a
// missing fee in the dialog.
TEST_F(MarketDialogsTest, CreatingAnOfferSendsItOnceAndWaitsForTheAnswer) {
    AddDepotItem(ROPE, 20);
    open();
    selectType(ROPE);
    setPrice("50");
    setValue(Offers->CreateSlider, 10);
    Offers->AnonymousButton->Checked = true;
    ASSERT_TRUE(Offers->CreateButton->Active);
    Sent.clear();
    Offers->handleEvent(MARKET_EVENT_CREATE);
    Offers->handleEvent(MARKET_EVENT_CREATE);
    // After the code 246 come a 1 for this sell offer, the type in two bytes, the amount 10 in
    // two, the price 50 in four, and a 1 for the anonymous box.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{246, 1, ROPE, 0, 0x0a, 0, 0x32, 0, 0, 0, 1}}));
    EXPECT_TRUE(MarketRequestPending);
    EXPECT_FALSE(Offers->CreateButton->Active);
    // A new price works the Create button out again, and the pending request must still keep it
    // off.
    setPrice("51");
    EXPECT_FALSE(Offers->CreateButton->Active);
}

TEST_F(MarketDialogsTest, OwnOffersAskForCurrentOffersAndHistoryAndEscapeLeadsBack) {
    AddDepotItem(ROPE, 2);
    SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, false, {1700000000, 1}, ROPE, 5, 100, MARKET_OFFER_STATE_NONE, "Al");
    std::unique_ptr<CGUIModalDialog> Mine(DialogFactory::createMyOffersDialog());
    EXPECT_EQ(buttonTexts(*Mine), (std::vector<std::string>{"Market", "Offer History", "Current Offers"}));
    EXPECT_EQ(MarketWindow, MARKET_WINDOW_OWN_OFFERS);
    // Opening the window asks for the own offers at once. The request has the same code as
    // browsing a type, with 0xFFFE in the type's place; the history uses 0xFFFF.
    EXPECT_EQ(Sent, (std::vector<TMessage>{{245, 0xfe, 0xff}}));
    auto& Body = dynamic_cast<CMarketOwnOffersDialog&>(*Mine->getDialog());
    Body.handleEvent(MARKET_EVENT_CURRENT_OFFERS);
    EXPECT_EQ(Sent.size(), 1u) << "the shown mode asks for nothing";
    // This entry is there before the switch and has to vanish with it. The second history event
    // finds the mode already shown and asks for nothing.
    SetMarketOffer(MARKETOFFERTYPE_HISTORY, false, {1600000000, 1}, ROPE, 3, 7, MARKET_OFFER_COMPLETED, "");
    Body.handleEvent(MARKET_EVENT_HISTORY);
    Body.handleEvent(MARKET_EVENT_HISTORY);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{245, 0xfe, 0xff}, {245, 0xff, 0xff}}));
    EXPECT_EQ(GetNumberOfMarketOffers(MARKETOFFERTYPE_HISTORY, false), 0) << "emptied until the answer";
    // Plays the server's answer: the entry returns to the emptied history, and poll carries it
    // into the list and the labels.
    SetMarketOffer(MARKETOFFERTYPE_HISTORY, false, {1600000000, 1}, ROPE, 3, 7, MARKET_OFFER_COMPLETED, "");
    Body.poll();
    EXPECT_EQ(text(Body.SellLabel), "Sell Offers (1):");
    EXPECT_EQ(text(Body.BuyLabel), "Buy Offers (0):");
    EXPECT_FALSE(Body.SellCancel->Active);
    Body.SellList->selectLine(0);
    Body.handleEvent(MARKET_EVENT_SELL_ACCEPT);
    EXPECT_EQ(Sent.size(), 2u) << "nothing is cancelled in the history";

    // Escape leads back through the queue: it leaves one message there that asks for the market,
    // and does not open the dialog itself.
    Mine->handleKey(KEY_ESCAPE);
    Mine.reset();
    EXPECT_EQ(MarketWindow, MARKET_WINDOW_NONE);
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, MARKET_OFFERS);

    std::unique_ptr<CGUIModalDialog> Market(DialogFactory::createMarketOffersDialog());
    EXPECT_EQ(buttonTexts(*Market), (std::vector<std::string>{"Close", "My Offers", "Details", "Offers"}));
    auto& Browse = dynamic_cast<CMarketBrowseOffersDialog&>(*Market->getDialog());
    // The new dialog starts on the rope and its category with no search or click made in it.
    EXPECT_EQ(Browse.selectedObjectType(), ROPE);
    EXPECT_EQ(Browse.CategoryList->getLineText(Browse.CategoryList->getSelectedLine()), "Tools");
    // The wait of 300 ms also holds for the selection a dialog starts with, so the clock has to
    // move before poll sends the browse request.
    Clock.advanceMilliseconds(300);
    Sent.clear();
    Browse.poll();
    EXPECT_EQ(Sent, (std::vector<TMessage>{{245, ROPE, 0}}));
}

// Only the coin type follows the store's step. A step of 0 would leave the amount no way to move,
// so it is read as 1.
TEST_F(MarketDialogsTest, CoinsMoveInTheStoreStepAndAStepOfZeroCountsAsOne) {
    EXPECT_EQ(MarketAmountStep(ROPE), 1);
    TIngameShopManager::getInstance()->CoinStep = 25;
    EXPECT_EQ(MarketAmountStep(MARKET_COIN_OBJECT_TYPE), 25);
    EXPECT_EQ(MarketAmountStep(ROPE), 1);
    TIngameShopManager::getInstance()->CoinStep = 0;
    EXPECT_EQ(MarketAmountStep(MARKET_COIN_OBJECT_TYPE), 1);
}

// Category and search exclude each other: typing drops the selected category, and choosing a
// category empties the search field. The hand filters are off until a weapon category is chosen,
// and at most one of the two stays checked.
TEST_F(MarketDialogsTest, CategoriesFiltersAndSearch) {
    open();
    EXPECT_EQ(Offers->CategoryList->getLineText(6), "Helmets and Hats ");
    EXPECT_EQ(Offers->CategoryList->getLineText(13), "Olvek Coins");
    EXPECT_EQ(Offers->CategoryList->getLineText(22), "Weapons: All");
    EXPECT_TRUE(Offers->Types.empty());
    EXPECT_FALSE(Offers->OneHandFilter->Active);
    Offers->CategoryList->selectLine(22);
    Offers->handleEvent(MARKET_EVENT_FILTER);
    EXPECT_TRUE(Offers->OneHandFilter->Active);
    // The full count is the measure for the filter: the one-handed list must be shorter, yet not
    // empty.
    const std::size_t AllWeapons = Offers->Types.size();
    Offers->OneHandFilter->Checked = true;
    Offers->handleEvent(MARKET_EVENT_ONE_HANDED);
    EXPECT_LT(Offers->Types.size(), AllWeapons);
    EXPECT_FALSE(Offers->Types.empty());
    Offers->TwoHandFilter->Checked = true;
    Offers->handleEvent(MARKET_EVENT_TWO_HANDED);
    EXPECT_FALSE(Offers->OneHandFilter->Checked);
    // The box is cleared without its event; the keys typed next build the list anew, and a filter
    // left checked could hide the rope, which is a tool.
    Offers->TwoHandFilter->Checked = false;
    typeSearch("rop");
    EXPECT_EQ(Offers->CategoryList->getSelectedLine(), -1);
    ASSERT_EQ(Offers->Types, std::vector<int>{ROPE});
    EXPECT_EQ(Offers->TypeList->getLineText(0), "rope (0)");
    // The depot is empty in this test, so the rope shows a count of 0 and its line is grey.
    EXPECT_TRUE(Offers->TypeList->getLine(0).getTextStyle().Color == (TColor{128, 128, 128}));
    Offers->CategoryList->selectLine(14);
    Offers->handleEvent(MARKET_EVENT_FILTER);
    EXPECT_STREQ(Offers->SearchEdit->getText(), "");
}
}  // namespace
