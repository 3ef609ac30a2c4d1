// The program's display goes away under it, as at a logout or when its window is killed, or stops answering: the
// client ends as "Exit Game" ends it, with the configuration written, exit code 0 and a word on the error stream. Each
// case runs a display server of its own, which the test may end or stop.
#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "app/main_window.h"
#include "gui/dialog_window.h"
#include "platform/display_choice.h"
#include "platform/termination_signals.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start or an end takes: only a hang reaches it.
constexpr int LOST_DISPLAY_GUARD_SECONDS = 120;

// The display number an X server started with -displayfd writes on Descriptor once it takes connections; empty where
// it wrote none. Closes Descriptor.
std::string DisplayNumberFrom(int Descriptor) {
    std::string Digits;
    char Byte = 0;
    pollfd Readable{Descriptor, POLLIN, 0};
    while (poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000) == 1 && read(Descriptor, &Byte, 1) == 1 &&
           Byte != '\n')
        Digits += Byte;
    close(Descriptor);
    return Digits;
}

// An X server on a display number it picks itself; ended with the object where the test has not ended it. One that
// TellsItsGenerations is started with SIGUSR1 ignored, and so sends SIGUSR1 to this process each time it begins to take
// connections: at its start and again after each reset (as the display managers learn it).
class TOwnXServer {
public:
    explicit TOwnXServer(bool TellsItsGenerations = false) {
        int Number[2] = {-1, -1};
        if (pipe(Number) != 0) return;
        Server = fork();
        if (Server == 0) {
            close(Number[0]);
            if (TellsItsGenerations) ::signal(SIGUSR1, SIG_IGN);
            const int Quiet = open("/dev/null", O_WRONLY);
            dup2(Quiet, STDERR_FILENO);
            const std::string Descriptor = std::to_string(Number[1]);
            execlp("Xvfb", "Xvfb", "-displayfd", Descriptor.c_str(), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Number[1]);
        const std::string Digits = DisplayNumberFrom(Number[0]);
        if (!Digits.empty()) Name = ":" + Digits;
    }
    ~TOwnXServer() { end(SIGKILL); }
    TOwnXServer(const TOwnXServer&) = delete;
    TOwnXServer& operator=(const TOwnXServer&) = delete;

    const std::string& name() const { return Name; }
    // Stops it (SIGSTOP) or lets it go on (SIGCONT).
    void signal(int Signal) const {
        if (Server > 0) kill(Server, Signal);
    }
    void end(int Signal) {
        if (Server <= 0) return;
        kill(Server, Signal);
        waitpid(Server, nullptr, 0);
        Server = -1;
    }

private:
    pid_t Server = -1;
    std::string Name;  // empty where the server did not start
};

std::string TextOf(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}

bool RunOnTheDisplay(const std::string& Display, const std::string& Command) {
    return std::system(("DISPLAY=" + Display + " " + Command + " >/dev/null 2>&1").c_str()) == 0;
}
}  // namespace

TEST(TLostDisplay, TheClientEndsAsExitGameDoesWithItsConfigurationWrittenAndSaysWhy) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    const struct {
        const char* Name;
        const char* Engine;
        int ServerSignal;  // 0: the window is killed instead
    } Cases[] = {
        {"the server ended", "0", SIGTERM},
        {"the server killed", "2", SIGKILL},
        {"the window killed", "1", 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TOwnXServer Server;
        ASSERT_FALSE(Server.name().empty());
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
        const std::string ErrorStream = Folders.file("stderr.txt");
        const pid_t Child = fork();
        if (Child == 0) {
            const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(Error, STDERR_FILENO);
            setenv("DISPLAY", Server.name().c_str(), 1);
            unsetenv("SDL_VIDEODRIVER");
            execl(Program.c_str(), Program.c_str(), "engine", Case.Engine, static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_GT(Child, 0);
        // The window is shown once the start is done.
        const std::string Guard = "timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) + " ";
        EXPECT_TRUE(RunOnTheDisplay(Server.name(), Guard + "xdotool search --sync --onlyvisible --name '^Olvek$'"));
        if (Case.ServerSignal != 0)
            Server.end(Case.ServerSignal);
        else
            EXPECT_TRUE(RunOnTheDisplay(Server.name(), "xdotool search --onlyvisible --name '^Olvek$' windowkill"));
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), 0);
        EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
        EXPECT_NE(TextOf(ErrorStream).find("Olvek lost its display '" + Server.name() + "'"), std::string::npos)
            << TextOf(ErrorStream);
    }
}

namespace {
// What a display server that never answers may hold the start before the client says so (the client's bound, 30 s),
// with room for a start on a busy machine.
constexpr auto SILENT_DISPLAY_TOLD_BOUND = std::chrono::seconds(34);

// A display server's socket that takes every connection and answers none, or only the first one's setup (with a
// refusal, as an X server that wants an authorisation): a frozen server, or one that froze right after a first
// connection. X on the abstract socket of a display number it finds free, Wayland on a socket in a folder of its own.
class TSilentServer {
public:
    enum EKind { X, WAYLAND };
    TSilentServer(EKind Kind, bool AnswersTheFirst) : AnswersFirst(AnswersTheFirst) {
        Listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        if (Kind == X) {
            for (int Number = 600; Number < 700 && Name.empty(); ++Number) {
                const std::string Path = "/tmp/.X11-unix/X" + std::to_string(Number);
                std::memset(Address.sun_path, 0, sizeof Address.sun_path);
                std::memcpy(Address.sun_path + 1, Path.c_str(), Path.size());
                const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Path.size());
                if (bind(Listening, reinterpret_cast<sockaddr*>(&Address), Length) == 0)
                    Name = ":" + std::to_string(Number);
            }
        } else {
            char Made[] = "/tmp/olvek-silent-XXXXXX";
            if (mkdtemp(Made) == nullptr) return;
            Folder = Made;
            Name = "silent-wayland";
            const std::string Path = Folder + "/" + Name;
            std::memcpy(Address.sun_path, Path.c_str(), Path.size());
            if (bind(Listening, reinterpret_cast<sockaddr*>(&Address), sizeof Address) != 0) Name.clear();
        }
        if (!Name.empty() && listen(Listening, 16) != 0) Name.clear();
    }
    ~TSilentServer() {
        for (const int Connection : Taken) close(Connection);
        if (Listening >= 0) close(Listening);
        if (!Folder.empty()) std::filesystem::remove_all(Folder);
    }
    TSilentServer(const TSilentServer&) = delete;
    TSilentServer& operator=(const TSilentServer&) = delete;

