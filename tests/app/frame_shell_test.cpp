// The whole client driven in this process: the drawn pointer and the frame-rate overlay on each engine, the engine
// switch in the running window, and the display-mode check's fall-back and fatal end.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/timer_tick.h"
#include "foundation/clock.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/stopwatch.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/component.h"
#include "gui/edit.h"
#include "gui/object_timer.h"
#include "platform/sleep.h"
#include "tests/gui/recording_surface.h"
#include "tests/support/support.h"
#include "tests/support/startup/shell_driver.h"
#include "world/effects.h"
#include "world/light.h"

namespace {
// Whether a pixel of the area differs between two screenshots by more than the engines' tolerance: what was drawn
// over the title screen.
bool SomethingDrawn(const std::string& Shot, const std::string& Without, TRectangle Area) {
    using TOwnedSurface = std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)>;
    auto Load = [](const std::string& Path) {
        const TOwnedSurface Loaded(SDL_LoadBMP(Path.c_str()), SDL_FreeSurface);
        return TOwnedSurface(Loaded ? SDL_ConvertSurfaceFormat(Loaded.get(), SDL_PIXELFORMAT_RGB24, 0) : nullptr,
                             SDL_FreeSurface);
    };
    const TOwnedSurface A = Load(Shot), B = Load(Without);
    if (!A || !B) return false;
    for (int y = Area.y; y < Area.bottom() && y < A->h && y < B->h; ++y)
        for (int x = Area.x; x < Area.right() && x < A->w && x < B->w; ++x) {
            const auto* PixelA = static_cast<const std::uint8_t*>(A->pixels) + y * A->pitch + x * 3;
            const auto* PixelB = static_cast<const std::uint8_t*>(B->pixels) + y * B->pitch + x * 3;
            for (int Channel = 0; Channel < 3; ++Channel)
                if (std::abs(PixelA[Channel] - PixelB[Channel]) > 3) return true;
        }
    return false;
}

void Nothing() {}

std::string FileText(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    std::ostringstream Content;
    Content << File.rdbuf();
    return Content.str();
}

class FrameShell : public ::testing::Test {
protected:
    void TearDown() override {
        if (IsFrameRateOverlayShown()) ToggleFrameRateOverlay();
        SetStatusMessage(nullptr);
        D3D9Machine = TD3D9Machine();
        LoadDirect3D9();
    }
    // Whether the game step draws a frame after Before, with a frame just drawn: a drawn frame adds the time since
    // the one before to the engine's statistics.
    template <typename F>
    static bool Drawn(F&& Before) {
        TTimingStatistics& Frames = *GetCurrentSurface()->FrameStatistics;
        DrawFrame(false);
        Before();
        const int Position = Frames.getPosition();
        DrawFrameWhenChanged();
        return Frames.getPosition() != Position;
    }
};
}  // namespace

TEST_F(FrameShell, EachEngineShowsTheDrawnPointerAndTheOverlay) {
    const TRectangle OVERLAY{4, 4, 60, 12};
    const TRectangle POINTER{150, 120, 8, 8};
    for (int Engine = 0; Engine <= 2; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        Preferences.WindowsMousepointer = false;
        const std::string Plain = "frame_plain_engine_" + std::to_string(Engine);
        Driver.movePointer(400, 300);
        ASSERT_TRUE(Driver.runPasses(2));
        ASSERT_TRUE(Driver.screenshot(Plain));

        ToggleFrameRateOverlay();
        Driver.movePointer(POINTER.x, POINTER.y);
        ASSERT_TRUE(Driver.runPasses(2));
        const std::string Shown = "frame_overlay_engine_" + std::to_string(Engine);
        ASSERT_TRUE(Driver.screenshot(Shown));
        EXPECT_TRUE(SomethingDrawn(TShellDriver::screenshotPath(Shown), TShellDriver::screenshotPath(Plain), OVERLAY));
        EXPECT_TRUE(SomethingDrawn(TShellDriver::screenshotPath(Shown), TShellDriver::screenshotPath(Plain), POINTER));
        ToggleFrameRateOverlay();
    }
}

// The game step's frame on the still title screen: drawn again only when asked to, while the overlay shows its
// running rate, or when the drawing read the clock without naming its next change.
TEST_F(FrameShell, AStillPictureIsNotDrawnAgainUntilSomethingMayHaveChanged) {
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(2));
    EXPECT_FALSE(Drawn([] {}));
    EXPECT_TRUE(Drawn([] { RequestFrame(); }));
    ToggleFrameRateOverlay();
    EXPECT_TRUE(Drawn([] {}));
    ToggleFrameRateOverlay();
    EXPECT_FALSE(Drawn([] {}));
}

