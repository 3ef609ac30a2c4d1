// What a session leaves in the configuration is what the next start shows: the window where the player left it, with
// and without a window manager, and kept in place by an engine switch; the full-screen mode the player chose, kept
// where the display refuses full screen. In a real X window (on-xvfb); the window manager is openbox, which frames
// its windows as a desktop's does.
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_drawing.h"
#include "appstate/display_mode.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/startup/x_display.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start, an end or a window manager's answer takes: only a hang reaches it.
constexpr auto NEXT_START_GUARD = std::chrono::seconds(60);

bool RunsOnAnXDisplay() {
    const char* Display = std::getenv("DISPLAY");
    return Display != nullptr && *Display != 0 && std::getenv("SDL_VIDEODRIVER") == nullptr;
}

// What Command prints on its standard output.
std::string PrintedBy(const std::string& Command) {
    std::string Text;
    if (FILE* Pipe = popen((Command + " 2>/dev/null").c_str(), "r")) {
        char Buffer[512];
        for (size_t Read; (Read = std::fread(Buffer, 1, sizeof Buffer, Pipe)) > 0;) Text.append(Buffer, Read);
        pclose(Pipe);
    }
    return Text;
}

// Polls Condition until it holds or the guard ends; answers whether it held.
bool PolledUntilWithinGuard(const std::function<bool()>& Condition) { return HoldsWithin(NEXT_START_GUARD, Condition); }

// openbox managing the display of DISPLAY while the object lives.
class TOpenbox {
public:
    TOpenbox() {
        if (std::system("command -v openbox >/dev/null") != 0) return;
        const std::string Before = PrintedBy("xprop -root _NET_SUPPORTING_WM_CHECK");
        Manager = fork();
        if (Manager == 0) {
            const int Quiet = open("/dev/null", O_WRONLY);
            dup2(Quiet, STDOUT_FILENO);
            dup2(Quiet, STDERR_FILENO);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
        // It manages the display once it names its own window on the root window, and serves it once it answers a
        // request: a window mapped in between is left unshown until something more reaches openbox (it leaves what
        // came during its start in its queue and sleeps), so each look asks anew.
        Ready = Manager > 0 && PolledUntilWithinGuard([&] {
                    const std::string Check = PrintedBy("xprop -root _NET_SUPPORTING_WM_CHECK");
                    return Check != Before && Check.find("window id") != std::string::npos;
                }) &&
                CurrentDesktopBecomes(1) && CurrentDesktopBecomes(0);
    }
    ~TOpenbox() {
        if (Manager <= 0) return;
        kill(Manager, SIGTERM);
        waitpid(Manager, nullptr, 0);
        // The next case finds no window manager's mark on the root window.
        std::system("xprop -root -remove _NET_SUPPORTING_WM_CHECK >/dev/null 2>&1");
    }
    TOpenbox(const TOpenbox&) = delete;
    TOpenbox& operator=(const TOpenbox&) = delete;
    bool ready() const { return Ready; }

private:
    static bool CurrentDesktopBecomes(int Desktop) {
        const std::string Number = std::to_string(Desktop);
        return PolledUntilWithinGuard([&] {
            std::system(("xdotool set_desktop " + Number + " >/dev/null 2>&1").c_str());
            const std::string Current = PrintedBy("xprop -root _NET_CURRENT_DESKTOP");
            return Current.size() > Number.size() + 3 &&
                   Current.compare(Current.size() - Number.size() - 3, std::string::npos, "= " + Number + "\n") == 0;
        });
    }

    pid_t Manager = -1;
    bool Ready = false;
};

// Where the X server shows a window's client area, by its id.
struct TShownPlace {
    int x = -1, y = -1;
    bool operator==(const TShownPlace&) const = default;
};
std::ostream& operator<<(std::ostream& Stream, const TShownPlace& Place) { return Stream << Place.x << "," << Place.y; }

int NumberAfterLabel(const std::string& Text, const std::string& Label) {
    const auto At = Text.find(Label);
    return At == std::string::npos ? -1 : std::atoi(Text.c_str() + At + Label.size());
}

TShownPlace ShownClientPlace(const std::string& Window) {
    const std::string Info = PrintedBy("xwininfo -id " + Window);
    return {NumberAfterLabel(Info, "Absolute upper-left X:"), NumberAfterLabel(Info, "Absolute upper-left Y:")};
}

bool ShownMaximised(const std::string& Window) {
    const std::string State = PrintedBy("xprop -id " + Window + " _NET_WM_STATE");
    return State.find("_NET_WM_STATE_MAXIMIZED_VERT") != std::string::npos &&
           State.find("_NET_WM_STATE_MAXIMIZED_HORZ") != std::string::npos;
}

// The configuration's line of the window's placement, without its key: "(x,y,width,height,yes)".
std::string StoredWindowedMode(const std::string& Configuration) {
    std::ifstream File(Configuration);
    for (std::string Line; std::getline(File, Line);) {
        if (Line.rfind("WindowedMode = ", 0) != 0) continue;
        while (!Line.empty() && (Line.back() == '\r' || Line.back() == '\n')) Line.pop_back();
        return Line.substr(std::string("WindowedMode = ").size());
    }
    return "";
}

void StoreWindowedMode(const std::string& Configuration, const std::string& Placement) {
    std::stringstream Text;
    Text << std::ifstream(Configuration).rdbuf();
    std::string All = Text.str();
    const auto At = All.find("WindowedMode = ");
    if (At == std::string::npos) return;
    All.replace(At, All.find('\r', At) - At, "WindowedMode = " + Placement);
    std::ofstream(Configuration, std::ios::binary) << All;
}

// The id of the program's window once it is shown; empty where none came. Each look is a search of its own: xdotool
// ends at the first window that goes while it walks the tree (a window the program or the window manager makes and
// drops on the way), with or without --sync.
std::string ShownOlvekWindow() {
    std::string Id;
    PolledUntilWithinGuard([&] {
        Id = PrintedBy("xdotool search --onlyvisible --name '^Olvek$'");
        Id = Id.substr(0, Id.find('\n'));
        return !Id.empty();
    });
    return Id;
}
}  // namespace