    const std::string& name() const { return Name; }
    const std::string& folder() const { return Folder; }
    // Takes the connections made so far (the first answered where it should be) and tells how many came.
    std::size_t connections() {
        for (int Connection; (Connection = accept4(Listening, nullptr, nullptr, SOCK_CLOEXEC)) >= 0;) {
            if (AnswersFirst && Taken.empty()) {
                // The setup's 12 bytes, then a refusal with no reason: protocol 11.0, no further words.
                char Setup[12];
                pollfd Readable{Connection, POLLIN, 0};
                if (poll(&Readable, 1, 5000) == 1 && read(Connection, Setup, sizeof Setup) > 0) {
                    const unsigned char Refusal[8] = {0, 0, 11, 0, 0, 0, 0, 0};
                    EXPECT_EQ(write(Connection, Refusal, sizeof Refusal), 8);
                }
            }
            Taken.push_back(Connection);
        }
        return Taken.size();
    }

private:
    bool AnswersFirst;
    int Listening = -1;
    std::string Name;    // DISPLAY's or WAYLAND_DISPLAY's value; empty where the socket could not be made
    std::string Folder;  // the Wayland socket's runtime folder
    std::vector<int> Taken;
};

bool WithinGuard(const std::function<bool()>& Done) {
    return HoldsWithin(std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS), Done);
}

// The client started (in the private folders made last) with the user folder UserFolder, on the X display XDisplay
// or, where empty, on the Wayland compositor Wayland in the runtime folder Runtime, its error stream into
// UserFolder/stderr.txt.
pid_t StartedClient(const std::string& UserFolder, const std::string& XDisplay, const std::string& Runtime,
                    const std::string& Wayland) {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        const int Error = open((UserFolder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Error, STDERR_FILENO);
        unsetenv("SDL_VIDEODRIVER");
        unsetenv("DISPLAY");
        unsetenv("WAYLAND_DISPLAY");
        unsetenv("WAYLAND_SOCKET");
        if (!XDisplay.empty()) setenv("DISPLAY", XDisplay.c_str(), 1);
        if (XDisplay.empty()) {
            setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
            setenv("WAYLAND_DISPLAY", Wayland.c_str(), 1);
        }
        execl(Program.c_str(), Program.c_str(), "engine", "0", "path", UserFolder.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return Child;
}
}  // namespace

// A display server that takes the connection and never answers holds the display library's wait without bound, at the
// start and in play. A signal ends the client all the same, as "Exit Game" does, within 2 seconds: an X socket and a
// Wayland socket that stay silent, a server that froze right after answering a first connection (SDL's then waits), a
// real X server stopped before the start and one stopped in play. Without a signal the start tells a server that does
// not answer within its bound, the client's question or SDL's connection after it: once after 5 seconds that it waits,
// then with the display's name and the fatal code of a display the client cannot open.
TEST(TSilentDisplay, ASignalEndsTheClientAndTheStartTellsADisplayThatNeverAnswers) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    enum EServer { SILENT_X, SILENT_WAYLAND, X_FROZEN_AFTER_THE_FIRST, XVFB_STOPPED, XVFB_STOPPED_IN_PLAY };
    const struct {
        const char* Name;
        EServer Server;
        bool Signalled;
    } Cases[] = {
        // First, since they take the client's whole bound: they run on while the others do.
        {"a silent X socket, no signal", SILENT_X, false},
        {"a silent Wayland socket, no signal", SILENT_WAYLAND, false},
        {"an X socket silent after a first connection, no signal", X_FROZEN_AFTER_THE_FIRST, false},
        {"a silent X socket", SILENT_X, true},
        {"a silent Wayland socket", SILENT_WAYLAND, true},
        {"an X socket silent after a first connection", X_FROZEN_AFTER_THE_FIRST, true},
        {"an X server stopped before the start", XVFB_STOPPED, true},
        {"an X server stopped in play", XVFB_STOPPED_IN_PLAY, true},
    };
    struct TRun {
        const char* Name;
        std::unique_ptr<TSilentServer> Silent;
        std::unique_ptr<TOwnXServer> Real;
        std::string UserFolder;
        std::string Display;
        pid_t Client = -1;
        std::chrono::steady_clock::time_point Started;
    };
    // One program folder with the data files; a user folder for each case, whose clients run side by side.
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    std::vector<TRun> Unsignalled;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TRun Run;
        Run.Name = Case.Name;
        if (Case.Server == XVFB_STOPPED || Case.Server == XVFB_STOPPED_IN_PLAY) {
            Run.Real = std::make_unique<TOwnXServer>();
            ASSERT_FALSE(Run.Real->name().empty());
            Run.Display = Run.Real->name();
            if (Case.Server == XVFB_STOPPED) Run.Real->signal(SIGSTOP);
        } else {
            Run.Silent = std::make_unique<TSilentServer>(
                Case.Server == SILENT_WAYLAND ? TSilentServer::WAYLAND : TSilentServer::X,
                Case.Server == X_FROZEN_AFTER_THE_FIRST);
            ASSERT_FALSE(Run.Silent->name().empty());
            Run.Display = Run.Silent->name();
        }
        Run.UserFolder = Folders.file("user-" + std::to_string(&Case - Cases));
        std::filesystem::create_directories(Run.UserFolder);
        const bool Wayland = Case.Server == SILENT_WAYLAND;
        Run.Started = std::chrono::steady_clock::now();
        Run.Client = StartedClient(Run.UserFolder, Wayland ? "" : Run.Display, Wayland ? Run.Silent->folder() : "",
                                   Wayland ? Run.Display : "");
        ASSERT_GT(Run.Client, 0);
        if (!Case.Signalled) {
            // The first connection answered: SDL's own is the one that waits.
            if (Case.Server == X_FROZEN_AFTER_THE_FIRST) {
                ASSERT_TRUE(WithinGuard([&] { return Run.Silent->connections() >= 2; }));
            }
            Unsignalled.push_back(std::move(Run));
            continue;
        }
        // The signal comes where the client waits on the display: in its own question at the start, in SDL's
        // connection (the question answered), anywhere once it catches signals (a stopped server gives no sign), or
        // in play.
        switch (Case.Server) {
            case SILENT_X:
            case SILENT_WAYLAND:
                ASSERT_TRUE(WithinGuard([&] { return Run.Silent->connections() >= 1; }));
                break;
            case X_FROZEN_AFTER_THE_FIRST:
                ASSERT_TRUE(WithinGuard([&] { return Run.Silent->connections() >= 2; }));
                break;
            case XVFB_STOPPED:
                ASSERT_TRUE(WithinGuard([&] { return CatchesTermination(Run.Client); }));
                break;
            case XVFB_STOPPED_IN_PLAY:
                ASSERT_TRUE(RunOnTheDisplay(Run.Display, "timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) +
                                                             " xdotool search --sync --onlyvisible --name '^Olvek$'"));
                Run.Real->signal(SIGSTOP);
                break;
        }
        ASSERT_EQ(kill(Run.Client, SIGTERM), 0);
        EXPECT_EQ(ExitCodeWithin(Run.Client, SIGNALLED_END_BOUND), 0);
        EXPECT_TRUE(std::filesystem::exists(Run.UserFolder + "/Olvek.cfg"));
        const std::string Said = TextOf(Run.UserFolder + "/stderr.txt");
        EXPECT_NE(Said.find("Olvek's display '" + Run.Display + "' does not answer"), std::string::npos) << Said;
        if (Run.Real != nullptr) Run.Real->signal(SIGCONT);
    }
    for (TRun& Run : Unsignalled) {
        SCOPED_TRACE(Run.Name);
        const auto Left = SILENT_DISPLAY_TOLD_BOUND - (std::chrono::steady_clock::now() - Run.Started);
        EXPECT_EQ(ExitCodeWithin(Run.Client, std::chrono::duration_cast<std::chrono::milliseconds>(Left)), 1);
        const std::string Said = TextOf(Run.UserFolder + "/stderr.txt");
        EXPECT_NE(Said.find("=" + Run.Display + " did not answer"), std::string::npos) << Said;
        EXPECT_NE(Said.find("(Error Code 30)"), std::string::npos) << Said;
        // Told once, be it the client's question or SDL's own connection that waits.
        const std::string Notice = "=" + Run.Display + " has not answered the connection within 5 seconds";
        const std::size_t Told = Said.find(Notice);
        EXPECT_NE(Told, std::string::npos) << Said;
        if (Told != std::string::npos) {
            EXPECT_EQ(Said.find(Notice, Told + 1), std::string::npos) << Said;
        }
    }
}

