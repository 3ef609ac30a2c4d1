// The store's requests in the demo world, against the test server: a coin gift to Bob, a purchase and the coin
// history that lists both first, a name change that asks for the name, and a server that names a coin step of 0.
// The screenshots on each engine of the gift and the history are for a person to look at.
#include <SDL.h>

#include <string>

#include <gtest/gtest.h>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "chat/ingame_shop.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/store_message_dialog.h"
#include "dialogs/store_name_change_dialog.h"
#include "dialogs/store_sidebar.h"
#include "dialogs/store_transfer_dialog.h"
#include "dialogs/transaction_history_page.h"
#include "gui/button_slider.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "panels/store_button_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/startup/store_session.h"
#include "tests/support/support.h"

namespace {
// Null when no modal window is open or when it is of another type, so the helpers below can be
// polled at any moment.
CGUIModalDialog* Shown() { return dynamic_cast<CGUIModalDialog*>(ModalWindow.get()); }

// The body of the sub-dialog shown in the store's place, when it is a T.
template <typename T>
T* ShownBody() {
    // The type of the body tells which sub-dialog is open; a different one gives null, just as
    // none does.
    return Shown() == nullptr ? nullptr : dynamic_cast<T*>(Shown()->getDialog());
}

// Caption is a std::string, so this compares the text and not the pointers.
bool ShownCaption(const std::string& Caption) { return Shown() != nullptr && Shown()->getCaption() == Caption; }

// Adds the steps of a person at the store to the session. An ASSERT inside a step leaves only that
// step, which is why the tests ask HasFatalFailure after it before they go on with what it should
// have opened.
class TStoreRequestScreens : public TStoreSession {
protected:
    // Hides the base's step of the same name to fetch the store's pointer afterwards. Each opening
    // makes this necessary: a pointer from an earlier client would be stale.
    void enterWorldAndOpenTheStore(std::vector<std::string> Options = {}) {
        TStoreSession::enterWorldAndOpenTheStore(std::move(Options));
        Store = OpenStore();
    }
    void openStoreByItsLink() {
        TStoreSession::openStoreByItsLink();
        Store = OpenStore();
    }
    // The gift button under the categories: the sidebar's one button without a caption.
    void openGift() {
        // An empty caption is a string whose first character is the terminator, not a null
        // pointer.
        clickOn(Find<CGUITextButton>(Store->Sidebar, [](CGUITextButton& Button) { return *Button.getText() == 0; }));
        ASSERT_TRUE(Driver->waitUntil([] { return ShownBody<CIngameShopTransferDialog>() != nullptr; }, PASS_LIMIT));
    }
    void openHistory() {
        clickOn(Store->Sidebar->HistoryButton);
        ASSERT_TRUE(Driver->waitUntil(
            [this] {
                // The list first holds a "Loading..." line, so having a line is not enough; the
                // wait ends with the first line of the server's answer.
                return Store->HistoryPage->HistoryList->getNumberOfLines() > 0 &&
                       Store->HistoryPage->HistoryList->getLineText(0) != "Loading...";
            },
            PASS_LIMIT));
    }
    // The shown message's button once the message has the caption.
    void answerMessage(const std::string& Caption) {
        ASSERT_TRUE(Driver->waitUntil([&] { return ShownCaption(Caption); }, PASS_LIMIT)) << Caption;
        clickOn(Shown()->getOkButton());
        // Closing the message gives the store its place back. Its parent, not the store itself, is
        // the modal window, and a click on the store before that would come too early.
        ASSERT_TRUE(Driver->waitUntil([this] { return ModalWindow.get() == Store->getParent(); }, PASS_LIMIT));
    }
    // The label has no line until a page is set, and getLine(0) is asked only when there is one.
    static std::string pageLabel(CTransactionHistoryPage& Page) {
        return Page.PageLabel->getNumberOfLines() == 0 ? "" : Page.PageLabel->getLine(0);
    }

