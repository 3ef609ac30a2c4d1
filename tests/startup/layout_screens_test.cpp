// How the side column and the market fit the window in the demo world: a crowded free column stays inside the
// window at its least size and gives a newly opened backpack its rows, squeezed windows get their height back when
// the window grows, and the market's offer rows fit their lists. Screenshots of both inventories, the market and a
// crowded free column at two window sizes are for a person to look at, and so is the whole game screen on each
// engine at two sizes: the console with lines in several tabs and speech bubbles, both inventories, the market and a
// crowded free column.
#include <SDL.h>

#include <map>
#include <utility>
#include <string>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "dialogs/market_browse_offers_dialog.h"
#include "gui/content_window.h"
#include "gui/dialog_window.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "net/client_messages.h"
#include "panels/base_inventory_widget.h"
#include "panels/capacity.h"
#include "panels/combat_button_window.h"
#include "panels/container_window.h"
#include "panels/npc_trade_window.h"
#include "panels/soulpoints.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/market_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/app/free_column.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/containers_trade.h"
#include "tools/testserver/demo_map.h"
#include "world/map.h"

namespace {
constexpr int BACKPACK_CONTAINER = 0;

struct TSize {
    int Width, Height;
};
constexpr TSize LEAST{600, 500}, MIDDLE{800, 600}, LARGE{1280, 1024};

std::string Named(const char* What, const TSize& Size) {
    return std::string(What) + "_" + std::to_string(Size.Width) + "x" + std::to_string(Size.Height);
}

// The windows of both columns that reach past the main window, as "identifier: bottom" pairs; empty when none.
std::string PanelsPastTheWindow() {
    std::string Past;
    for (CDialogWindow* Column : {MainWindow->getFixedColumn(), MainWindow->getFreeColumn()})
        for (CGUIComponent* Window = Column->getFirstChild(); Window != nullptr; Window = Window->getNext()) {
            int x = Window->getWidth(), y = Window->getHeight();
            ToWindow(Window, x, y);
            if (x > MainWindow->getWidth() || y > MainWindow->getHeight())
                Past += std::to_string(static_cast<CGenericContentWindow*>(Window)->getIdentifier()) + ": " +
                        std::to_string(y) + " ";
        }
    return Past;
}

// The heights of the free column's windows by identifier.
std::map<int, int> FreeColumnHeights() {
    std::map<int, int> Heights;
    for (CGUIComponent* Window = MainWindow->getFreeColumn()->getFirstChild(); Window != nullptr;
         Window = Window->getNext())
        Heights[static_cast<CGenericContentWindow*>(Window)->getIdentifier()] = Window->getHeight();
    return Heights;
}

// The texts of the inventory panel in the fixed column fit where they are drawn, in the real fonts: the "Stop"
// caption in its button, the capacity and soul texts in their boxes.
void ExpectInventoryTextsFit() {
    CDialogWindow* Fixed = MainWindow->getFixedColumn();
    auto* Panel = dynamic_cast<CBaseInventoryWidget*>(Fixed->findContentWindow(INVENTORY_WINDOW));
    if (Panel == nullptr) Panel = dynamic_cast<CBaseInventoryWidget*>(Fixed->findContentWindow(SMALL_INVENTORY_WINDOW));
    ASSERT_NE(Panel, nullptr);
    CGUITextButton* Stop = Panel->getCombatButtonWindow()->getStopButton();
    const TTextStyle& Caption = SkinProperties.Buttons.Text;
    EXPECT_LE(GetTextWidth(Caption.FontNumber, Stop->getText(), 4, false), Stop->getWidth());
    EXPECT_LE(GetFontHeight(Caption.FontNumber), Stop->getHeight());
    const std::pair<CGUIComponent*, const TSkinProperties::TValueDisplay*> Boxes[] = {
        {Find<CCapacity>(Panel, [](CCapacity&) { return true; }), &SkinProperties.Capacity},
        {Find<CSoulpoints>(Panel, [](CSoulpoints&) { return true; }), &SkinProperties.Soulpoints}};
    for (const auto& [Box, Display] : Boxes) {
        ASSERT_NE(Box, nullptr);
        const TSkinProperties::TValueDisplay& Layout = *Display;
        EXPECT_LE(Layout.Label.y + GetFontHeight(Layout.LabelText.FontNumber), Layout.Value.y);
        EXPECT_LE(Layout.Value.y + GetFontHeight(Layout.ValueText.FontNumber), Box->getHeight());
    }
}

class TLayoutScreens : public TDemoSession {
protected:
    void resize(const TSize& Size) {
        Driver->resizeWindow(Size.Width, Size.Height);
        ASSERT_TRUE(Driver->waitUntil([&] { return MainWindow->getHeight() == Size.Height; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
    }
    // The battle list, the VIP list and the skills, from fresh: an earlier run's kept heights are forgotten.
    void openThreePanels() {
        for (int Identifier : {BATTLE_WINDOW, VIP_WINDOW, SKILLS_WINDOW}) MainWindow->closeContentWindow(Identifier);
        Preferences.ContentWindow.clear();
        for (int Identifier : {BATTLE_WINDOW, VIP_WINDOW, SKILLS_WINDOW}) MainWindow->openContentWindow(Identifier);
        ASSERT_TRUE(Driver->runPasses(2));
    }
    void openBackpack() {
        SendUseObject(0xFFFF, DEMO_BACK_SLOT, 0, DEMO_BACKPACK, 0, BACKPACK_CONTAINER);
        ASSERT_TRUE(
            Driver->waitUntil([] { return FreeColumnWindow(CONTAINER_WINDOW + BACKPACK_CONTAINER) != nullptr; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
    }
    // The market through the console's command, swords looked up; each offer row fits its list.
    void openMarketOffers() {
        OpenMarketOn(*Driver, "sword", PASS_LIMIT);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                auto* Offers = InModal<CMarketBrowseOffersDialog>();
                return Offers != nullptr && Offers->Sell.List->getNumberOfLines() > 0 &&
                       Offers->Buy.List->getNumberOfLines() > 0;
            },
            PASS_LIMIT));
        auto* Offers = InModal<CMarketBrowseOffersDialog>();
        for (CGUIListbox* List : {Offers->Sell.List, Offers->Buy.List})
            for (int Number = 0; Number < List->getNumberOfLines(); ++Number) {
                TListboxLine& Line = List->getLine(Number);
                EXPECT_EQ(Line.getNumberOfFittingCharacters(List->getTextWidth()), Line.getLength())
                    << Line.getText();
            }
    }
    // Lines in Local Chat, the Server Log and the game channel, a private talk, and over the map the player's
    // whisper and yell in quick succession beside a line of Bob's.
    void talkInSeveralTabs() {
        AddTalk(0,
                "Welcome to the demo world. This line is long enough to wrap in the console at every size of the "
                "window, and its later lines stand indented.",
                TALK_SAY, "Bob", 8, -1, false);
        AddTalk(0, "Server texts wrap without an indent, as this long information message shows in the Server Log.",
                TALK_INFO_MESSAGE, nullptr, 0, -1, false);
        AddTalk(0, "Anyone up for a hunt?", TALK_CHANNEL_CALL, "Walter", 12, 5, false);
        AddTalk(0, "Meet me at the well.", TALK_PRIVATE_MESSAGE, "Walter", 12, -1, false);
        AddTalk(0, "Short line.", TALK_SAY, "Aldric", 8, -1, false);
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        SetTalkbox(TALK_SAY, "Bob", DEMO_BOB_X, DEMO_BOB_Y, z, "Fine weather for a walk along the road today.");
        SetTalkbox(TALK_WHISPER, "Aldric", x, y, z, "Psst, over here.");
        SetTalkbox(TALK_YELL, "Aldric", x, y, z, "Anybody home?");
        ASSERT_TRUE(Driver->runPasses(2));
    }
};
}  // namespace

TEST_F(TLayoutScreens, ACrowdedFreeColumnStaysInsideTheWindowAndTheBackpackGetsItsRows) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());

