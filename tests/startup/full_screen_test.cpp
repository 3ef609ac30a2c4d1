// Full screen on each engine: ticked in the graphics options, the client is laid out at the size its window has and
// the options show the mode in force; toggled in the world, the map keeps its ground.
#include <SDL.h>
#include <dlfcn.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "appstate/display_mode.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "dialogs/graphics_options_dialog.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/checkbox.h"
#include "gui/listbox.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/sanitizers.h"
#include "tests/support/startup/compositor.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"
#include "tests/startup/slow_window_manager.h"

namespace {
constexpr int FULL_SCREEN_OK_EVENT = 1;
constexpr int WINDOW_X = 60, WINDOW_Y = 50, WINDOW_WIDTH = 800, WINDOW_HEIGHT = 600;
constexpr const char* NO_FULL_SCREEN_TEXT = "Full screen is not available here. The game stays in its window.";
// Far beyond the client's wait for a full screen: only a hang reaches it.
constexpr auto FULL_SCREEN_GUARD = std::chrono::seconds(60);

// Runs the client's passes until Condition holds, within the guard.
bool PassUntil(TShellDriver& Driver, const std::function<bool()>& Condition) {
    const auto Deadline = std::chrono::steady_clock::now() + FULL_SCREEN_GUARD;
    while (!Condition()) {
        if (std::chrono::steady_clock::now() > Deadline || !Driver.runPasses(1)) return Condition();
    }
    return true;
}

// Asks for full screen as the graphics options' Ok does with "Fullscreen" ticked; false where the engine lists no
// mode, and so offers none.
bool AskForFullScreen() {
    CGraphicsOptionsDialog Options;
    if (Options.getModeList()->getNumberOfLines() == 0) return false;
    Options.getFullscreen()->setChecked(true);
    Options.handleEvent(FULL_SCREEN_OK_EVENT);
    return true;
}

bool OptionsShowFullScreen() { return CGraphicsOptionsDialog().getFullscreen()->isChecked(); }

bool RefusalShown() { return GetStatusMessageTicks() > 0 && std::string(GetStatusMessage()) == NO_FULL_SCREEN_TEXT; }

}  // namespace

// An X display without a window manager leaves the window as it was: the client stays in it, at its place and size,
// shows no picture of another size while it waits and after, says why, and the options show the window. The offscreen display gives the full screen, and the options show it.
TEST(TFullScreen, TheLayoutFollowsTheWindowsSizeAndTheOptionsShowTheModeInForce) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        PlaceMainWindow({WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, false});
        ASSERT_TRUE(Driver.runPasses(3));
        SetStatusMessage(nullptr);
        // An engine that lists no mode offers no full screen (OpenGL on the offscreen display).
        if (!AskForFullScreen()) continue;
        ASSERT_TRUE(Driver.runPasses(3));
        int Width = 0, Height = 0;
        const bool OnX = XWindowSize(Driver.window(), Width, Height);
        // The display is given its while to make up its mind. The window never changes on a display without a
        // window manager, so every frame shown meanwhile and after has its size (the last frame of each pass is
        // looked at).
        if (OnX) {
            std::set<std::pair<int, int>> FrameSizes;
            const auto NoteFrame = [&] {
                FrameSizes.insert({LastFrameCounters.ScreenWidth, LastFrameCounters.ScreenHeight});
                return Preferences.ViewMode == WINDOWED_MODE;
            };
            ASSERT_TRUE(PassUntil(Driver, NoteFrame));
            for (int Pass = 0; Pass < 3; ++Pass) {
                ASSERT_TRUE(Driver.runPasses(1));
                NoteFrame();
            }
            const std::set<std::pair<int, int>> WindowSize{{WINDOW_WIDTH, WINDOW_HEIGHT}};
            EXPECT_EQ(FrameSizes, WindowSize);
            int x = 0, y = 0;
            ASSERT_TRUE(XWindowPosition(Driver.window(), x, y));
            EXPECT_EQ(x, WINDOW_X);
            EXPECT_EQ(y, WINDOW_Y);
            // The place the configuration keeps is SDL's record of it.
            const TWindowPlacement Kept = GetMainWindowPlacement();
            EXPECT_EQ(Kept.x, WINDOW_X);
            EXPECT_EQ(Kept.y, WINDOW_Y);
            EXPECT_EQ(Kept.Width, WINDOW_WIDTH);
            EXPECT_EQ(Kept.Height, WINDOW_HEIGHT);
        }
        XWindowSize(Driver.window(), Width, Height);
        // Offscreen, SDL's record is all there is of the window.
        if (!OnX) SDL_GetWindowSize(Driver.window(), &Width, &Height);
        EXPECT_EQ(MainWindowWidth, Width);
        EXPECT_EQ(MainWindowHeight, Height);
        const bool Checked = OptionsShowFullScreen();
        if (OnX) {
            EXPECT_EQ(Width, WINDOW_WIDTH);
            EXPECT_EQ(Height, WINDOW_HEIGHT);
            EXPECT_EQ(Preferences.ViewMode, WINDOWED_MODE);
            EXPECT_FALSE(Checked);
            EXPECT_STREQ(GetStatusMessage(), NO_FULL_SCREEN_TEXT);
        } else {
            EXPECT_EQ(Preferences.ViewMode, FULLSCREEN_MODE);
            EXPECT_TRUE(Checked);
        }
        ASSERT_TRUE(Driver.screenshot("full_screen_ticked_engine_" + std::to_string(Engine)));
    }
}