// The tick on the still title screen draws a frame only where it changed the picture: not when idle, not even in
// the program's own passes; on the tick the resting pointer's tooltip is due and on each flip of a focused edit's
// cursor; and on the ticks that age, step or run something shown.
TEST_F(FrameShell, ATickDrawsAFrameOnlyWhenThePictureChanges) {
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(2));
    SetStatusMessage(nullptr);
    const int Position = GetCurrentSurface()->FrameStatistics->getPosition();
    const int Until = GetTimerTicks() + 3;
    ASSERT_TRUE(Driver.waitUntil([Until] { return GetTimerTicks() >= Until; }, 1000));
    EXPECT_EQ(GetCurrentSurface()->FrameStatistics->getPosition(), Position);

    HandleMouseMove(300, 200);
    for (int Tick = 1; Tick < HOVER_TICKS; ++Tick) EXPECT_FALSE(Drawn(HandleTimerTick)) << Tick;
    EXPECT_TRUE(Drawn(HandleTimerTick));
    EXPECT_FALSE(Drawn(HandleTimerTick));

    auto* Field = new CGUIEdit(10, TRectangle{20, 20, 100, 16});
    MainWindow->addChild(Field);  // the main window owns it
    Field->setFocused(true);
    for (int Tick = 0; Tick < 12; ++Tick) {
        const bool Shown = Drawn(HandleTimerTick);
        EXPECT_EQ(Shown, GetTimerTicks() % 5 == 0) << GetTimerTicks();  // the cursor flips every fifth tick
    }
    Field->setFocused(false);

    std::unique_ptr<CObjectTimer> Timer;
    struct {
        const char* Change;
        std::function<void()> Start, End;
        int Ticks, Frames;
    } Cases[] = {
        {"nothing", Nothing, Nothing, 12, 0},
        {"a status line that runs out after 50 ticks", [] { SetStatusMessage("Gone."); }, Nothing, 60, 1},
        {"an animated text that rises for ten ticks", [] { AddAnimatedText(8, 6, 7, 210, "12"); }, Nothing, 15, 11},
        {"the ambient light stepping on every tenth tick",
         [] {
             SetAmbientLight(0, 0);
             SetAmbientLight(2, 0);
         },
         Nothing, 30, 2},
        {"a held left button that repeats from the seventh tick", [] { HandleLeftButtonDown(5, 5, 0); },
         [] { HandleLeftButtonUp(5, 5, 0); }, 9, 3},
        {"a running object timer", [&Timer] { Timer = std::make_unique<CObjectTimer>(1000, nullptr, 0); },
         [&Timer] { Timer.reset(); }, 3, 3},
        {"a periodic action, once", [] { RegisterPeriodicAction(4, Nothing, true); }, Nothing, 6, 1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Change);
        Case.Start();
        int Frames = 0;
        for (int Tick = 0; Tick < Case.Ticks; ++Tick) Frames += Drawn(HandleTimerTick);
        Case.End();
        EXPECT_EQ(Frames, Case.Frames);
    }
}

namespace {
// A square whose shade changes at given moments of the picture clock; it names the next one and keeps the moments it
// was composed at.
class CScheduledSquare : public CGUIElement {
public:
    explicit CScheduledSquare(std::vector<std::int64_t> Changes) : Changes(std::move(Changes)) {
        setSize(SIZE, SIZE);
    }
    void draw(int Surface, int x, int y) override {
        const std::int64_t Now = GetPictureMilliseconds();
        const auto Passed = std::count_if(Changes.begin(), Changes.end(), [Now](std::int64_t At) { return At <= Now; });
        if (Passed < static_cast<long>(Changes.size())) NotePictureChangeAt(Changes[Passed]);
        const int Shade = 60 * static_cast<int>(Passed);
        GetCurrentSurface()->fillRectangle(Surface, x, y, SIZE, SIZE, Shade, Shade, Shade, 255);
        Composed.push_back(Now);
    }
    std::vector<std::int64_t> Composed;

private:
    static constexpr int SIZE = 20;
    std::vector<std::int64_t> Changes;
};
}  // namespace

