// The market in the demo world on each engine: saying "market" opens the offers dialog, typing a ware's name and
// moving onto it shows both offer lists, and "My Offers" shows the character's own offers. The screenshots are for a
// person to look at; the look of the own offers' buttons is read back from the screen.
#include <algorithm>
#include <string>
#include <vector>

#include <SDL.h>

#include "app/control.h"
#include "app/input_routing.h"
#include "chat/market_state.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "dialogs/market_own_offers_dialog.h"
#include "graphics/surface.h"
#include "gui/button_slider.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/market_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/support.h"

namespace {
class TMarketScreens : public TDemoSession {};

TEST_F(TMarketScreens, OffersAndOwnOffersShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        OpenMarketOn(*Driver, "sword", PASS_LIMIT);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                auto* Offers = InModal<CMarketBrowseOffersDialog>();
                return Offers != nullptr && Offers->Sell.List->getNumberOfLines() > 0 &&
                       Offers->Buy.List->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("market_offers" + Suffix));

        InModal<CMarketBrowseOffersDialog>()->handleEvent(MARKET_EVENT_MY_OFFERS);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                auto* Mine = InModal<CMarketOwnOffersDialog>();
                return Mine != nullptr && Mine->SellList->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("market_own_offers" + Suffix));
        Driver.reset();
        Server.reset();
    }
}

// A double click on "Accept" is two presses in one pass, before the server's answer: the offer is accepted once.
TEST_F(TMarketScreens, ADoubleClickOnAcceptBuysOnce) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    OpenMarketOn(*Driver, "sword", PASS_LIMIT);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            auto* Offers = InModal<CMarketBrowseOffersDialog>();
            return Offers != nullptr && Offers->Sell.List->getNumberOfLines() > 0;
        },
        PASS_LIMIT));
    auto* Offers = InModal<CMarketBrowseOffersDialog>();
    int x = Offers->Sell.List->getWidth() / 2, y = 4;
    ToWindow(Offers->Sell.List, x, y);
    Driver->click(SDL_BUTTON_LEFT, x, y);
    ASSERT_TRUE(Driver->waitUntil([&] { return Offers->Sell.List->getSelectedLine() == 0; }));
    ASSERT_GE(Offers->Sell.Slider->Slider->_Value, 1);
    ASSERT_TRUE(Offers->Sell.Accept->Active);

    Middle(Offers->Sell.Accept, x, y);
    Driver->click(SDL_BUTTON_LEFT, x, y);
    Driver->buttonDown(SDL_BUTTON_LEFT, x, y, 2);
    Driver->buttonUp(SDL_BUTTON_LEFT, x, y);
    ASSERT_TRUE(Driver->runPasses(1));
    ASSERT_TRUE(Server->waitForLog("CACCEPTMARKETOFFER"));
    ASSERT_TRUE(Driver->waitUntil([] { return !MarketRequestPending; }, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(10));
    const std::string Log = Server->log();
    const std::size_t First = Log.find("CACCEPTMARKETOFFER");
    EXPECT_EQ(Log.find("CACCEPTMARKETOFFER", First + 1), std::string::npos) << Log;
    EXPECT_TRUE(InModal<CMarketBrowseOffersDialog>()->Sell.Accept->Active) << "enabled again after the answer";
}

// The brightness of the button's face, the most common one among its pixels, and of its brightest pixel, its
// caption's, as the next frame shows them.
struct TButtonLook {
    int Face = 0, Caption = 0;
};
TButtonLook LookOf(CGUITextButton* Button) {
    int x = 0, y = 0;
    ToWindow(Button, x, y);
    ComposeFrame();
    const std::vector<TColor> Pixels =
        GetCurrentSurface()->readPixels(SCREEN_SURFACE, {x, y, Button->getWidth(), Button->getHeight()});
    GetCurrentSurface()->presentFrame();
    std::vector<int> Brightness;
    for (const TColor& Pixel : Pixels) Brightness.push_back((Pixel.R + Pixel.G + Pixel.B) / 3);
    TButtonLook Look;
    Look.Caption = *std::max_element(Brightness.begin(), Brightness.end());
    std::vector<int> Counts(256);
    for (const int Value : Brightness) ++Counts[Value];
    Look.Face = int(std::max_element(Counts.begin(), Counts.end()) - Counts.begin());
    return Look;
}

// The own offers' two "Cancel" buttons take clicks only among the current offers, and look it: in the history their
// captions fade towards the buttons' face, nearer to it than to the caption of an enabled button.
TEST_F(TMarketScreens, TheOwnOffersCancelButtonsLookDisabledInTheHistory) {
    enterWorldOnEngine(0);
    ASSERT_FALSE(HasFatalFailure());
    Driver->typeText("market");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return InModal<CMarketBrowseOffersDialog>() != nullptr; }, PASS_LIMIT));
    InModal<CMarketBrowseOffersDialog>()->handleEvent(MARKET_EVENT_MY_OFFERS);
    const auto Filled = [] {
        auto* Mine = InModal<CMarketOwnOffersDialog>();
        return Mine != nullptr && Mine->SellList->getNumberOfLines() > 0;
    };
    ASSERT_TRUE(Driver->waitUntil(Filled, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    auto* Mine = InModal<CMarketOwnOffersDialog>();
    std::vector<TButtonLook> Current;
    for (CGUITextButton* Cancel : {Mine->SellCancel, Mine->BuyCancel}) {
        EXPECT_TRUE(Cancel->Active);
        Current.push_back(LookOf(Cancel));
    }

    Mine->handleEvent(MARKET_EVENT_HISTORY);
    ASSERT_TRUE(Driver->waitUntil(Filled, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    Mine = InModal<CMarketOwnOffersDialog>();
    ASSERT_FALSE(Mine->CurrentOffersMode);
    CGUITextButton* Buttons[] = {Mine->SellCancel, Mine->BuyCancel};
    for (int Side = 0; Side < 2; ++Side) {
        SCOPED_TRACE(Side == 0 ? "sell" : "buy");
        EXPECT_FALSE(Buttons[Side]->Active);
        const TButtonLook History = LookOf(Buttons[Side]);
        EXPECT_EQ(History.Face, Current[Side].Face);
        EXPECT_LT(History.Caption - History.Face, Current[Side].Caption - History.Caption)
            << "face " << History.Face << ", caption " << History.Caption << ", enabled caption "
            << Current[Side].Caption;
    }
}
}  // namespace
