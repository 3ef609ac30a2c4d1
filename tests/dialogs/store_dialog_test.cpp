/*
 * Drives the in-game store dialog from the outside, through clicks, keys and signals of the shop
 * model, and judges it by its widgets, by the window that is modal and by the exact bytes it
 * sends. The store is opened through the dialog factory and owned by ModalWindow, while a
 * recording sender collects outgoing messages in Sent. Server answers are played by calling
 * setOffers or raising signals on the TIngameShopManager singleton, to which the open store reacts
 * at once. That singleton, ModalWindow, the hooks, the preferences and the wall clock are global,
 * so the fixtures set them up and put them back around each test. The last fixture works without
 * the store and checks the draw calls of the details panel alone.
 */
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/ingame_shop.h"
#include "chat/store_hooks.h"
#include "dialogs/bundle_offer_details_page.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_details_text.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/plain_offer_details_page.h"
#include "dialogs/store_confirmation_dialog.h"
#include "dialogs/store_details_panel.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_name_change_dialog.h"
#include "dialogs/store_sidebar.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/store_transfer_dialog.h"
#include "dialogs/transaction_history_page.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "gui/button_slider.h"
#include "gui/checkbox.h"
#include "gui/edit.h"
#include "gui/image_listbox.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "net/store_messages.h"
#include "platform/wall_clock.h"
#include "tests/dialogs/dialog_scene.h"
#include "tests/gui/skin_scene.h"
#include "tests/support/support.h"

namespace {
using TMessage = std::vector<std::uint8_t>;

// These are message types as they stand in the first byte of a sent message, where sentOfType
// looks for them.
constexpr int OPEN_SHOP_OFFERS = 251;
constexpr int SELECT_SHOP_OFFER = 233;
constexpr int OPEN_TRANSACTION_HISTORY = 253;

// The defaults matter to the tests: three pictures give the details panel exactly two steps to
// page through, and the number of products decides which details page selectOffer opens. One
// product leads to the plain page, two lead to the bundle page.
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
    // The model is emptied and filled before the dialog is created, because the store reads its
    // categories and the remembered category while it opens. The sender is installed before that
    // too, so a test that expects Sent to be empty also covers whatever opening might send.
    void SetUp() override {
        DialogScene::SetUp();
        resetShop();
        TIngameShopManager& Shop = *TIngameShopManager::getInstance();
        // The three categories differ in their number of children: Weapons has none, Potions has
        // one and Scrolls gets three below. Tests use this to see the subcategory list hidden,
        // shown and refilled with a different number of lines.
        Shop.Categories = {TIngameShopCategory("Weapons", "Sharp things", {"sword"}, 0, 0),
                           TIngameShopCategory("Potions", "", {}, 1, 1), TIngameShopCategory("Scrolls", "", {}, 2, 0)};
        Shop.Categories[1].Children = {TIngameShopCategory("Small Potions", "", {}, 0, 0)};
        for (const char* Child : {"Fire Scrolls", "Ice Scrolls", "Sleep Scrolls"})
            Shop.Categories[2].Children.push_back(TIngameShopCategory(Child, "", {}, 0, 0));
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
        // This hook tells the store's sub-dialog code that the modal window has gone. While a
        // sub-dialog shows, the store's frame is not in ModalWindow, so removing that window has
        // to reach the waiting store by this way.
        DialogHooks().ModalWindowRemoved = ForgetStoreSubDialog;
        CMessageQueue::TMessageData Message{STORE, 0, 0};
        // The factory returns a raw pointer and ModalWindow takes ownership on the next line.
        // Frame and Store merely point into that window, so they must not be dereferenced once a
        // test has closed the store, for example with Escape.
        Frame = DialogFactory::createDialog({&Message});
        ModalWindow.reset(Frame);
        Store = dynamic_cast<CIngameShopDialog*>(Frame->getDialog());
        ASSERT_NE(Store, nullptr);
    }
    // Windows go first, while the removal hook is still installed and the model still holds its
    // categories. The sender is dropped before the fixture dies because its lambda captures this.
    // The model is emptied again so that the next test does not inherit a remembered category or a
    // balance.
    void TearDown() override {
        RemoveModalWindow();
        DeleteRetiredWindows();
        DialogHooks() = TDialogHooks();
        SetClientMessageSender(nullptr);
        resetShop();
        DialogScene::TearDown();
    }
    // The manager is a singleton that outlives a test, so its fields are cleared one by one.
    // PurchasePending is not among them: the fixtures that buy or send gifts reset it themselves.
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
        // The model wants a placement beside each offer, naming the offer's id and the category it
        // belongs to. An open store answers setOffers by showing the offer list of that category,
        // and the category is also the one on which a store opened later will start.
        std::vector<TIngameShopOfferPlacement> Placements;
        for (const TIngameShopOffer& Made : Offers) Placements.push_back({Made.Id, Category, 0});
        TIngameShopManager::getInstance()->setOffers(Category, Offers, Placements);
    }
    // A press and a release on the component, through the input routing as the player's click.
    static void clickOn(CGUIComponent* Target) {
        // The point starts at the middle of the target in the target's own coordinates, and adding
        // the position of the target and of each ancestor turns it into screen coordinates. A
        // button of 80 x 20 at (10, 5) in a frame at (100, 50) is hit at 40 + 10 + 100 = 150 and
        // 10 + 5 + 50 = 65.
        int x = Target->getWidth() / 2, y = Target->getHeight() / 2;
        for (CGUIComponent* Part = Target; Part != nullptr; Part = Part->getParent()) {
            x += Part->getRect().x;
            y += Part->getRect().y;
        }
        // Both coordinates are final before the press, and the target is not touched after it,
        // since the release may delete the target together with its window. Going through the
        // routing also means that a disabled button ignores the click, which a direct handleEvent
        // would not show.
        HandleLeftButtonDown(x, y, 0);
        HandleLeftButtonUp(x, y, 0);
    }
    // Messages keep the order in which they were sent, so back() of the result is the latest one.
    // The check for an empty message must come before the first byte is read.
    std::vector<TMessage> sentOfType(int Type) const {
        std::vector<TMessage> Found;
        for (const TMessage& Message : Sent)
            if (!Message.empty() && Message[0] == Type) Found.push_back(Message);
        return Found;
    }

    CGUIModalDialog* Frame = nullptr;
    CIngameShopDialog* Store = nullptr;
    // Holds everything sent since SetUp or since the test last cleared it. Tests that compare the
    // whole vector clear it right before the step they judge.
    std::vector<TMessage> Sent;
};

TEST(StoreBalance, ReadsTheAmountWithItsUnitOrADashAndMarksAnUpdate) {
    // The amount is ignored while it is not known, so 5 reads as a dash. The unit is singular for
    // exactly 1 and plural for 0 as for 2, and the mark for an update is added independently of
    // whether the amount is known.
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

    // The first argument is the whole balance and the second the transferable part. The open
    // sidebar has to follow both this call and the update mark without being opened again.
    TIngameShopManager::getInstance()->setBalance(1234567, 1);
    EXPECT_STREQ(Sidebar.BalanceText->getLine(1), "1,234,567 Coins");
    EXPECT_EQ(Sidebar.BalanceText->Tooltip, "Transferable Olvek Coins: 1 Coin");
    TIngameShopManager::getInstance()->setBalanceUpdating(true);
    EXPECT_STREQ(Sidebar.BalanceText->getLine(1), "1,234,567 Coins (updating)");
    EXPECT_EQ(Sidebar.BalanceText->Tooltip, "Transferable Olvek Coins: 1 Coin (updating)");
}

