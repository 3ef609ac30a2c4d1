// Every window whose size follows from what the server sends, in the demo world on engine 0, with the contents that
// have ended clients before: none, one character, the limits, many short words, one long word, only line feeds, a
// NUL first and the bytes 0x80 to 0xFF. Each window is opened through the message the network layer posts for it
// (or the store's signal), drawn, dragged into every corner, and the window made smaller or larger while it is open:
// no check fails, and the dialog stays inside the window. The windows that stay open while their content changes
// (the market, the store's pages) take it as their message's handler hands it over, cut to the field's buffer where
// the handler reads into one, as many entries as a frame holds; the side panels (the VIP list, the trades) stay
// inside the window and their parts inside them while the window changes its size.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <boost/algorithm/string/trim.hpp>
#include <gtest/gtest.h>

#include "app/input_routing.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "appstate/quest_log.h"
#include "chat/buddy_list.h"
#include "chat/ingame_shop.h"
#include "chat/market_state.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/transaction_history_page.h"
#include "foundation/error.h"
#include "gui/text_button.h"
#include "net/session_hooks.h"
#include "panels/buddylist_window.h"
#include "tests/support/app/free_column.h"
#include "tests/support/startup/market_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/startup/store_session.h"
#include "tools/forge/demo_types.h"
#include "world/inventory.h"
#include "world/names.h"

