// The store in the demo world against the test server: its link lights the store button, whose click opens it.
#pragma once
#include <SDL.h>

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "chat/premium.h"
#include "dialogs/ingame_shop_dialog.h"
#include "dialogs/offer_list_page.h"
#include "gui/button.h"
#include "gui/listbox.h"
#include "panels/store_button_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"

// The store dialog in the modal window's place, else nullptr.
inline CIngameShopDialog* OpenStore() {
    return ModalWindow == nullptr ? nullptr
                                  : Find<CIngameShopDialog>(ModalWindow.get(), [](CIngameShopDialog&) { return true; });
}

class TStoreSession : public TDemoSession {
protected:
    static constexpr int STORE_LINK_KIND = 3;

    // The server sends its store link at once, Aldric enters the world and the store opens by its button.
    void enterWorldAndOpenTheStore(std::vector<std::string> Options = {}) {
        Options.insert(Options.begin(), {"--store-link", "0"});
        startServerAndClient(Options);
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        openStoreByItsLink();
    }
    // After the server's store link has lit the store button, a click on it opens the store on its first category.
    void openStoreByItsLink() {
        CStoreButtonWindow* Strip = nullptr;
        ASSERT_TRUE(Driver->waitUntil(
            [&Strip] {
                Strip = MainWindow == nullptr
                            ? nullptr
                            : Find<CStoreButtonWindow>(MainWindow, [](CStoreButtonWindow&) { return true; });
                return Strip != nullptr && Strip->isHighlighted();
            },
            PASS_LIMIT));
        EXPECT_EQ(TPremiumManager::getInstance()->getDeepLinkTarget(), STORE_LINK_KIND);
        int x = 0, y = 0;
        Middle(Strip->getStoreButton(), x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                CIngameShopDialog* Store = OpenStore();
                return Store != nullptr && Store->OfferListPage->OfferList->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
    }
    // A click, and a pass that takes it.
    void clickOn(CGUIComponent* Component) {
        int x = 0, y = 0;
        Middle(Component, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
        ASSERT_TRUE(Driver->runPasses(1));
    }
};