namespace {
// Whether the server sent something or closed the connection within the guard; a signal does not break the wait off.
bool PollFromServer(pollfd& Readable) {
    int Ready;
    while ((Ready = poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000)) < 0 && errno == EINTR) {
    }
    return Ready == 1;
}

// The first byte of the X server's reply to a connection to Display (":N", on its abstract socket, as Xlib connects
// first) that asks for protocol Major.0 without authorisation: 1 where the server set the connection up, 0 where it
// refused it; -1 where the server closed or reset the connection (or said nothing within the guard).
int XSetupAnswer(const std::string& Display, std::uint8_t Major) {
    const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    const std::string Path = "/tmp/.X11-unix/X" + Display.substr(1);
    std::memcpy(Address.sun_path + 1, Path.c_str(), Path.size());
    const auto Length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Path.size());
    const std::uint8_t Setup[12] = {'l', 0, Major, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    std::uint8_t Byte = 0;
    pollfd Readable{Socket, POLLIN, 0};
    const bool Answered = connect(Socket, reinterpret_cast<sockaddr*>(&Address), Length) == 0 &&
                          send(Socket, Setup, sizeof Setup, MSG_NOSIGNAL) == sizeof Setup && PollFromServer(Readable) &&
                          recv(Socket, &Byte, 1, 0) == 1;
    close(Socket);
    return Answered ? Byte : -1;
}

// The generations of TOwnXServer's servers that tell them, counted as they begin.
std::atomic<int> XServerGenerations{0};
void CountXServerGeneration(int) { ++XServerGenerations; }
}  // namespace

// An X server whose last client leaves resets, and the reset drops the connections it accepted meanwhile. The start's
// question whether the display answers must not be such a client: on a server with no other (an X server started for
// the program alone), the program's own connection, made right after the question, would be dropped at times and the
// start would fail with "refused the connection: no reason given".
TEST(TSilentDisplay, TheStartsQuestionLeavesAServerWithoutClientsTheConnectionMadeRightAfterIt) {
    if (std::system("command -v Xvfb >/dev/null") != 0) GTEST_SKIP() << "Xvfb is not installed";
    struct sigaction Counting {};
    Counting.sa_handler = CountXServerGeneration;
    sigemptyset(&Counting.sa_mask);
    Counting.sa_flags = SA_RESTART;
    struct sigaction KeptCounting {};
    sigaction(SIGUSR1, &Counting, &KeptCounting);
    TOwnXServer Server(true);
    ASSERT_FALSE(Server.name().empty());
    ASSERT_TRUE(WithinGuard([] { return XServerGenerations >= 1; }));
    const char* Display = std::getenv("DISPLAY");
    const std::string KeptDisplay = Display != nullptr ? Display : "";
    setenv("DISPLAY", Server.name().c_str(), 1);
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "x11", SDL_HINT_OVERRIDE);
    // Refused as the question wants, as every X server refuses a protocol it does not speak.
    EXPECT_EQ(XSetupAnswer(Server.name(), 0), 0);
    // Right behind a question that the server took for a client, a connection was dropped about once in three.
    for (int Round = 0; Round < 20; ++Round) {
        SCOPED_TRACE(Round);
        const int Generation = XServerGenerations;
        EXPECT_EQ(UnansweringDisplayText(), "");
        const int Answer = XSetupAnswer(Server.name(), 11);
        EXPECT_EQ(Answer, 1) << "the connection right after the question was dropped";
        if (Answer != 1) break;
        // That connection was a client, and its end resets the server: the next round starts once the server takes
        // connections again, as a display does before a program starts.
        if (!WithinGuard([&] { return XServerGenerations > Generation; })) {
            ADD_FAILURE() << "the server did not begin anew after its only client left";
            break;
        }
    }
    SDL_ResetHint(SDL_HINT_VIDEODRIVER);
    Server.end(SIGKILL);
    sigaction(SIGUSR1, &KeptCounting, nullptr);
    if (KeptDisplay.empty())
        unsetenv("DISPLAY");
    else
        setenv("DISPLAY", KeptDisplay.c_str(), 1);
}

namespace {
// The exit codes of a session in a child: it ended as the program ends, or where it stopped.
enum : int {
    SESSION_ENDED = 0,
    SESSION_NOT_IN_THE_WORLD = 100,
    SESSION_LAYOUT_NOT_MADE = 101,
    SESSION_NOT_TOLD = 102,
    SESSION_RAN_OUT = 103,
    SESSION_LAYOUT_NOT_SHOWN = 104,
};

class TLostDisplayLayout : public TDemoSession {
protected:
    // A child process in the world as Aldric on engine 0, on the X display Display with the user folder UserFolder, its
    // error stream into ErrorStream, that runs Session and ends with its exit code.
    pid_t sessionInAChild(const std::string& Display, const std::string& UserFolder, const std::string& ErrorStream,
                          const std::function<int()>& Session) {
        const pid_t Child = fork();
        if (Child != 0) return Child;
        const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        dup2(Error, STDERR_FILENO);
        setenv("DISPLAY", Display.c_str(), 1);
        unsetenv("SDL_VIDEODRIVER");
        TTerminationSignals Signals;
        startServerAndClient({}, "engine 0 path " + UserFolder);
        enterWorldAsAldric();
        if (HasFatalFailure()) _exit(SESSION_NOT_IN_THE_WORLD);
        _exit(Session());
    }
};

bool FreeColumnShows(int First, int Second) {
    CDialogWindow* Column = MainWindow != nullptr ? MainWindow->getFreeColumn() : nullptr;
    return Column != nullptr && Column->hasContentWindow(First) && Column->hasContentWindow(Second);
}
}  // namespace

