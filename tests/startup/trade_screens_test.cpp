// The player trade and the NPC shop in the demo world: a trade with Bob runs from the request through both offers
// and both accepts to the close, three ropes bought from the guide's shop through the deal box change the money
// and the ware list's most, the deal box's "Money:" stands clear of the window's resize grip, and screenshots on each
// engine are for a person to look at.
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "graphics/font.h"
#include "gui/button_slider.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/resizer.h"
#include "gui/slider.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/client_messages.h"
#include "panels/npc_trade_buy_sell_window.h"
#include "panels/npc_trade_deal_window.h"
#include "panels/npc_trade_wares_window.h"
#include "panels/npc_trade_window.h"
#include "panels/trade_accept_window.h"
#include "panels/trade_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/free_column.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/demo_map.h"
#include "world/inventory.h"

namespace {
constexpr int HAND = 5;

CTradeWindow* Trade() { return FreeColumnBody<CTradeWindow>(TRADE_WINDOW); }
CNPCTradeWindow* Shop() { return FreeColumnBody<CNPCTradeWindow>(NPC_TRADE_WINDOW); }

void Click(CGUIComponent* Component) {
    int x = 0, y = 0;
    Middle(Component, x, y);
    HandleLeftButtonDown(x, y, 0);
    HandleLeftButtonUp(x, y, 0);
}

int Most() { return Shop()->getDealWindow()->getSlider()->Slider->getMaximum(); }

struct TTradeScreenArea {
    int x = 0, y = 0, Width = 0, Height = 0;
    bool overlaps(const TTradeScreenArea& Other) const {
        return x < Other.x + Other.Width && Other.x < x + Width && y < Other.y + Other.Height && Other.y < y + Height;
    }
};

// Where Component's top-left Width x Height pixels lie in the window.
TTradeScreenArea InTheWindow(CGUIComponent* Component, int Width, int Height) {
    TTradeScreenArea Area{0, 0, Width, Height};
    ToWindow(Component, Area.x, Area.y);
    return Area;
}

// How many pixels of Area in the screenshot Name have the colour Color, give or take the rounding of the glyphs'
// blending.
int PixelsOfColor(const std::string& Name, const TTradeScreenArea& Area, const TColor& Color) {
    using TOwnedSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    const TOwnedSurface Loaded(SDL_LoadBMP(TShellDriver::screenshotPath(Name).c_str()), SDL_FreeSurface);
    if (!Loaded) return -1;
    const TOwnedSurface Shot(SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_RGB24, 0), SDL_FreeSurface);
    if (!Shot) return -1;
    int Count = 0;
    for (int y = std::max(Area.y, 0); y < std::min(Area.y + Area.Height, Shot->h); ++y)
        for (int x = std::max(Area.x, 0); x < std::min(Area.x + Area.Width, Shot->w); ++x) {
            const auto* Pixel = static_cast<const std::uint8_t*>(Shot->pixels) + y * Shot->pitch + x * 3;
            if (std::abs(Pixel[0] - Color.R) <= 2 && std::abs(Pixel[1] - Color.G) <= 2 &&
                std::abs(Pixel[2] - Color.B) <= 2)
                ++Count;
        }
    return Count;
}

