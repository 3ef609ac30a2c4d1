// The client as an X client of XWayland under a Wayland compositor, as SDL 2 makes it on a Wayland desktop: in the
// demo world on each engine, quick resizes, full screen and back, each round as a player might; once still, the
// window is laid out at the size it has and the compositor shows the frame the engine drew, all of it.
#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/main_window.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/compositor.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"

namespace {
// Sizes a player's drag or a desktop's tiling gives the window, each above the window's minimum and, with the
// compositor's title bar, inside its 1024 x 768 output.
struct TXWaylandSize {
    int Width, Height;
};
constexpr TXWaylandSize QUICK_SIZES[] = {{862, 674}, {700, 560}, {868, 561}, {640, 640}, {930, 610}};
constexpr int XWAYLAND_ROUNDS = 4;
// Frames the client draws while a quick desktop has not yet taken up what it asked for.
constexpr int LAG_PASSES = 5;
// How long a lagging desktop holds a full screen asked for or left, with the client drawing meanwhile: a busy
// desktop's takes 0.5 to 2 s.
constexpr auto LAG = std::chrono::milliseconds(1000);
// The client's ticks after the display's changes are through, in which the client may still follow them: it asks
// the display for the window's size at each.
constexpr int STILL_TICKS = 3;
// Reads of the compositor's output, between which it may still be showing an earlier frame.
constexpr int OUTPUT_READS = 40;
// The pointer stands still on the output's top left corner from the start, before the window's changes, so that
// nothing but the changes themselves moves the client to draw once they are through; the compositor draws it there,
// over the window where the window lies there: a square of this size there is left out.
constexpr int POINTER_SQUARE = 48;
// Far beyond the client's wait for a full screen: only a hang reaches it.
constexpr auto XWAYLAND_GUARD = std::chrono::seconds(60);

class TXWaylandWindow : public TDemoSession, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        if (!OnNestedXWayland()) GTEST_SKIP() << "not an X client of a nested compositor's XWayland (on-xwayland)";
    }

    // Runs passes until Condition holds, within the guard.
    bool passUntil(const std::function<bool()>& Condition) {
        const auto Deadline = std::chrono::steady_clock::now() + XWAYLAND_GUARD;
        while (!Condition()) {
            if (std::chrono::steady_clock::now() > Deadline || !Driver->runPasses(1)) return Condition();
        }
        return true;
    }

    // Runs passes for Time.
    bool passFor(std::chrono::milliseconds Time) {
        const auto End = std::chrono::steady_clock::now() + Time;
        return passUntil([&] { return std::chrono::steady_clock::now() >= End; });
    }

    // Runs passes until the client has counted STILL_TICKS more ticks.
    bool passTicks() {
        const int Until = GetTimerTicks() + STILL_TICKS;
        return passUntil([&] { return GetTimerTicks() >= Until; });
    }

    // Ctrl+F, as the player presses it.
    void toggleFullScreen() {
        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->pressKey(SDL_SCANCODE_F);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
    }

    bool windowSize(int& Width, int& Height) { return XWindowSize(Driver->window(), Width, Height); }

    // Once still, within a few frames and with no input: the layout has the size the X server gives the window, and
    // the compositor shows, where the window lies on its output, the frame the engine drew last, after no further
    // pass.
    void expectTheFrameShown(const std::string& When) {
        SCOPED_TRACE(When);
        ASSERT_TRUE(passTicks());
        int Width = 0, Height = 0, x = 0, y = 0;
        ASSERT_TRUE(windowSize(Width, Height));
        ASSERT_TRUE(XWindowPosition(Driver->window(), x, y));
        // The window may lie partly beyond the output's top left corner; what lies on the output is compared.
        const int FirstColumn = std::max(x, 0) - x, FirstRow = std::max(y, 0) - y;
        EXPECT_EQ(MainWindowWidth, Width) << "laid out at " << MainWindowWidth << "x" << MainWindowHeight
                                          << " in a window of " << Width << "x" << Height;
        EXPECT_EQ(MainWindowHeight, Height) << "laid out at " << MainWindowWidth << "x" << MainWindowHeight
                                            << " in a window of " << Width << "x" << Height;
        const std::vector<TColor> Drawn = GetCurrentSurface()->readPixels(SCREEN_SURFACE, {0, 0, Width, Height});
        int Differing = 0, FirstX = -1, FirstY = -1;
        for (int Read = 0; Read < OUTPUT_READS; ++Read) {
            const TCompositorPicture Output = CompositorPicture();
            ASSERT_GE(Output.Width, x + Width);
            ASSERT_GE(Output.Height, y + Height);
            Differing = 0;
            for (int Row = FirstRow; Row < Height; ++Row)
                for (int Column = FirstColumn; Column < Width; ++Column) {
                    if (x + Column < POINTER_SQUARE && y + Row < POINTER_SQUARE) continue;
                    const TColor& Pixel = Drawn[static_cast<std::size_t>(Row) * Width + Column];
                    const std::uint32_t Expected =
                        static_cast<std::uint32_t>(Pixel.R) << 16 | static_cast<std::uint32_t>(Pixel.G) << 8 | Pixel.B;
                    if (Output.at(x + Column, y + Row) == Expected || Differing++ != 0) continue;
                    FirstX = Column;
                    FirstY = Row;
                }
            if (Differing == 0) return;
        }
        ADD_FAILURE() << Differing << " of the window's " << Width * Height
                      << " pixels on the compositor's output are not the frame drawn, the first at " << FirstX << ","
                      << FirstY;
        ASSERT_TRUE(Driver->screenshot("xwayland_engine_" + std::to_string(GetParam()) + "_wrong"));
    }
};
}  // namespace