namespace {
struct TContent {
    const char* Name;
    std::string Text;
};

std::vector<TContent> Contents() {
    std::string Words, HighBytes;
    for (int Word = 0; Word < 800; ++Word) Words += "word ";
    for (int Byte = 0x80; Byte <= 0xFF; ++Byte) HighBytes += static_cast<char>(Byte);
    return {
        {"empty", ""},
        {"one character", "x"},
        // Past every limit of a caption (99), a name (49) and a quest mission (199); each is cut to it.
        {"the limits", std::string(199, 'c')},
        {"many short words", Words},
        {"one long word", std::string(4000, 'w')},
        {"only line feeds", std::string(400, '\n')},
        {"NUL first", std::string("\0after the NUL", 14)},
        {"bytes 0x80 to 0xFF", HighBytes},
    };
}

char* OwnedText(const std::string& Text) {
    auto Copy = std::make_unique<char[]>(Text.size() + 1);
    Text.copy(Copy.get(), Text.size());
    Copy[Text.size()] = '\0';
    return Copy.release();
}

// A server question with Buttons buttons (the frame shows four at most), each captioned with the text, and three
// choices of it when the count is odd.
TServerDialogRecord* ServerDialog(const std::string& Text, int Buttons) {
    auto Record = std::make_unique<TServerDialogRecord>();
    Record->Id = 7;
    Record->Title = Text;
    Record->Text = Text;
    for (int Button = 0; Button < Buttons; ++Button)
        Record->Buttons.emplace_back(Button % 2 == 0 ? Text : "No", static_cast<std::uint8_t>(Button));
    if (Buttons % 2 == 1)
        for (int Choice = 0; Choice < 3; ++Choice) Record->Choices.emplace_back(Text, static_cast<std::uint8_t>(Choice));
    return Record.release();
}

// How a window is opened with a content: the message the network layer posts for it.
struct TWindow {
    std::string Name;
    std::function<void(const std::string& Text)> Open;
    // For a window that stays open: whether it shows what it was given.
    std::function<bool()> Shows = [] { return true; };
};

// Message boxes, the waiting list and the texts the server gives to read or edit.
std::vector<TWindow> TextWindows() {
    return {
        {"message box", [](const std::string& Text) { PostControlMessage(MESSAGE_BOX, "Sorry", OwnedText(Text)); }},
        {"message of the day",
         [](const std::string& Text) {
             SetMessageOfTheDay(("1\n" + Text).c_str());
             PostControlMessage(MESSAGE_OF_THE_DAY, 0, 0);
         }},
        {"login wait",
         [](const std::string& Text) {
             auto Record = std::make_unique<TWaitingListRecord>();
             Record->Seconds = 255;
             Record->Text = Text;
             PostControlMessage(LOGIN_WAIT, Record.release(), 0);
         }},
        {"book",
         [](const std::string& Text) {
             auto Request = std::make_unique<TTextRequest>();
             Request->TextID = 1;
             Request->ObjectType = DEMO_BOOK;
             Request->Author = Text.substr(0, 99);
             Request->Text = Text;
             Request->Date = Text.substr(0, 99);
             PostControlMessage(SHOW_TEXT, Request.release(), 0);
         }},
        {"letter to write",
         [](const std::string& Text) {
             auto Request = std::make_unique<TTextRequest>();
             Request->TextID = 2;
             Request->ObjectType = DEMO_LETTER;
             Request->MaxLength = 4000;
             Request->Text = Text;
             PostControlMessage(SHOW_TEXT, Request.release(), 0);
         }},
        {"list to edit",
         [](const std::string& Text) {
             auto Request = std::make_unique<TListRequest>();
             Request->ListID = 3;
             Request->Text = Text;
             PostControlMessage(EDIT_LIST, Request.release(), 0);
         }},
        {"survey invitation",
         [](const std::string& Text) {
             auto Invitation = std::make_unique<TSurveyInvitation>();
             Invitation->SurveyID = 4;
             Invitation->Text = Text;
             Invitation->Token = "token";
             PostControlMessage(SURVEY_INVITATION, Invitation.release(), 0);
         }},
    };
}

// The server's questions of 0 to 5 buttons, the quests and the outfits.
std::vector<TWindow> ChoiceWindows() {
    std::vector<TWindow> List = {
        {"outfit",
         [](const std::string& Text) {
             auto Choice = std::make_unique<TOutfitChoice>();
             Choice->OutfitType = DEMO_OUTFIT_CITIZEN;
             Choice->Outfits.push_back({DEMO_OUTFIT_CITIZEN, Text, 3});
             PostControlMessage(SELECT_OUTFIT, Choice.release(), 0);
         }},
        {"quest log",
         [](const std::string& Text) {
             ClearQuestLines();
             for (std::uint32_t Quest = 1; Quest <= 3; ++Quest) AddQuestLine(Quest, Text.c_str(), Quest == 2);
             PostControlMessage(QUEST_LOG, 0, 0);
         }},
        {"quest line",
         [](const std::string& Text) {
             ClearQuestFlags();
             for (int Mission = 0; Mission < 3; ++Mission) AddQuestFlag(Text.c_str(), Text.c_str());
             PostControlMessage(QUEST_LINE, 1, 0);
         }},
    };
    for (int Buttons = 0; Buttons <= 5; ++Buttons)
        List.push_back({"server dialog of " + std::to_string(Buttons) + " buttons", [Buttons](const std::string& Text) {
                            PostControlMessage(SERVER_MODAL_DIALOG, ServerDialog(Text, Buttons), 0);
                        }});
    return List;
}

// The store's messages, each as the store's handlers signal it while the store is open.
std::vector<TWindow> StoreMessages() {
    const auto Store = [] { return TIngameShopManager::getInstance(); };
    return {
        {"purchase failed", [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_FAILURE, Text); }},
        {"purchase information",
         [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_INFORMATION, Text); }},
        {"purchase completed", [Store](const std::string& Text) { Store()->PurchaseResultSignal(PURCHASERESULT_SUCCESS, Text); }},
        {"transfer failed", [Store](const std::string& Text) { Store()->FailureMessageSignal(Text); }},
        {"transfer completed", [Store](const std::string& Text) { Store()->SuccessMessageSignal(Text); }},
    };
}

// The text as a handler reads it into a buffer of Size bytes.
std::string Cut(const std::string& Text, int Size) { return Text.substr(0, static_cast<std::size_t>(Size) - 1); }