class TTradeScreens : public TDemoSession {
protected:
    void offerTheSwordToBob() {
        SendTradeObject(0xFFFF, HAND, 0, DEMO_SWORD, 0, DEMO_BOB_ID);
        ASSERT_TRUE(Driver->waitUntil(
            [] { return Trade() != nullptr && Trade()->getAcceptWindow()->getAcceptButton() != nullptr; },
            PASS_LIMIT));
    }
    void openTheShop() {
        SendTalk(TALK_SAY, "trade");
        ASSERT_TRUE(Driver->waitUntil(
            [] { return Shop() != nullptr && Shop()->getWaresWindow()->getMoney() > 0; }, PASS_LIMIT));
    }
    // A new server (Aldric a VIP for the hour), Aldric in the world, and the merchant's shop open.
    void enterTheWorldAndOpenTheShop() {
        startServerAndClient({"--vip-login", "3600"});
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        openTheShop();
    }
    // The line of the ware whose text starts with Name, selected as a click would.
    static void select(const std::string& Name) {
        CGUIListbox* List = Shop()->getWaresWindow()->getListbox();
        for (int Line = 0; Line < List->getNumberOfLines(); ++Line)
            if (List->getLineText(Line).rfind(Name, 0) == 0) {
                List->selectLine(Line);
                Shop()->handleEvent(41);
                return;
            }
        ADD_FAILURE() << Name << " is not listed";
    }
};
}  // namespace

TEST_F(TTradeScreens, ATradeWithBobRunsFromTheRequestToTheClose) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    offerTheSwordToBob();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_TRUE(Server->waitForLog("CTRADEOBJECT at=65535,5,0 type=" + std::to_string(DEMO_SWORD)));
    EXPECT_EQ(OwnOffer.Count, 1);
    EXPECT_EQ(CounterOffer.Count, 2);

    Click(Trade()->getAcceptWindow()->getAcceptButton());
    EXPECT_TRUE(Server->waitForLog("CACCEPTTRADE\n"));
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnWindow(TRADE_WINDOW) == nullptr; }, PASS_LIMIT));
    // Bob's twelve silver coins and his sword came; Aldric's sword went.
    ASSERT_TRUE(Driver->waitUntil(
        [] { return TInventoryStorage::getInstance()->getAmount(DEMO_SILVER_COIN, 0) == 12; }, PASS_LIMIT));
    EXPECT_EQ(GetInventoryObject(HAND)->Type, EMPTY_ITEM);
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(DEMO_SWORD, 0), 1u);
}

TEST_F(TTradeScreens, ThreeRopesBoughtThroughTheDealBoxChangeTheMoneyAndTheMost) {
    enterTheWorldAndOpenTheShop();
    ASSERT_FALSE(HasFatalFailure());
    select("rope");
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Most(), 6);  // thirty copper coins at five
    Shop()->getDealWindow()->getSlider()->Slider->setValue(3);
    EXPECT_STREQ(Shop()->getDealWindow()->getTooltip(), "Buy 3x rope for 15 gold");
    Click(Shop()->getDealWindow()->getOkButton());
    EXPECT_TRUE(Server->waitForLog("CBUYOBJECT type=" + std::to_string(DEMO_ROPE) + " data=0 amount=3"));
    ASSERT_TRUE(Driver->waitUntil([] { return Shop()->getWaresWindow()->getMoney() == 15; }, PASS_LIMIT));
    EXPECT_EQ(TInventoryStorage::getInstance()->getAmount(DEMO_ROPE, 0), 4u);
    EXPECT_STREQ(Shop()->getDealWindow()->getMoneyText(), "15");
    EXPECT_EQ(Most(), 3);
    EXPECT_EQ(Shop()->getDealWindow()->getSlider()->Slider->_Value, 3);

    // Closing the window ends the trade on the server.
    MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
    EXPECT_TRUE(Server->waitForLog("CCLOSENPCTRADE\n"));
}