// Under the frame-rate limit a frame waits for its turn: composed before it, it would show at its turn what was true
// earlier, and what fell due meanwhile would need a frame of its own after it. Three changes within one turn of the
// last frame take one frame, composed at that turn and shown at once.
TEST_F(FrameShell, AFrameIsComposedAtItsTurnAndServesWhatFellDueBeforeIt) {
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(2));
    TDrivenClock Clock;
    SetSleepForTests([&Clock](int Milliseconds) { Clock.advanceMilliseconds(Milliseconds); });
    CSurface* Engine = GetCurrentSurface();
    RequestFrame();
    DrawFrameWhenChanged();
    // Long after the last frame the square comes in, shown at once; its three changes follow within one turn.
    Clock.advanceMilliseconds(100);
    const std::int64_t Start = GetPictureMilliseconds();
    auto* Square = new CScheduledSquare({Start + 3, Start + 7, Start + 12});
    MainWindow->appendChild(Square);  // the main window owns it
    RequestFrame();
    TTimingStatistics& Frames = *Engine->FrameStatistics;
    const int Before = Frames.getPosition();
    for (int Pass = 0; Pass < 20 && GetPictureMilliseconds() < Start + 50; ++Pass) DrawFrameWhenChanged();
    SetSleepForTests({});
    const int Drawn = (Frames.getPosition() - Before + TTimingStatistics::CAPACITY) % TTimingStatistics::CAPACITY;
    const std::vector<std::int64_t> Composed = Square->Composed;
    MainWindow->deleteChild(Square);
    ASSERT_GE(Composed.size(), 2u);
    EXPECT_EQ(Composed[0], Start);
    // The turn after the square's first frame: a frame interval later, to the millisecond the engine sleeps by.
    EXPECT_EQ(Composed[1], Start + static_cast<std::int64_t>(Engine->FrameInterval) - 1);
    EXPECT_EQ(Drawn, 2) << "the frame that took the square in and one for its three changes";
}

namespace {
// A square that takes the given time of the driven clock to draw and asks for another frame at once, as a picture
// that changes all the time does.
class CSlowSquare : public CGUIElement {
public:
    CSlowSquare(TDrivenClock& Clock, int Milliseconds) : Clock(Clock), Milliseconds(Milliseconds) { setSize(20, 20); }
    void draw(int Surface, int x, int y) override {
        Clock.advanceMilliseconds(Milliseconds);
        GetCurrentSurface()->fillRectangle(Surface, x, y, 20, 20, 200, 100, 0, 255);
        RequestFrame();
    }

private:
    TDrivenClock& Clock;
    int Milliseconds;
};
}  // namespace

// Frames come at the limit however long they take to draw, as long as it is less than the interval: the turn a frame
// waits for before it is composed is the turn it is shown at. One that takes longer than the interval restarts the
// schedule and comes when drawn, with no burst of frames after it.
TEST_F(FrameShell, UnderTheLimitFramesArePresentedOneIntervalApartWhateverTheirDrawingTakesBelowIt) {
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    ASSERT_TRUE(Driver.runPasses(2));
    CSurface* Engine = GetCurrentSurface();
    const int Kept = Engine->FrameRateLimit;
    struct {
        int Limit, DrawingMilliseconds, Apart;
    } Cases[] = {{50, 4, 20}, {50, 15, 20}, {25, 4, 40}, {50, 30, 30}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << "limit " << Case.Limit << ", drawing " << Case.DrawingMilliseconds << " ms");
        TDrivenClock Clock;
        SetSleepForTests([&Clock](int Milliseconds) { Clock.advanceMilliseconds(Milliseconds); });
        Engine->setFrameRateLimit(Case.Limit);
        auto* Square = new CSlowSquare(Clock, Case.DrawingMilliseconds);
        MainWindow->appendChild(Square);  // the main window owns it
        RequestFrame();
        // The time each frame is presented at: the clock moves only while a frame waits or is drawn.
        TTimingStatistics& Frames = *Engine->FrameStatistics;
        std::vector<std::uint64_t> Presented;
        for (int Pass = 0; Pass < 40 && Presented.size() < 12; ++Pass) {
            const int Before = Frames.getPosition();
            DrawFrameWhenChanged();
            if (Frames.getPosition() != Before) Presented.push_back(Clock.nanoseconds() / 1000);
        }
        SetSleepForTests({});
        MainWindow->deleteChild(Square);
        ASSERT_EQ(Presented.size(), 12u);
        // From the second frame on: the first may meet the schedule of what was drawn before.
        for (std::size_t Frame = 2; Frame < Presented.size(); ++Frame)
            EXPECT_NEAR(double(Presented[Frame] - Presented[Frame - 1]), Case.Apart * 1000.0, 1000.0) << Frame;
        EXPECT_NEAR(double(Presented.back() - Presented[1]), 10 * Case.Apart * 1000.0, 1000.0);
    }
    Engine->setFrameRateLimit(Kept);
}

