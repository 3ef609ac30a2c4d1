// The inventory panels of the whole client against the test server: a condition the server sends shows its icon in
// the next frame, and on each engine the fixed column shows the full inventory, then the small one after its
// button, then the full one again.
#include <string>
#include <vector>

#include "app/control.h"
#include "app/main_window.h"
#include "gui/button.h"
#include "graphics/surface.h"
#include "panels/inventory_window.h"
#include "panels/player_states.h"
#include "panels/small_inventory_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tools/testserver/condition_feed.h"
#include "tools/testserver/player_data.h"
#include "world/player.h"

namespace {
constexpr int ICON_PITCH = 10, ICON_TOP = 2, ICON_SIZE = 10;

using TInventorySession = TDemoSession;

CPlayerStates* ConditionRow() {
    return Find<CPlayerStates>(MainWindow, [](CPlayerStates&) { return true; });
}

// The condition row as the next frame shows it, read back before the frame is presented.
std::vector<TColor> ReadRow(CPlayerStates* Row) {
    int x = 0, y = 0;
    ToWindow(Row, x, y);
    ComposeFrame();
    std::vector<TColor> Pixels = GetCurrentSurface()->readPixels(SCREEN_SURFACE, {x, y, Row->getWidth(), 13});
    GetCurrentSurface()->presentFrame();
    return Pixels;
}

// Whether the two read-backs of the row agree in the square of the Position-th icon.
bool SameIcon(const std::vector<TColor>& A, const std::vector<TColor>& B, int Width, int Position) {
    for (int y = ICON_TOP; y < ICON_TOP + ICON_SIZE; ++y)
        for (int x = 2 + ICON_PITCH * Position; x < 2 + ICON_PITCH * Position + ICON_SIZE; ++x)
            if (!(A[y * Width + x] == B[y * Width + x])) return false;
    return true;
}

// The button at (x, y) of the panel itself, not one of its blocks.
template <typename Panel>
void ClickButtonOf(TShellDriver& Driver, int x, int y) {
    auto* Owner = Find<Panel>(MainWindow, [](Panel&) { return true; });
    ASSERT_NE(Owner, nullptr);
    auto* Button = Find<CGUIButton>(Owner, [&](CGUIButton& Candidate) {
        return Candidate.getParent() == Owner && Candidate.getRect().x == x && Candidate.getRect().y == y;
    });
    ASSERT_NE(Button, nullptr);
    int ClickX = 0, ClickY = 0;
    Middle(Button, ClickX, ClickY);
    Driver.click(SDL_BUTTON_LEFT, ClickX, ClickY);
}
}  // namespace

TEST_F(TInventorySession, AConditionFromTheServerShowsItsIconInTheNextFrame) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->waitUntil([] { return PlayerStateFlags == DEMO_PLAYER_STATE; }, PASS_LIMIT));
    CPlayerStates* Row = ConditionRow();
    ASSERT_NE(Row, nullptr);
    const std::vector<TColor> Before = ReadRow(Row);
    // Burning and poisoned stay; the protection zone joins them as the third icon.
    constexpr int Next = DEMO_CONDITION_CHANGES[0].State;
    ASSERT_TRUE(Driver->waitUntil([] { return PlayerStateFlags == Next; }, 100000));
    const std::vector<TColor> After = ReadRow(Row);
    EXPECT_TRUE(SameIcon(Before, After, Row->getWidth(), 0));
    EXPECT_TRUE(SameIcon(Before, After, Row->getWidth(), 1));
    EXPECT_FALSE(SameIcon(Before, After, Row->getWidth(), 2));
}

TEST_F(TInventorySession, TheFixedColumnShowsBothInventoriesOnEveryEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(5));
        ASSERT_TRUE(MainWindow->isBigInventoryShown());
        EXPECT_TRUE(Driver->screenshot("inventory_full" + Suffix));

        ClickButtonOf<CInventoryWindow>(*Driver, 0, 0);  // "Minimise inventory"
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil([] { return !MainWindow->isBigInventoryShown(); }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("inventory_small" + Suffix));

        ClickButtonOf<CSmallInventoryWindow>(*Driver, 8, 4);  // "Maximise inventory"
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_TRUE(Driver->waitUntil([] { return MainWindow->isBigInventoryShown(); }, PASS_LIMIT));
        Driver.reset();
        Server.reset();
    }
}