// The store opens again on the category whose offers came last, a subcategory too: the category marked is the one
// that is or holds the category shown, its subcategories are listed with the shown one marked, and a refresh after a
// sub-dialog asks for the shown one again. With no category remembered the first is marked with its subcategories.
TEST_F(StoreDialogTest, TheStoreOpensWithTheShownCategoryMarkedAmongItsSubcategories) {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    // Weapons gets children here so that each category in the table has some. The subcategory list
    // is then shown in every case, and the category list has its reduced height of 150 throughout.
    Shop.Categories[0].Children = {TIngameShopCategory("Swords", "", {}, 0, 0),
                                   TIngameShopCategory("Axes", "", {}, 1, 0)};
    const std::vector<std::string> Weapons{"Swords", "Axes"}, Scrolls{"Fire Scrolls", "Ice Scrolls", "Sleep Scrolls"};
    // An empty Shown means that no category is remembered. A MarkedSubcategory of -1 is expected
    // where the shown category is itself a top-level one, since then none of its children is the
    // shown one.
    struct {
        std::string Shown, Marked;
        std::vector<std::string> Subcategories;
        int MarkedSubcategory;
    } Cases[] = {
        {"", "Weapons", Weapons, -1},        {"Axes", "Weapons", Weapons, 1},
        {"Weapons", "Weapons", Weapons, -1}, {"Ice Scrolls", "Scrolls", Scrolls, 1},
        {"Scrolls", "Scrolls", Scrolls, -1}, {"Small Potions", "Potions", {"Small Potions"}, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Shown);
        // Without this the category of the previous case would still be remembered, and a case
        // with an empty Shown would open on it.
        Shop.CurrentCategory.clear();
        if (!Case.Shown.empty()) offersArrive(Case.Shown, {Offer(7, "Sword")});
        // The store of the previous case is removed and deleted before the next one is created, so
        // Frame and Store dangle until they are assigned again below.
        RemoveModalWindow();
        DeleteRetiredWindows();
        CMessageQueue::TMessageData Message{STORE, 0, 0};
        Frame = DialogFactory::createDialog({&Message});
        ModalWindow.reset(Frame);
        Store = dynamic_cast<CIngameShopDialog*>(Frame->getDialog());
        ASSERT_NE(Store, nullptr);

        CIngameShopSidebar& Sidebar = *Store->Sidebar;
        CGUIListbox& Subcategories = *Sidebar.SubcategoryList->get();
        EXPECT_EQ(Sidebar.getSelectedCategory().Name, Case.Marked);
        EXPECT_TRUE(Sidebar.SubcategoryList->isShown());
        EXPECT_TRUE(Sidebar.SubcategoryLabel->isShown());
        EXPECT_EQ(Sidebar.CategoryList->getHeight(), 150);
        std::vector<std::string> Listed;
        for (int Line = 0; Line < Subcategories.getNumberOfLines(); ++Line)
            Listed.push_back(Subcategories.getLineText(Line));
        EXPECT_EQ(Listed, Case.Subcategories);
        EXPECT_EQ(Subcategories.getSelectedLine(), Case.MarkedSubcategory);
        if (Case.Shown.empty()) {
            EXPECT_EQ(Store->getShownPage(), -1);
            continue;
        }
        EXPECT_EQ(Store->getShownPage(), OFFER_LIST_PAGE);
        EXPECT_EQ(Store->OfferListPage->getCategory().Name, Case.Shown);
        Sent.clear();
        Store->refreshAfterSubDialog(false, true);
        ASSERT_EQ(Sent.size(), 1u);
        // The name begins at byte 4: the type comes first, then a byte that is 0 here, then the
        // length in two bytes with the low one first. "Potions", for example, is sent as type, 0,
        // 7, 0 and its seven letters.
        EXPECT_EQ(std::string(Sent[0].begin() + 4, Sent[0].end()), Case.Shown);
    }
}

TEST_F(StoreDialogTest, ACategoryAsksForItsOffersAndShowsThemWhenTheyArrive) {
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    offersArrive("Weapons", {Offer(7, "Sword")});  // held already: the sidebar asks again all the same
    Sent.clear();
    Sidebar.CategoryList->selectLine(1);
    // Event 1 of the sidebar is the choice of a category and event 2 that of a subcategory.
    // Selecting the line and raising the event together must send a single request, which the
    // comparison of the whole of Sent proves.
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
    // The two lists share the height of the sidebar: the category list has 150 pixels while
    // subcategories are shown and takes 236 once they are hidden. Visibility and height must
    // change together, or the lists would overlap or leave a gap.
    EXPECT_FALSE(Sidebar.SubcategoryList->isShown()) << "a category without children hides the subcategories";
    EXPECT_EQ(Sidebar.CategoryList->getHeight(), 236);
}

// The answer for a category chosen earlier comes after another was chosen: the sidebar marks the answered one, and
// every subcategory line it then shows asks for the child that the line names.
TEST_F(StoreDialogTest, ALateAnswerShowsTheSubcategoriesOfTheCategoryItMarks) {
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    // Potions is chosen first and Scrolls second, so the subcategory list holds the three scroll
    // lines when the answer for Potions arrives.
    for (const int Line : {1, 2}) {
        Sidebar.CategoryList->selectLine(Line);
        Sidebar.handleEvent(1);
    }
    ASSERT_EQ(Sidebar.SubcategoryList->get()->getNumberOfLines(), 3);
    offersArrive("Potions", {Offer(8, "Small Potion")});
    EXPECT_EQ(Sidebar.getSelectedCategory().Name, "Potions");
    CGUIListbox& Subcategories = *Sidebar.SubcategoryList->get();
    for (int Line = 0; Line < Subcategories.getNumberOfLines(); ++Line) {
        SCOPED_TRACE(Line);
        Subcategories.selectLine(Line);
        Sent.clear();
        EXPECT_NO_THROW(Sidebar.handleEvent(2));
        ASSERT_EQ(Sent.size(), 1u);
        EXPECT_EQ(std::string(Sent[0].begin() + 4, Sent[0].end()), Subcategories.getLineText(Line));
    }
    EXPECT_EQ(Subcategories.getNumberOfLines(), 1);
    EXPECT_TRUE(Sidebar.SubcategoryList->isShown());

    // A late answer for the category already marked keeps the subcategory chosen in it.
    Subcategories.selectLine(0);
    offersArrive("Potions", {Offer(8, "Small Potion")});
    EXPECT_EQ(Subcategories.getSelectedLine(), 0);
    // The history page marks no category; an answer that comes after it marks its category with its children.
    Sidebar.handleEvent(3);
    offersArrive("Scrolls", {});
    EXPECT_EQ(Sidebar.getSelectedCategory().Name, "Scrolls");
    EXPECT_TRUE(Sidebar.SubcategoryList->isShown());
    EXPECT_EQ(Subcategories.getNumberOfLines(), 3);
    EXPECT_EQ(Sidebar.CategoryList->getHeight(), 150);
}