    CIngameShopDialog* Store = nullptr;
};

TEST_F(TStoreRequestScreens, AGiftToBobAndAPurchaseLeadTheHistorysFirstPage) {
    enterWorldAndOpenTheStore();
    ASSERT_FALSE(HasFatalFailure());
    TIngameShopManager& Shop = *TIngameShopManager::getInstance();
    ASSERT_EQ(Shop.CoinStep, 25);

    // The purchase as the buy buttons make it: through the model, the store showing the server's answer.
    Shop.purchaseOffer(3);
    ASSERT_TRUE(Server->waitForLog("CBUYSHOPOFFER offer=3 named=0"));
    answerMessage("Purchase completed successfully");
    ASSERT_FALSE(HasFatalFailure());

    openGift();
    ASSERT_FALSE(HasFatalFailure());
    // The gift starts at one coin step, the 25 the server named.
    EXPECT_EQ(ShownBody<CIngameShopTransferDialog>()->Amount, 25);
    Driver->typeText("Bob");
    // One pass lets the client take in the typed letters before the button is clicked.
    ASSERT_TRUE(Driver->runPasses(1));
    clickOn(Shown()->getOkButton());
    // Either caption will do: the server may answer so fast that the progress message is already
    // replaced when the test looks.
    ASSERT_TRUE(Driver->waitUntil([] { return ShownCaption("Gifting coins") || ShownCaption("Success!"); }));
    // The number in brackets is the length of the name, 3 for "Bob", so a name cut or padded on
    // its way would show.
    EXPECT_TRUE(Server->waitForLog("CTRANSFERCOINS recipient=\"Bob\" (3) amount=25"));
    answerMessage("Success!");
    ASSERT_FALSE(HasFatalFailure());
    // 1,200 - 90 - 25 = 1,085.
    EXPECT_STREQ(Store->Sidebar->BalanceText->getLine(1), "1,085 Coins") << "1,200 less 90 and 25";

    openHistory();
    ASSERT_FALSE(HasFatalFailure());
    CTransactionHistoryPage& History = *Store->HistoryPage;
    EXPECT_EQ(pageLabel(History), "Page 1/3");
    // A full page, as many lines as the page size the client asks for below.
    ASSERT_EQ(History.HistoryList->getNumberOfLines(), 16);
    EXPECT_TRUE(History.HistoryList->getLineText(0).ends_with("Gift Gift to Bob")) << History.HistoryList->getLineText(0);
    EXPECT_TRUE(History.HistoryList->getLineText(1).ends_with("-90 Potion")) << History.HistoryList->getLineText(1);
    EXPECT_TRUE(History.NextButton->isShown());
    EXPECT_FALSE(History.PreviousButton->isShown());

    // On the first page of three there is only a way forward; after this click there is a way back
    // too.
    clickOn(History.NextButton->get());
    ASSERT_TRUE(Driver->waitUntil([&] { return pageLabel(History) == "Page 2/3"; }, PASS_LIMIT));
    // The request counts pages from 0 and the label from 1, so "Page 2/3" is asked for as page=1.
    EXPECT_TRUE(Server->waitForLog("CREQUESTTRANSACTIONHISTORY page=1 pagesize=16"));
    EXPECT_TRUE(History.PreviousButton->isShown());

    // Coins go to Bob alone.
    openGift();
    ASSERT_FALSE(HasFatalFailure());
    Driver->typeText("Al");
    ASSERT_TRUE(Driver->runPasses(1));
    clickOn(Shown()->getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return ShownCaption("Failure!"); }, PASS_LIMIT));
    EXPECT_STREQ(ShownBody<CIngameShopMessageDialog>()->MessageText->getLine(0),
                 "There is no character named Al to receive coins. ");
}

