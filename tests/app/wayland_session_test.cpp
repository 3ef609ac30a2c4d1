// The client as a native Wayland client of weston, nested in Xvfb (tests/app/on-weston): no X display of its own, so
// SDL takes its Wayland driver. What the compositor shows is read from its output window on the X server, and the
// keys and clicks go in through that window, which the compositor forwards to the focused client.
#include <SDL.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/frame_drawing.h"
#include "app/main_window.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "graphics/engine_detection.h"
#include "graphics/window.h"
#include "gui/text_button.h"
#include "net/connection_state.h"
#include "platform/error_box_window.h"
#include "platform/files.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/error_box_reading.h"
#include "tests/support/startup/compositor.h"
#include "tests/support/support.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
// Far above what the compositor takes to show a frame, on busy cores too: only a frame that never shows reaches it.
constexpr auto FRAME_SHOWN_GUARD = std::chrono::seconds(60);

// The gold of the title's logo.
bool LogoGold(std::uint32_t Pixel) {
    const int R = static_cast<int>(Pixel >> 16 & 0xFF), G = static_cast<int>(Pixel >> 8 & 0xFF),
              B = static_cast<int>(Pixel & 0xFF);
    return R > 200 && G > 150 && B < 120;
}

// Where the compositor shows the logo: the middle of its gold pixels, and how many there are.
struct TLogoOnCompositor {
    int Count = 0;
    int x = 0;
    int y = 0;
};
TLogoOnCompositor LogoOnCompositor() {
    const TCompositorPicture Picture = CompositorPicture();
    TLogoOnCompositor Logo;
    long long SumX = 0, SumY = 0;
    for (int y = 0; y < Picture.Height; ++y)
        for (int x = 0; x < Picture.Width; ++x)
            if (LogoGold(Picture.at(x, y))) {
                ++Logo.Count;
                SumX += x;
                SumY += y;
            }
    if (Logo.Count > 0) {
        Logo.x = static_cast<int>(SumX / Logo.Count);
        Logo.y = static_cast<int>(SumY / Logo.Count);
    }
    return Logo;
}

class TWaylandSession : public TDemoSession {
protected:
    void SetUp() override {
        if (!OnNestedCompositor()) GTEST_SKIP() << "not a client of a nested Wayland compositor (tests/app/on-weston)";
        // SDL unloads the Wayland and EGL libraries when a test's video stops, and what Mesa's EGL still holds through
        // them then counts as leaked, from a library the leak checker can no longer name. They stay loaded for the
        // process's life here, as in the client, which keeps its video to the end.
        for (const char* Library :
             {"libwayland-client.so.0", "libwayland-egl.so.1", "libwayland-cursor.so.0", "libxkbcommon.so.0",
              "libdecor-0.so.0", "libEGL_mesa.so.0", "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so"})
            dlopen(Library, RTLD_LAZY | RTLD_NODELETE);
    }

    // Passes until the compositor shows the title's logo; then the pointer put on it, which tells where the
    // window lies on the compositor's output (a Wayland client never learns its place).
    void findTheWindow() {
        TLogoOnCompositor Logo;
        ASSERT_TRUE(Driver->waitUntil(
            [&] {
                Logo = LogoOnCompositor();
                return Logo.Count > 100;
            },
            PASS_LIMIT))
            << "the compositor shows no title";
        // Two moves, the second by a known step: the client's position of the second is then surely the new one,
        // not one it held before.
        int x = -1, y = -1;
        const auto Moved = [&](int ToX, int ToY) {
            int Was = -1, WasY = -1;
            SDL_GetMouseState(&Was, &WasY);
            if (!OnCompositorDisplay("mousemove " + std::to_string(ToX) + " " + std::to_string(ToY))) return false;
            return Driver->waitUntil(
                [&] {
                    SDL_GetMouseState(&x, &y);
                    return SDL_GetMouseFocus() == Driver->window() && (x != Was || y != WasY);
                },
                PASS_LIMIT);
        };
        ASSERT_TRUE(Moved(Logo.x - 10, Logo.y)) << "the pointer does not reach the window";
        const int FirstX = x;
        ASSERT_TRUE(Moved(Logo.x, Logo.y));
        ASSERT_EQ(x - FirstX, 10) << "the window is scaled on the compositor";
        Left = Logo.x - x;
        Top = Logo.y - y;
    }