// How many entries of Bytes each on the wire one frame holds, one at least and Most at most.
int EntriesAFrameHolds(std::size_t Bytes, int Most) {
    constexpr std::size_t FRAME_PAYLOAD = 65000;
    return static_cast<int>(std::clamp<std::size_t>(FRAME_PAYLOAD / Bytes, 1, static_cast<std::size_t>(Most)));
}

constexpr const char* MARKET_DETAILS[] = {"Armor",
                                          "Attack",
                                          "Capacity",
                                          "Defence",
                                          "Description",
                                          "Expires after",
                                          "Protection",
                                          "Minimum Required Level",
                                          "Minimum Required Magic Level",
                                          "Professions",
                                          "Spell",
                                          "Skill Boost",
                                          "Charges",
                                          "Weapon Type",
                                          "Weight"};

// The open market, showing the sword: its offers, each by a character of the text's name, as many as a frame holds;
// then its details, each the text, and its statistics.
std::vector<TWindow> MarketContents() {
    return {
        {"market offers",
         [](const std::string& Text) {
             const std::string Name = Cut(Text, CHARACTER_NAME_LENGTH);
             // Both sides in one frame: u32 timestamp, u16 counter, u16 amount, u32 price, the name's length and bytes.
             const int Offers = EntriesAFrameHolds(2 * (14 + Name.size()), 1000);
             for (const bool Buy : {true, false}) {
                 ClearMarketOfferList(MARKETOFFERTYPE_BROWSEOFFER, Buy);
                 for (int Offer = 0; Offer < Offers; ++Offer)
                     SetMarketOffer(MARKETOFFERTYPE_BROWSEOFFER, Buy, {static_cast<std::uint32_t>(Offer + 1), 1},
                                    DEMO_SWORD, 1 + Offer, static_cast<std::uint32_t>(10 + Offer),
                                    MARKET_OFFER_STATE_NONE, Name.c_str());
                 SortMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, Buy);
             }
             InModal<CMarketBrowseOffersDialog>()->handleEvent(MARKET_EVENT_OFFERS);
         },
         [] {
             const auto* Market = InModal<CMarketBrowseOffersDialog>();
             return Market->Sell.List->getNumberOfLines() ==
                    GetNumberOfMarketOffers(MARKETOFFERTYPE_BROWSEOFFER, false);
         }},
        {"market details",
         [](const std::string& Text) {
             SetMarketDetailObject(DEMO_SWORD);
             for (const char* Label : MARKET_DETAILS) AddMarketDetail(Label, Text.c_str(), false);
             for (const bool Buy : {true, false}) AddMarketStatistics(Buy, 10, 1000, 200, 50, 5);
             InModal<CMarketBrowseOffersDialog>()->handleEvent(MARKET_EVENT_DETAILS);
         },
         [] {
             const auto* Market = InModal<CMarketBrowseOffersDialog>();
             return !Market->OffersMode && Market->Buy.List->getNumberOfLines() > 0;
         }},
    };
}

// A store offer of the text as the offers message hands it over: its name, description, reason and products'
// texts.
TIngameShopOffer StoreOffer(const std::string& Text, std::uint32_t Id, int Products) {
    constexpr std::int64_t IN_THE_YEAR_2100 = 4102444800;
    TIngameShopOffer Offer;
    Offer.Id = Id;
    Offer.Name = Text;
    Offer.Description = boost::algorithm::trim_copy(Text);
    Offer.Price = 100;
    Offer.Label = static_cast<std::int32_t>(Id % 4);
    if (Offer.Label == SHOPLABEL_SALE) {
        Offer.SaleEnd = IN_THE_YEAR_2100;
        Offer.RegularPrice = 200;
    }
    Offer.Availability = static_cast<std::int32_t>(Id % 2);
    if (Offer.Availability == 1) Offer.UnavailableReason = Text;
    Offer.Images = {"sword"};
    for (int Product = 0; Product < Products; ++Product) Offer.Products.push_back({Text, Text, {"shield"}, Text});
    return Offer;
}