TEST_F(FrameShell, SwitchingEnginesKeepsTheWindowAndAFailedTestKeepsTheEngine) {
    TShellDriver Driver("engine 2");
    ASSERT_TRUE(Driver.running());
    const Uint32 Window = SDL_GetWindowID(Driver.window());
    // The title screen alone, with the desktop's pointer.
    Driver.movePointer(150, 120);
    Preferences.WindowsMousepointer = true;
    ASSERT_TRUE(Driver.runPasses(2));
    const std::string Reference = "frame_switch_reference";
    ASSERT_TRUE(Driver.screenshot(Reference));
    Preferences.WindowsMousepointer = false;
    ToggleFrameRateOverlay();
    for (const int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX5}) {
        SCOPED_TRACE(Engine);
        SwitchGraphicsEngine(Engine);
        EXPECT_EQ(curEngine, Engine);
        EXPECT_EQ(Preferences.Engine, Engine);
        ASSERT_TRUE(Driver.runPasses(3));
        EXPECT_EQ(SDL_GetWindowID(Driver.window()), Window);
        const std::string Name = "frame_switched_to_" + std::to_string(Engine);
        ASSERT_TRUE(Driver.screenshot(Name));
        EXPECT_TRUE(SomethingDrawn(TShellDriver::screenshotPath(Name), TShellDriver::screenshotPath(Reference),
                                   {150, 120, 8, 8}));
    }

    // The engine in use: nothing happens, not even a new engine object.
    CSurface* Before = GetCurrentSurface();
    SwitchGraphicsEngine(ENGINE_DIRECTX5);
    EXPECT_EQ(GetCurrentSurface(), Before);

    // An engine whose test fails: the old one runs again, the preference keeps its value.
    D3D9Machine.Library = false;
    ASSERT_FALSE(LoadDirect3D9());
    SwitchGraphicsEngine(ENGINE_DIRECTX9);
    EXPECT_EQ(curEngine, ENGINE_DIRECTX5);
    EXPECT_EQ(Preferences.Engine, ENGINE_DIRECTX5);
    EXPECT_STREQ(GetStatusMessage(), "The DirectX9 engine could not be started, DirectX5 is used instead.");
    ASSERT_TRUE(Driver.runPasses(2));
    ASSERT_TRUE(Driver.screenshot("frame_after_failed_switch"));

    WriteConfiguration();
    EXPECT_NE(FileText(GetFilePath(FILE_CONFIGURATION, false)).find("\r\nEngine = 0\r\n"), std::string::npos);
}

TEST_F(FrameShell, AnEngineThatRefusesTheViewModeGivesWayToTheSoftwareEngine) {
    class CRefusingViewMode : public CRecordingSurface {
        bool setViewMode(TWindowHandle*, int, const TDisplayMode*, bool) override { return false; }
    };
    TShellDriver Driver("engine 1");
    ASSERT_TRUE(Driver.running());
    ReleaseGraphics();
    SetSurfaceForTests(std::make_unique<CRefusingViewMode>());
    DrawFrame(false);
    EXPECT_EQ(curEngine, ENGINE_DIRECTX5);
    EXPECT_EQ(Preferences.Engine, ENGINE_DIRECTX5);
    EXPECT_STREQ(GetStatusMessage(), "The OpenGL engine could not be started, DirectX5 is used instead.");
    EXPECT_EQ(dynamic_cast<CRecordingSurface*>(GetCurrentSurface()), nullptr);
    EXPECT_TRUE(Driver.runPasses(2));
}