TEST_F(StoreDialogTest, TheHistoryIsAskedForOnceUntilTheAnswer) {
    CIngameShopSidebar& Sidebar = *Store->Sidebar;
    // The second click comes while the first request is unanswered and must send nothing.
    // HistoryFinishedSignal alone lifts that block further down, without any page of entries
    // having arrived.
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
    // The repetition is judged against the last announced offer and not against all earlier ones.
    // First, First, Second, First therefore gives three messages: the second First is dropped, the
    // last one is sent again. The id 0x01020304 goes out low byte first, as 4, 3, 2, 1.
    for (const TIngameShopOffer* Previewed : {&First, &First, &Second, &First})
        Store->selectOffer(*Previewed, true);
    EXPECT_EQ(sentOfType(SELECT_SHOP_OFFER), (std::vector<TMessage>{{SELECT_SHOP_OFFER, 0, 4, 3, 2, 1},
                                                                    {SELECT_SHOP_OFFER, 0, 9, 0, 0, 0},
                                                                    {SELECT_SHOP_OFFER, 0, 4, 3, 2, 1}}));
    EXPECT_EQ(Store->getShownPage(), -1) << "a preview changes no page";

    // With false the offer is opened instead of previewed, and the number of its products picks
    // the page: two products lead to page 2, the bundle page, and one product leads to page 1, the
    // plain page.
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
    // Event 0 steps to the next picture and event 1 to the previous one. A button is hidden when
    // there is no picture in its direction, so the pair of flags tells whether the panel stands at
    // the first, a middle or the last picture.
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
    // One step back from the last of three pictures must land on the middle one, where both
    // buttons show. If the refused step before had still counted the position up, this would come
    // back to the last picture and the next button would stay hidden.
    Details.handleEvent(1);
    EXPECT_EQ(Shown(), (std::vector<bool>{true, true}));
    Details.showHistory();
    EXPECT_EQ(Shown(), (std::vector<bool>{false, false}));
}

TEST_F(StoreDialogTest, ASubDialogTakesTheStoresPlaceAndGivesItBack) {
    // Raising the signal is enough to put a message up, because the open store listens to the
    // model. ModalWindow then holds the message, and the store waits as its owner until the
    // message closes.
    TIngameShopManager::getInstance()->SuccessMessageSignal("Coins given.");
    auto* Message = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
    ASSERT_NE(Message, nullptr);
    EXPECT_STREQ(Message->getCaption(), "Success!");
    EXPECT_EQ(GetStoreSubDialogOwner(), Store);

    clickOn(Message->getOkButton());  // the message deletes itself while its own click runs
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_EQ(GetStoreSubDialogOwner(), nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);

    // Unlike the OK button, Escape does not hand the place back to the store. Frame and Store
    // point to deleted objects afterwards, so from here on the test looks only at ModalWindow and
    // the action state.
    TIngameShopManager::getInstance()->FailureMessageSignal("No.");
    HandleKey(27);  // Escape in a sub-dialog closes the store with it
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// A sub-dialog body that closes itself on any key and notes whether it still stood when its own handler ended.
class CClosingBody : public CGUIComposite {
public:
    // The notes belong to the test and are held by reference, since the destructor writes to them
    // when the body itself can no longer be asked. The vector has to outlive the body.
    explicit CClosingBody(std::vector<std::string>& _Notes) : Notes(_Notes) { setSize(100, 40); }
    ~CClosingBody() override { Notes.push_back("deleted"); }
    void handleKey(int) override {
        // Closing here asks for the deletion of the very object whose handler is running. The note
        // on the next line uses a member, so the object must stay alive until the handler has
        // returned.
        CloseStoreSubDialog(false, false, false);
        Notes.push_back("event ended");
    }
    std::vector<std::string>& Notes;
};

TEST_F(StoreDialogTest, ASubDialogThatClosesItselfGoesOnlyOnceItsOwnEventHasEnded) {
    std::vector<std::string> Notes;
    ShowStoreSubDialog(Store, new CGUIModalDialog("Closing", std::make_unique<CClosingBody>(Notes)));
    // Both notes are expected as soon as HandleKey returns, so the deletion may be put off until
    // the handler ends but not beyond the handling of this key. A deletion inside the close call
    // would put "deleted" first.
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

// Buying: the buy buttons of the offer list and the details pages, the question before a purchase and the
// purchase's answer.
constexpr int BUY_SHOP_OFFER = 252;
// A fixed time makes the end of a sale exact: a sale ending at STORE_NOW is already over, one
// ending 3600 later still runs.
constexpr std::int64_t STORE_NOW = 1800000000;

class StorePurchaseTest : public StoreDialogTest {
protected:
    // The base fixture goes first because it opens the store. The hook connects the model's
    // purchase to the real message function, so a purchase ends up in Sent. The player's
    // preference is saved and switched off so that buying goes ahead without a question unless a
    // test turns it on, and the balance of 250 is what the prices 249, 250 and 251 are measured
    // against.
    void SetUp() override {
        StoreDialogTest::SetUp();
        SetWallClockForTests([] { return STORE_NOW; });
        StoreHooks().SendBuyShopOffer = SendBuyShopOffer;
        AskBeforeBuy = Preferences.AskBeforeBuy;
        Preferences.AskBeforeBuy = false;
        TIngameShopManager::getInstance()->PurchasePending = false;
        TIngameShopManager::getInstance()->setBalance(250, 0);
    }
    // The purchase state and the preference are put back before the base fixture removes the
    // windows. The preference gets its saved value and not a fixed one, since it is global to the
    // whole test program.
    void TearDown() override {
        TIngameShopManager::getInstance()->PurchasePending = false;
        Preferences.AskBeforeBuy = AskBeforeBuy;
        SetWallClockForTests(nullptr);
        StoreHooks() = TStoreHooks();
        StoreDialogTest::TearDown();
    }
    // The offers arrive and the line is chosen, as the player's click on it does.
    void chooseOffer(const std::vector<TIngameShopOffer>& Offers, int Line) {
        // The offers must be in the model before getCategory is asked, because the page lists what
        // the category it is given contains. Event 2 of the offer list is the choice of a line;
        // event 0 buys the chosen offer and event 1 opens its details.
        offersArrive("Weapons", Offers);
        Store->selectCategory(TIngameShopManager::getInstance()->getCategory("Weapons"));
        Store->OfferListPage->OfferList->selectLine(Line);
        Store->OfferListPage->handleEvent(2);
    }
    // This returns whatever frame is modal, which is the store's own when no sub-dialog shows.
    // Tests therefore compare ModalWindow with Frame before they rely on having a sub-dialog.
    static CGUIModalDialog* subDialog() { return dynamic_cast<CGUIModalDialog*>(ModalWindow.get()); }
    static std::string subDialogText() {
        // A window must be open here. The result is empty when its body is not a message, and
        // otherwise the first wrapped line, in which each word is followed by a blank: "No coins"
        // comes back as "No coins ".
        auto* Body = dynamic_cast<CIngameShopMessageDialog*>(subDialog()->getDialog());
        return Body == nullptr ? "" : Body->MessageText->getLine(0);
    }

    bool AskBeforeBuy = true;
};

// The price replaces the 100 set by Offer. An unavailable offer needs both fields: Availability
// other than 0 makes it unavailable, and the reason is the text shown to the player.
TIngameShopOffer Priced(std::uint32_t Id, std::int32_t Price, bool Available = true) {
    TIngameShopOffer Made = Offer(Id, "Sword");
    Made.Price = Price;
    Made.Description = "Sharp.";
    if (!Available) {
        Made.Availability = 1;
        Made.UnavailableReason = "Too young.";
    }
    return Made;
}

TEST_F(StorePurchaseTest, BuyNowSendsThePurchaseOnceAndShowsThatItIsBeingProcessed) {
    chooseOffer({Priced(0x01020304, 250)}, 0);
    CGUITextButton& Buy = *Store->OfferListPage->BuyButton->get();
    ASSERT_TRUE(Store->OfferListPage->BuyButton->isShown());
    EXPECT_STREQ(Buy.getText(), "Buy Now") << "a price equal to the coins can be paid";
    EXPECT_TRUE(Buy.Active);
    clickOn(&Buy);
    // The id follows the type with its low byte first. The last byte is 0 for an ordinary
    // purchase; a purchase that carries a new character name has 1 there, followed by the length
    // and the name.
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER), (std::vector<TMessage>{{BUY_SHOP_OFFER, 4, 3, 2, 1, 0}}));
    ASSERT_NE(ModalWindow.get(), Frame);
    EXPECT_STREQ(subDialog()->getCaption(), "Processing purchase");
    EXPECT_EQ(subDialogText(), "Your purchase is being processed. ");
    EXPECT_EQ(buttonTexts(*subDialog()), (std::vector<std::string>{"Close"}));
    EXPECT_TRUE(OpenedAddresses.empty());

    // Closing the message does not end the purchase. It stays pending until the server answers,
    // which is what the next click depends on.
    clickOn(subDialog()->getOkButton());
    ASSERT_EQ(ModalWindow.get(), Frame);
    clickOn(&Buy);  // the first purchase is not answered yet: only its message again
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER).size(), 1u);
    EXPECT_STREQ(subDialog()->getCaption(), "Processing purchase");
}