// The console dragged to another height and two side panels opened, then the display goes: the X server killed, or
// stopped and the client asked to end by SIGTERM. The configuration written on the way out holds that height and those
// panels, and the next start shows them.
TEST_F(TLostDisplayLayout, TheSessionsConsoleHeightAndSidePanelsReachTheNextStart) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    const struct {
        const char* Name;
        bool Stopped;  // else killed
    } Cases[] = {{"the X server killed", false}, {"the X server stopped, then SIGTERM", true}};
    constexpr int DRAG = 60;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TTemporaryFolder Kept;
        const std::string UserFolder = Kept.file("user");
        std::filesystem::create_directories(UserFolder);
        const std::string ErrorStream = Kept.file("stderr.txt");
        int Told[2] = {-1, -1};
        ASSERT_EQ(pipe(Told), 0);
        TOwnXServer Server;
        ASSERT_FALSE(Server.name().empty());
        const pid_t Child = sessionInAChild(Server.name(), UserFolder, ErrorStream, [&] {
            close(Told[0]);
            // The separator dragged up as the player does, then the skills and the battle list opened by their keys.
            const int Width = MainWindow->getWidth(), Height = MainWindow->getHeight();
            const int Before = MainWindow->getConsoleHeight();
            const int Grip = Height - Before - 3;
            Driver->movePointer(Width / 3, Grip);
            Driver->runPasses(2);
            Driver->buttonDown(SDL_BUTTON_LEFT, Width / 3, Grip);
            Driver->runPasses(2);
            Driver->movePointer(Width / 3, Grip - DRAG);
            Driver->runPasses(2);
            Driver->buttonUp(SDL_BUTTON_LEFT, Width / 3, Grip - DRAG);
            for (const SDL_Scancode Key : {SDL_SCANCODE_S, SDL_SCANCODE_B}) {
                Driver->keyDown(SDL_SCANCODE_LCTRL);
                Driver->pressKey(Key);
                Driver->keyUp(SDL_SCANCODE_LCTRL);
            }
            // The map frame keeps its proportions, and the console takes the rest: about the distance dragged.
            if (!Driver->waitUntil(
                    [&] { return MainWindow->getConsoleHeight() > Before + DRAG / 2 && FreeColumnShows(6, 7); },
                    PASS_LIMIT))
                return SESSION_LAYOUT_NOT_MADE;
            Driver->runPasses(2);
            const std::string Line = std::to_string(MainWindow->getConsoleHeight()) + "\n";
            if (write(Told[1], Line.data(), Line.size()) != static_cast<ssize_t>(Line.size())) return SESSION_NOT_TOLD;
            while (Driver->runPasses(1)) {
            }
            return SESSION_RAN_OUT;  // the window closed as by the player: the end was not the one asked for
        });
        ASSERT_GT(Child, 0);
        close(Told[1]);
        std::string Height;
        char Byte = 0;
        pollfd Readable{Told[0], POLLIN, 0};
        while (poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000) == 1 && read(Told[0], &Byte, 1) == 1 &&
               Byte != '\n')
            Height += Byte;
        close(Told[0]);
        ASSERT_FALSE(Height.empty()) << "exit code " << ExitCodeWithin(Child, std::chrono::seconds(1)) << "\n"
                                     << TextOf(ErrorStream);
        if (Case.Stopped) {
            Server.signal(SIGSTOP);
            ASSERT_EQ(kill(Child, SIGTERM), 0);
        } else {
            Server.end(SIGKILL);
        }
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), SESSION_ENDED);
        Server.end(SIGKILL);
        const std::string Configuration = TextOf(UserFolder + "/Olvek.cfg");
        EXPECT_NE(Configuration.find("ConsoleHeight = " + Height + "\r\n"), std::string::npos) << Configuration;
        EXPECT_NE(Configuration.find("OpenDialogs = 6\r\nOpenDialogs = 7\r\n"), std::string::npos) << Configuration;

        TOwnXServer Next;
        ASSERT_FALSE(Next.name().empty());
        const pid_t Again = sessionInAChild(Next.name(), UserFolder, ErrorStream, [&] {
            return MainWindow->getConsoleHeight() == std::stoi(Height) && FreeColumnShows(6, 7)
                       ? SESSION_ENDED
                       : SESSION_LAYOUT_NOT_SHOWN;
        });
        ASSERT_GT(Again, 0);
        EXPECT_EQ(ExitCodeWithin(Again, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), SESSION_ENDED);
    }
}

namespace {
// An X server that listens as Arguments say (TCP, an authority file), on the display number Number or, where
// negative, on one it picks itself; ended with the object.
class TXServerOnARoad {
public:
    TXServerOnARoad(int Number, const std::vector<std::string>& Arguments) {
        int Ready[2] = {-1, -1};
        if (pipe(Ready) != 0) return;
        Server = fork();
        if (Server == 0) {
            close(Ready[0]);
            const int Quiet = open("/dev/null", O_WRONLY);
            dup2(Quiet, STDERR_FILENO);
            std::vector<std::string> Words = {"Xvfb"};
            if (Number >= 0) Words.push_back(":" + std::to_string(Number));
            Words.insert(Words.end(), {"-displayfd", std::to_string(Ready[1]), "-screen", "0", "1024x768x24"});
            Words.insert(Words.end(), Arguments.begin(), Arguments.end());
            std::vector<char*> Argv;
            for (std::string& Word : Words) Argv.push_back(Word.data());
            Argv.push_back(nullptr);
            execvp("Xvfb", Argv.data());
            _exit(127);
        }
        close(Ready[1]);
        const std::string Digits = DisplayNumberFrom(Ready[0]);
        if (!Digits.empty()) Started = std::stoi(Digits);
    }
    ~TXServerOnARoad() {
        if (Server <= 0) return;
        kill(Server, SIGKILL);
        waitpid(Server, nullptr, 0);
    }
    TXServerOnARoad(const TXServerOnARoad&) = delete;
    TXServerOnARoad& operator=(const TXServerOnARoad&) = delete;