// The purchase does not go through at once: the dialog for the name comes in between, and the
// request in the server's log carries both the flag named=1 and the text. "Aldric the Bold" has 15
// characters, spaces included, the length logged in brackets.
TEST_F(TStoreRequestScreens, ANameChangeAsksForTheNameAndCompletesWithIt) {
    enterWorldAndOpenTheStore();
    ASSERT_FALSE(HasFatalFailure());

    TIngameShopManager::getInstance()->purchaseOffer(7);
    ASSERT_TRUE(Driver->waitUntil([] { return ShownBody<CIngameShopNameChangeDialog>() != nullptr; }, PASS_LIMIT));
    EXPECT_STREQ(Shown()->getCaption(), "Enter New Character Name");
    Driver->typeText("Aldric the Bold");
    ASSERT_TRUE(Driver->runPasses(1));
    EXPECT_STREQ(ShownBody<CIngameShopNameChangeDialog>()->NameEdit->getText(), "Aldric the Bold");
    clickOn(Shown()->getOkButton());
    EXPECT_TRUE(Server->waitForLog("CBUYSHOPOFFER offer=7 named=1 name=\"Aldric the Bold\" (15)"));
    ASSERT_TRUE(Driver->waitUntil([] { return ShownCaption("Purchase completed successfully"); }, PASS_LIMIT));
    EXPECT_STREQ(ShownBody<CIngameShopMessageDialog>()->MessageText->getLine(0), "You have bought Name Change. ");
    // The answer has to end the pending state, not just show its message.
    EXPECT_FALSE(TIngameShopManager::getInstance()->PurchasePending);
}

// A server that names a coin transfer step of 0: the gift moves coin by coin.
TEST_F(TStoreRequestScreens, WithACoinStepOfZeroTheGiftSliderStepsByOne) {
    enterWorldAndOpenTheStore({"--zero-coin-step"});
    ASSERT_FALSE(HasFatalFailure());
    // The model keeps the 0 as the server sent it, so it is the gift dialog that has to cope with
    // it.
    ASSERT_EQ(TIngameShopManager::getInstance()->CoinStep, 0);

    openGift();
    ASSERT_FALSE(HasFatalFailure());
    CIngameShopTransferDialog& Gift = *ShownBody<CIngameShopTransferDialog>();
    // With no usable step the slider starts at 1 and a click to the right adds a single coin, so
    // Amount goes from 1 to 2. The text and the request sent to the server have to agree with it.
    EXPECT_EQ(Gift.AmountSlider->Slider->getMinimum(), 1);
    EXPECT_EQ(Gift.AmountSlider->Slider->getMaximum(), 400);
    clickOn(Gift.AmountSlider->RightButton);
    EXPECT_EQ(Gift.Amount, 2);
    EXPECT_STREQ(Gift.AmountText->getLine(0), "Amount to gift: 2");
    Driver->typeText("Bob");
    ASSERT_TRUE(Driver->runPasses(1));
    clickOn(Shown()->getOkButton());
    EXPECT_TRUE(Server->waitForLog("CTRANSFERCOINS recipient=\"Bob\" (3) amount=2"));
}

// Runs the same gift and history once for each engine, with a client and a server of its own. The
// gift is cancelled, so no coins move before the history is shot.
TEST_F(TStoreRequestScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enterWorldOnEngine(Engine, {"--store-link", "0"});
        ASSERT_FALSE(HasFatalFailure());
        openStoreByItsLink();
        ASSERT_FALSE(HasFatalFailure());
        openGift();
        ASSERT_FALSE(HasFatalFailure());
        Driver->typeText("Bob");
        ASSERT_TRUE(Driver->runPasses(1));
        // Moves the slider one step, so the picture shows an amount other than the first.
        clickOn(ShownBody<CIngameShopTransferDialog>()->AmountSlider->RightButton);
        shoot("store_gift" + Suffix);
        clickOn(Shown()->getCancelButton());
        // The history button belongs to the store, so the click on it has to wait until the gift
        // dialog is gone.
        ASSERT_TRUE(Driver->waitUntil([this] { return ModalWindow.get() == Store->getParent(); }, PASS_LIMIT));
        openHistory();
        ASSERT_FALSE(HasFatalFailure());
        shoot("store_history" + Suffix);
        // The client ends before the server it is connected to, and both are gone before the next
        // engine starts its own.
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