TEST_F(StorePurchaseTest, AnOfferAboveTheCoinsOpensThePaymentPageAndSendsNothing) {
    // The question is switched on to prove the order of the checks: 251 is more than the 250
    // coins, so the payment page opens before any question could be asked.
    Preferences.AskBeforeBuy = true;
    chooseOffer({Priced(1, 251)}, 0);
    EXPECT_STREQ(Store->OfferListPage->BuyButton->get()->getText(), "Get Coins");
    Store->OfferListPage->handleEvent(0);
    EXPECT_EQ(OpenedAddresses,
              (std::vector<std::string>{"https://olvek.test/account/index.php?target=payment&selection=SC"}));
    EXPECT_TRUE(sentOfType(BUY_SHOP_OFFER).empty());
    EXPECT_EQ(ModalWindow.get(), Frame) << "no question, no message";
}

TEST_F(StorePurchaseTest, TheBuyButtonsReadAndActByTheCoinsAndTheAvailability) {
    // Coins are looked at before availability. At 251 against 250 coins the button offers coins
    // and stays active even for an unavailable offer, while at 250 the same unavailable offer
    // gives an inactive "Buy Now".
    struct {
        std::int32_t Price;
        bool Available;
        const char* Caption;
        bool Active;
    } Cases[] = {
        {249, true, "Buy Now", true},   {250, true, "Buy Now", true},    {251, true, "Get Coins", true},
        {250, false, "Buy Now", false}, {251, false, "Get Coins", true},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(::testing::Message() << Case.Price << (Case.Available ? " available" : " unavailable"));
        const TIngameShopOffer Made = Priced(1, Case.Price, Case.Available);
        chooseOffer({Made}, 0);
        // The same rule must hold in three places. The list's button was updated by choosing the
        // line, while the details pages get the offer directly, so the bundle page can be tested
        // with an offer of one product that selectOffer would send to the plain page.
        const CGUITextButton* Buttons[] = {Store->OfferListPage->BuyButton->get(), Store->PlainOfferPage->BuyButton,
                                           Store->BundleOfferPage->BuyButton};
        Store->PlainOfferPage->setOffer(Made, {});
        Store->BundleOfferPage->setOffer(Made, {});
        for (const CGUITextButton* Button : Buttons) {
            EXPECT_STREQ(Button->getText(), Case.Caption);
            EXPECT_EQ(Button->Active, Case.Active);
        }
    }
}

TEST_F(StorePurchaseTest, AChildCategorysOwnOffersAreListedAfterTheCategorysAndCanBeChosen) {
    TIngameShopCategory Potions = TIngameShopManager::getInstance()->getCategory("Potions");
    Potions.OffersLoaded = true;
    Potions.Offers = {Priced(1, 10)};
    Potions.Children[0].Offers = {Priced(1, 10), Priced(2, 20)};
    Potions.Children[0].Offers[1].Name = "Small Potion";
    Potions.Children[0].Offers[1].Description = "Heals a little.";
    Store->selectCategory(Potions);
    COfferListPage& Page = *Store->OfferListPage;
    ASSERT_EQ(Page.OfferList->getNumberOfLines(), 2) << "the offer the category lists itself comes once";
    EXPECT_EQ(Page.OfferList->getLineText(1), "Small Potion | 20 Coins");
    EXPECT_EQ(Page.OfferList->getLine(1).Tooltip, "Heals a little. \n");
    Page.OfferList->selectLine(1);
    Page.handleEvent(2);
    EXPECT_EQ(sentOfType(SELECT_SHOP_OFFER), (std::vector<TMessage>{{SELECT_SHOP_OFFER, 0, 2, 0, 0, 0}}));
    Page.handleEvent(0);
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER), (std::vector<TMessage>{{BUY_SHOP_OFFER, 2, 0, 0, 0, 0}}));
}

TEST_F(StorePurchaseTest, AnUnavailableOffersTooltipSaysWhyBeforeItsWrappedDescription) {
    TIngameShopOffer Made = Priced(1, 10, false);
    Made.Description = "A long description of a fine sword that does not fit into one line of the tooltip.";
    const std::string Tooltip = OfferTooltip(Made);
    // rfind with position 0 tests just the beginning of the text. The beginning holds two line
    // breaks and each wrapped line of the description ends with one, so a description on a single
    // line would make three in all; more than three means that it was really wrapped.
    EXPECT_EQ(Tooltip.rfind("The product is not available for this character:\nToo young.\nA long ", 0), 0u)
        << Tooltip;
    EXPECT_GT(std::count(Tooltip.begin(), Tooltip.end(), '\n'), 3) << "the description takes more than one line";
}

