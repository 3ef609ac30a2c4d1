// The store in the demo world: the server's store link, the store opened for its service kind as the store button
// opens it, the first category's offers with their pictures from the server's picture port, and "Get Coins". The
// screenshots on each engine are for a person to look at.
#include <SDL.h>
#include <sched.h>
#include <sys/mount.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include <gmock/gmock.h>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/preferences.h"
#include "chat/ingame_shop.h"
#include "chat/premium.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/offer_list_page.h"
#include "dialogs/store_sidebar.h"
#include "dialogs/store_sub_dialogs.h"
#include "dialogs/transaction_history_page.h"
#include "graphics/image_provider.h"
#include "platform/files.h"
#include "graphics/font.h"
#include "gui/button.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "panels/store_button_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/startup/store_session.h"
#include "tests/support/support.h"

namespace {
class TStoreScreens : public TStoreSession {};

TEST_F(TStoreScreens, TheStoreLinkOpensTheStoreOnItsFirstCategoryAndGetCoinsOpensThePaymentPage) {
    enterWorldAndOpenTheStore();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Server->waitForLog("COPENSHOP service=3"));
    CIngameShopDialog& Store = *OpenStore();
    EXPECT_EQ(Store.getShownPage(), OFFER_LIST_PAGE);
    EXPECT_EQ(Store.OfferListPage->getCategory().Name, "Weapons");
    EXPECT_EQ(Store.OfferListPage->OfferList->getLineText(0), "Sword | 250 Coins");
    // The sidebar marks the page's category from the first view on: a subcategory among those of its category.
    EXPECT_EQ(Store.Sidebar->getSelectedCategory().Name, "Equipment");
    EXPECT_TRUE(Store.Sidebar->SubcategoryList->isShown());
    EXPECT_EQ(Store.Sidebar->getSelectedSubcategory().Name, "Weapons");

    // Its caption fits the button, with the real fonts.
    CGUITextButton* GetCoins = Find<CGUITextButton>(
        Store.Sidebar, [](CGUITextButton& Button) { return std::string(Button.getText()) == "Get Coins"; });
    ASSERT_NE(GetCoins, nullptr);
    EXPECT_GE(GetCoins->getWidth(),
              GetTextWidth(SkinProperties.Buttons.Text.FontNumber, "Get Coins", WHOLE_TEXT, false) + 8);
    EXPECT_LE(GetCoins->getRect().x + GetCoins->getWidth(), Store.Sidebar->getWidth());

    Store.Sidebar->handleEvent(0);  // "Get Coins"
    ASSERT_EQ(TShellDriver::openedAddresses().size(), 1u);
    EXPECT_THAT(TShellDriver::openedAddresses()[0],
                ::testing::MatchesRegex("https://[^/]+/account/index.php\\?target=payment&selection=SC"));
}

TEST_F(TStoreScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enterWorldOnEngine(Engine, {"--store-link", "0"});
        ASSERT_FALSE(HasFatalFailure());
        openStoreByItsLink();
        ASSERT_FALSE(HasFatalFailure());
        CIngameShopDialog& Store = *OpenStore();
        Store.OfferListPage->OfferList->selectLine(0);
        Store.OfferListPage->handleEvent(2);  // the line chosen: its picture and price in the details panel
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("store_offers_first_pass" + Suffix));
        ASSERT_TRUE(Driver->waitUntil(
            [] { return TImageProvider::getInstance()->getImageInfo("sword").State == IMAGE_AVAILABLE; },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("store_offers" + Suffix));
        Driver.reset();
        Server.reset();
    }
}

