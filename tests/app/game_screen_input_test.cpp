// The game screen on each engine as the player's pointer and keys meet it outside any dialog: a rest over a
// side-panel button shows its tooltip, and Ctrl with a letter follows the keyboard layout.
#include <memory>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "app/screen_parts.h"
#include "app/tooltip.h"
#include "gui/button.h"
#include "gui/content_window.h"
#include "net/connection_state.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"

namespace {
constexpr int TICK_MILLISECONDS = 100;

using TGameScreenInput = TDemoSession;

TEST_F(TGameScreenInput, ARestOverASidePanelButtonShowsItsTooltip) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        // Ctrl+S opens the skills window in the free column.
        // It toggles: a skills window that the last run left open comes back at the start by itself.
        const auto Open = [] {
            return Find<CContentWindow>(MainWindow,
                                        [](CContentWindow& W) { return W.getIdentifier() == SKILLS_WINDOW; });
        };
        ASSERT_TRUE(Driver->runPasses(2));
        if (Open() == nullptr) {
            Driver->keyDown(SDL_SCANCODE_LCTRL);
            Driver->pressKey(SDL_SCANCODE_S);
            Driver->keyUp(SDL_SCANCODE_LCTRL);
        }
        CContentWindow* Skills = nullptr;
        ASSERT_TRUE(Driver->waitUntil([&] {
            Skills =
                Find<CContentWindow>(MainWindow, [](CContentWindow& W) { return W.getIdentifier() == SKILLS_WINDOW; });
            return Skills != nullptr;
        }));
        // The close button stands rightmost in the title bar, beside the minimise button.
        CGUIButton* Close = nullptr;
        Find<CGUIButton>(Skills, [&Close](CGUIButton& Button) {
            if (Close == nullptr || Button.getRect().x > Close->getRect().x) Close = &Button;
            return false;
        });
        ASSERT_NE(Close, nullptr);
        int x = 0, y = 0;
        Middle(Close, x, y);
        // From elsewhere: the desktop's pointer may stand there already from an earlier window.
        Driver->movePointer(x, y - 40);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->movePointer(x, y);

        TDrivenClock Clock;
        EXPECT_TRUE(Driver->waitUntil(
            [&] {
                Clock.advanceMilliseconds(TICK_MILLISECONDS);
                return !GetTooltipLines().empty();
            },
            20));
        EXPECT_EQ(GetTooltipLines(), (std::vector<std::string>{"Close this window"}));
        EXPECT_TRUE(Driver->screenshot("side_panel_tooltip_engine_" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}

// The French layout has q where the US layout has a: that key with Ctrl logs out, as Ctrl+Q does.
TEST_F(TGameScreenInput, CtrlQUnderAFrenchKeyMapLogsOut) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        Driver->setKeyMap(TShellDriver::frenchKeyMap());
        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->pressKey(SDL_SCANCODE_A);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver->waitUntil(
            [&] { return Server->log().find("game message 20 CLOGOUT\n") != std::string::npos; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->waitUntil([] { return GetConnectionState() == OFFLINE; }, PASS_LIMIT));
        EXPECT_TRUE(Driver->runPasses(5));
        EXPECT_FALSE(MainWindow->isGameMode());
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