// The program started again and again: each start shows the window where the last one left it (moved by another
// program between starts, 0,0 among the places, or left alone), and a window left alone is stored where it was. Under
// the window manager, which puts a frame around the window, a maximised window comes back maximised and keeps the
// place it goes back to.
TEST(TNextStart, TheWindowComesBackWhereItWasLeftWithAndWithoutAWindowManager) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    const struct {
        const char* Name;
        bool Managed;
    } Cases[] = {{"without a window manager", false}, {"under openbox", true}};
    const struct {
        const char* Name;
        std::optional<TShownPlace> MovedTo;
    } Starts[] = {
        // SDL's record misses a move to 0,0 made before the window moved otherwise.
        {"the first start, the window moved to the corner", TShownPlace{0, 0}},
        {"the window left alone", std::nullopt},
        {"the window moved", TShownPlace{100, 80}},
        {"the window left alone again", std::nullopt},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::optional<TOpenbox> Manager;
        if (Case.Managed) {
            if (std::system("command -v openbox >/dev/null") != 0) GTEST_SKIP() << "openbox is not installed";
            Manager.emplace();
            ASSERT_TRUE(Manager->ready());
        }
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
        const std::string ErrorStream = Folders.file("stderr.txt");
        std::optional<TShownPlace> Left;
        std::string Stored;
        for (const auto& Start : Starts) {
            SCOPED_TRACE(Start.Name);
            TReapedChild Program(StartedClientOnEngine0(ErrorStream));
            ASSERT_GT(Program.pid(), 0);
            const std::string Window = ShownOlvekWindow();
            ASSERT_FALSE(Window.empty()) << ReadWholeFile(ErrorStream);
            if (Left) {
                PolledUntilWithinGuard([&] { return ShownClientPlace(Window) == *Left; });
                EXPECT_EQ(ShownClientPlace(Window), *Left);
            }
            if (Start.MovedTo) {
                const TShownPlace Before = ShownClientPlace(Window);
                ASSERT_TRUE(std::system(("xdotool windowmove " + Window + " " + std::to_string(Start.MovedTo->x) + " " +
                                         std::to_string(Start.MovedTo->y))
                                            .c_str()) == 0);
                EXPECT_TRUE(PolledUntilWithinGuard([&] { return ShownClientPlace(Window) != Before; }));
            }
            Left = ShownClientPlace(Window);
            ASSERT_EQ(kill(Program.pid(), SIGTERM), 0);
            ASSERT_EQ(Program.exitCodeWithin(NEXT_START_GUARD), 0);
            const std::string Now = StoredWindowedMode(Configuration);
            if (!Start.MovedTo) {
                EXPECT_EQ(Now, Stored);
            }
            Stored = Now;
        }
        if (!Case.Managed) continue;
        SCOPED_TRACE("maximised");
        const std::string Maximized = "(120,90,640,520,yes)";
        StoreWindowedMode(Configuration, Maximized);
        TReapedChild Program(StartedClientOnEngine0(ErrorStream));
        ASSERT_GT(Program.pid(), 0);
        const std::string Window = ShownOlvekWindow();
        ASSERT_FALSE(Window.empty()) << ReadWholeFile(ErrorStream);
        EXPECT_TRUE(PolledUntilWithinGuard([&] { return ShownMaximised(Window); }));
        ASSERT_EQ(kill(Program.pid(), SIGTERM), 0);
        ASSERT_EQ(Program.exitCodeWithin(NEXT_START_GUARD), 0);
        EXPECT_EQ(StoredWindowedMode(Configuration), Maximized);
    }
}