    // xdotool on the compositor's display, with passes of the client after it.
    void play(const std::string& Words) {
        ASSERT_TRUE(OnCompositorDisplay(Words)) << Words;
        ASSERT_TRUE(Driver->runPasses(3));
    }
    std::string at(int x, int y) const { return std::to_string(Left + x) + " " + std::to_string(Top + y); }

    // How many colours the compositor shows over the window: one where it shows nothing of the client's.
    int ColoursOverTheWindow() const {
        int Width = 0, Height = 0;
        SDL_GetWindowSize(Driver->window(), &Width, &Height);
        const TCompositorPicture Picture = CompositorPicture();
        std::set<std::uint32_t> Colours;
        for (int y = std::max(Top, 0); y < std::min(Top + Height, Picture.Height); y += 3)
            for (int x = std::max(Left, 0); x < std::min(Left + Width, Picture.Width); x += 3)
                Colours.insert(Picture.at(x, y));
        return static_cast<int>(Colours.size());
    }

    int Left = 0;
    int Top = 0;
};

// Each engine in a test of its own: a process makes one client (tests/app/each-test-alone).
class TWaylandEngine : public TWaylandSession, public ::testing::WithParamInterface<int> {};

// On each engine: the title drawn on the compositor, the login typed through the compositor's keyboard, the world
// entered, and a switch to the next engine during play that keeps drawing and taking keys.
TEST_P(TWaylandEngine, ShowsTheTitleLogsInThroughTheCompositorAndSwitchesInTheWorld) {
    const int Engine = GetParam();
    startServerAndClient({}, "engine " + std::to_string(Engine));
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(std::string(SDL_GetCurrentVideoDriver()), "wayland");
    ASSERT_EQ(curEngine, Engine);
    findTheWindow();
    ASSERT_FALSE(HasFatalFailure());

    auto* Enter = Find<CGUITextButton>(MainWindow,
                                       [](CGUITextButton& B) { return B.getText() == std::string("Enter Game"); });
    ASSERT_NE(Enter, nullptr);
    int x = 0, y = 0;
    Middle(Enter, x, y);
    play("mousemove " + at(x, y) + " click 1");
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Enter Game"); }, PASS_LIMIT));
    play("type tester");
    play("key Tab");
    play("type open-sesame");
    play("key Return");
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
    play("key Return");
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            int Px = 0, Py = 0, Pz = 0;
            GetMapCenter(Px, Py, Pz);
            return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr && Px != 0;
        },
        PASS_LIMIT));

    const int Next = (Engine + 1) % ENGINES;
    SwitchGraphicsEngine(Next);
    ASSERT_TRUE(Driver->runPasses(5));
    EXPECT_EQ(curEngine, Next);
    EXPECT_TRUE(Driver->waitUntil([&] { return ColoursOverTheWindow() > 50; }, PASS_LIMIT))
        << "the compositor shows nothing of the world after the switch";
    const std::string Line = "hello from engine " + std::to_string(Next);
    play("type '" + Line + "'");
    play("key Return");
    EXPECT_TRUE(Driver->waitUntil([&] { return SaidInChatBy("Aldric", Line); }, PASS_LIMIT));
}
INSTANTIATE_TEST_SUITE_P(Engines, TWaylandEngine, ::testing::Range(0, ENGINES));

// How many pixels of the window the compositor shows otherwise than engine 0 drew them in its frame, with the first:
// of the part on the compositor's output, where the compositor put the window.
struct TFrameOnCompositor {
    int Differing = 0;
    std::string First;
};
TFrameOnCompositor CompareFrameOnCompositor(SDL_Window* Window, int Left, int Top) {
    const SDL_Surface* Frame = GetWindowFrame(Window);
    const TCompositorPicture Picture = CompositorPicture();
    SDL_Rect Output{};
    if (Frame == nullptr || SDL_GetDisplayBounds(0, &Output) != 0 || Left < 0 || Top < 0 || Output.w > Picture.Width ||
        Output.h > Picture.Height)
        return {1, "no frame, or no output to find it on"};
    const int Width = std::min(Frame->w, Output.w - Left), Height = std::min(Frame->h, Output.h - Top);
    TFrameOnCompositor Found;
    for (int y = 0; y < Height; ++y) {
        const auto* Row =
            reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(Frame->pixels) + y * Frame->pitch);
        for (int x = 0; x < Width; ++x) {
            const std::uint32_t Drawn = Row[x] & 0xFFFFFF, Shown = Picture.at(Left + x, Top + y);
            if (Drawn == Shown) continue;
            if (Found.Differing++ == 0) {
                std::ostringstream Text;
                Text << "at " << x << "," << y << std::hex << " drawn " << Drawn << " shown " << Shown;
                Found.First = Text.str();
            }
        }
    }
    return Found;
}