// The open store's pages: the offer list of the category shown, an offer's and a bundle's details, and a page of
// the history, each with as many entries as a frame holds.
std::vector<TWindow> StorePages() {
    const auto Store = [] { return TIngameShopManager::getInstance(); };
    return {
        {"store offer list",
         [Store](const std::string& Text) {
             // u32 id, u32 price, u8 label, u32 sale end, u32 regular price, u8 availability, an image, a product,
             // and the texts: name, description, reason and the product's three.
             const int Count = EntriesAFrameHolds(40 + 6 * (2 + Text.size()), 100);
             std::vector<TIngameShopOffer> Offers;
             std::vector<TIngameShopOfferPlacement> Placements;
             for (int Offer = 0; Offer < Count; ++Offer) {
                 Offers.push_back(StoreOffer(Text, static_cast<std::uint32_t>(Offer + 1), 1));
                 Placements.push_back({Offers.back().Id, Store()->CurrentCategory, static_cast<std::uint16_t>(Offer)});
             }
             Store()->setOffers(Store()->CurrentCategory, Offers, Placements);
         },
         [Store] {
             return OpenStore()->getShownPage() == OFFER_LIST_PAGE &&
                    OpenStore()->OfferListPage->OfferList->getNumberOfLines() ==
                        static_cast<int>(Store()->getCategory(Store()->CurrentCategory).Offers.size());
         }},
        {"store offer details",
         [](const std::string& Text) { OpenStore()->selectOffer(StoreOffer(Text, 1, 1), false); },
         [] { return OpenStore()->getShownPage() == PLAIN_OFFER_PAGE; }},
        {"store bundle details",
         [](const std::string& Text) {
             OpenStore()->selectOffer(StoreOffer(Text, 2, EntriesAFrameHolds(10 + 3 * (2 + Text.size()), 10) + 1),
                                      false);
         },
         [] { return OpenStore()->getShownPage() == BUNDLE_OFFER_PAGE; }},
        {"store history",
         [Store](const std::string& Text) {
             // u32 time, u8 type, u32 amount, the description's length and bytes; the count is a byte.
             const int Count = EntriesAFrameHolds(11 + Text.size(), 255);
             std::vector<TIngameShopHistoryEntry> Entries;
             for (int Entry = 0; Entry < Count; ++Entry)
                 Entries.push_back(
                     {static_cast<std::uint32_t>(1700000000 + Entry), Entry % 2 == 0 ? -90 : 250, Text, Entry % 3});
             OpenStore()->showHistory();
             Store()->HistorySignal(0, 3, true, Entries);
             Store()->HistoryFinishedSignal();
         },
         [] {
             return OpenStore()->getShownPage() == HISTORY_PAGE &&
                    OpenStore()->HistoryPage->HistoryList->getNumberOfLines() > 0;
         }},
    };
}

// The channel list of 255 channels, the most its count holds, each named with the text.
TWindow ChannelList() {
    return {"channel list", [](const std::string& Text) {
                constexpr int CHANNELS = 255;
                const std::string Name = Cut(Text, CHARACTER_NAME_LENGTH);
                auto IDs = std::make_unique<int[]>(CHANNELS + 1);
                auto Names = std::make_unique<char[]>(CHANNELS * CHARACTER_NAME_LENGTH);
                IDs[0] = CHANNELS;
                for (int Channel = 0; Channel < CHANNELS; ++Channel) {
                    IDs[Channel + 1] = Channel;
                    std::memcpy(Names.get() + Channel * CHARACTER_NAME_LENGTH, Name.c_str(), Name.size() + 1);
                }
                PostControlMessage(NEW_CHANNEL, IDs.release(), Names.release());  // the message owns both
            }};
}

// A side panel filled with a content: how its messages fill it, where it stands and how it goes.
struct TPanel {
    std::string Name;
    std::function<void(const std::string& Text)> Open;
    std::function<CGUIComponent*()> Find;
    std::function<void()> Close;
};