    // At the least size the column has room for little; whatever stays open stays inside the window.
    resize(LEAST);
    ASSERT_FALSE(HasFatalFailure());
    openThreePanels();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PanelsPastTheWindow(), "");
    openBackpack();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PanelsPastTheWindow(), "");
    shoot(Named("layout_free_column", LEAST));
    MainWindow->closeContainerWindow(BACKPACK_CONTAINER);

    // With room, the three panels give way and the backpack opens with all its rows.
    resize(LARGE);
    ASSERT_FALSE(HasFatalFailure());
    openThreePanels();
    ASSERT_FALSE(HasFatalFailure());
    openBackpack();
    ASSERT_FALSE(HasFatalFailure());
    CContentWindow* Backpack = FreeColumnWindow(CONTAINER_WINDOW + BACKPACK_CONTAINER);
    EXPECT_EQ(Backpack->getHeight(), Backpack->getBody()->getPreferredHeight() + GetContentWindowTitleHeight());
    EXPECT_EQ(FreeColumnHeights().size(), 4u);
    shoot(Named("layout_free_column", LARGE));

    // A smaller window squeezes the skills (the backpack below them has to go); grown again, each window has at
    // least the height it had.
    const std::map<int, int> Before = FreeColumnHeights();
    resize(MIDDLE);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PanelsPastTheWindow(), "");
    shoot(Named("layout_free_column", MIDDLE));
    ASSERT_EQ(FreeColumnHeights().count(SKILLS_WINDOW), 1u);
    EXPECT_LT(FreeColumnHeights().at(SKILLS_WINDOW), Before.at(SKILLS_WINDOW));
    resize(LARGE);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(FreeColumnHeights().count(SKILLS_WINDOW), 1u);
    for (const auto& [Identifier, Height] : FreeColumnHeights()) {
        SCOPED_TRACE(Identifier);
        EXPECT_GE(Height, Before.at(Identifier));
    }
    resize(LEAST);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(PanelsPastTheWindow(), "");
}