    // Its display number; -1 where it did not start.
    int number() const { return Started; }
    void signal(int Signal) const {
        if (Server > 0) kill(Server, Signal);
    }

private:
    pid_t Server = -1;
    int Started = -1;
};

// An authority file with the cookie of display Number, as a desktop's session has one; Xlib and ssh read it.
void WriteCookie(const std::string& File, int Number) {
    static const char* const COOKIE = "0123456789abcdeffedcba9876543210";
    ASSERT_EQ(std::system(("xauth -f '" + File + "' add :" + std::to_string(Number) + " MIT-MAGIC-COOKIE-1 " + COOKIE +
                           " >/dev/null 2>&1")
                              .c_str()),
              0);
}

// How the client is started on the display: straight, or in a session of ssh -X or -Y from it (tests/app/over-ssh,
// an sshd of the test's own on loopback).
enum class ERoad { STRAIGHT, SSH_UNTRUSTED, SSH_TRUSTED };

// The client on engine 0 started with the user folder UserFolder on the X display Display (its cookie in Authority)
// by Road, as the test's child: the client itself, or the script running ssh, whose exit code is the client's. The
// error stream (ssh's too, as a terminal shows it) goes into UserFolder/stderr.txt, the client's process id into
// UserFolder/pid.
pid_t StartedByRoad(const std::string& UserFolder, const std::string& Display, const std::string& Authority,
                    ERoad Road) {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const std::string PidFile = UserFolder + "/pid";
    const pid_t Child = fork();
    if (Child == 0) {
        const int Error = open((UserFolder + "/stderr.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Error, STDERR_FILENO);
        for (const char* Variable : {"SDL_VIDEODRIVER", "WAYLAND_DISPLAY", "WAYLAND_SOCKET"}) unsetenv(Variable);
        setenv("DISPLAY", Display.c_str(), 1);
        setenv("XAUTHORITY", Authority.c_str(), 1);
        if (Road == ERoad::STRAIGHT) {
            std::ofstream(PidFile) << getpid() << '\n';
            execl(Program.c_str(), Program.c_str(), "engine", "0", "path", UserFolder.c_str(),
                  static_cast<char*>(nullptr));
        } else {
            execl(OLVEK_OVER_SSH, OLVEK_OVER_SSH, Road == ERoad::SSH_TRUSTED ? "-Y" : "-X",
                  (UserFolder + "/ssh").c_str(), "sh", "-c", "echo $$ >\"$0\"; exec \"$@\"", PidFile.c_str(),
                  Program.c_str(), "engine", "0", "path", UserFolder.c_str(), static_cast<char*>(nullptr));
        }
        _exit(127);
    }
    return Child;
}

// The client's own process id, once it is written.
pid_t ClientOf(const std::string& UserFolder) {
    pid_t Client = -1;
    WithinGuard([&] {
        std::ifstream(UserFolder + "/pid") >> Client;
        return Client > 0;
    });
    return Client;
}

// Ends, where a failed check left them, the client and the sshd that a start by a road made in UserFolder.
class TRoadLeftovers {
public:
    explicit TRoadLeftovers(std::string Folder) : UserFolder(std::move(Folder)) {}
    ~TRoadLeftovers() {
        for (const int Descriptor : Held) close(Descriptor);
        for (const char* File : {"/pid", "/ssh/sshd.pid"}) {
            pid_t Process = -1;
            std::ifstream(UserFolder + File) >> Process;
            // Only a process still running from this folder: its number may have gone to another since.
            const std::string Command = TextOf("/proc/" + std::to_string(Process) + "/cmdline");
            if (Process > 0 && Command.find(UserFolder) != std::string::npos) kill(Process, SIGKILL);
        }
    }
    TRoadLeftovers(const TRoadLeftovers&) = delete;
    TRoadLeftovers& operator=(const TRoadLeftovers&) = delete;
    // Closed at the end.
    void hold(int Descriptor) { Held.push_back(Descriptor); }

private:
    std::string UserFolder;
    std::vector<int> Held;
};

// An X server on TCP alone, on a number whose local sockets nobody has: its abstract one is held in Leftovers (bound
// and not listening, as where nothing is) while the test runs. Its cookie in Authority. Null where none starts.
std::unique_ptr<TXServerOnARoad> ServerOnTcpOnly(const std::string& Authority, TRoadLeftovers& Leftovers) {
    for (int Number = 700; Number < 800; ++Number) {
        const std::string Path = "/tmp/.X11-unix/X" + std::to_string(Number);
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::memcpy(Address.sun_path + 1, Path.c_str(), Path.size());
        const int Held = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        Leftovers.hold(Held);
        if (std::filesystem::exists(Path) ||
            bind(Held, reinterpret_cast<sockaddr*>(&Address),
                 static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Path.size())) != 0)
            continue;
        WriteCookie(Authority, Number);
        // Where its TCP port is taken, the next number.
        auto Server = std::make_unique<TXServerOnARoad>(
            Number,
            std::vector<std::string>{"-listen", "tcp", "-nolisten", "unix", "-nolisten", "local", "-auth", Authority});
        if (Server->number() >= 0) return Server;
    }
    return nullptr;
}

// Whether Process (a child of the test's, or of the sshd session's) ended within Bound: gone, or ended and not yet
// waited for.
bool EndedWithin(pid_t Process, std::chrono::milliseconds Bound) {
    const auto Deadline = std::chrono::steady_clock::now() + Bound;
    for (;;) {
        const std::string Record = TextOf("/proc/" + std::to_string(Process) + "/stat");
        const std::size_t After = Record.rfind(')');
        if (Record.empty() || (After != std::string::npos && Record.compare(After, 3, ") Z") == 0)) return true;
        if (std::chrono::steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

// Whether sshd and ssh are installed (openssh-server, openssh-client).
bool SshInstalled() {
    return access("/usr/sbin/sshd", X_OK) == 0 &&
           std::system("command -v ssh >/dev/null && command -v ssh-keygen >/dev/null") == 0;
}

// Whether ssh could run here (over-ssh's exit code 77: no sshd, or it cannot start).
bool SshUnavailable(const std::string& UserFolder) {
    return TextOf(UserFolder + "/stderr.txt").find("over-ssh: ") != std::string::npos;
}

// The clients this test starts end as "Exit Game" does where the display answers: the buffer the desktop's message
// bus keeps till the process ends (SDL opens it on X11) is no leak of theirs under the sanitizers. For this test's
// process, which reads its own options only at its start.
void LeaksOfTheDesktopBusLeftToTheClients() {
    const char* Options = std::getenv("LSAN_OPTIONS");
    std::string Suppressed = Options != nullptr && *Options != 0 ? std::string(Options) + ":" : "";
    setenv("LSAN_OPTIONS", (Suppressed + "suppressions=" + OLVEK_X11_LEAKS).c_str(), 1);
}

// What the error stream must not show on any road: a request of the client the server refused, ssh turning away a
// connection of the client's.
void ExpectNoRefusal(const std::string& Said) {
    EXPECT_EQ(Said.find("refused a request"), std::string::npos) << Said;
    EXPECT_EQ(Said.find("X11 connection rejected"), std::string::npos) << Said;
}
}  // namespace

// The roads Xlib takes to an X server, each of which the client's question and its watch of the display must take as
// well: a protocol named (tcp/), a server on TCP alone reached by ":N" (Xlib tries TCP where no local socket
// answers), and a display forwarded by ssh (which lets through only a connection carrying its cookie, and tells the
// terminal of every other). SIGTERM while the server is stopped ends the client within 2 seconds on each.
TEST(TSilentDisplay, ASignalEndsTheClientOnEveryRoadToAStoppedXServer) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xdotool and xauth are not installed";
    enum EListening { UNIX_AND_TCP, TCP_ONLY };
    const struct {
        const char* Name;
        EListening Listening;
        const char* Display;  // N stands for the number
        ERoad Road;
        bool StoppedBeforeTheStart;
    } Cases[] = {
        {"tcp/localhost:N", UNIX_AND_TCP, "tcp/localhost:N", ERoad::STRAIGHT, false},
        {":N on a server listening on TCP only, stopped before the start", TCP_ONLY, ":N", ERoad::STRAIGHT, true},
        {":N on a server listening on TCP only, stopped in play", TCP_ONLY, ":N", ERoad::STRAIGHT, false},
        {"ssh -X", UNIX_AND_TCP, ":N", ERoad::SSH_UNTRUSTED, false},
        {"ssh -Y", UNIX_AND_TCP, ":N", ERoad::SSH_TRUSTED, false},
    };
    LeaksOfTheDesktopBusLeftToTheClients();
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.Road != ERoad::STRAIGHT && !SshInstalled()) {
            std::printf("skipped: %s (openssh-server and openssh-client are not installed)\n", Case.Name);
            continue;
        }
        const std::string UserFolder = Folders.file("user-" + std::to_string(&Case - Cases));
        const std::string Authority = UserFolder + "/authority";
        std::filesystem::create_directories(UserFolder);
        TRoadLeftovers Leftovers(UserFolder);
        std::unique_ptr<TXServerOnARoad> Server;
        if (Case.Listening == TCP_ONLY) {
            Server = ServerOnTcpOnly(Authority, Leftovers);
        } else {
            // The cookie the server takes, whatever number it picks: it reads every entry of the file.
            WriteCookie(Authority, 0);
            Server =
                std::make_unique<TXServerOnARoad>(-1, std::vector<std::string>{"-listen", "tcp", "-auth", Authority});
            if (Server->number() >= 0) WriteCookie(Authority, Server->number());
        }
        ASSERT_TRUE(Server != nullptr && Server->number() >= 0);
        std::string Display = Case.Display;
        Display.replace(Display.find('N'), 1, std::to_string(Server->number()));
        const std::string OnTheServer = "XAUTHORITY=" + Authority + " DISPLAY=:" + std::to_string(Server->number());
        if (Case.StoppedBeforeTheStart) Server->signal(SIGSTOP);
        const pid_t Child = StartedByRoad(UserFolder, Display, Authority, Case.Road);
        ASSERT_GT(Child, 0);
        if (Case.StoppedBeforeTheStart) {
            ASSERT_TRUE(WithinGuard([&] { return CatchesTermination(Child); }));
        } else {
            const bool Shown =
                std::system(("timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) + " env " + OnTheServer +
                             " xdotool search --sync --onlyvisible --name '^Olvek$' >/dev/null 2>&1")
                                .c_str()) == 0;
            if (!Shown && Case.Road != ERoad::STRAIGHT && SshUnavailable(UserFolder)) {
                kill(Child, SIGKILL);
                waitpid(Child, nullptr, 0);
                GTEST_SKIP() << TextOf(UserFolder + "/stderr.txt");
            }
            ASSERT_TRUE(Shown) << TextOf(UserFolder + "/stderr.txt");
            Server->signal(SIGSTOP);
        }
        const pid_t Client = ClientOf(UserFolder);
        ASSERT_GT(Client, 0);
        ASSERT_EQ(kill(Client, SIGTERM), 0);
        EXPECT_TRUE(EndedWithin(Client, SIGNALLED_END_BOUND)) << TextOf(UserFolder + "/stderr.txt");
        // ssh ends once what it holds for the server is written: after the server goes on.
        Server->signal(SIGCONT);
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), 0);
        EXPECT_TRUE(std::filesystem::exists(UserFolder + "/Olvek.cfg"));
        const std::string Said = TextOf(UserFolder + "/stderr.txt");
        EXPECT_NE(Said.find("' does not answer"), std::string::npos) << Said;
        ExpectNoRefusal(Said);
    }
}