constexpr std::uint32_t FIRST_VIP = 0x20000000;
constexpr int VIPS = 200;

// The VIP list, the player trade and the NPC trade.
std::vector<TPanel> Panels() {
    return {
        {"VIP list",
         [](const std::string& Text) {
             if (OnScreen<CBuddylistWindow>() == nullptr) MainWindow->openContentWindow(VIP_WINDOW);
             for (std::uint32_t Id = FIRST_VIP; Id < FIRST_VIP + VIPS; ++Id) {
                 TBuddyData& Buddy = GetBuddyList().getOrAddBuddy(Id);
                 GetBuddyList().setName(Buddy, Cut(Text, CHARACTER_NAME_LENGTH).c_str());
                 Buddy.setDescription(Cut(Text, TBuddyData::MAX_DESCRIPTION_LENGTH).c_str());
                 GetBuddyList().setState(Buddy, Id % 2 == 0 ? BUDDYSTATE_ONLINE : BUDDYSTATE_OFFLINE, false);
             }
         },
         []() -> CGUIComponent* {
             CGUIComponent* List = OnScreen<CBuddylistWindow>();
             while (List != nullptr && dynamic_cast<CContentWindow*>(List) == nullptr) List = List->getParent();
             return List;
         },
         [] {
             for (std::uint32_t Id = FIRST_VIP; Id < FIRST_VIP + VIPS; ++Id) GetBuddyList().removeBuddy(Id);
         }},
        {"player trade",
         [](const std::string& Text) {
             const std::string Name = Cut(Text, CHARACTER_NAME_LENGTH);
             SetOwnTradeOfferName(Name.c_str());
             for (int Object = 1; Object < OBJECTS_PER_OFFER; ++Object) AddOwnTradeOfferObject(TObject(DEMO_SWORD));
             OpenTradeWindow();
             SetCounterTradeOfferName(Name.c_str());
             for (int Object = 1; Object < OBJECTS_PER_OFFER; ++Object) AddCounterTradeOfferObject(TObject(DEMO_ROPE));
             ShowCounterOffer();
         },
         []() -> CGUIComponent* { return FreeColumnWindow(TRADE_WINDOW); },
         [] {
             CloseTradeWindow();
             OwnOffer.Count = 0;
             CounterOffer.Count = 0;
         }},
        {"NPC trade",
         [](const std::string& Text) {
             const std::string Name = Cut(Text, TNPCTradeWare::NAME_LENGTH);
             // u16 type, u8 data, the name's length and bytes, u32 weight, buy and sell price
             const int Count = EntriesAFrameHolds(17 + Name.size(), 2000);
             auto Wares = std::make_unique<TNPCTradeWare[]>(Count);
             for (int Index = 0; Index < Count; ++Index) {
                 TNPCTradeWare& Ware = Wares[Index];
                 Ware.ObjectType = Index % 2 == 0 ? DEMO_ROPE : DEMO_SWORD;
                 std::memcpy(Ware.Name, Name.c_str(), Name.size() + 1);
                 Ware.Weight = 100;
                 Ware.BuyPrice = 5;
                 Ware.SellPrice = Index % 2 == 0 ? 0 : 20;
             }
             PostControlMessage(NPC_OFFER, Count, Wares.release());  // the message owns the wares
             auto Summary = std::make_unique<TPlayerGoodsSummary>();
             Summary->Money = 1000;
             PostControlMessage(PLAYER_GOODS, Summary.release(), std::make_unique<TNPCTradeGood[]>(0).release());
         },
         []() -> CGUIComponent* { return FreeColumnWindow(NPC_TRADE_WINDOW); },
         [] { MainWindow->closeContentWindow(NPC_TRADE_WINDOW); }},
    };
}