// A configured full-screen mode the screen does not list, larger than the screen: Ctrl+F takes the nearest listed
// mode, the configuration keeps it, and the main window is laid out at the size the engine shows. An engine that
// lists no mode at all stays in the window.
TEST_F(FrameShell, AFullScreenModeTheScreenDoesNotListGivesWayToTheNearestListedOne) {
    for (int Engine = 0; Engine <= 2; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        Preferences.FullscreenMode = {2560, 1440, 32, 0};
        Driver.keyDown(SDL_SCANCODE_LCTRL);
        Driver.pressKey(SDL_SCANCODE_F);
        Driver.keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver.runPasses(3));

        CSurface* Surface = GetCurrentSurface();
        TDisplayMode* Listed = nullptr;
        const int Count = Surface->getDisplayModes(&Listed);
        const std::unique_ptr<TDisplayMode[]> Modes(Listed);
        EXPECT_EQ(Surface->ViewMode, Count > 0 ? FULLSCREEN_MODE : WINDOWED_MODE);
        if (Count > 0) {
            EXPECT_EQ(Preferences.FullscreenMode, Surface->DisplayMode);
            EXPECT_NE(std::find(Listed, Listed + Count, Surface->DisplayMode), Listed + Count);
        }
        TRect Screen;
        Surface->getSurfaceRect(SCREEN_SURFACE, &Screen);
        EXPECT_EQ(MainWindowWidth, Screen.width);
        EXPECT_EQ(MainWindowHeight, Screen.height);
    }
}

TEST(CheckSurface, AnErrorInsideTheEngineIsCode13AndAnEnginesOwnCodePasses) {
    struct TCase {
        int Thrown;  // 0: a plain error of ours
        int Expected;
    };
    for (const TCase Case : {TCase{0, FATAL_GRAPHICS_ENGINE}, TCase{8, 8}}) {
        SCOPED_TRACE(Case.Thrown);
        class CFailingViewMode : public CRecordingSurface {
        public:
            explicit CFailingViewMode(int Code) : Code(Code) {}
            bool setViewMode(TWindowHandle*, int, const TDisplayMode*, bool) override {
                if (Code == 0) THROW_ERROR("mode lost", "");
                throw static_cast<PROGRAM_ERROR>(Code);
            }
            int Code;
        };
        SetSurfaceForTests(std::make_unique<CFailingViewMode>(Case.Thrown));
        int Caught = 0;
        try {
            CheckSurface(false);
        } catch (PROGRAM_ERROR Code) {
            Caught = Code;
        }
        EXPECT_EQ(Caught, Case.Expected);
        SurfaceExitInstance();
    }
}

namespace {
// The top-level X windows named "Olvek", mapped or not; -1 without an X display.
int XWindowsNamedOlvek() {
    const char* Display = std::getenv("DISPLAY");
    if (Display == nullptr || *Display == '\0') return -1;
    FILE* Tree = ::popen("xwininfo -root -children 2>/dev/null", "r");
    if (Tree == nullptr) return -1;
    int Count = 0;
    char Line[512];
    while (std::fgets(Line, sizeof Line, Tree) != nullptr)
        if (std::strstr(Line, "\"Olvek\"") != nullptr) ++Count;
    return ::pclose(Tree) == 0 ? Count : -1;
}
}  // namespace

// Under X the switch to an engine that draws through OpenGL remakes the window as an OpenGL one: it keeps its place
// and size, the one it replaces is gone, and the engine switched to is the one the configuration keeps.
TEST_F(FrameShell, SwitchingEnginesKeepsTheWindowsPlaceAndSizeAndLeavesNoWindowBehind) {
    TShellDriver Driver("engine 0");
    ASSERT_TRUE(Driver.running());
    const TWindowPlacement Placed{60, 50, 700, 560, false};
    PlaceMainWindow(Placed);
    ASSERT_TRUE(Driver.runPasses(3));
    const TWindowPlacement Before = GetMainWindowPlacement();
    const int Windows = XWindowsNamedOlvek();
    for (const int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX9, ENGINE_DIRECTX5, ENGINE_DIRECTX9, ENGINE_OPENGL}) {
        SCOPED_TRACE(Engine);
        SwitchGraphicsEngine(Engine);
        ASSERT_TRUE(Driver.runPasses(3));
        EXPECT_EQ(curEngine, Engine);
        EXPECT_EQ(Preferences.Engine, Engine);
        const TWindowPlacement After = GetMainWindowPlacement();
        EXPECT_EQ(std::vector({After.x, After.y, After.Width, After.Height}),
                  std::vector({Before.x, Before.y, Before.Width, Before.Height}));
        if (Windows >= 0) {
            EXPECT_EQ(XWindowsNamedOlvek(), Windows);
        }
    }
}
