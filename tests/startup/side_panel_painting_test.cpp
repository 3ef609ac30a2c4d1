// Side panels that take one another's place in the free column of the demo world: each panel paints the whole of
// its rectangle, whatever stood there before, at the least and at a large window size; a backpack opened at the least
// size while the guide's shop stands beside the small inventory stays open when the shop gives way to it; and a
// player's steps through the shop, the backpack and the button strip's panels, on the software and OpenGL engines,
// end in screenshots for a person to look at.
#include <SDL.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "graphics/surface.h"
#include "gui/button.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "net/client_messages.h"
#include "panels/button_window.h"
#include "panels/inventory_window.h"
#include "panels/npc_trade_window.h"
#include "panels/trade_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/free_column.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"

namespace {
constexpr int PAINTING_HAND = 5;
constexpr int PAINTING_BACKPACK = 0;  // the container id the server gives the worn backpack
// A colour no skin of the forge uses: a pixel of it left inside a panel was never painted by the panel.
constexpr TColor UNPAINTED{13, 251, 7};

struct TPaintingSize {
    int Width, Height;
};

// Paints the window's place in the marker colour, draws the window there and finds what of the marker is left.
::testing::AssertionResult PaintsItsWholeRectangle(CGUIComponent* Window) {
    if (Window == nullptr) return ::testing::AssertionFailure() << "the panel is not open";
    int x = 0, y = 0;
    ToWindow(Window, x, y);
    // What the window shows of the panel; the column keeps it inside the window.
    const TRect Area{x, y, Window->getWidth(), std::min(Window->getHeight(), MainWindow->getHeight() - y)};
    CSurface* Screen = GetCurrentSurface();
    ComposeFrame();
    Screen->fillRectangle(SCREEN_SURFACE, Area.x, Area.y, Area.width, Area.height, UNPAINTED.R, UNPAINTED.G,
                          UNPAINTED.B, 255);
    const TColor Marker = Screen->readPixel(SCREEN_SURFACE, Area.x, Area.y);  // as the screen's depth keeps it
    Window->draw(SCREEN_SURFACE, x, y);
    const std::vector<TColor> Pixels = Screen->readPixels(SCREEN_SURFACE, Area);
    Screen->presentFrame();
    const auto First = std::find(Pixels.begin(), Pixels.end(), Marker);
    if (First == Pixels.end()) return ::testing::AssertionSuccess();
    const int At = static_cast<int>(First - Pixels.begin());
    return ::testing::AssertionFailure() << std::count(Pixels.begin(), Pixels.end(), Marker) << " of " << Pixels.size()
                                         << " pixels of the panel at " << x << ", " << y << " (" << Area.width << " x "
                                         << Area.height << ") left unpainted, the first at " << At % Area.width << ", "
                                         << At / Area.width;
}

CGUIComponent* PaintingBackpack() { return FreeColumnWindow(CONTAINER_WINDOW + PAINTING_BACKPACK); }

class TSidePanelPainting : public TDemoSession {
protected:
    void resize(const TPaintingSize& Size) {
        Driver->resizeWindow(Size.Width, Size.Height);
        ASSERT_TRUE(Driver->waitUntil([&] { return MainWindow->getHeight() == Size.Height; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
    }
    void say(const std::string& Text) {
        Driver->typeText(Text);
        Driver->pressKey(SDL_SCANCODE_RETURN);
    }
    void useTheBackpack() {
        SendUseObject(0xFFFF, DEMO_BACK_SLOT, 0, DEMO_BACKPACK, 0, PAINTING_BACKPACK);
        ASSERT_TRUE(Driver->waitUntil([] { return PaintingBackpack() != nullptr; }, PASS_LIMIT));
    }
    // The panel's button in the button strip, clicked as the player would.
    void clickStripButton(int Index) {
        auto* Strip = dynamic_cast<CButtonWindow*>(MainWindow->getFixedColumn()->findContentWindow(BUTTON_WINDOW));
        ASSERT_NE(Strip, nullptr);
        int x = 0, y = 0;
        Middle(Strip->getWindowButton(Index), x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
        ASSERT_TRUE(Driver->runPasses(3));
    }
    // A Ctrl+click on the backpack in its slot of the full inventory.
    void ctrlClickTheBackpack() {
        auto* Slots = Find<CInventoryWindow>(MainWindow->getFixedColumn(), [](CInventoryWindow&) { return true; });
        ASSERT_NE(Slots, nullptr) << "the full inventory is not shown";
        int SlotX = -1, SlotY = -1;
        for (int y = 0; y < Slots->getHeight() && SlotX < 0; ++y)
            for (int x = 0; x < Slots->getWidth() && SlotX < 0; ++x)
                if (Slots->getSlotAt(x, y) == DEMO_BACK_SLOT) SlotX = x + 4, SlotY = y + 4;
        ASSERT_GE(SlotX, 0);
        ToWindow(Slots, SlotX, SlotY);
        Driver->movePointer(SlotX, SlotY);
        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->click(SDL_BUTTON_LEFT, SlotX, SlotY);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver->waitUntil([] { return PaintingBackpack() != nullptr; }, PASS_LIMIT));
    }
};
}  // namespace

TEST_F(TSidePanelPainting, EveryPanelPaintsTheWholeOfItsPlaceInTheColumn) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    Preferences.ContentWindow.clear();
    const auto Open = [this](int Identifier) {
        return [this, Identifier] {
            MainWindow->openContentWindow(Identifier);
            ASSERT_TRUE(Driver->runPasses(1));
        };
    };
    const struct {
        const char* Name;
        int Identifier;
        std::function<void()> Open, Close;
    } Panels[] = {
        {"skills", SKILLS_WINDOW, Open(SKILLS_WINDOW), nullptr},
        {"battle list", BATTLE_WINDOW, Open(BATTLE_WINDOW), nullptr},
        {"VIP", VIP_WINDOW, Open(VIP_WINDOW), nullptr},
        {"player trade", TRADE_WINDOW,
         [this] {
             SendTradeObject(0xFFFF, PAINTING_HAND, 0, DEMO_SWORD, 0, DEMO_BOB_ID);
             ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnWindow(TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
         },
         nullptr},
        {"NPC trade", NPC_TRADE_WINDOW,
         [this] {
             SendTalk(TALK_SAY, "trade");
             ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnWindow(NPC_TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
         },
         nullptr},
        {"premium", PREMIUM_WINDOW,
         [this] {
             MainWindow->openPremiumWindow();
             CContentWindow* Premium = FreeColumnWindow(PREMIUM_WINDOW);
             ASSERT_NE(Premium, nullptr);
             Premium->restore();  // it opens minimised, its body out of sight
             ASSERT_TRUE(Driver->runPasses(1));
         },
         [] { MainWindow->closePremiumWindow(); }},
        {"unjustified points", UNJUST_POINTS_WINDOW, Open(UNJUST_POINTS_WINDOW), nullptr},
        {"backpack", CONTAINER_WINDOW + PAINTING_BACKPACK, [this] { useTheBackpack(); },
         [] {
             SendCloseContainer(PAINTING_BACKPACK);
             MainWindow->closeContainerWindow(PAINTING_BACKPACK);
         }},
    };
    for (const TPaintingSize& Size : {TPaintingSize{600, 500}, TPaintingSize{1920, 1080}}) {
        SCOPED_TRACE(std::to_string(Size.Width) + " x " + std::to_string(Size.Height));
        resize(Size);
        ASSERT_FALSE(HasFatalFailure());
        // Each panel opens where the one before it stood.
        for (const auto& Panel : Panels) {
            SCOPED_TRACE(Panel.Name);
            Panel.Open();
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_EQ(MainWindow->getFreeColumn()->getFirstChild(), FreeColumnWindow(Panel.Identifier));
            EXPECT_TRUE(PaintsItsWholeRectangle(FreeColumnWindow(Panel.Identifier)));
            if (Panel.Close)
                Panel.Close();
            else
                MainWindow->closeContentWindow(Panel.Identifier);
            ASSERT_TRUE(Driver->runPasses(2));
        }
    }
}

TEST_F(TSidePanelPainting, ABackpackOpenedAtTheLeastSizeStaysWhenTheShopGivesWayToIt) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    resize({600, 500});
    ASSERT_FALSE(HasFatalFailure());
    Preferences.ContentWindow.clear();
    MainWindow->openContentWindow(SKILLS_WINDOW);
    say("trade");
    ASSERT_TRUE(
        Driver->waitUntil([] { return FreeColumnBody<CNPCTradeWindow>(NPC_TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
    ASSERT_FALSE(MainWindow->isBigInventoryShown()) << "the shop made its room from the inventory";

    // The same use a Ctrl+click on the backpack sends; the small inventory shows no slots to click.
    useTheBackpack();
    ASSERT_FALSE(HasFatalFailure());
    // The shop, closed to make the backpack's room, ends its trade; the backpack stays for as long as it is looked at.
    EXPECT_TRUE(Server->waitForLog("CCLOSENPCTRADE\n"));
    ASSERT_TRUE(Driver->runPasses(20));
    EXPECT_NE(PaintingBackpack(), nullptr);
    EXPECT_EQ(FreeColumnWindow(NPC_TRADE_WINDOW), nullptr);
    EXPECT_NE(FreeColumnWindow(SKILLS_WINDOW), nullptr);
    EXPECT_FALSE(MainWindow->isBigInventoryShown());
    EXPECT_GE(MainWindow->getFreeColumn()->getFreeHeight(), 0);

    // Once the backpack is closed, the next trade's end gives the full inventory back.
    MainWindow->closeContainerWindow(PAINTING_BACKPACK);
    say("trade");
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnWindow(NPC_TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
    MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
    ASSERT_TRUE(Driver->waitUntil([] { return MainWindow->isBigInventoryShown(); }, PASS_LIMIT));
}

// At 1280 x 1024: "hi bob", "trade", a Ctrl+click on the backpack, then the skills, VIP and unjustified-points buttons
// of the button strip; each panel is whole in the screenshot after its button.
TEST_F(TSidePanelPainting, APlayersPanelsOneAfterAnotherOnTheSoftwareAndOpenGLEngines) {
    for (const int Engine : {0, 1}) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--vip-login", "3600"});
        ASSERT_FALSE(HasFatalFailure());
        resize({1280, 1024});
        ASSERT_FALSE(HasFatalFailure());
        // The panels an earlier run left open come back at login; the player starts with none.
        for (const int Identifier : {SKILLS_WINDOW, BATTLE_WINDOW, VIP_WINDOW, UNJUST_POINTS_WINDOW})
            MainWindow->closeContentWindow(Identifier);
        Preferences.ContentWindow.clear();
        say("hi bob");
        say("trade");
        ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnWindow(NPC_TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
        ctrlClickTheBackpack();
        ASSERT_FALSE(HasFatalFailure());
        // The runs under the offscreen driver and under Xvfb keep their screenshots apart.
        const std::string Shot =
            "side_panels_replaced_engine" + std::to_string(Engine) + "_" + SDL_GetCurrentVideoDriver() + "_";
        shoot(Shot + "1_backpack");
        const struct {
            int Button, Identifier;
            const char* Name;
        } Steps[] = {{0, SKILLS_WINDOW, "2_skills"}, {2, VIP_WINDOW, "3_vip"}, {3, UNJUST_POINTS_WINDOW, "4_unjust"}};
        for (const auto& Step : Steps) {
            SCOPED_TRACE(Step.Name);
            clickStripButton(Step.Button);
            ASSERT_FALSE(HasFatalFailure());
            ASSERT_NE(FreeColumnWindow(Step.Identifier), nullptr);
            if (Engine == 0) {
                EXPECT_TRUE(PaintsItsWholeRectangle(FreeColumnWindow(Step.Identifier)));
            }
            shoot(Shot + Step.Name);
        }
        Driver.reset();
        Server.reset();
    }
}
