// Full screen ticked in the graphics options, on each engine: the client is laid out at the size its window has,
// and the options show the mode in force.
#include <SDL.h>

#include <string>

#include "app/main_window.h"
#include "appstate/display_mode.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "dialogs/graphics_options_dialog.h"
#include "graphics/window.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"

namespace {
constexpr int FULL_SCREEN_OK_EVENT = 1;
constexpr int WINDOW_WIDTH = 800, WINDOW_HEIGHT = 600;
}  // namespace

// An X display without a window manager leaves the window as it was: the client stays in it, at its size, says why,
// and the options show the window. The offscreen display gives the full screen, and the options show it.
TEST(TFullScreen, TheLayoutFollowsTheWindowsSizeAndTheOptionsShowTheModeInForce) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        PlaceMainWindow({60, 50, WINDOW_WIDTH, WINDOW_HEIGHT, false});
        ASSERT_TRUE(Driver.runPasses(3));
        SetStatusMessage(nullptr);
        {
            CGraphicsOptionsDialog Options;
            // An engine that lists no mode offers no full screen (OpenGL on the offscreen display).
            if (Options.getModeList()->getNumberOfLines() == 0) continue;
            Options.getFullscreen()->setChecked(true);
            Options.handleEvent(FULL_SCREEN_OK_EVENT);
        }
        ASSERT_TRUE(Driver.runPasses(3));

        int Width = 0, Height = 0;
        const bool OnX = XWindowSize(Driver.window(), Width, Height);
        // Offscreen, SDL's record is all there is of the window.
        if (!OnX) SDL_GetWindowSize(Driver.window(), &Width, &Height);
        EXPECT_EQ(MainWindowWidth, Width);
        EXPECT_EQ(MainWindowHeight, Height);
        const bool Checked = CGraphicsOptionsDialog().getFullscreen()->isChecked();
        if (OnX) {
            EXPECT_EQ(Width, WINDOW_WIDTH);
            EXPECT_EQ(Height, WINDOW_HEIGHT);
            EXPECT_EQ(Preferences.ViewMode, WINDOWED_MODE);
            EXPECT_FALSE(Checked);
            EXPECT_STREQ(GetStatusMessage(), "Full screen is not available here. The game stays in its window.");
        } else {
            EXPECT_EQ(Preferences.ViewMode, FULLSCREEN_MODE);
            EXPECT_TRUE(Checked);
        }
        ASSERT_TRUE(Driver.screenshot("full_screen_ticked_engine_" + std::to_string(Engine)));
    }
}
