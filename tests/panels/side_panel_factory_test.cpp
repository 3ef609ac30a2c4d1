/*
 * Builds side panels through the two factory functions and checks what comes back: identifier,
 * title, body, size and buttons. Windows are examined from outside by searching their component
 * tree, with TitleOf and HasButton wrapping the search. Container windows also depend on the
 * global view manager, where a view has to be open before its window is created. The fixture
 * prepares the creatures and the map and afterwards clears the views, the expert PvP permission
 * and the automap.
 */
#include "panels/side_panel_factory.h"

#include <memory>
#include <string>

#include "app/screen_parts.h"
#include "chat/buddy_list.h"
#include "gui/button.h"
#include "gui/content_window.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/sprite_resizer.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "net/game_login.h"
#include "panels/attack_window.h"
#include "panels/automap_window.h"
#include "panels/buddylist_window.h"
#include "panels/small_inventory_window.h"
#include "tests/panels/console_scene.h"
#include "tests/support/app/component_search.h"
#include "world/automap.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player.h"

namespace {
// Takes the first text rectangle the search meets, as the predicate accepts any. A window without
// one, or one without lines, gives an empty string, so the comparison fails cleanly with no null
// pointer read.
std::string TitleOf(CGUIComponent* Window) {
    auto* Title = Find<CGUITextRectangle>(Window, [](CGUITextRectangle&) { return true; });
    return Title != nullptr && Title->getNumberOfLines() > 0 ? Title->getLine(0) : "";
}

bool HasButton(CGUIComponent* Window, int UpSkin) {
    // Buttons are told apart by their size and place only; the skin shows in what they draw.
    return Find<CGUIButton>(Window, [UpSkin](CGUIButton& Button) {
               return Button.getWidth() == Skins[UpSkin].width && Button.getHeight() == Skins[UpSkin].height;
           }) != nullptr;
}
}  // namespace

class SidePanels : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        InitMap();
    }
    void TearDown() override {
        // The manager is a singleton, so views 0 and 1 would otherwise still be open in the next
        // test.
        TContainerViewManager::getInstance()->m_ContainerViews.clear();
        ExpertPvPAllowed = false;
        ExitAutomap();
        ConsoleScene::TearDown();
    }
};

TEST_F(SidePanels, FreeColumnWindowsCarryTheirIdentifierTitleAndBodyAtTheFullWidth) {
    const struct {
        int Identifier;
        const char* Title;
    } Cases[] = {{SKILLS_WINDOW, "Skills"},
                 {BATTLE_WINDOW, "Battle"},
                 {TRADE_WINDOW, "Trade"},
                 {VIP_WINDOW, "VIP"},
                 {NPC_TRADE_WINDOW, "NPC Trade"}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Title);
        // The factory hands over a plain pointer that the caller owns, so the unique_ptr deletes
        // the window at the end of each round.
        std::unique_ptr<CGUIComponent> Window(CreateSidePanel(Case.Identifier));
        auto* Content = dynamic_cast<CContentWindow*>(Window.get());
        // Ends the test here on a wrong type, because the lines below use the pointer unchecked.
        ASSERT_NE(Content, nullptr);
        EXPECT_EQ(Content->getIdentifier(), Case.Identifier);
        EXPECT_EQ(TitleOf(Content), Case.Title);
        EXPECT_EQ(Content->getWidth(), 176);
        // The body gets exactly the height it prefers, and the title is added on top of that.
        EXPECT_EQ(Content->getHeight(), Content->getBody()->getPreferredHeight() + GetContentWindowTitleHeight());
        EXPECT_NE(Find<CGUISkinDisplay>(Content, [](CGUISkinDisplay&) { return true; }), nullptr);  // the icon
    }
    // The static_cast relies on the loop above, which has already established that this identifier
    // yields a CContentWindow.
    std::unique_ptr<CGUIComponent> Battle(CreateSidePanel(BATTLE_WINDOW));
    EXPECT_NE(dynamic_cast<CAttackWindow*>(static_cast<CContentWindow*>(Battle.get())->getBody()), nullptr);
    std::unique_ptr<CGUIComponent> VIP(CreateSidePanel(VIP_WINDOW));
    auto* Buddies = dynamic_cast<CBuddylistWindow*>(static_cast<CContentWindow*>(VIP.get())->getBody());
    ASSERT_NE(Buddies, nullptr);
    // A list without entries still gets a height of at least 10, or its own minimum if that is
    // larger.
    EXPECT_EQ(Buddies->getHeight(), std::max(10, Buddies->getMinimumHeight()));  // an empty list
    // The automap is the returned window itself and not the body of one, so the cast goes straight
    // to its type.
    std::unique_ptr<CGUIComponent> Map(CreateSidePanel(AUTOMAP_WINDOW));
    EXPECT_NE(dynamic_cast<CAutomapWindow*>(Map.get()), nullptr);
    EXPECT_EQ(Map->getHeight(), 117);
    EXPECT_FAILS_WITH(CreateSidePanel(11), "unknown identifier");
}

TEST_F(SidePanels, ContainerWindowsAreNamedAfterTheirViewsWithTheHigherContainerButton) {
    TContainerViewManager& Views = *TContainerViewManager::getInstance();
    // The two views differ in their fourth argument, false and true, and yet both windows are
    // expected to have the button of skin 161.
    Views.openContainerView(0, TObject(2854, 0), "backpack", false, false, false, 20, 0, 0);
    Views.openContainerView(1, TObject(2853, 0), "bag", true, false, false, 8, 0, 0);
    for (const int ID : {0, 1}) {
        std::unique_ptr<CGUIComponent> Window(CreateContainerContentWindow(ID));
        auto* Content = dynamic_cast<CContentWindow*>(Window.get());
        ASSERT_NE(Content, nullptr);
        // The view's number is added to CONTAINER_WINDOW, so the window of view 1 carries
        // CONTAINER_WINDOW + 1 and each view has an identifier of its own.
        EXPECT_EQ(Content->getIdentifier(), CONTAINER_WINDOW + ID);
        EXPECT_EQ(TitleOf(Content), ID == 0 ? "backpack" : "bag");
        EXPECT_NE(Find<CGUISpriteResizer>(Content, [](CGUISpriteResizer&) { return true; }), nullptr);
        EXPECT_TRUE(HasButton(Content, 161));
    }
    // View 2 was never opened: the function requires an existing view and fails without one.
    EXPECT_FAILS_WITH(CreateContainerContentWindow(2), "ContainerView != NULL");
}

TEST_F(SidePanels, TheExpertPvPToggleOfTheSmallInventoryFollowsTheServersPermission) {
    for (const bool Allowed : {false, true}) {
        // Set before the window is created. The toggle is there in both rounds, and only its
        // Active state follows the permission.
        ExpertPvPAllowed = Allowed;
        std::unique_ptr<CGUIComponent> Window(CreateSidePanel(SMALL_INVENTORY_WINDOW));
        auto* Inventory = dynamic_cast<CSmallInventoryWindow*>(Window.get());
        ASSERT_NE(Inventory, nullptr);
        EXPECT_EQ(Inventory->getHeight(), 78);
        ASSERT_NE(Inventory->getExpertPvPToggle(), nullptr);
        EXPECT_STREQ(Inventory->getExpertPvPToggle()->getText(), "E");
        EXPECT_EQ(Inventory->getExpertPvPToggle()->Active, Allowed);
    }
}
