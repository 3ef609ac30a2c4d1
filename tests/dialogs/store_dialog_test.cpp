#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/ingame_shop.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/store_details_panel.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_sidebar.h"
#include "dialogs/store_sub_dialogs.h"
#include "gui/button.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/support/support.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

constexpr int OPEN_SHOP_OFFERS = 251;
constexpr int SELECT_SHOP_OFFER = 233;
constexpr int OPEN_TRANSACTION_HISTORY = 253;

TIngameShopOffer Offer(std::uint32_t Id, const std::string& Name, int Products = 1) {
    TIngameShopOffer Made;
    Made.Id = Id;
    Made.Name = Name;
    Made.Price = 100;
    Made.Images = {"sword", "shield", "potion"};
    Made.Products.resize(Products);
    return Made;
}

// The store opened from internal message 75, its frame the modal window, over a model with two categories.
class StoreDialogTest : public DialogScene {
protected:
    void SetUp() override {
        DialogScene::SetUp();
        resetShop();
        TIngameShopManager& Shop = *TIngameShopManager::getInstance();
        Shop.Categories = {TIngameShopCategory("Weapons", "Sharp things", {"sword"}, 0, 0),
                           TIngameShopCategory("Potions", "", {}, 1, 1)};
        Shop.Categories[1].Children = {TIngameShopCategory("Small Potions", "", {}, 0, 0)};
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
        DialogHooks().ModalWindowRemoved = ForgetStoreSubDialog;
        CMessageQueue::TMessageData Message{STORE, 0, 0};
        Frame = DialogFactory::createDialog({&Message});
        ModalWindow.reset(Frame);
        Store = dynamic_cast<CIngameShopDialog*>(Frame->getDialog());
        ASSERT_NE(Store, nullptr);
    }
    void TearDown() override {
        RemoveModalWindow();
        DeleteRetiredWindows();
        DialogHooks() = TDialogHooks();
        SetClientMessageSender(nullptr);
        resetShop();
        DialogScene::TearDown();
    }
    static void resetShop() {
        TIngameShopManager& Shop = *TIngameShopManager::getInstance();
        Shop.Categories.clear();
        Shop.CurrentCategory.clear();
        Shop.Balance = {};
        Shop.BalanceKnown = false;
        Shop.BalanceUpdating = false;
        Shop.CoinStep = 0;
    }
    // The offers of a category arrive from the server.
    static void offersArrive(const std::string& Category, const std::vector<TIngameShopOffer>& Offers) {
        std::vector<TIngameShopOfferPlacement> Placements;
        for (const TIngameShopOffer& Made : Offers) Placements.push_back({Made.Id, Category, 0});
        TIngameShopManager::getInstance()->setOffers(Category, Offers, Placements);
    }
    // A press and a release on the component, through the input routing as the player's click.
    static void clickOn(CGUIComponent* Target) {
        int x = Target->getWidth() / 2, y = Target->getHeight() / 2;
        for (CGUIComponent* Part = Target; Part != nullptr; Part = Part->getParent()) {
            x += Part->getRect().x;
            y += Part->getRect().y;
        }
        HandleLeftButtonDown(x, y, 0);
        HandleLeftButtonUp(x, y, 0);
    }
    std::vector<TMessage> sentOfType(int Type) const {
        std::vector<TMessage> Found;
        for (const TMessage& Message : Sent)
            if (!Message.empty() && Message[0] == Type) Found.push_back(Message);
        return Found;
    }

    CGUIModalDialog* Frame = nullptr;
    CIngameShopDialog* Store = nullptr;
    std::vector<TMessage> Sent;
};