TEST_F(StorePurchaseTest, TheDetailsTextShowsAvailabilityFirstAndTheSaleOnlyWhileItRuns) {
    const TColor Red(211, 60, 60);
    // Sections are compared by their beginning, which for a sale leaves the date open. A sale is
    // mentioned only while its end lies ahead and the regular price is above the price: with a
    // price of 75, neither a regular price of 0 nor one of 50 counts, and the text starts with the
    // description.
    struct {
        const char* Name;
        bool Available;
        std::int32_t Price, RegularPrice;
        std::int64_t SaleEnd;
        std::vector<std::string> Sections;
    } Cases[] = {
        {"unavailable on sale", false, 75, 100, STORE_NOW + 3600,
         {"The product is not available for this character:\nToo young.\n\n",
          "Sale ends: "}},
        {"sale over", true, 75, 100, STORE_NOW, {"Sharp."}},
        {"no original price", true, 75, 0, STORE_NOW + 3600, {"Sharp."}},
        {"original price below the price", true, 75, 50, STORE_NOW + 3600, {"Sharp."}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TIngameShopOffer Made = Priced(1, Case.Price, Case.Available);
        Made.RegularPrice = Case.RegularPrice;
        Made.SaleEnd = Case.SaleEnd;
        const TFormattedText Text = MakeOfferDetailsText(Made);
        const std::vector<TTextSection>& Sections = Text.getSections();
        ASSERT_EQ(Sections.size(), Case.Sections.size());
        for (std::size_t Index = 0; Index < Sections.size(); ++Index)
            EXPECT_EQ(Sections[Index].Text.rfind(Case.Sections[Index], 0), 0u) << Sections[Index].Text;
        // The reason has a section of its own because it is coloured. All that follows shares one
        // uncoloured section, in the order sale end, sale price, description, and is compared in
        // full here against the offer's own texts.
        if (!Case.Available) {
            EXPECT_TRUE(Sections[0].HasColor);
            EXPECT_EQ(Sections[0].Color, Red);
            EXPECT_FALSE(Sections[1].HasColor);
            EXPECT_EQ(Sections[1].Text, Made.getSaleEndText() + "\n" + Made.getSalePriceText() + "\n\nSharp.");
        }
    }
}

TEST_F(StorePurchaseTest, TheDetailsPagesWrapTheTextIntoUnselectableLinesAndTheBundleListsItsProducts) {
    TIngameShopOffer Bundle = Priced(5, 10);
    // Each word is narrow enough for a line but both together are not, so wrapping at the blank
    // must give exactly two lines.
    Bundle.Description = std::string(60, 'a') + " " + std::string(60, 'b');
    Bundle.Products.resize(2);
    Bundle.Products[0] = {"Sword", "A blade.", {"sword", "sword2"}, ""};
    Bundle.Products[1] = {"Scroll", "Read it.", {}, ""};
    Store->selectOffer(Bundle, false);
    ASSERT_EQ(Store->getShownPage(), BUNDLE_OFFER_PAGE);
    CBundleOfferDetailsPage& Page = *Store->BundleOfferPage;
    ASSERT_EQ(Page.DetailsList->getNumberOfLines(), 2) << "two words that fit 314 pixels only one at a time";
    Page.DetailsList->selectLine(0);
    EXPECT_EQ(Page.DetailsList->getSelectedLine(), -1);
    ASSERT_EQ(Page.ProductList->getNumberOfLines(), 2);
    auto& First = dynamic_cast<TListboxImageLine&>(Page.ProductList->getLine(0));
    auto& Second = dynamic_cast<TListboxImageLine&>(Page.ProductList->getLine(1));
    // The line takes the first of the product's pictures, so "sword2" is not used here. The
    // product's description becomes the tooltip.
    EXPECT_EQ(First.ImageName, "sword");
    EXPECT_EQ(First.getText(), "Sword");
    EXPECT_EQ(First.Tooltip, "A blade.");
    EXPECT_TRUE(First.ShowTooltip);
    EXPECT_EQ(Second.ImageName, "") << "a product without pictures";

    Store->selectOffer(Priced(6, 10), false);
    ASSERT_EQ(Store->getShownPage(), PLAIN_OFFER_PAGE);
    EXPECT_EQ(Store->PlainOfferPage->DetailsList->getLineText(0), "Sharp. ");
}

TEST_F(StorePurchaseTest, BackReturnsToTheOffersOwnCategoryAfterTheSidebarChoseAnother) {
    chooseOffer({Priced(1, 10)}, 0);
    Store->OfferListPage->handleEvent(1);  // "Details"
    ASSERT_EQ(Store->getShownPage(), PLAIN_OFFER_PAGE);
    // The arriving offers move the list page to Potions while the details belong to an offer from
    // Weapons. Back must use the category the details were opened from, and it has to move the
    // sidebar's mark along with the page.
    offersArrive("Potions", {Priced(2, 20)});
    ASSERT_EQ(Store->OfferListPage->getCategory().Name, "Potions");
    Store->PlainOfferPage->handleEvent(1);  // "Back"
    EXPECT_EQ(Store->getShownPage(), OFFER_LIST_PAGE);
    EXPECT_EQ(Store->OfferListPage->getCategory().Name, "Weapons");
    EXPECT_EQ(Store->Sidebar->getSelectedCategory().Name, "Weapons");
    EXPECT_FAILS_WITH(Store->PlainOfferPage->handleEvent(7), "COfferList::handleEvent - Invalid event");
    EXPECT_FAILS_WITH(Store->BundleOfferPage->handleEvent(7), "COfferList::handleEvent - Invalid event");
}

TEST_F(StorePurchaseTest, TheQuestionBuysOnYesAndStopsAskingOnlyWhenTicked) {
    Preferences.AskBeforeBuy = true;
    chooseOffer({Priced(9, 100)}, 0);
    // The tick counts only together with "Yes": ticked and answered "No" leaves the preference on.
    // Otherwise a player who backs out would lose the question for the next purchase.
    struct {
        bool Ticked;
        int Button;  // 1 "Yes", 0 "No"
        bool Bought, AskAfterwards;
    } Cases[] = {{true, 0, false, true}, {false, 1, true, true}, {true, 1, true, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(::testing::Message() << Case.Ticked << " " << Case.Button);
        // Each case starts afresh. The preference may have been switched off by a tick, and a
        // purchase of an earlier case is still pending because no answer is ever played, which
        // would hold back the next message.
        Preferences.AskBeforeBuy = true;
        TIngameShopManager::getInstance()->PurchasePending = false;
        Sent.clear();
        Store->OfferListPage->handleEvent(0);
        CGUIModalDialog* Question = subDialog();
        ASSERT_NE(Question, Frame);
        EXPECT_STREQ(Question->getCaption(), "Confirmation of Purchase");
        EXPECT_EQ(buttonTexts(*Question), (std::vector<std::string>{"No", "Yes"}));
        EXPECT_TRUE(Sent.empty());
        auto& Body = dynamic_cast<CIngameShopConfirmationDialog&>(*Question->getDialog());
        if (Case.Ticked) clickOn(Body.DoNotAskCheckbox);
        clickOn(Case.Button == 1 ? Question->getOkButton() : Question->getCancelButton());
        EXPECT_EQ(sentOfType(BUY_SHOP_OFFER).size(), Case.Bought ? 1u : 0u);
        EXPECT_EQ(Preferences.AskBeforeBuy, Case.AskAfterwards);
        if (Case.Bought) {
            EXPECT_STREQ(subDialog()->getCaption(), "Processing purchase");
            clickOn(subDialog()->getOkButton());
        }
        EXPECT_EQ(ModalWindow.get(), Frame);
    }
}

TEST_F(StorePurchaseTest, EscapeInTheQuestionClosesTheStoreToo) {
    Preferences.AskBeforeBuy = true;
    chooseOffer({Priced(9, 100)}, 0);
    Store->OfferListPage->handleEvent(0);
    ASSERT_NE(ModalWindow.get(), Frame);
    HandleKey(27);
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(sentOfType(BUY_SHOP_OFFER).empty());
}

TEST_F(StorePurchaseTest, AFailedPurchaseShowsItsTextInTheHistoryListAndClosingAsksForTheOffersAgain) {
    chooseOffer({Priced(9, 100)}, 0);
    Store->OfferListPage->handleEvent(0);
    // Clearing here drops the purchase message, so the comparison at the end sees just what
    // closing the failure sends: one request for the offers of the category on show.
    Sent.clear();
    TIngameShopManager::getInstance()->PurchaseResultSignal(PURCHASERESULT_FAILURE, "No coins");
    EXPECT_STREQ(subDialog()->getCaption(), "Purchase failed");
    EXPECT_EQ(subDialogText(), "No coins ");
    ASSERT_EQ(Store->HistoryPage->HistoryList->getNumberOfLines(), 1);
    EXPECT_EQ(Store->HistoryPage->HistoryList->getLineText(0), "No coins ");
    clickOn(subDialog()->getOkButton());
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{OPEN_SHOP_OFFERS, 0, 7, 0, 'W', 'e', 'a', 'p', 'o', 'n', 's'}}));
}