TEST_F(TLayoutScreens, BothInventoriesAndTheMarketAtTwoSizes) {
    startServerAndClient({"--vip-login", "3600"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    for (const TSize& Size : {LARGE, MIDDLE}) {
        SCOPED_TRACE(Size.Width);
        resize(Size);
        ASSERT_FALSE(HasFatalFailure());
        shoot(Named("layout_inventory_full", Size));
        ExpectInventoryTextsFit();

        // The small inventory beside the guide's shop (where the window has room, the player minimises it).
        SendTalk(TALK_SAY, "trade");
        ASSERT_TRUE(
            Driver->waitUntil([] { return FreeColumnBody<CNPCTradeWindow>(NPC_TRADE_WINDOW) != nullptr; }, PASS_LIMIT));
        MainWindow->minimizeInventory(false);
        EXPECT_EQ(PanelsPastTheWindow(), "");
        shoot(Named("layout_inventory_small", Size));
        ExpectInventoryTextsFit();
        MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
        MainWindow->maximizeInventory(false);

        // Each offer row fits its list.
        openMarketOffers();
        ASSERT_FALSE(HasFatalFailure());
        shoot(Named("layout_market", Size));
        closeDialog();
        ASSERT_FALSE(HasFatalFailure());
    }
}

// The whole game screen on each engine at two sizes, for a person to look at: the console with lines in several tabs
// and speech bubbles over the map beside the full inventory, the small inventory beside the guide's shop, a crowded
// free column (battle list, VIP list, skills and the backpack), and the market with offers. Whatever is open stays
// inside the window.
TEST_F(TLayoutScreens, TheGameScreenOnEachEngineAtTwoSizes) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        Preferences.OpenChannel = {5};
        enterWorldOnEngine(Engine, {"--vip-login", "3600"});
        ASSERT_FALSE(HasFatalFailure());
        for (const TSize& Size : {LARGE, MIDDLE}) {
            SCOPED_TRACE(Size.Width);
            const std::string Shot = "game_engine" + std::to_string(Engine) + "_";
            resize(Size);
            ASSERT_FALSE(HasFatalFailure());
            talkInSeveralTabs();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(PanelsPastTheWindow(), "");
            shoot(Named((Shot + "console").c_str(), Size));

            SendTalk(TALK_SAY, "trade");
            ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnBody<CNPCTradeWindow>(NPC_TRADE_WINDOW) != nullptr; },
                                          PASS_LIMIT));
            MainWindow->minimizeInventory(false);
            ASSERT_TRUE(Driver->runPasses(2));
            EXPECT_EQ(PanelsPastTheWindow(), "");
            shoot(Named((Shot + "inventory_small").c_str(), Size));
            MainWindow->closeContentWindow(NPC_TRADE_WINDOW);
            MainWindow->maximizeInventory(false);

            openThreePanels();
            ASSERT_FALSE(HasFatalFailure());
            openBackpack();
            ASSERT_FALSE(HasFatalFailure());
            EXPECT_EQ(PanelsPastTheWindow(), "");
            shoot(Named((Shot + "free_column").c_str(), Size));
            MainWindow->closeContainerWindow(BACKPACK_CONTAINER);

            openMarketOffers();
            ASSERT_FALSE(HasFatalFailure());
            shoot(Named((Shot + "market").c_str(), Size));
            closeDialog();
            ASSERT_FALSE(HasFatalFailure());
        }
        Driver.reset();
        Server.reset();
    }
}