namespace {
// The share of the pixels of the window Window (its id as xdotool gives it) on the X display Display that are not
// black, read with the cookie in Authority; -1 where they cannot be read.
double LitShareOfTheWindow(const std::string& Display, const std::string& Authority, const std::string& Window) {
    const char* Kept = std::getenv("XAUTHORITY");
    const std::string KeptAuthority = Kept != nullptr ? Kept : "";
    setenv("XAUTHORITY", Authority.c_str(), 1);
    xcb_connection_t* Connection = xcb_connect(Display.c_str(), nullptr);
    if (KeptAuthority.empty())
        unsetenv("XAUTHORITY");
    else
        setenv("XAUTHORITY", KeptAuthority.c_str(), 1);
    double Share = -1;
    const auto Id = static_cast<xcb_window_t>(std::stoul(Window));
    if (xcb_connection_has_error(Connection) == 0) {
        xcb_get_geometry_reply_t* Size = xcb_get_geometry_reply(Connection, xcb_get_geometry(Connection, Id), nullptr);
        xcb_get_image_reply_t* Image =
            Size == nullptr ? nullptr
                            : xcb_get_image_reply(Connection,
                                                  xcb_get_image(Connection, XCB_IMAGE_FORMAT_Z_PIXMAP, Id, 0, 0,
                                                                Size->width, Size->height, ~0u),
                                                  nullptr);
        if (Image != nullptr && Size->depth == 24) {
            const auto* Pixels = reinterpret_cast<const std::uint32_t*>(xcb_get_image_data(Image));
            const int Count = xcb_get_image_data_length(Image) / 4;
            int Lit = 0;
            for (int Index = 0; Index < Count; ++Index) Lit += (Pixels[Index] & 0xffffff) != 0 ? 1 : 0;
            Share = Count > 0 ? static_cast<double>(Lit) / Count : -1;
        }
        std::free(Image);
        std::free(Size);
    }
    xcb_disconnect(Connection);
    return Share;
}

// What a command prints, its last line break dropped; empty where it fails.
std::string OutputOf(const std::string& Command) {
    std::string Output;
    if (FILE* Pipe = popen(Command.c_str(), "r")) {
        char Buffer[256];
        while (std::fgets(Buffer, sizeof Buffer, Pipe) != nullptr) Output += Buffer;
        if (pclose(Pipe) != 0) Output.clear();
    }
    while (!Output.empty() && Output.back() == '\n') Output.pop_back();
    return Output;
}
}  // namespace