// The store's requests of the player: the coin history's pages, the coin gift and the new name of a name change,
// with the store model sending what the store asks of it.
class StoreRequestTest : public StoreDialogTest {
protected:
    static constexpr int REQUEST_TRANSACTION_HISTORY = 254;
    static constexpr int TRANSFER_COINS = 239;

    // With these hooks the model's purchases and gifts go through the real message functions and
    // can be read from Sent. The hooks and the pending flag are reset before the base fixture
    // closes the store.
    void SetUp() override {
        StoreDialogTest::SetUp();
        StoreHooks().SendBuyShopOffer = SendBuyShopOffer;
        StoreHooks().SendTransferCoins = SendTransferCoins;
    }
    void TearDown() override {
        StoreHooks() = TStoreHooks();
        TIngameShopManager::getInstance()->PurchasePending = false;
        StoreDialogTest::TearDown();
    }
    // Wrapped lines are joined with line breaks, and a text without lines gives an empty string,
    // as the page label does when there is no history at all.
    static std::string textOf(const CGUITextRectangle* Text) {
        std::string Joined;
        for (int Line = 0; Line < Text->getNumberOfLines(); ++Line)
            Joined += (Line > 0 ? "\n" : "") + std::string(Text->getLine(Line));
        return Joined;
    }
    static CGUIModalDialog* shown() { return dynamic_cast<CGUIModalDialog*>(ModalWindow.get()); }
    // Caption, text and button of the message shown as the store's sub-dialog; the text as wrapped, each word
    // followed by a blank.
    static std::vector<std::string> shownMessage() {
        // A missing window or another kind of dialog gives an empty vector, so a wrong window
        // fails the comparison with readable values instead of a null pointer.
        CGUIModalDialog* Message = shown();
        auto* Body = Message == nullptr ? nullptr : dynamic_cast<CIngameShopMessageDialog*>(Message->getDialog());
        if (Body == nullptr) return {};
        return {Message->getCaption(), textOf(Body->MessageText), buttonTexts(*Message).at(0)};
    }
    static void type(const std::string& Text) {
        // The cast keeps characters above 127 from becoming negative key codes where char is
        // signed. The keys go to whichever component of the modal window has the focus.
        for (const char Character : Text) HandleKey(static_cast<unsigned char>(Character));
    }
    // A history page as the server sends it, with Count entries.
    static void historyArrives(std::uint32_t Page, std::uint32_t PageCount, int Count) {
        std::vector<TIngameShopHistoryEntry> Entries(Count);
        for (TIngameShopHistoryEntry& Entry : Entries) Entry.Description = "Potion";
        // Pages count from 0, and the third argument says whether another one follows: for three
        // pages, page 1 gives 2 < 3 and page 2 gives 3 < 3. Adding to Page rather than subtracting
        // from PageCount keeps an unsigned count of 0 from wrapping round.
        TIngameShopManager::getInstance()->HistorySignal(Page, PageCount, Page + 1 < PageCount, Entries);
        TIngameShopManager::getInstance()->HistoryFinishedSignal();
    }
    // The gift button of the sidebar, with the coins and the step the server named.
    CIngameShopTransferDialog* openGift(std::int32_t Transferable, std::uint16_t Step) {
        // The balance is written straight into the model and read when the gift button's event 4
        // runs. The result is null when something other than the gift dialog came up, such as the
        // message that refuses the transfer.
        TIngameShopManager& Shop = *TIngameShopManager::getInstance();
        Shop.Balance = {Transferable, Transferable};
        Shop.CoinStep = Step;
        Store->Sidebar->handleEvent(4);
        return shown() == nullptr ? nullptr : dynamic_cast<CIngameShopTransferDialog*>(shown()->getDialog());
    }
};

TEST_F(StoreRequestTest, AHistoryPageReadsItsNumberAndOffersOnlyTheNeighboursThatExist) {
    CTransactionHistoryPage& History = *Store->HistoryPage;
    EXPECT_EQ(History.HistoryList->getLineText(0), "Loading...");
    // The label counts from 1 while the server's pages count from 0. The last case is an empty
    // history, which has no label, no lines and no neighbours.
    struct {
        std::uint32_t Page, PageCount;
        int Entries;
        const char* Label;
        bool Previous, Next;
    } Cases[] = {
        {0, 3, 16, "Page 1/3", false, true},
        {1, 3, 16, "Page 2/3", true, true},
        {2, 3, 9, "Page 3/3", true, false},
        {0, 0, 0, "", false, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Label);
        historyArrives(Case.Page, Case.PageCount, Case.Entries);
        EXPECT_EQ(textOf(History.PageLabel), Case.Label);
        EXPECT_EQ(History.PreviousButton->isShown(), Case.Previous);
        EXPECT_EQ(History.NextButton->isShown(), Case.Next);
        EXPECT_EQ(History.HistoryList->getNumberOfLines(), Case.Entries);
    }
}

TEST_F(StoreRequestTest, NextPageAsksOnceAndShowsLoadingUntilTheAnswer) {
    clickOn(Store->Sidebar->HistoryButton);
    historyArrives(0, 3, 16);
    CTransactionHistoryPage& History = *Store->HistoryPage;
    clickOn(History.NextButton->get());
    clickOn(History.NextButton->get());  // disabled until the answer
    // The page number takes four bytes with the low one first, so page 1 reads 1, 0, 0, 0. One
    // message for two clicks shows that the first click disabled the button.
    EXPECT_EQ(sentOfType(REQUEST_TRANSACTION_HISTORY),
              (std::vector<TMessage>{{REQUEST_TRANSACTION_HISTORY, 1, 0, 0, 0, 16}}));
    EXPECT_EQ(History.HistoryList->getNumberOfLines(), 1);
    EXPECT_EQ(History.HistoryList->getLineText(0), "Loading...");
    // While a page is loading the next button stays in place but is inactive, unlike at the last
    // page, where it is hidden. The previous button is blocked too, so a second request cannot
    // overtake the first.
    EXPECT_TRUE(History.NextButton->isShown());
    EXPECT_FALSE(History.NextButton->get()->Active);
    EXPECT_FALSE(History.PreviousButton->get()->Active);

    historyArrives(1, 3, 16);
    EXPECT_TRUE(History.NextButton->get()->Active);
    clickOn(History.PreviousButton->get());
    EXPECT_EQ(sentOfType(REQUEST_TRANSACTION_HISTORY).back(), (TMessage{REQUEST_TRANSACTION_HISTORY, 0, 0, 0, 0, 16}));
    EXPECT_FAILS_WITH(History.handleEvent(2), "CTransactionHistoryPage::handleEvent - Invalid event");
}