// Waits until the compositor shows engine 0's frame as drawn, or the guard passes; runs Between
// meanwhile (passes of the loop, say).
TFrameOnCompositor FrameShownWithin(SDL_Window* Window, int Left, int Top,
                                    const std::function<void()>& Between = [] {}) {
    TFrameOnCompositor Found;
    const auto Deadline = std::chrono::steady_clock::now() + FRAME_SHOWN_GUARD;
    while ((Found = CompareFrameOnCompositor(Window, Left, Top)).Differing != 0 &&
           std::chrono::steady_clock::now() < Deadline) {
        Between();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return Found;
}

// The process of the compositor this client is connected to: the peer of a connection to its socket.
pid_t CompositorProcess() {
    const char* Runtime = std::getenv("XDG_RUNTIME_DIR");
    const char* Name = std::getenv("WAYLAND_DISPLAY");
    if (Runtime == nullptr || Name == nullptr) return -1;
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string Path = Name[0] == '/' ? std::string(Name) : std::string(Runtime) + "/" + Name;
    if (Path.size() >= sizeof Address.sun_path) return -1;
    Path.copy(Address.sun_path, Path.size());
    const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Socket < 0) return -1;
    ucred Peer{};
    socklen_t Length = sizeof Peer;
    const bool Known = connect(Socket, reinterpret_cast<const sockaddr*>(&Address), sizeof Address) == 0 &&
                       getsockopt(Socket, SOL_SOCKET, SO_PEERCRED, &Peer, &Length) == 0;
    close(Socket);
    return Known ? Peer.pid : -1;
}

// Where the system gives no shared memory at all (memfd_create refused, as under some container profiles, and no file
// in the runtime folder or shared memory object either), engine 0 shows its frames through the renderer instead, and
// the error stream says why, once.
TEST_F(TWaylandSession, WithSharedMemoryRefusedTheSoftwareEngineShowsItsFramesThroughTheRenderer) {
    struct TRefusal {
        TRefusal() { RefuseSharedMemoryForTests(EPERM); }
        ~TRefusal() { RefuseSharedMemoryForTests(0); }
    } Refusal;
    testing::internal::CaptureStderr();
    startServerAndClient({}, "engine 0");
    const std::string Said = testing::internal::GetCapturedStderr();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(curEngine, 0);
    EXPECT_NE(Said.find("gives no shared memory"), std::string::npos) << Said;
    EXPECT_NE(Said.find("shm_open: Operation not permitted"), std::string::npos) << Said;
    findTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(Left, 8);
    ASSERT_TRUE(OnCompositorDisplay("mousemove " + std::to_string(Left / 2) + " " + std::to_string(Top + 20)));
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    testing::internal::CaptureStderr();
    Driver->pressKey(SDL_SCANCODE_RIGHT);
    ASSERT_TRUE(Driver->runPasses(4));
    const std::string SaidLater = testing::internal::GetCapturedStderr();
    const TFrameOnCompositor Shown = FrameShownWithin(Driver->window(), Left, Top);
    EXPECT_EQ(Shown.Differing, 0) << Shown.First;
    EXPECT_EQ(SaidLater.find("gives no shared memory"), std::string::npos) << "said more than once";
}