// Whether the panel lies inside the window and every part of it, at any depth, inside the panel; a failure names
// what stands out.
::testing::AssertionResult PanelInsideTheWindow(CGUIComponent* Panel) {
    if (Panel == nullptr) return ::testing::AssertionFailure() << "no panel";
    const auto Show = [](int x, int y, int Width, int Height) {
        return std::to_string(x) + ", " + std::to_string(y) + ", " + std::to_string(Width) + " x " +
               std::to_string(Height);
    };
    int x = 0, y = 0;
    ToWindow(Panel, x, y);
    const int Width = Panel->getWidth(), Height = Panel->getHeight();
    if (x < 0 || y < 0 || x + Width > MainWindow->getWidth() || y + Height > MainWindow->getHeight())
        return ::testing::AssertionFailure() << "the panel at " << Show(x, y, Width, Height) << " in a window of "
                                             << MainWindow->getWidth() << " x " << MainWindow->getHeight();
    struct TPart {
        CGUIComponent* Part;
        int x, y;  // the place in the panel of the part that holds it
    };
    std::vector<TPart> Parts = {{Panel, -Panel->getRect().x, -Panel->getRect().y}};
    while (!Parts.empty()) {
        const TPart Next = Parts.back();
        Parts.pop_back();
        const TRectangle Place = Next.Part->getRect();
        const int PartX = Next.x + Place.x, PartY = Next.y + Place.y;
        if (Place.width > 0 && Place.height > 0 &&
            (PartX < 0 || PartY < 0 || PartX + Place.width > Width || PartY + Place.height > Height))
            return ::testing::AssertionFailure() << "a part at " << Show(PartX, PartY, Place.width, Place.height)
                                                 << " of a panel of " << Show(x, y, Width, Height);
        if (auto* Composite = dynamic_cast<CGUIComposite*>(Next.Part))
            for (CGUIComponent* Child = Composite->getFirstChild(); Child != nullptr; Child = Child->getNext())
                Parts.push_back({Child, PartX, PartY});
    }
    return ::testing::AssertionSuccess();
}