// A window manager that gives full screen 700 ms after it is asked for, as a busy desktop's does: the client takes it
// up whenever it comes, lays out at the screen's size and the options show it; when the window manager later leaves
// full screen on its own, the client follows it back into its window. Neither is a refusal.
TEST(TFullScreen, ASlowWindowManagersFullScreenIsTakenUpAndItsLeavingFollowed) {
    const char* VideoDriver = SDL_getenv("SDL_VIDEODRIVER");
    if ((VideoDriver != nullptr && std::string(VideoDriver) != "x11") || SDL_getenv("DISPLAY") == nullptr)
        GTEST_SKIP() << "no X display here";
    // When the window manager leaves full screen, SDL asks for it again at once (the window still counts as full screen
    // to it) until the client lets it go; a grant that comes before the client's answer is taken up as a new full
    // screen. The sanitizers' build, beside other tests, answers later than 700 ms now and then; the grant still
    // comes well within the client's 3 s wait.
    constexpr int GRANT_MILLISECONDS = UNDER_THE_SANITIZERS ? 1500 : 700;
    const struct {
        int Engine;
        bool TakenBack;  // the window manager leaves the full screen once the client has taken it up
    } Cases[] = {{0, false}, {2, false}, {0, true}, {2, true}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE("engine " + std::to_string(Case.Engine) + (Case.TakenBack ? ", taken back" : ""));
        TSlowWindowManager Manager(GRANT_MILLISECONDS);
        ASSERT_TRUE(Manager.ready());
        TShellDriver Driver("engine " + std::to_string(Case.Engine));
        ASSERT_TRUE(Driver.running());
        int ScreenWidth = 0, ScreenHeight = 0;
        GetDesktopSize(ScreenWidth, ScreenHeight);
        PlaceMainWindow({WINDOW_X, WINDOW_Y, WINDOW_WIDTH, WINDOW_HEIGHT, false});
        // The window manager gives the new window the keyboard, and SDL tells it a while later: a change of the
        // activation leaves full screen, so the request waits until it is through.
        ASSERT_TRUE(
            PassUntil(Driver, [&] { return (SDL_GetWindowFlags(Driver.window()) & SDL_WINDOW_INPUT_FOCUS) != 0; }));
        ASSERT_TRUE(Driver.runPasses(3));
        SetStatusMessage(nullptr);
        ASSERT_TRUE(AskForFullScreen());

        int Width = 0, Height = 0;
        ASSERT_TRUE(PassUntil(Driver,
                              [&] {
                                  return XWindowSize(Driver.window(), Width, Height) && Width == ScreenWidth &&
                                         Height == ScreenHeight && MainWindowWidth == ScreenWidth;
                              }))
            << "window " << Width << "x" << Height << ", laid out at " << MainWindowWidth << "x" << MainWindowHeight;
        EXPECT_EQ(MainWindowHeight, ScreenHeight);
        EXPECT_EQ(Preferences.ViewMode, FULLSCREEN_MODE);
        EXPECT_TRUE(OptionsShowFullScreen());
        if (!Case.TakenBack) {
            EXPECT_FALSE(RefusalShown());
            continue;
        }
        Manager.takeBack();

        ASSERT_TRUE(PassUntil(Driver, [] { return Preferences.ViewMode == WINDOWED_MODE; }));
        ASSERT_TRUE(PassUntil(Driver,
                              [&] {
                                  return XWindowSize(Driver.window(), Width, Height) && Width == WINDOW_WIDTH &&
                                         MainWindowWidth == Width;
                              }))
            << "window " << Width << "x" << Height << ", laid out at " << MainWindowWidth << "x" << MainWindowHeight;
        EXPECT_EQ(Height, WINDOW_HEIGHT);
        EXPECT_EQ(MainWindowHeight, Height);
        EXPECT_FALSE(OptionsShowFullScreen());
        EXPECT_FALSE(RefusalShown());
    }
}

