// What a session leaves in the configuration is what the next start shows: the window where the player left it, with
// and without a window manager, and kept in place by an engine switch; the full-screen mode the player chose, kept
// where the display refuses full screen. In a real X window (on-xvfb); the window managers are openbox, which frames
// its windows as a desktop's does, and the tests' own (framing_window_manager.c), which frames them as GNOME's mutter
// does, with invisible borders beyond the extents it announces, or announces none.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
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

// framing_window_manager managing the display of DISPLAY while the object lives, with the frame and the extents of
// Arguments (see the program).
class TFramingWindowManager {
public:
    explicit TFramingWindowManager(std::vector<std::string> Arguments) {
        int Output[2] = {-1, -1};
        if (pipe2(Output, O_CLOEXEC) != 0) return;
        Manager = fork();
        if (Manager == 0) {
            dup2(Output[1], STDOUT_FILENO);
            std::vector<char*> Words = {const_cast<char*>(OLVEK_FRAMING_WINDOW_MANAGER)};
            for (std::string& Word : Arguments) Words.push_back(Word.data());
            Words.push_back(nullptr);
            execv(OLVEK_FRAMING_WINDOW_MANAGER, Words.data());
            _exit(127);
        }
        close(Output[1]);
        std::string Said;
        const auto Deadline = std::chrono::steady_clock::now() + NEXT_START_GUARD;
        char Byte = 0;
        while (Manager > 0 && ReadableBefore(Output[0], Deadline) && read(Output[0], &Byte, 1) == 1 && Byte != '\n')
            Said += Byte;
        close(Output[0]);
        Ready = Said == "managing";
    }
    ~TFramingWindowManager() {
        if (Manager <= 0) return;
        kill(Manager, SIGTERM);
        waitpid(Manager, nullptr, 0);
    }
    TFramingWindowManager(const TFramingWindowManager&) = delete;
    TFramingWindowManager& operator=(const TFramingWindowManager&) = delete;
    bool ready() const { return Ready; }

private:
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

struct TShownSize {
    int Width = -1, Height = -1;
    bool operator==(const TShownSize&) const = default;
};
std::ostream& operator<<(std::ostream& Stream, const TShownSize& Size) {
    return Stream << Size.Width << "x" << Size.Height;
}

TShownSize ShownClientSize(const std::string& Window) {
    const std::string Info = PrintedBy("xwininfo -id " + Window);
    return {NumberAfterLabel(Info, "Width:"), NumberAfterLabel(Info, "Height:")};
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

xcb_atom_t AtomNamed(xcb_connection_t* Connection, const char* Name) {
    xcb_intern_atom_reply_t* Reply = xcb_intern_atom_reply(
        Connection, xcb_intern_atom(Connection, 0, static_cast<uint16_t>(std::strlen(Name)), Name), nullptr);
    const xcb_atom_t Atom = Reply != nullptr ? Reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(Reply);
    return Atom;
}

// A message on Window of the display of DISPLAY, as a pager or a desktop's keys send it to the window manager, or
// as a window manager asks a client: to the root window where ToTheRoot, else to Window itself.
void SendClientMessage(xcb_connection_t* Connection, const std::string& Window, xcb_atom_t Type,
                       const std::vector<uint32_t>& Data, bool ToTheRoot) {
    const xcb_window_t Id = static_cast<xcb_window_t>(std::stoul(Window, nullptr, 0));
    xcb_client_message_event_t Message{};
    Message.response_type = XCB_CLIENT_MESSAGE;
    Message.format = 32;
    Message.window = Id;
    Message.type = Type;
    for (size_t Index = 0; Index < Data.size() && Index < 5; ++Index) Message.data.data32[Index] = Data[Index];
    const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
    xcb_send_event(
        Connection, 0, ToTheRoot ? Root : Id,
        ToTheRoot ? XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY : XCB_EVENT_MASK_NO_EVENT,
        reinterpret_cast<const char*>(&Message));
    xcb_flush(Connection);
}

// Asks the window manager of DISPLAY to maximise Window, or to make it normal again. openbox may leave a message that
// came while it read something else in its queue until more reaches it: a wait for the state asks again at each look.
bool AskForMaximised(const std::string& Window, bool Maximised) {
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(Connection)) {
        xcb_disconnect(Connection);
        return false;
    }
    SendClientMessage(Connection, Window, AtomNamed(Connection, "_NET_WM_STATE"),
                      {Maximised ? 1u : 0u, AtomNamed(Connection, "_NET_WM_STATE_MAXIMIZED_VERT"),
                       AtomNamed(Connection, "_NET_WM_STATE_MAXIMIZED_HORZ"), 1u},
                      true);
    xcb_disconnect(Connection);
    return true;
}

// Whether the client of Window, on the display of DISPLAY, has read every event the X server sent it before this
// call: it answers a window manager's ping (_NET_WM_PING, which SDL answers on the root window) once it has read the
// events before it, in their order.
bool ClientReadItsEvents(const std::string& Window) {
    xcb_connection_t* Connection = xcb_connect(nullptr, nullptr);
    bool Answered = false;
    if (!xcb_connection_has_error(Connection)) {
        const xcb_window_t Root = xcb_setup_roots_iterator(xcb_get_setup(Connection)).data->root;
        const uint32_t Mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
        xcb_change_window_attributes(Connection, Root, XCB_CW_EVENT_MASK, &Mask);
        const xcb_atom_t Protocols = AtomNamed(Connection, "WM_PROTOCOLS"),
                         Ping = AtomNamed(Connection, "_NET_WM_PING");
        constexpr uint32_t MARK = 0x5a5a;
        SendClientMessage(Connection, Window, Protocols,
                          {Ping, MARK, static_cast<uint32_t>(std::stoul(Window, nullptr, 0))}, false);
        const auto Deadline = std::chrono::steady_clock::now() + NEXT_START_GUARD;
        while (!Answered && !xcb_connection_has_error(Connection)) {
            xcb_generic_event_t* Event = xcb_poll_for_event(Connection);
            if (Event == nullptr) {
                if (!ReadableBefore(xcb_get_file_descriptor(Connection), Deadline)) break;
                continue;
            }
            if ((Event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* Message = reinterpret_cast<const xcb_client_message_event_t*>(Event);
                Answered =
                    Message->type == Protocols && Message->data.data32[0] == Ping && Message->data.data32[1] == MARK;
            }
            std::free(Event);
        }
    }
    xcb_disconnect(Connection);
    return Answered;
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
// program between starts, 0,0 among the places, or left alone), and a window left alone is stored where it was: with
// no window manager, under openbox, under a window manager whose frame reaches beyond the extents it announces
// (mutter's 620 x 555 frame around a 600 x 500 window at 10,45 in it, announcing 0,0,37,0: invisible borders to resize
// by), and under one that announces no extents for its frame (weston's XWayland frames so, 676 x 597 around the window
// at 38,59). Under openbox a maximised window comes back maximised and keeps the place it goes back to.
TEST(TNextStart, TheWindowComesBackWhereItWasLeftWithAndWithoutAWindowManager) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    const struct {
        const char* Name;
        bool Openbox;
        std::vector<std::string> Frame;  // the tests' own manager's, where not empty
    } Cases[] = {
        {"without a window manager", false, {}},
        {"under openbox", true, {}},
        {"under a window manager with invisible borders, as mutter",
         false,
         {"10", "45", "10", "10", "0", "0", "37", "0"}},
        {"under a window manager that announces no extents", false, {"38", "59", "38", "38"}},
    };
    const struct {
        const char* Name;
        std::optional<TShownPlace> MovedTo;
    } Starts[] = {
        // SDL's record misses a move to 0,0 made before the window moved otherwise.
        {"the first start, the window moved to the corner", TShownPlace{0, 0}},
        {"the window left alone", std::nullopt},
        {"the window moved", TShownPlace{100, 80}},
        {"the window left alone again", std::nullopt},
        {"the window left alone a third time", std::nullopt},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::optional<TOpenbox> Openbox;
        std::optional<TFramingWindowManager> Framing;
        if (Case.Openbox) {
            if (std::system("command -v openbox >/dev/null") != 0) GTEST_SKIP() << "openbox is not installed";
            Openbox.emplace();
            ASSERT_TRUE(Openbox->ready());
        }
        if (!Case.Frame.empty()) {
            Framing.emplace(Case.Frame);
            ASSERT_TRUE(Framing->ready());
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
        if (!Case.Openbox) continue;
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

// Under openbox the player moves and resizes the window, then maximises it, and ends the game: the next start shows
// it maximised, and made normal again it goes back to where the player had it, at the size it had.
TEST(TNextStart, AMaximisedWindowGoesBackToWhereThePlayerHadItAtTheNextStart) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    if (std::system("command -v openbox >/dev/null") != 0) GTEST_SKIP() << "openbox is not installed";
    TOpenbox Manager;
    ASSERT_TRUE(Manager.ready());
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
    const std::string ErrorStream = Folders.file("stderr.txt");
    const TShownSize Had{700, 560};
    TShownPlace Normal;
    {
        TReapedChild Program(StartedClientOnEngine0(ErrorStream));
        ASSERT_GT(Program.pid(), 0);
        const std::string Window = ShownOlvekWindow();
        ASSERT_FALSE(Window.empty()) << ReadWholeFile(ErrorStream);
        const TShownPlace Before = ShownClientPlace(Window);
        ASSERT_EQ(std::system(("xdotool windowmove " + Window + " 300 200").c_str()), 0);
        ASSERT_TRUE(PolledUntilWithinGuard([&] { return ShownClientPlace(Window) != Before; }));
        ASSERT_EQ(std::system(("xdotool windowsize " + Window + " 700 560").c_str()), 0);
        ASSERT_TRUE(PolledUntilWithinGuard([&] { return ShownClientSize(Window) == Had; }));
        Normal = ShownClientPlace(Window);
        ASSERT_TRUE(PolledUntilWithinGuard([&] { return AskForMaximised(Window, true) && ShownMaximised(Window); }));
        ASSERT_TRUE(PolledUntilWithinGuard([&] { return ShownClientSize(Window) != Had; }));
        ASSERT_EQ(kill(Program.pid(), SIGTERM), 0);
        ASSERT_EQ(Program.exitCodeWithin(NEXT_START_GUARD), 0);
    }
    const std::string Stored = StoredWindowedMode(Configuration);
    EXPECT_NE(Stored.find(",700,560,yes)"), std::string::npos) << Stored;
    TReapedChild Program(StartedClientOnEngine0(ErrorStream));
    ASSERT_GT(Program.pid(), 0);
    const std::string Window = ShownOlvekWindow();
    ASSERT_FALSE(Window.empty()) << ReadWholeFile(ErrorStream);
    ASSERT_TRUE(PolledUntilWithinGuard([&] { return ShownMaximised(Window); }));
    ASSERT_TRUE(PolledUntilWithinGuard([&] { return AskForMaximised(Window, false) && !ShownMaximised(Window); }));
    PolledUntilWithinGuard([&] { return ShownClientPlace(Window) == Normal && ShownClientSize(Window) == Had; });
    EXPECT_EQ(ShownClientPlace(Window), Normal);
    EXPECT_EQ(ShownClientSize(Window), Had);
    ASSERT_EQ(kill(Program.pid(), SIGTERM), 0);
    ASSERT_EQ(Program.exitCodeWithin(NEXT_START_GUARD), 0);
}

// Without a window manager another program moves the window to 0,0, the first move it makes (which SDL's record
// misses), and the X server is then killed: the place the server's events told is the one kept for the next start.
TEST(TNextStart, AFirstMoveToTheCornerIsKeptWhenTheDisplayIsLost) {
    if (!RunsOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    int Number[2] = {-1, -1};
    ASSERT_EQ(pipe(Number), 0);
    const pid_t Server = fork();
    if (Server == 0) {
        close(Number[0]);
        const int Quiet = open("/dev/null", O_WRONLY);
        dup2(Quiet, STDERR_FILENO);
        const std::string Descriptor = std::to_string(Number[1]);
        execlp("Xvfb", "Xvfb", "-displayfd", Descriptor.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
               "-noreset", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(Server, 0);
    TReapedChild ServerReaped(Server);
    close(Number[1]);
    std::string Digits;
    const auto Deadline = std::chrono::steady_clock::now() + NEXT_START_GUARD;
    for (char Byte = 0; ReadableBefore(Number[0], Deadline) && read(Number[0], &Byte, 1) == 1 && Byte != '\n';)
        Digits += Byte;
    close(Number[0]);
    ASSERT_FALSE(Digits.empty());
    const std::string Previous = std::getenv("DISPLAY");
    setenv("DISPLAY", (":" + Digits).c_str(), 1);
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const std::string ErrorStream = Folders.file("stderr.txt");
    TReapedChild Program(StartedClientOnEngine0(ErrorStream));
    std::string Window;
    if (Program.pid() > 0) Window = ShownOlvekWindow();
    const bool Moved = !Window.empty() && std::system(("xdotool windowmove " + Window + " 0 0").c_str()) == 0 &&
                       PolledUntilWithinGuard([&] {
                           return ShownClientPlace(Window) == TShownPlace{0, 0};
                       }) &&
                       ClientReadItsEvents(Window);
    setenv("DISPLAY", Previous.c_str(), 1);
    ASSERT_FALSE(Window.empty()) << ReadWholeFile(ErrorStream);
    ASSERT_TRUE(Moved);
    kill(Server, SIGKILL);
    ASSERT_EQ(Program.exitCodeWithin(NEXT_START_GUARD), 0) << ReadWholeFile(ErrorStream);
    const std::string Stored = StoredWindowedMode(Folders.file("data/Olvek/Olvek.cfg"));
    EXPECT_EQ(Stored.rfind("(0,0,", 0), 0u) << Stored;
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