TEST(StoreBalance, ReadsTheAmountWithItsUnitOrADashAndMarksAnUpdate) {
    struct {
        std::int64_t Amount;
        bool Known, Updating;
        const char* Expected;
    } Cases[] = {
        {5, false, false, "Your current balance:\n-"},
        {1, true, false, "Your current balance:\n1 Coin"},
        {0, true, false, "Your current balance:\n0 Coins"},
        {2, true, false, "Your current balance:\n2 Coins"},
        {1234567, true, false, "Your current balance:\n1,234,567 Coins"},
        {1234567, true, true, "Your current balance:\n1,234,567 Coins (updating)"},
        {0, false, true, "Your current balance:\n- (updating)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(FormatBalance("Your current balance:\n", Case.Amount, Case.Known, Case.Updating), Case.Expected);
    }
}

TEST_F(StoreDialogTest, OpensWithTheUnknownBalanceTheFirstCategoryMarkedAndNoPage) {
    EXPECT_STREQ(Frame->getCaption(), "Store");
    EXPECT_EQ(buttonTexts(*Frame), (std::vector<std::string>{"Close"}));
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    EXPECT_EQ(Sidebar.BalanceText->getNumberOfLines(), 2);
    EXPECT_STREQ(Sidebar.BalanceText->getLine(1), "-");
    EXPECT_EQ(Sidebar.BalanceText->Tooltip, "Transferable Olvek Coins: -");
    EXPECT_EQ(Sidebar.CategoryList->getSelectedLine(), 0);
    EXPECT_EQ(Store->getShownPage(), -1);
    EXPECT_TRUE(Sent.empty());

    TIngameShopManager::getInstance()->setBalance(1234567, 1);
    EXPECT_STREQ(Sidebar.BalanceText->getLine(1), "1,234,567 Coins");
    EXPECT_EQ(Sidebar.BalanceText->Tooltip, "Transferable Olvek Coins: 1 Coin");
    TIngameShopManager::getInstance()->setBalanceUpdating(true);
    EXPECT_STREQ(Sidebar.BalanceText->getLine(1), "1,234,567 Coins (updating)");
    EXPECT_EQ(Sidebar.BalanceText->Tooltip, "Transferable Olvek Coins: 1 Coin (updating)");
}

TEST_F(StoreDialogTest, ACategoryAsksForItsOffersAndShowsThemWhenTheyArrive) {
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    offersArrive("Weapons", {Offer(7, "Sword")});  // held already: the sidebar asks again all the same
    Sent.clear();
    Sidebar.CategoryList->selectLine(1);
    Sidebar.handleEvent(1);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{OPEN_SHOP_OFFERS, 0, 7, 0, 'P', 'o', 't', 'i', 'o', 'n', 's'}}));
    EXPECT_EQ(Store->getShownPage(), 0) << "the earlier category's page stays until the answer";
    EXPECT_EQ(Store->OfferListPage->getCategory().Name, "Weapons");
    EXPECT_TRUE(Sidebar.SubcategoryList->isShown());
    EXPECT_EQ(Sidebar.CategoryList->getHeight(), 150);

    offersArrive("Potions", {Offer(8, "Small Potion"), Offer(9, "Great Potion")});
    EXPECT_EQ(Store->getShownPage(), 0);
    EXPECT_EQ(Store->OfferListPage->getCategory().Name, "Potions");
    EXPECT_EQ(Store->OfferListPage->OfferList->getNumberOfLines(), 2);

    Sidebar.CategoryList->selectLine(0);
    Sidebar.handleEvent(1);
    EXPECT_FALSE(Sidebar.SubcategoryList->isShown()) << "a category without children hides the subcategories";
    EXPECT_EQ(Sidebar.CategoryList->getHeight(), 236);
}

TEST_F(StoreDialogTest, TheHistoryIsAskedForOnceUntilTheAnswer) {
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    clickOn(Sidebar.HistoryButton);
    clickOn(Sidebar.HistoryButton);
    EXPECT_EQ(sentOfType(OPEN_TRANSACTION_HISTORY), (std::vector<TMessage>{{OPEN_TRANSACTION_HISTORY, 16}}));
    EXPECT_EQ(Store->getShownPage(), 4);
    EXPECT_EQ(Sidebar.CategoryList->getSelectedLine(), -1);

    TIngameShopManager::getInstance()->HistoryFinishedSignal();
    clickOn(Sidebar.HistoryButton);
    EXPECT_EQ(sentOfType(OPEN_TRANSACTION_HISTORY).size(), 2u);
}

TEST_F(StoreDialogTest, APreviewIsAnnouncedOncePerOfferInARow) {
    const TIngameShopOffer First = Offer(0x01020304, "Sword"), Second = Offer(9, "Shield");
    for (const TIngameShopOffer* Previewed : {&First, &First, &Second, &First})
        Store->selectOffer(*Previewed, true);
    EXPECT_EQ(sentOfType(SELECT_SHOP_OFFER), (std::vector<TMessage>{{SELECT_SHOP_OFFER, 0, 4, 3, 2, 1},
                                                                    {SELECT_SHOP_OFFER, 0, 9, 0, 0, 0},
                                                                    {SELECT_SHOP_OFFER, 0, 4, 3, 2, 1}}));
    EXPECT_EQ(Store->getShownPage(), -1) << "a preview changes no page";

    Store->selectOffer(Offer(10, "Bundle", 2), false);
    EXPECT_EQ(Store->getShownPage(), 2);
    Store->selectOffer(Offer(11, "Single", 1), false);
    EXPECT_EQ(Store->getShownPage(), 1);
}