// Presents made while the compositor gives no buffer back (stopped here, as one that keeps every buffer of a hidden
// window) leave their area for later: once it goes on, the loop's passes show that area although the client draws
// nothing new, where the older frame stood until the next change was drawn.
TEST_F(TWaylandSession, AnAreaLeftWhileTheCompositorHeldEveryBufferShowsOnceItGivesOneBack) {
    startServerAndClient({}, "engine 0");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(curEngine, 0);
    findTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_GT(Left, 8);
    ASSERT_TRUE(OnCompositorDisplay("mousemove " + std::to_string(Left / 2) + " " + std::to_string(Top + 20)));
    ASSERT_TRUE(Driver->runPasses(3));
    const TFrameOnCompositor Before = FrameShownWithin(Driver->window(), Left, Top, [&] { Driver->runPasses(1); });
    ASSERT_EQ(Before.Differing, 0) << Before.First;
    const pid_t Compositor = CompositorProcess();
    ASSERT_GT(Compositor, 0);
    ASSERT_EQ(kill(Compositor, SIGSTOP), 0);
    // More presents than there are buffers: the last ones find every buffer held.
    for (int Part = 0; Part < 6; ++Part) {
        SDL_Surface* Frame = GetWindowFrame(Driver->window());
        ASSERT_NE(Frame, nullptr);
        const SDL_Rect Area{20 + Part * 40, 30 + Part * 25, 30, 20};
        SDL_FillRect(Frame, &Area, SDL_MapRGB(Frame->format, 40 * Part, 255 - 40 * Part, 128));
        ShowWindowFrame(Driver->window(), Area);
    }
    ASSERT_EQ(kill(Compositor, SIGCONT), 0);
    // What a pass of the loop does where nothing new is drawn. Whole passes are not run: the title screen's own redraws
    // would carry the area with them and hide what a client left idle shows.
    const TFrameOnCompositor After = FrameShownWithin(Driver->window(), Left, Top, [] {
        ShowDeferredWindowFrame();
        SDL_PumpEvents();
    });
    EXPECT_EQ(After.Differing, 0) << After.First;
}