TEST_F(StoreRequestTest, ARefusedHistoryEmptiesTheListAndHidesTheButtons) {
    clickOn(Store->Sidebar->HistoryButton);
    // The middle page of three is used because both buttons show there, so their being hidden
    // after the error is a real change.
    historyArrives(1, 3, 16);
    TIngameShopManager::getInstance()->HistoryErrorSignal("There is no such page.");
    CTransactionHistoryPage& History = *Store->HistoryPage;
    EXPECT_EQ(History.HistoryList->getNumberOfLines(), 0);
    EXPECT_FALSE(History.NextButton->isShown());
    EXPECT_FALSE(History.PreviousButton->isShown());
    EXPECT_EQ(shownMessage(),
              (std::vector<std::string>{"Failed to retrieve Olvek Coins History", "There is no such page. ", "OK"}));
}

TEST_F(StoreRequestTest, TheGiftSliderRunsInWholeStepsUpToTheTransferableCoins) {
    // The maximum is the transferable amount rounded down to whole steps: 250 / 100 * 100 = 200
    // and 1234567 / 1000 * 1000 = 1234000. The amount starts at one step, so one click to the
    // right gives two, unless the maximum is a single step, as with 199, where it stays at 100.
    struct {
        std::int32_t Transferable;
        std::uint16_t Step;
        int Most;
        const char* Moved;  // the amount after one step to the right
    } Cases[] = {
        {250, 100, 200, "Amount to gift: 200"},
        {199, 100, 100, "Amount to gift: 100"},
        {100, 100, 100, "Amount to gift: 100"},
        {1234567, 1000, 1234000, "Amount to gift: 2,000"},
        // A step of 0 from the server counts as 1.
        {3, 0, 3, "Amount to gift: 2"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Transferable);
        CIngameShopTransferDialog* Gift = openGift(Case.Transferable, Case.Step);
        ASSERT_NE(Gift, nullptr);
        EXPECT_STREQ(shown()->getCaption(), "Gift Olvek Coins");
        EXPECT_EQ(buttonTexts(*shown()), (std::vector<std::string>{"Cancel", "Gift"}));
        const int Step = Case.Step == 0 ? 1 : Case.Step;
        CGUISlider& Slider = *Gift->AmountSlider->Slider;
        EXPECT_EQ(Slider.getMinimum(), Step);
        EXPECT_EQ(Slider.getMaximum(), Case.Most);
        EXPECT_EQ(Gift->Amount, Step);
        EXPECT_EQ(Gift->TransferableCaption, "Transferable Olvek Coins: " + FormatNumber(Case.Transferable, false));
        EXPECT_EQ(textOf(Gift->AmountText), "Amount to gift: " + FormatNumber(Step, false));
        clickOn(Gift->AmountSlider->RightButton);
        EXPECT_EQ(textOf(Gift->AmountText), Case.Moved);
        // For a maximum of 200 and a step of 100 this sets 150, which has to become 100 or 200;
        // the test accepts either. With a step of 1 the half step is 0 and the value is the
        // maximum itself.
        Slider.setValue(Case.Most - Step / 2);  // between two steps: onto one of them, never off the grid
        EXPECT_EQ(Gift->Amount % Step, 0);
        clickOn(shown()->getCancelButton());
        EXPECT_EQ(ModalWindow.get(), Frame);
    }
    openGift(250, 100);
    HandleKey(27);  // Escape closes the gift and the store
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

TEST_F(StoreRequestTest, TheGiftButtonWantsAtLeastOneStepOfTransferableCoins) {
    // The transferable coins must reach one step, and a step of 0 counts as 1 here too. That is
    // why 0 coins are refused with step 0 while 1 coin is enough, and a negative amount is refused
    // as well.
    struct {
        std::int32_t Transferable;
        std::uint16_t Step;
        bool Gift;
    } Cases[] = {{99, 100, false}, {100, 100, true}, {0, 0, false}, {1, 0, true}, {-5, 0, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Transferable << " step " << Case.Step);
        const bool Gift = openGift(Case.Transferable, Case.Step) != nullptr;
        EXPECT_EQ(Gift, Case.Gift);
        if (!Gift) {
            EXPECT_EQ(shownMessage(), (std::vector<std::string>{"Transfer not possible",
                                                                "You don't have enough coins to transfer. ", "OK"}));
        }
        // Closes whichever of the two came up, the gift or its refusal, so that the next case
        // starts from the store again.
        CloseStoreSubDialog(false, false, false);
    }
}

TEST_F(StoreRequestTest, AGiftSendsTheNameAndAmountOnceWhileItIsProcessed) {
    clickOn(Store->Sidebar->HistoryButton);
    historyArrives(0, 3, 16);
    CIngameShopTransferDialog* Gift = openGift(250, 100);
    ASSERT_NE(Gift, nullptr);
    type("Al");
    Gift->AmountSlider->Slider->setValue(200);
    clickOn(shown()->getOkButton());
    // The name comes first, with its length in two bytes, and the amount follows in four, both low
    // byte first: 2, 0, 'A', 'l' and then 200, 0, 0, 0.
    EXPECT_EQ(sentOfType(TRANSFER_COINS), (std::vector<TMessage>{{TRANSFER_COINS, 2, 0, 'A', 'l', 200, 0, 0, 0}}));
    EXPECT_EQ(shownMessage(), (std::vector<std::string>{"Gifting coins", "Coin gift in progress... ", "Close"}));
    Sent.clear();
    clickOn(shown()->getOkButton());  // back to the history, which is asked for again
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_EQ(Sent, (std::vector<TMessage>{{OPEN_TRANSACTION_HISTORY, 16}}));

    // A second gift before the server answered the first: nothing goes out, the message shows all the same.
    openGift(250, 100);
    type("Al");
    clickOn(shown()->getOkButton());
    EXPECT_TRUE(sentOfType(TRANSFER_COINS).empty());
    EXPECT_EQ(shownMessage(), (std::vector<std::string>{"Gifting coins", "Coin gift in progress... ", "Close"}));
}

TEST_F(StoreRequestTest, AGiftWithoutANameSendsNothingAndCancelGoesBackToTheStore) {
    openGift(250, 100);
    clickOn(shown()->getOkButton());
    EXPECT_TRUE(sentOfType(TRANSFER_COINS).empty());
    EXPECT_EQ(shownMessage(), (std::vector<std::string>{"Failure!", "Please enter a character name! ", "OK"}));
    clickOn(shown()->getOkButton());
    EXPECT_EQ(ModalWindow.get(), Frame) << "the failure's OK returns to the store, not to the gift";

    // Cancel lets a later request go out again.
    TIngameShopManager::getInstance()->PurchasePending = true;
    openGift(250, 100);
    clickOn(shown()->getCancelButton());
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_FALSE(TIngameShopManager::getInstance()->PurchasePending);
    EXPECT_TRUE(Sent.empty());
}

TEST_F(StoreRequestTest, NamesLongerThan29CharactersCannotBeTyped) {
    const std::string Long(35, 'x');
    ASSERT_NE(openGift(250, 100), nullptr);
    // Nothing was clicked before typing, so the test also relies on the dialog giving its edit the
    // focus when it opens. Of the 35 characters the edit keeps the first 29.
    type(Long);
    EXPECT_EQ(std::string(dynamic_cast<CIngameShopTransferDialog&>(*shown()->getDialog()).RecipientEdit->getText()),
              Long.substr(0, 29));
    CloseStoreSubDialog(false, false, false);

    TIngameShopManager::getInstance()->PurchaseDataRequestSignal(7);
    type(Long);
    EXPECT_EQ(std::string(dynamic_cast<CIngameShopNameChangeDialog&>(*shown()->getDialog()).NameEdit->getText()),
              Long.substr(0, 29));
}

TEST_F(StoreRequestTest, ANameChangeAsksForTheNameAndBuysAgainWithIt) {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    Shop.purchaseOffer(7);
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER), (std::vector<TMessage>{{BUY_SHOP_OFFER, 7, 0, 0, 0, 0}}));
    // The purchase above was made on the model and not with a buy button, so the message that
    // would be showing is put up here. The server's request for a name then has to take the place
    // of an open sub-dialog.
    ShowStoreSubDialog(Store, MakeStoreMessageDialog("Processing purchase", "Your purchase is being processed.",
                                                     "Close", false, false));
    // The server's request for the name, as the protocol hands it to the model.
    Shop.PurchasePending = false;
    Shop.PurchaseDataRequestSignal(7);
    CGUIModalDialog* Question = shown();
    ASSERT_NE(Question, nullptr);
    EXPECT_STREQ(Question->getCaption(), "Enter New Character Name");
    EXPECT_EQ(buttonTexts(*Question), (std::vector<std::string>{"Cancel", "OK"}));
    auto& Body = dynamic_cast<CIngameShopNameChangeDialog&>(*Question->getDialog());
    EXPECT_TRUE(Body.NameEdit->isFocused());
    EXPECT_EQ(Body.NameEdit->getMaxLength(), 29);
    type("Ann");
    HandleKey(13);  // Enter is the name's, not the frame's
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER).size(), 1u);
    clickOn(Question->getOkButton());
    // After the id comes 1 instead of 0, then the length of the name in two bytes and the name: 3,
    // 0, 'A', 'n', 'n'. The purchase is sent a second time with the same id and is pending again.
    EXPECT_EQ(sentOfType(BUY_SHOP_OFFER).back(), (TMessage{BUY_SHOP_OFFER, 7, 0, 0, 0, 1, 3, 0, 'A', 'n', 'n'}));
    EXPECT_TRUE(Shop.PurchasePending);
    EXPECT_EQ(shownMessage(),
              (std::vector<std::string>{"Processing purchase", "Your purchase is being processed. ", "Close"}));

    Shop.PurchasePending = false;
    Shop.PurchaseResultSignal(PURCHASERESULT_SUCCESS, "You have bought Name Change.");
    EXPECT_EQ(shownMessage(),
              (std::vector<std::string>{"Purchase completed successfully", "You have bought Name Change. ", "OK"}));
}