// In the demo world, with the desktop's size as the full-screen mode: a few resizes a pass apart, then at once
// Ctrl+F into full screen, and Ctrl+F back into the window; after each, once the display is through with it, the
// window shows the frame at its size. A few rounds, since the display's timing varies.
TEST_P(TXWaylandWindow, QuickResizesFullScreenAndBackShowTheFrameAtTheWindowsSize) {
    const int Engine = GetParam();
    enterWorldOnEngine(Engine);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(curEngine, Engine);
    int ScreenWidth = 0, ScreenHeight = 0;
    GetDesktopSize(ScreenWidth, ScreenHeight);
    Preferences.FullscreenMode = {ScreenWidth, ScreenHeight, 32, 0};
    ASSERT_TRUE(OnCompositorDisplay("mousemove 0 0"));
    ASSERT_TRUE(Driver->runPasses(3));
    expectTheFrameShown("in the world");
    for (int Round = 0; Round < XWAYLAND_ROUNDS; ++Round) {
        // Every other round the desktop lags: once the resizes are through, its window manager takes up each toggle
        // only after a second of the client's frames. Else the toggle follows the resizes at once.
        const bool Lagging = Round % 2 == 1;
        SCOPED_TRACE("round " + std::to_string(Round) + (Lagging ? ", the desktop lagging" : ""));
        for (const TXWaylandSize& Size : QUICK_SIZES) {
            ASSERT_TRUE(ResizeOnTheDisplay(Driver->window(), Size.Width, Size.Height));
            ASSERT_TRUE(Driver->runPasses(1));
        }
        int Width = 0, Height = 0;
        const TXWaylandSize Last = QUICK_SIZES[std::size(QUICK_SIZES) - 1];
        if (Lagging) {
            ASSERT_TRUE(passUntil([&] {
                return windowSize(Width, Height) && Width == Last.Width && Height == Last.Height &&
                       MainWindowWidth == Width && MainWindowHeight == Height;
            })) << "not resized: the window is "
                << Width << "x" << Height;
            ASSERT_TRUE(HoldTheCompositor(true));
        }
        toggleFullScreen();
        ASSERT_TRUE(Lagging ? passFor(LAG) : Driver->runPasses(LAG_PASSES));
        ASSERT_TRUE(!Lagging || HoldTheCompositor(false));
        ASSERT_TRUE(passUntil([&] {
            return Preferences.ViewMode == FULLSCREEN_MODE && windowSize(Width, Height) && Width == ScreenWidth &&
                   Height == ScreenHeight;
        })) << "full screen not given: the window is "
            << Width << "x" << Height;
        expectTheFrameShown("in full screen");
        ASSERT_TRUE(!Lagging || HoldTheCompositor(true));
        toggleFullScreen();
        ASSERT_TRUE(Lagging ? passFor(LAG) : Driver->runPasses(LAG_PASSES));
        ASSERT_TRUE(!Lagging || HoldTheCompositor(false));
        ASSERT_TRUE(passUntil([&] {
            return Preferences.ViewMode == WINDOWED_MODE && windowSize(Width, Height) && Width < ScreenWidth;
        })) << "not back in the window: the window is "
            << Width << "x" << Height;
        expectTheFrameShown("back in the window");
        const TXWaylandSize Size = QUICK_SIZES[Round % std::size(QUICK_SIZES)];
        ASSERT_TRUE(ResizeOnTheDisplay(Driver->window(), Size.Width, Size.Height));
        ASSERT_TRUE(passUntil([&] {
            return windowSize(Width, Height) && Width == Size.Width && Height == Size.Height;
        })) << "not resized: the window is "
            << Width << "x" << Height;
        expectTheFrameShown("resized in the window");
    }
}

INSTANTIATE_TEST_SUITE_P(Engines, TXWaylandWindow, ::testing::Range(0, ENGINES));