// Engine 0's frames reach the compositor as drawn: presents of a part of the window alone, one after another, frames
// of the player stepping, after a resize, after a switch to each other engine and back, and in full screen. The client
// is not run while the compositor is read, so its last frame stands.
TEST_F(TWaylandSession, TheSoftwareEnginesFramesShowOnTheCompositorAsDrawn) {
    startServerAndClient({}, "engine 0");
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_EQ(curEngine, 0);
    findTheWindow();
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    // The pointer, which the compositor draws over the window, goes beside it.
    ASSERT_GT(Left, 8);
    ASSERT_TRUE(OnCompositorDisplay("mousemove " + std::to_string(Left / 2) + " " + std::to_string(Top + 20)));
    const auto ShowsTheFrame = [&](const char* When) {
        SCOPED_TRACE(When);
        TFrameOnCompositor Found;
        const auto Deadline = std::chrono::steady_clock::now() + FRAME_SHOWN_GUARD;
        while ((Found = CompareFrameOnCompositor(Driver->window(), Left, Top)).Differing != 0 &&
               std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(Found.Differing, 0) << Found.First;
    };
    ASSERT_TRUE(Driver->runPasses(3));
    ShowsTheFrame("in the world");
    // Presents of a part of the window alone, as the engine makes them for what changed: each buffer the compositor
    // gets must hold the parts changed while another was shown too.
    for (int Part = 0; Part < 6; ++Part) {
        SDL_Surface* Frame = GetWindowFrame(Driver->window());
        ASSERT_NE(Frame, nullptr);
        const SDL_Rect Area{20 + Part * 40, 30 + Part * 25, 30, 20};
        SDL_FillRect(Frame, &Area, SDL_MapRGB(Frame->format, 40 * Part, 255 - 40 * Part, 128));
        ASSERT_TRUE(ShowWindowFrame(Driver->window(), Area));
        ShowsTheFrame("a part of the window");
    }
    for (const SDL_Scancode Key : {SDL_SCANCODE_RIGHT, SDL_SCANCODE_LEFT}) {
        Driver->pressKey(Key);
        for (int Pass = 0; Pass < 4; ++Pass) {
            ASSERT_TRUE(Driver->runPasses(1));
            ShowsTheFrame("a step");
        }
    }
    SetMainWindowSize(700, 560);
    ASSERT_TRUE(Driver->runPasses(5));
    ShowsTheFrame("after a resize");
    Driver->pressKey(SDL_SCANCODE_DOWN);
    ASSERT_TRUE(Driver->runPasses(2));
    ShowsTheFrame("a step after the resize");
    for (const int Other : {1, 2}) {
        SCOPED_TRACE(Other);
        SwitchGraphicsEngine(Other);
        ASSERT_TRUE(Driver->runPasses(5));
        ASSERT_EQ(curEngine, Other);
        SwitchGraphicsEngine(0);
        ASSERT_TRUE(Driver->runPasses(5));
        ASSERT_EQ(curEngine, 0);
        ShowsTheFrame("back from another engine");
    }
    // The window now covers the pointer's place: the compositor draws no pointer over it.
    SDL_ShowCursor(SDL_DISABLE);
    SetMainWindowFullscreen(true);
    ASSERT_TRUE(Driver->runPasses(5));
    Left = Top = 0;
    ShowsTheFrame("in full screen");
    // Back in the window, which libdecor's frame gives its size again; the client goes on drawing.
    SetMainWindowFullscreen(false);
    EXPECT_TRUE(Driver->waitUntil(
        [&] {
            int Width = 0, Height = 0;
            SDL_GetWindowSize(Driver->window(), &Width, &Height);
            return Width == 700 && Height == 560;
        },
        PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(5));
}

std::string WaylandReadAll(const std::string& Path) {
    std::ifstream File(Path);
    std::stringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

// The program itself, started with Words in private folders, its error stream kept in a file.
class TWaylandProgram {
public:
    explicit TWaylandProgram(const std::vector<std::string>& Words) {
        const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
        ErrorPath = Folders.file("error.txt");
        std::vector<std::string> Line{Program};
        Line.insert(Line.end(), Words.begin(), Words.end());
        Child = fork();
        if (Child == 0) {
            const int Error = open(ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(Error, STDERR_FILENO);
            setenv("OLVEK_EXIT_AFTER_FIRST_FRAME", "1", 1);
            std::vector<char*> Arguments;
            for (std::string& Word : Line) Arguments.push_back(Word.data());
            Arguments.push_back(nullptr);
            execv(Program.c_str(), Arguments.data());
            _exit(127);
        }
    }
    ~TWaylandProgram() {
        if (Child > 0 && !Ended) {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
        }
    }
    TWaylandProgram(const TWaylandProgram&) = delete;
    TWaylandProgram& operator=(const TWaylandProgram&) = delete;

    const TPrivateFolders& folders() const { return Folders; }
    bool started() const { return Child > 0; }
    // Whether Condition came true before the program ended or a bound far above a start's length passed.
    static bool waitFor(const std::function<bool()>& Condition) {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(BOUND_SECONDS);
        while (!Condition()) {
            if (std::chrono::steady_clock::now() > Deadline) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
    // The exit code once the program ended by itself within the bound; -1 else (it is killed then).
    int exitCode() {
        int Status = 0;
        Ended = waitFor([&] { return waitpid(Child, &Status, WNOHANG) == Child; });
        if (!Ended) return -1;
        return WIFEXITED(Status) ? WEXITSTATUS(Status) : -1;
    }
    std::string errors() const { return WaylandReadAll(ErrorPath); }

private:
    static constexpr int BOUND_SECONDS = 120;
    TPrivateFolders Folders;
    std::string ErrorPath;
    pid_t Child = -1;
    bool Ended = false;
};

// The program configured for engine 0 shows its first frame on the compositor (asked to end there) instead of
// stopping before any window shows.
TEST_F(TWaylandSession, TheProgramConfiguredForTheSoftwareEngineShowsItsFirstFrame) {
    TTemporaryFolder UserFolders;
    const std::string UserFolder = UserFolders.path();
    std::ofstream(UserFolder + "/Olvek.cfg") << "Engine = 0\r\n";
    TWaylandProgram Program({"path", UserFolder});
    ASSERT_TRUE(Program.started());
    EXPECT_EQ(Program.exitCode(), 0) << Program.errors();
}

// How many pixels of Colour the compositor shows, and their middle.
struct TColourOnCompositor {
    int Count = 0;
    int x = 0;
    int y = 0;
};
TColourOnCompositor ColourOnCompositor(std::uint32_t Colour) {
    const TCompositorPicture Picture = CompositorPicture();
    TColourOnCompositor Found;
    long long SumX = 0, SumY = 0;
    for (int y = 0; y < Picture.Height; ++y)
        for (int x = 0; x < Picture.Width; ++x)
            if (Picture.at(x, y) == Colour) {
                ++Found.Count;
                SumX += x;
                SumY += y;
            }
    if (Found.Count > 0) {
        Found.x = static_cast<int>(SumX / Found.Count);
        Found.y = static_cast<int>(SumY / Found.Count);
    }
    return Found;
}

// Where the compositor shows a box of BOX_WIDTH x BOX_HEIGHT at least in Colour: its top left corner and its size.
struct TBoxOnCompositor {
    int x = 0, y = 0, Width = 0, Height = 0;
};
TBoxOnCompositor BoxOnCompositor(const TCompositorPicture& Picture, std::uint32_t Colour, int LeastWidth,
                                 int LeastHeight) {
    auto Is = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < Picture.Width && y < Picture.Height && Picture.at(x, y) == Colour;
    };
    for (int y = 0; y < Picture.Height; ++y)
        for (int x = 0; x < Picture.Width; ++x) {
            if (!Is(x, y) || Is(x - 1, y) || Is(x, y - 1)) continue;
            TBoxOnCompositor Box{x, y, 0, 0};
            while (Is(x + Box.Width, y)) ++Box.Width;
            while (Is(x, y + Box.Height)) ++Box.Height;
            if (Box.Width >= LeastWidth && Box.Height >= LeastHeight) return Box;
        }
    return {};
}

// A fatal error's box, where SDL's box cannot be shown (no zenity here), comes in a window of the program's own on
// the compositor, its words readable before any data file is read; Return, or a click on its button, closes it and
// the program ends.
TEST_F(TWaylandSession, AFatalBoxShowsInAWindowOfItsOwnThatReturnOrItsButtonCloses) {
    if (std::system("command -v zenity >/dev/null 2>&1") == 0) GTEST_SKIP() << "zenity shows SDL's own box here";
    constexpr std::uint32_t BOX = 0x3C3C3C, BUTTON = 0x6A6A6A;
    constexpr int BOX_AREA = 240 * 60;  // the least box without its button
    for (const bool ByKey : {true, false}) {
        SCOPED_TRACE(ByKey ? "Return" : "a click");
        const int Before = ColourOnCompositor(BOX).Count;
        // A user folder that does not exist stops the program with a box naming it.
        TWaylandProgram Program({"path", "/nonexistent/olvek-user"});
        ASSERT_TRUE(Program.started());
        ASSERT_TRUE(TWaylandProgram::waitFor([&] { return ColourOnCompositor(BOX).Count > Before + BOX_AREA; }))
            << "no box on the compositor: " << Program.errors();
        if (ByKey) {
            // The words a player reads there: the text on the error stream, and the button's label. The pointer,
            // which the compositor draws over the box, goes to a corner first.
            ASSERT_TRUE(OnCompositorDisplay("mousemove 0 0"));
            std::string Words, Label;
            TWaylandProgram::waitFor([&] {
                const TCompositorPicture Picture = CompositorPicture();
                const TBoxOnCompositor Box = BoxOnCompositor(Picture, BOX, 240, 60);
                const TPixelReader Pixel = [&](int x, int y) {
                    return x < Picture.Width && y < Picture.Height ? Picture.at(x, y) : ERROR_BOX_BACKGROUND;
                };
                Words = OneLine(ReadErrorBoxText(Pixel, Box.x, Box.y, Box.Width, Box.Height));
                Label = ReadErrorBoxButton(Pixel, Box.x, Box.y, Box.Width, Box.Height);
                return Box.Width > 0 && !Words.empty() && Words.find('~') == std::string::npos;
            });
            EXPECT_NE(Words.find("/nonexistent/olvek-user"), std::string::npos) << Words;
            EXPECT_NE(OneLine(Program.errors()).find(Words), std::string::npos) << Words;
            EXPECT_EQ(Label, "Ok");

            ASSERT_TRUE(OnCompositorDisplay("key Return"));
        } else {
            const TColourOnCompositor Button = ColourOnCompositor(BUTTON);
            ASSERT_GT(Button.Count, 0);
            ASSERT_TRUE(OnCompositorDisplay("mousemove " + std::to_string(Button.x) + " " + std::to_string(Button.y) +
                                            " click 1"));
        }
        EXPECT_EQ(Program.exitCode(), 1) << Program.errors();
        EXPECT_NE(Program.errors().find("/nonexistent/olvek-user"), std::string::npos) << Program.errors();
    }
}
}  // namespace