// Another program moves the window and the engine changes before the client has heard of the move (SDL's record of
// the place lags the X server's, and misses a first move to 0,0): the window stays where the X server showed it,
// at the switch from engine 0 to each OpenGL engine, with and without a window manager.
TEST(TNextStart, AnEngineSwitchLeavesAWindowMovedByAnotherProgramInPlace) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    const struct {
        const char* Name;
        bool Managed;
        int Engine;
    } Cases[] = {
        {"engine 1 without a window manager", false, ENGINE_OPENGL},
        {"engine 2 without a window manager", false, ENGINE_DIRECTX9},
        {"engine 1 under openbox", true, ENGINE_OPENGL},
        {"engine 2 under openbox", true, ENGINE_DIRECTX9},
    };
    std::optional<TOpenbox> Manager;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Managed && !Manager) {
            if (std::system("command -v openbox >/dev/null") != 0) GTEST_SKIP() << "openbox is not installed";
            Manager.emplace();
            ASSERT_TRUE(Manager->ready());
        }
        TShellDriver Driver("engine 0");
        ASSERT_TRUE(Driver.running());
        ASSERT_TRUE(Driver.runPasses(3));
        int x = 0, y = 0;
        ASSERT_TRUE(XWindowPosition(Driver.window(), x, y));
        const std::string Window = ShownOlvekWindow();
        ASSERT_FALSE(Window.empty());
        ASSERT_EQ(std::system(("xdotool windowmove " + Window + " 0 0").c_str()), 0);
        ASSERT_TRUE(PolledUntilWithinGuard([&] {
            int Nowx = 0, Nowy = 0;
            return XWindowPosition(Driver.window(), Nowx, Nowy) && (Nowx != x || Nowy != y);
        }));
        ASSERT_TRUE(XWindowPosition(Driver.window(), x, y));
        SwitchGraphicsEngine(Case.Engine);
        ASSERT_EQ(curEngine, Case.Engine);
        ASSERT_TRUE(Driver.runPasses(5));
        int Afterx = 0, Aftery = 0;
        ASSERT_TRUE(Driver.waitUntil(
            [&] { return XWindowPosition(Driver.window(), Afterx, Aftery) && Afterx == x && Aftery == y; }));
        ASSERT_TRUE(Driver.runPasses(5));
        ASSERT_TRUE(XWindowPosition(Driver.window(), Afterx, Aftery));
        EXPECT_EQ(Afterx, x);
        EXPECT_EQ(Aftery, y);
    }
}

// Full screen asked for where the display refuses it (an X display without a window manager leaves the window as it
// was): the client stays in its window, and the full-screen mode the player chose stays saved, on each engine.
TEST(TNextStart, AFullScreenTheDisplayRefusesLeavesTheChosenModeSaved) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    const TDisplayMode Chosen{800, 600, 32, 60};
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        TShellDriver Driver("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver.running());
        ASSERT_TRUE(Driver.runPasses(3));
        SetFullscreenMode(Chosen);
        SetStatusMessage(nullptr);
        Driver.keyDown(SDL_SCANCODE_LCTRL);
        Driver.pressKey(SDL_SCANCODE_F);
        Driver.keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver.waitUntil([] { return Preferences.ViewMode == FULLSCREEN_MODE; }, 10));
        // Refused once the client's wait for the display is over: the status line says so.
        const auto Deadline = std::chrono::steady_clock::now() + NEXT_START_GUARD;
        while (Preferences.ViewMode != WINDOWED_MODE && std::chrono::steady_clock::now() < Deadline)
            ASSERT_TRUE(Driver.runPasses(1));
        ASSERT_EQ(Preferences.ViewMode, WINDOWED_MODE);
        EXPECT_EQ(std::string(GetStatusMessage()), "Full screen is not available here. The game stays in its window.");
        const TDisplayMode& Saved = Preferences.FullscreenMode;
        EXPECT_EQ(std::vector({Saved.Width, Saved.Height, Saved.BitsPerPixel, Saved.RefreshRate}),
                  std::vector({Chosen.Width, Chosen.Height, Chosen.BitsPerPixel, Chosen.RefreshRate}));
    }
}