// The content window's resize grip stands over the body's bottom-left corner, where the deal box's last row lies: the
// word "Money:" stays whole beside it, in the layout and on the screen, at the least window size and at a common one.
TEST_F(TTradeScreens, TheDealBoxsMoneyStandsClearOfTheResizeGrip) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    const struct {
        int Width, Height;
    } Sizes[] = {{600, 500}, {1024, 768}};
    for (const auto& Size : Sizes) {
        SCOPED_TRACE(Size.Width);
        Driver->resizeWindow(Size.Width, Size.Height);
        ASSERT_TRUE(Driver->waitUntil([&] { return MainWindow->getHeight() == Size.Height; }, PASS_LIMIT));
        openTheShop();
        ASSERT_FALSE(HasFatalFailure());
        const std::string Name = "trade_money_" + std::to_string(Size.Width) + "x" + std::to_string(Size.Height);
        shoot(Name);

        CContentWindow* Window = FreeColumnWindow(NPC_TRADE_WINDOW);
        const TRectangle& GripLayout = SkinProperties.ContentWindow.Grip;
        auto* Grip = Find<CGUIResizer>(Window, [&](CGUIResizer& Resizer) {
            return Resizer.getWidth() == GripLayout.width && Resizer.getHeight() == GripLayout.height;
        });
        auto* Money = Find<CGUITextRectangle>(Shop()->getDealWindow(), [](CGUITextRectangle& Text) {
            return Text.getNumberOfLines() > 0 && std::strcmp(Text.getLine(0), "Money:") == 0;
        });
        ASSERT_NE(Grip, nullptr);
        ASSERT_NE(Money, nullptr);
        const int Font = SkinProperties.NPCTradeWindow.Text.FontNumber;
        const TTradeScreenArea Word = InTheWindow(Money, GetTextWidth(Font, "Money:", 6, false), GetFontHeight(Font));
        const TTradeScreenArea GripArea = InTheWindow(Grip, Grip->getWidth(), Grip->getHeight());
        EXPECT_FALSE(Word.overlaps(GripArea)) << "word at " << Word.x << "," << Word.y << ", grip at " << GripArea.x
                                              << "," << GripArea.y;
        // The "M" itself is drawn, in the label's colour.
        const TTradeScreenArea Initial{Word.x, Word.y, GetTextWidth(Font, "M", 1, false), Word.Height};
        EXPECT_GT(PixelsOfColor(Name, Initial, SkinProperties.NPCTradeWindow.Text.Color), 0);
        MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
        EXPECT_TRUE(Server->waitForLog("CCLOSENPCTRADE\n"));
    }
}

// The shop's window goes with the game screen at the logout; its end, which tells the column to close up, then
// finds no screen, and nothing is said about it.
TEST_F(TTradeScreens, ALogoutWithTheShopOpenEndsQuietly) {
    enterTheWorldAndOpenTheShop();
    ASSERT_FALSE(HasFatalFailure());
    testing::internal::CaptureStderr();
    Driver->keyDown(SDL_SCANCODE_LCTRL);
    Driver->pressKey(SDL_SCANCODE_L);
    Driver->keyUp(SDL_SCANCODE_LCTRL);
    const bool Left = Driver->waitUntil([] { return !MainWindow->isGameMode(); }, PASS_LIMIT);
    const bool Ran = Driver->runPasses(5);
    const std::string Said = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(Left);
    ASSERT_TRUE(Ran);
    EXPECT_EQ(Said.find("internal message"), std::string::npos) << Said;
}

TEST_F(TTradeScreens, ShowOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--vip-login", "3600"});
        ASSERT_FALSE(HasFatalFailure());
        Driver->resizeWindow(1200, 1000);
        ASSERT_TRUE(Driver->runPasses(3));
        offerTheSwordToBob();
        ASSERT_FALSE(HasFatalFailure());
        openTheShop();
        ASSERT_FALSE(HasFatalFailure());
        select("rope");
        Shop()->getDealWindow()->getSlider()->Slider->setValue(3);
        ASSERT_TRUE(Driver->runPasses(3));
        EXPECT_TRUE(Driver->screenshot("trade_buying_engine" + std::to_string(Engine)));
        // Selling the sword in the hand, as the wares menu's "Sell equipped" allows.
        Preferences.SellEquipped = true;
        Shop()->getBuySellWindow()->handleEvent(13);
        select("sword");
        Preferences.SellEquipped = false;
        ASSERT_TRUE(Driver->runPasses(3));
        EXPECT_TRUE(Driver->screenshot("trade_selling_engine" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}