namespace {
// The map image as the last frame left it on the engine's map surface.
std::vector<TColor> MapImage() {
    return GetCurrentSurface()->readPixels(TEMP_SURFACE, {0, 0, IMAGE_WIDTH, IMAGE_HEIGHT});
}

// How many of the map image's fields show now as they did Before: a field counts where most of its pixels are the
// same, so a creature that moved meanwhile spoils only the few fields it crossed.
int FieldsAsBefore(const std::vector<TColor>& Before, const std::vector<TColor>& Now) {
    int Kept = 0;
    for (int FieldY = 0; FieldY < IMAGE_HEIGHT / FIELD; ++FieldY)
        for (int FieldX = 0; FieldX < IMAGE_WIDTH / FIELD; ++FieldX) {
            int Same = 0;
            for (int y = FieldY * FIELD; y < (FieldY + 1) * FIELD; ++y)
                for (int x = FieldX * FIELD; x < (FieldX + 1) * FIELD; ++x)
                    Same += Before[static_cast<std::size_t>(y) * IMAGE_WIDTH + x] ==
                            Now[static_cast<std::size_t>(y) * IMAGE_WIDTH + x];
            Kept += 2 * Same > FIELD * FIELD;
        }
    return Kept;
}

class TFullScreenInTheWorld : public TDemoSession, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        const char* VideoDriver = SDL_getenv("SDL_VIDEODRIVER");
        OnWeston = OnNestedCompositor();
        OnX = !OnWeston && SDL_getenv("DISPLAY") != nullptr &&
              (VideoDriver == nullptr || std::string(VideoDriver) == "x11");
        if (!OnWeston && !OnX) GTEST_SKIP() << "neither an X display nor a nested Wayland compositor here";
        // SDL unloads the Wayland and EGL libraries when a client's video stops, and what Mesa's EGL still holds
        // through them then counts as leaked, from a library the leak checker can no longer name. They stay loaded
        // for the process's life, as in the program, which keeps its video to the end.
        if (OnWeston)
            for (const char* Library :
                 {"libwayland-client.so.0", "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0",
                  "libdecor-0.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
                dlopen(Library, RTLD_LAZY | RTLD_NODELETE);
    }

    // The client on Engine in the world as Aldric.
    void enterWorld(int Engine) {
        startServerAndClient({}, "engine " + std::to_string(Engine));
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_EQ(curEngine, Engine);
    }

    // Ctrl+F, as the player presses it.
    void toggleFullScreen() {
        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->pressKey(SDL_SCANCODE_F);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
    }

    // Once a few frames are drawn, the map shows the ground it showed Before.
    void expectTheGround(const std::vector<TColor>& Before, const char* When) {
        ASSERT_TRUE(Driver->runPasses(3));
        constexpr int FIELDS = (IMAGE_WIDTH / FIELD) * (IMAGE_HEIGHT / FIELD);
        EXPECT_GE(FieldsAsBefore(Before, MapImage()), FIELDS * 9 / 10)
            << When << ": fields of the map as before, of " << FIELDS;
    }

    bool OnWeston = false;
    bool OnX = false;
};
}  // namespace

// In the demo world on each engine, with a full-screen mode in the configuration: Ctrl+F into full screen and back,
// where the display gives it (a window manager, a Wayland compositor), and where it refuses it (an X display without
// a window manager): the map keeps its ground in full screen and back in the window. One client, and so one process
// on a Wayland compositor, for each engine.
TEST_P(TFullScreenInTheWorld, TheMapKeepsItsGroundThroughFullScreenAndBackGivenOrRefused) {
    const int Engine = GetParam();
    enterWorld(Engine);
    ASSERT_FALSE(HasFatalFailure());
    int ScreenWidth = 0, ScreenHeight = 0;
    GetDesktopSize(ScreenWidth, ScreenHeight);
    Preferences.FullscreenMode = {ScreenWidth, ScreenHeight, 32, 0};
    const int WindowWidth = MainWindowWidth;
    ASSERT_TRUE(Driver->runPasses(3));
    const std::vector<TColor> Before = MapImage();

    if (OnX) {
        SetStatusMessage(nullptr);
        toggleFullScreen();
        ASSERT_TRUE(PassUntil(*Driver, RefusalShown)) << "full screen neither given nor refused";
        EXPECT_EQ(Preferences.ViewMode, WINDOWED_MODE);
        expectTheGround(Before, "back from a refused full screen");
    }

    std::optional<TSlowWindowManager> Manager;
    if (OnX) {
        Manager.emplace(0);
        ASSERT_TRUE(Manager->ready());
    }
    toggleFullScreen();
    ASSERT_TRUE(PassUntil(*Driver,
                          [&] {
                              return Preferences.ViewMode == FULLSCREEN_MODE && MainWindowWidth == ScreenWidth &&
                                     MainWindowHeight == ScreenHeight;
                          }))
        << "full screen not given: laid out at " << MainWindowWidth << "x" << MainWindowHeight;
    expectTheGround(Before, "in full screen");
    toggleFullScreen();
    ASSERT_TRUE(PassUntil(*Driver,
                          [&] { return Preferences.ViewMode == WINDOWED_MODE && MainWindowWidth == WindowWidth; }))
        << "not back in the window: laid out at " << MainWindowWidth << "x" << MainWindowHeight;
    expectTheGround(Before, "back in the window");
}

INSTANTIATE_TEST_SUITE_P(Engines, TFullScreenInTheWorld, ::testing::Range(0, ENGINES));