// Over ssh -X (an untrusted client, which the X server lets use no shared memory) and -Y (trusted, but reaching the
// server through ssh: not a local client, which the server lets use none either), engine 0 draws its frames into the
// window: shared memory only where the server attached it. Nothing refused, nothing turned away on the terminal.
TEST(TForwardedDisplay, EngineZeroShowsTheTitleOverSshAndNothingIsRefused) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v xauth >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb, xdotool and xauth are not installed";
    if (!SshInstalled()) GTEST_SKIP() << "openssh-server and openssh-client are not installed";
    LeaksOfTheDesktopBusLeftToTheClients();
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    for (const ERoad Road : {ERoad::SSH_UNTRUSTED, ERoad::SSH_TRUSTED}) {
        SCOPED_TRACE(Road == ERoad::SSH_TRUSTED ? "ssh -Y" : "ssh -X");
        const std::string UserFolder = Folders.file(Road == ERoad::SSH_TRUSTED ? "trusted" : "untrusted");
        const std::string Authority = UserFolder + "/authority";
        std::filesystem::create_directories(UserFolder);
        const TRoadLeftovers Leftovers(UserFolder);
        WriteCookie(Authority, 0);
        TXServerOnARoad Server(-1, {"-auth", Authority});
        ASSERT_GE(Server.number(), 0);
        WriteCookie(Authority, Server.number());
        const std::string Display = ":" + std::to_string(Server.number());
        const pid_t Child = StartedByRoad(UserFolder, Display, Authority, Road);
        ASSERT_GT(Child, 0);
        const std::string Window =
            OutputOf("timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) + " env XAUTHORITY=" + Authority +
                     " DISPLAY=" + Display + " xdotool search --sync --onlyvisible --name '^Olvek$' 2>/dev/null");
        if (Window.empty() && SshUnavailable(UserFolder)) {
            kill(Child, SIGKILL);
            waitpid(Child, nullptr, 0);
            GTEST_SKIP() << TextOf(UserFolder + "/stderr.txt");
        }
        ASSERT_FALSE(Window.empty()) << TextOf(UserFolder + "/stderr.txt");
        // The title comes within a few frames of the window's showing; a window that stays black never lights, and
        // the guard, far past a start's frames, only bounds the failure.
        double Lit = 0;
        const auto Guard = std::chrono::steady_clock::now() + std::chrono::seconds(45);
        while ((Lit = LitShareOfTheWindow(Display, Authority, Window.substr(0, Window.find('\n')))) <= 0.25 &&
               std::chrono::steady_clock::now() < Guard)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        EXPECT_GT(Lit, 0.25);
        const pid_t Client = ClientOf(UserFolder);
        ASSERT_GT(Client, 0);
        ASSERT_EQ(kill(Client, SIGTERM), 0);
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS)), 0)
            << TextOf(UserFolder + "/stderr.txt");
        ExpectNoRefusal(TextOf(UserFolder + "/stderr.txt"));
    }
}

namespace {
// An X display that answers late, as a Wayland desktop's XWayland started on demand does: it takes every connection at
// once and holds it unanswered until opened, then carries it through to the real X server RealNumber (its abstract
// socket), both ways. On the abstract socket of a display number it finds free.
class TLateDisplay {
public:
    explicit TLateDisplay(int RealNumber) : Real("/tmp/.X11-unix/X" + std::to_string(RealNumber)) {
        Listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        for (int Number = 800; Number < 900 && Name.empty(); ++Number) {
            const std::string Path = "/tmp/.X11-unix/X" + std::to_string(Number);
            const sockaddr_un Address = abstractAddress(Path);
            if (bind(Listening, reinterpret_cast<const sockaddr*>(&Address), addressLength(Path)) == 0 &&
                listen(Listening, 16) == 0)
                Name = ":" + std::to_string(Number);
        }
        if (pipe2(Wake, O_CLOEXEC) != 0 || Name.empty()) return;
        Carrier = std::thread([this] { carry(); });
    }
    ~TLateDisplay() {
        if (Carrier.joinable()) {
            EXPECT_EQ(write(Wake[1], "q", 1), 1);
            Carrier.join();
        }
        for (const auto& [Near, Far] : Pairs) {
            close(Near);
            if (Far >= 0) close(Far);
        }
        for (const int End : {Listening, Wake[0], Wake[1]})
            if (End >= 0) close(End);
    }
    TLateDisplay(const TLateDisplay&) = delete;
    TLateDisplay& operator=(const TLateDisplay&) = delete;

    const std::string& name() const { return Name; }
    // How many connections it has taken.
    std::size_t taken() const { return Taken.load(); }
    // From now on it answers, the connections held so far first.
    void open() { EXPECT_EQ(write(Wake[1], "o", 1), 1); }

private:
    static sockaddr_un abstractAddress(const std::string& Path) {
        sockaddr_un Address{};
        Address.sun_family = AF_UNIX;
        std::memcpy(Address.sun_path + 1, Path.c_str(), Path.size());
        return Address;
    }
    static socklen_t addressLength(const std::string& Path) {
        return static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + Path.size());
    }
    int connectToTheReal() const {
        const int Socket = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const sockaddr_un Address = abstractAddress(Real);
        if (connect(Socket, reinterpret_cast<const sockaddr*>(&Address), addressLength(Real)) == 0) return Socket;
        close(Socket);
        return -1;
    }
    void carry() {
        bool Open = false;
        for (;;) {
            std::vector<pollfd> Watched = {{Wake[0], POLLIN, 0}, {Listening, POLLIN, 0}};
            for (const auto& [Near, Far] : Pairs)
                if (Far >= 0) Watched.insert(Watched.end(), {{Near, POLLIN, 0}, {Far, POLLIN, 0}});
            if (poll(Watched.data(), Watched.size(), -1) < 0) continue;
            if ((Watched[0].revents & POLLIN) != 0) {
                char Word = 0;
                if (read(Wake[0], &Word, 1) != 1 || Word == 'q') return;
                Open = true;
            }
            for (int Near; (Near = accept4(Listening, nullptr, nullptr, SOCK_CLOEXEC)) >= 0; ++Taken)
                Pairs.emplace_back(Near, -1);
            for (auto& [Near, Far] : Pairs)
                if (Open && Far == -1) Far = connectToTheReal();
            for (std::size_t Index = 2; Index < Watched.size(); ++Index) {
                if (Watched[Index].revents == 0) continue;
                const int From = Watched[Index].fd;
                const int To = Index % 2 == 0 ? Watched[Index + 1].fd : Watched[Index - 1].fd;
                char Buffer[65536];
                const ssize_t Read = read(From, Buffer, sizeof Buffer);
                // An end closed: the other is shut too, and the pair left (its descriptors stay till the end).
                if (Read <= 0 || write(To, Buffer, static_cast<std::size_t>(Read)) != Read) {
                    shutdown(From, SHUT_RDWR);
                    shutdown(To, SHUT_RDWR);
                    for (auto& Pair : Pairs)
                        if (Pair.first == From || Pair.first == To) {
                            close(Pair.second);
                            Pair.second = -2;
                        }
                }
            }
        }
    }
    std::string Real;
    std::string Name;
    int Listening = -1;
    int Wake[2] = {-1, -1};
    std::vector<std::pair<int, int>>
        Pairs;  // the connection taken, and the one to the real server (-1 not yet, -2 ended)
    std::atomic<std::size_t> Taken{0};
    std::thread Carrier;
};
}  // namespace