// Root writes into any folder whatever its permissions: the user folder is made read-only by a mount, in a mount
// namespace of this thread's own (the downloads' threads start from it), where the system allows one.
bool MakeUserFolderReadOnly(const std::string& Folder) {
    return unshare(CLONE_NEWNS) == 0 && mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, Folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// The store's pictures are cached in the user folder; where their folder cannot be made, the store shows them not
// and plays on.
TEST_F(TStoreScreens, TheStorePlaysOnWhereItsPicturesCannotBeCached) {
    for (const bool ReadOnly : {false, true}) {
        SCOPED_TRACE(ReadOnly ? "a read-only user folder" : "a file named ImageCache");
        startServerAndClient({"--store-link", "0"});
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        const std::string User = Driver->folders().file("data/Olvek");
        std::filesystem::remove_all(User + "/ImageCache");
        if (!ReadOnly) {
            std::ofstream(User + "/ImageCache") << "a file where the picture cache should be";
        } else if (!MakeUserFolderReadOnly(User)) {
            std::printf("skipped the read-only user folder: this system lets the test mount nothing\n");
            continue;
        } else {
            // The client holds its user folder as it was when taken: taken again, as a start finds it read-only.
            std::string Reason;
            ASSERT_EQ(TakeUserRoot(User, EUserRoot::OWN_FOLDER, Reason), 0) << Reason;
        }
        openStoreByItsLink();
        ASSERT_FALSE(HasFatalFailure());
        CIngameShopDialog& Store = *OpenStore();
        Store.OfferListPage->OfferList->selectLine(0);
        Store.OfferListPage->handleEvent(2);  // the line chosen: its picture in the details panel
        ASSERT_TRUE(Driver->runPasses(20));
        EXPECT_TRUE(Driver->running());
        EXPECT_EQ(TImageProvider::getInstance()->getImageInfo("sword").State, IMAGE_FAILED);
        EXPECT_FALSE(std::filesystem::is_directory(User + "/ImageCache"));
        if (ReadOnly) umount2(User.c_str(), MNT_DETACH);
        Driver.reset();
        Server.reset();
    }
}

// Buying: the offer's line chosen, its buy button clicked, and the question of the purchase answered with "Yes".
const char* ModalCaption() {
    auto* Dialog = dynamic_cast<CGUIModalDialog*>(ModalWindow.get());
    return Dialog == nullptr ? "" : Dialog->getCaption();
}

class TStorePurchase : public TStoreScreens {
protected:
    void SetUp() override {
        TStoreScreens::SetUp();
        AskBeforeBuy = Preferences.AskBeforeBuy;
    }
    void TearDown() override {
        TStoreScreens::TearDown();
        Preferences.AskBeforeBuy = AskBeforeBuy;
    }
    // Chooses the shown category's line that holds Name and clicks the buy button; the question comes.
    void clickBuyOn(const std::string& Name) {
        Preferences.AskBeforeBuy = true;
        CIngameShopDialog& Store = *OpenStore();
        CGUIListbox& List = *Store.OfferListPage->OfferList;
        int Line = 0;
        while (Line < List.getNumberOfLines() && List.getLineText(Line).find(Name) == std::string::npos) ++Line;
        ASSERT_LT(Line, List.getNumberOfLines()) << Name;
        List.selectLine(Line);
        Store.OfferListPage->handleEvent(2);
        clickOn(Store.OfferListPage->BuyButton->get());
        ASSERT_TRUE(Driver->waitUntil([] { return std::string(ModalCaption()) == "Confirmation of Purchase"; }));
    }
    // "Yes", then the server's answer.
    void confirmAndAwait(const std::string& Caption) {
        clickOn(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getOkButton());
        ASSERT_TRUE(Driver->waitUntil([&] { return ModalCaption() == Caption; }, PASS_LIMIT)) << ModalCaption();
    }
    void closeMessage() {
        clickOn(dynamic_cast<CGUIModalDialog&>(*ModalWindow).getOkButton());
        ASSERT_TRUE(Driver->waitUntil([] { return OpenStore() != nullptr; }));
    }

    bool AskBeforeBuy = true;
};

TEST_F(TStorePurchase, BuyingEndsInTheServersBalanceAndTheOfferKeptForTheRefusalFails) {
    enterWorldAndOpenTheStore();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(OpenStore()->Sidebar->BalanceText->getLine(1), "1,200 Coins");

    clickBuyOn("Sword");
    ASSERT_FALSE(HasFatalFailure());
    confirmAndAwait("Purchase completed successfully");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Server->waitForLog("CBUYSHOPOFFER"));
    closeMessage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(OpenStore()->Sidebar->BalanceText->getLine(1), "950 Coins");

    CIngameShopSidebar& Sidebar = *OpenStore()->Sidebar;
    int Mounts = 0;
    while (Mounts < Sidebar.CategoryList->getNumberOfLines() && Sidebar.CategoryList->getLineText(Mounts) != "Mounts")
        ++Mounts;
    Sidebar.CategoryList->selectLine(Mounts);
    Sidebar.handleEvent(1);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenStore()->OfferListPage->getCategory().Name == "Mounts"; }, PASS_LIMIT));
    clickBuyOn("Lucky Pony");
    ASSERT_FALSE(HasFatalFailure());
    confirmAndAwait("Purchase failed");
    ASSERT_FALSE(HasFatalFailure());
    auto* Owner = dynamic_cast<CIngameShopDialog*>(GetStoreSubDialogOwner());
    ASSERT_NE(Owner, nullptr);
    EXPECT_EQ(Owner->HistoryPage->HistoryList->getLineText(0), "No coins ");
    closeMessage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(OpenStore()->Sidebar->BalanceText->getLine(1), "950 Coins");
}

// A refusal of 800 words wraps into more lines than the window is tall: its message stays inside the window, cut,
// however small the window is made while it is open and wherever it is dragged; "OK" gives the store back.
TEST_F(TStorePurchase, AStoreMessageTallerThanTheWindowStaysInsideIt) {
    enterWorldAndOpenTheStore({"--long-store-texts"});
    ASSERT_FALSE(HasFatalFailure());
    CIngameShopSidebar& Sidebar = *OpenStore()->Sidebar;
    int Mounts = 0;
    while (Mounts < Sidebar.CategoryList->getNumberOfLines() && Sidebar.CategoryList->getLineText(Mounts) != "Mounts")
        ++Mounts;
    Sidebar.CategoryList->selectLine(Mounts);
    Sidebar.handleEvent(1);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenStore()->OfferListPage->getCategory().Name == "Mounts"; }, PASS_LIMIT));
    clickBuyOn("Lucky Pony");
    ASSERT_FALSE(HasFatalFailure());
    confirmAndAwait("Purchase failed");
    ASSERT_FALSE(HasFatalFailure());
    for (int Size = 0; Size < 2; ++Size) {  // smaller while it is open, then large
        dragAndResizeTheDialog();
        ASSERT_FALSE(HasFatalFailure());
    }
    EXPECT_TRUE(Driver->screenshot("store_message_taller_than_the_window"));
    closeMessage();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(dialogInsideTheWindow());
}

TEST_F(TStorePurchase, TheConfirmationOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--store-link", "0"});
        ASSERT_FALSE(HasFatalFailure());
        openStoreByItsLink();
        ASSERT_FALSE(HasFatalFailure());
        clickBuyOn("Sword");
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] { return TImageProvider::getInstance()->getImageInfo("sword").State == IMAGE_AVAILABLE; },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("store_confirmation_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
}  // namespace