TEST_F(StoreDialogTest, GetCoinsOpensThePaymentPage) {
    Store->Sidebar->handleEvent(0);
    EXPECT_EQ(OpenedAddresses,
              (std::vector<std::string>{"https://olvek.test/account/index.php?target=payment&selection=SC"}));
}

TEST_F(StoreDialogTest, UnknownEventsAreRefusedWithTheirOwnersName) {
    EXPECT_FAILS_WITH(Store->handleEvent(3), "CIngameShopDialog::handleEvent - Invalid event");
    EXPECT_FAILS_WITH(Store->Sidebar->handleEvent(9), "CIngameShopSidebar::handleEvent - Invalid event");
    EXPECT_FAILS_WITH(Store->ItemDetails->handleEvent(7), "CIngameShopItemDetails::handleEvent - Invalid event");
}

TEST_F(StoreDialogTest, TheDetailsPanelPagesThroughThePicturesAndHidesTheButtonsAtTheEnds) {
    CIngameShopItemDetails& Details = *Store->ItemDetails;
    const auto Shown = [&] {
        return std::vector<bool>{Details.PreviousImageButton->isShown(), Details.NextImageButton->isShown()};
    };
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
    Details.showOffer(Offer(1, "Sword"));
    EXPECT_EQ(Shown(), (std::vector<bool>{false, true}));
    Details.handleEvent(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    Details.handleEvent(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false}));
    Details.handleEvent(0);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, false})) << "no step beyond the last picture";
    Details.handleEvent(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    Details.showHistory();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(StoreDialogTest, ASubDialogTakesTheStoresPlaceAndGivesItBack) {
    TIngameShopManager::getInstance()->SuccessMessageSignal("Coins given.");
    auto* Message = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
    ASSERT_NE(Message, nullptr);
    EXPECT_STREQ(Message->getCaption(), "Success!");
    EXPECT_EQ(GetStoreSubDialogOwner(), Store);

    clickOn(Message->getOkButton());  // the message deletes itself while its own click runs
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_EQ(GetStoreSubDialogOwner(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);

    TIngameShopManager::getInstance()->FailureMessageSignal("No.");
    HandleKey(27);  // Escape in a sub-dialog closes the store with it
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// A sub-dialog body that closes itself on any key and notes whether it still stood when its own handler ended.
class CClosingBody : public CGUIComposite {
public:
    explicit CClosingBody(std::vector<std::string>& _Notes) : Notes(_Notes) { setSize(100, 40); }
    ~CClosingBody() override { Notes.push_back("deleted"); }
    void handleKey(int) override {
        CloseStoreSubDialog(false, false, false);
        Notes.push_back("event ended");
    }
    std::vector<std::string>& Notes;
};

TEST_F(StoreDialogTest, ASubDialogThatClosesItselfGoesOnlyOnceItsOwnEventHasEnded) {
    std::vector<std::string> Notes;
    ShowStoreSubDialog(Store, new CGUIModalDialog("Closing", new CClosingBody(Notes)));
    HandleKey('x');
    EXPECT_EQ(Notes, (std::vector<std::string>{"event ended", "deleted"}));
    EXPECT_EQ(ModalWindow.get(), Frame);
}

TEST_F(StoreDialogTest, RemovingTheModalWindowWhileASubDialogShowsTakesTheStoreWithIt) {
    TIngameShopManager::getInstance()->PurchaseResultSignal(PURCHASERESULT_FAILURE, "No coins");
    ASSERT_NE(ModalWindow.get(), Frame);
    CloseModalWindow();  // a connection's trouble ends the game screen so
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetStoreSubDialogOwner(), nullptr);
    // Had the store survived behind the sub-dialog, it would answer this with a sub-dialog of its own.
    TIngameShopManager::getInstance()->SuccessMessageSignal("late");
    EXPECT_EQ(ModalWindow, nullptr);
}
}  // namespace