// A display server that answers only after seconds (XWayland started on demand answered the first connection after
// 4.8 s on a busy machine) is waited for: the start tells that it waits, and goes on once the display answers. The
// display here answers only once the client has said that it waits, past the 5 seconds a silent display was once given.
TEST(TSilentDisplay, ADisplayThatAnswersOnlyAfterSecondsIsWaitedFor) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null") != 0)
        GTEST_SKIP() << "Xvfb and xdotool are not installed";
    TOwnXServer Server;
    ASSERT_FALSE(Server.name().empty());
    TLateDisplay Late(std::stoi(Server.name().substr(1)));
    ASSERT_FALSE(Late.name().empty());
    LeaksOfTheDesktopBusLeftToTheClients();
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const std::string UserFolder = Folders.file("user");
    std::filesystem::create_directories(UserFolder);
    const pid_t Client = StartedClient(UserFolder, Late.name(), "", "");
    ASSERT_GT(Client, 0);
    // Told that it waits, or (what must not come) that the display did not answer.
    ASSERT_TRUE(WithinGuard([&] {
        const std::string Said = TextOf(UserFolder + "/stderr.txt");
        return Said.find(" has not answered") != std::string::npos || Said.find("did not answer") != std::string::npos;
    }));
    ASSERT_NE(TextOf(UserFolder + "/stderr.txt").find("=" + Late.name() + " has not answered"), std::string::npos)
        << TextOf(UserFolder + "/stderr.txt");
    Late.open();
    EXPECT_TRUE(RunOnTheDisplay(Server.name(), "timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) +
                                                   " xdotool search --sync --onlyvisible --name '^Olvek$'"))
        << TextOf(UserFolder + "/stderr.txt");
    ASSERT_EQ(kill(Client, SIGTERM), 0);
    EXPECT_EQ(ExitCodeWithin(Client, SIGNALLED_END_BOUND), 0) << TextOf(UserFolder + "/stderr.txt");
    const std::string Said = TextOf(UserFolder + "/stderr.txt");
    EXPECT_EQ(Said.find("did not answer"), std::string::npos) << Said;
    EXPECT_GE(Late.taken(), 2u);
}

namespace {
// tests/support/display_delay_relay.py serving a display that forwards to the X display Target, at first without a
// delay (the client's start at a local pace), and after slowDown() with Later milliseconds each way.
class TDelayRelay {
public:
    TDelayRelay(const std::string& Target, int Later) {
        int Output[2] = {-1, -1};
        if (pipe2(Output, O_CLOEXEC) != 0) return;
        Relay = fork();
        if (Relay == 0) {
            dup2(Output[1], STDOUT_FILENO);
            const std::string Delay = std::to_string(Later);
            execlp("python3", "python3", OLVEK_DISPLAY_DELAY_RELAY, Target.c_str(), "0", Delay.c_str(),
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Output[1]);
        Said = Output[0];
        if (Relay > 0) Name = line();
    }
    ~TDelayRelay() {
        if (Said >= 0) close(Said);
        if (Relay <= 0) return;
        kill(Relay, SIGTERM);
        waitpid(Relay, nullptr, 0);
    }
    TDelayRelay(const TDelayRelay&) = delete;
    TDelayRelay& operator=(const TDelayRelay&) = delete;
    // The display it serves (":N"); empty where it did not start.
    const std::string& name() const { return Name; }
    // True once every chunk it reads from now on waits the later delay.
    bool slowDown() { return kill(Relay, SIGUSR2) == 0 && line().rfind("delay ", 0) == 0; }

private:
    // Its next line on the standard output; empty where none comes within the guard.
    std::string line() {
        std::string Line;
        char Byte = 0;
        pollfd Readable{Said, POLLIN, 0};
        while (poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000) == 1 && read(Said, &Byte, 1) == 1 && Byte != '\n')
            Line += Byte;
        return Line;
    }
    pid_t Relay = -1;
    int Said = -1;
    std::string Name;
};
}  // namespace

// A display that answers, but slowly (a forwarded display over a slow link): each of the end's requests to it would
// take the time of a round trip. SIGTERM ends the client within 2 seconds all the same, with the configuration written
// and exit code 0. The client starts at a local pace and shows its title; then the link slows down to 0.3 and to 0.5
// seconds for each answer.
TEST(TSlowDisplay, ASignalEndsTheClientWithin2SecondsOnADisplayThatAnswersSlowly) {
    if (std::system("command -v Xvfb >/dev/null && command -v xdotool >/dev/null && command -v python3 >/dev/null") !=
        0)
        GTEST_SKIP() << "Xvfb, xdotool and python3 are not installed";
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    for (const int EachWay : {150, 250}) {
        SCOPED_TRACE("a delay of " + std::to_string(EachWay) + " ms each way");
        TOwnXServer Server;
        ASSERT_FALSE(Server.name().empty());
        TDelayRelay Relay(Server.name(), EachWay);
        ASSERT_FALSE(Relay.name().empty());
        const std::string UserFolder = Folders.file("user-" + std::to_string(EachWay));
        std::filesystem::create_directories(UserFolder);
        TReapedChild Client(StartedClient(UserFolder, Relay.name(), "", ""));
        ASSERT_GT(Client.pid(), 0);
        ASSERT_TRUE(RunOnTheDisplay(Server.name(), "timeout " + std::to_string(LOST_DISPLAY_GUARD_SECONDS) +
                                                       " xdotool search --sync --onlyvisible --name '^Olvek$'"))
            << TextOf(UserFolder + "/stderr.txt");
        ASSERT_TRUE(Relay.slowDown());
        ASSERT_EQ(kill(Client.pid(), SIGTERM), 0);
        EXPECT_EQ(Client.exitCodeWithin(SIGNALLED_END_BOUND), 0) << TextOf(UserFolder + "/stderr.txt");
        EXPECT_TRUE(std::filesystem::exists(UserFolder + "/Olvek.cfg"));
    }
}