TEST_F(StoreRequestTest, TheNameQuestionCancelsBackToTheStoreOrClosesItOnEscape) {
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    Shop.PurchaseDataRequestSignal(7);
    // Set after the request arrived, so that the check below shows Cancel clearing the flag. If it
    // stayed set, the next purchase would be held back as still unanswered.
    Shop.PurchasePending = true;
    clickOn(shown()->getCancelButton());
    EXPECT_EQ(ModalWindow.get(), Frame);
    EXPECT_FALSE(Shop.PurchasePending);
    EXPECT_TRUE(Sent.empty());
    // This dialog is never shown, so no window owns it and the test keeps it in a unique_ptr. That
    // way an unknown event can be tried on the body without a modal window taking part.
    const std::unique_ptr<CGUIModalDialog> Unshown(MakeNameChangeDialog(7, Store));
    EXPECT_FAILS_WITH(Unshown->getDialog()->handleEvent(5),
                      "CIngameShopConfirmationDialog::handleEvent - Invalid event");

    Shop.PurchaseDataRequestSignal(7);
    HandleKey(27);
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    EXPECT_TRUE(Sent.empty());
}

// The details panel above the store's pages, drawn with the real fonts and pictures.
class StoreDetailsPanelDrawing : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
    }
};

// A category's title and an offer's name are server texts of any length on one line, a category's description one
// of any number of lines: each ends within the panel instead of running over the store's frame, its pages and the
// screen beside it.
TEST_F(StoreDetailsPanelDrawing, ALongCategoryTitleDescriptionOrOfferNameEndsWithinThePanel) {
    // The 199 letters contain no blank, so wrapping at words cannot help and the line itself has
    // to be cut. The 800 words test the other direction: they can be wrapped but give far more
    // lines than the panel has room for.
    const std::string Long(199, 'c');
    std::string Words;
    for (int Word = 0; Word < 800; ++Word) Words += "word ";
    TIngameShopOffer LongOffer;
    LongOffer.Name = Long;
    LongOffer.Label = SHOPLABEL_NEW;
    const struct {
        const char* What;
        std::function<void(CIngameShopItemDetails&)> Show;
    } Cases[] = {
        {"category's title",
         [&](CIngameShopItemDetails& Details) { Details.showCategory({Long, "All of it.", {}, 0, 0}); }},
        {"category's description",
         [&](CIngameShopItemDetails& Details) { Details.showCategory({"Weapons", Words, {}, 0, 0}); }},
        {"offer", [&](CIngameShopItemDetails& Details) { Details.showOffer(LongOffer); }},
    };
    // The origin is away from 0 so that the allowed area is shifted with the panel. The limits are
    // X plus the width and Y plus the height, and the width or height alone would be wrong.
    constexpr int X = 100, Y = 50;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.What);
        CIngameShopItemDetails Details;
        Case.Show(Details);
        // Throws away the calls recorded so far, so that the next takeCalls returns only what draw
        // produced.
        takeCalls();
        Details.draw(SCREEN_SURFACE, X, Y);
        const std::vector<TDrawCall> Calls = takeCalls();
        // Without any calls the search below would find nothing beyond the panel and the test
        // would pass without having checked a thing.
        ASSERT_FALSE(Calls.empty());
        const auto Beyond = std::find_if(Calls.begin(), Calls.end(), [&](const TDrawCall& Call) {
            return Call.Target.right() > X + Details.getWidth() || Call.Target.bottom() > Y + Details.getHeight();
        });
        // The message is built only when the check fails, so *Beyond is not read when the search
        // has ended at Calls.end().
        EXPECT_EQ(Beyond, Calls.end()) << "drawn beyond the panel of " << Details.getWidth() << " x "
                                       << Details.getHeight() << " at " << X << ", " << Y << ": " << *Beyond;
    }
}
}  // namespace