class TServerContentWindows : public TStoreSession {
protected:
    // The window opened with the content, drawn, dragged and resized while open; then closed.
    void shake(const TWindow& Window, const TContent& Content, bool StoreMessage) {
        SCOPED_TRACE(Window.Name + ", " + Content.Name);
        CGUIComponent* Before = ModalWindow.get();
        try {
            // As the frame readers hand a string over: up to its first NUL.
            Window.Open(Content.Text.c_str());
        } catch (const TMyException& Error) {
            FAIL() << Error.getMessage();
        }
        ASSERT_TRUE(Driver->waitUntil([&] { return ModalWindow != nullptr && ModalWindow.get() != Before; }, 50));
        ASSERT_TRUE(Driver->runPasses(1));
        dragAndResizeTheDialog();
        ASSERT_FALSE(HasFatalFailure());
        if (StoreMessage) {
            clickOn(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getOkButton());
            ASSERT_TRUE(Driver->waitUntil([] { return GetStoreSubDialogOwner() == nullptr && OpenStore() != nullptr; }));
            ASSERT_TRUE(dialogInsideTheWindow());
            return;
        }
        CloseModalWindow();
        SetActionState(ACTIONSTATE_NONE);
        ASSERT_TRUE(Driver->runPasses(1));
    }
    // The open window given the content, drawn, dragged and resized while open; it stays open.
    void shakeInPlace(const TWindow& Window, const TContent& Content) {
        SCOPED_TRACE(Window.Name + ", " + Content.Name);
        ASSERT_NE(ModalWindow, nullptr);
        try {
            Window.Open(Content.Text.c_str());
        } catch (const TMyException& Error) {
            FAIL() << Error.getMessage();
        }
        ASSERT_TRUE(Driver->runPasses(1));
        ASSERT_TRUE(Window.Shows());
        dragAndResizeTheDialog();
    }
    // The window made Width x Height, and a pass to draw it.
    void resize(int Width, int Height) {
        SCOPED_TRACE(std::to_string(Width) + " x " + std::to_string(Height));
        Driver->resizeWindow(Width, Height);
        ASSERT_TRUE(Driver->waitUntil([&] { return MainWindow->getHeight() == Height; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(1));
    }
    // The panel opened or filled with the content in a large window, drawn, and the window made as small as it may
    // be while it is open; then closed. The side column closes a window it has no room for: one still open stays
    // inside.
    void shakePanel(const TPanel& Panel, const TContent& Content) {
        SCOPED_TRACE(Panel.Name + ", " + Content.Name);
        resize(1920, 1080);
        ASSERT_FALSE(HasFatalFailure());
        try {
            Panel.Open(Content.Text.c_str());
        } catch (const TMyException& Error) {
            FAIL() << Error.getMessage();
        }
        ASSERT_TRUE(Driver->waitUntil([&] { return Panel.Find() != nullptr; }, 50));
        ASSERT_TRUE(Driver->runPasses(1));
        ASSERT_TRUE(PanelInsideTheWindow(Panel.Find()));
        resize(600, 500);
        ASSERT_FALSE(HasFatalFailure());
        if (Panel.Find() != nullptr) {
            ASSERT_TRUE(PanelInsideTheWindow(Panel.Find())) << "at 600 x 500";
        }
        Panel.Close();
        ASSERT_TRUE(Driver->runPasses(1));
    }
    // Shake(Window, Content) for every window and every content, until one fails.
    template <typename TWindowKind, typename TShake>
    void shakeEach(const std::vector<TWindowKind>& Windows, TShake Shake) {
        for (const TWindowKind& Window : Windows)
            for (const TContent& Content : Contents()) {
                Shake(Window, Content);
                ASSERT_FALSE(HasFatalFailure());
            }
    }
};

TEST_F(TServerContentWindows, TheStoresMessagesStayInsideTheWindow) {
    enterWorldOnEngine(0, {"--store-link", "0"});
    ASSERT_FALSE(HasFatalFailure());
    openStoreByItsLink();
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(StoreMessages(), [&](const TWindow& Message, const TContent& Content) { shake(Message, Content, true); });
}

TEST_F(TServerContentWindows, MessageBoxesTheWaitingListAndTextsStayInsideTheWindow) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(TextWindows(), [&](const TWindow& Window, const TContent& Content) { shake(Window, Content, false); });
}

TEST_F(TServerContentWindows, ServerQuestionsQuestsAndOutfitsStayInsideTheWindow) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(ChoiceWindows(), [&](const TWindow& Window, const TContent& Content) { shake(Window, Content, false); });
}
TEST_F(TServerContentWindows, TheMarketsListsAndDetailsStayInsideTheWindow) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    OpenMarketOn(*Driver, "sword", PASS_LIMIT);
    ASSERT_FALSE(HasFatalFailure());
    // The server's offers and details of the sword in before the table's.
    ASSERT_TRUE(Driver->waitUntil(
        [] { return GetBrowsedObjectType() == DEMO_SWORD && GetMarketDetailObject() == DEMO_SWORD; }, PASS_LIMIT));
    shakeEach(MarketContents(), [&](const TWindow& Window, const TContent& Content) { shakeInPlace(Window, Content); });
}

TEST_F(TServerContentWindows, TheStoresPagesStayInsideTheWindow) {
    enterWorldOnEngine(0, {"--store-link", "0"});
    ASSERT_FALSE(HasFatalFailure());
    openStoreByItsLink();
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(StorePages(), [&](const TWindow& Page, const TContent& Content) { shakeInPlace(Page, Content); });
}

TEST_F(TServerContentWindows, TheChannelAndVipListsAndTheTradesStayInsideTheWindow) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(std::vector<TWindow>{ChannelList()},
              [&](const TWindow& Window, const TContent& Content) { shake(Window, Content, false); });
    ASSERT_FALSE(HasFatalFailure());
    shakeEach(Panels(), [&](const TPanel& Panel, const TContent& Content) { shakePanel(Panel, Content); });
}
}  // namespace
