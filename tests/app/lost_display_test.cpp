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

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display_choice.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start or an end takes: only a hang reaches it.
constexpr int LOST_DISPLAY_GUARD_SECONDS = 120;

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
        // The server writes its display number once it takes connections.
        std::string Digits;
        char Byte = 0;
        pollfd Readable{Number[0], POLLIN, 0};
        while (poll(&Readable, 1, LOST_DISPLAY_GUARD_SECONDS * 1000) == 1 && read(Number[0], &Byte, 1) == 1 &&
               Byte != '\n')
            Digits += Byte;
        close(Number[0]);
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
// What a display server that never answers may hold the start before the client says so (the client's bound, 5 s),
// with room for a start on a busy machine.
constexpr auto SILENT_DISPLAY_TOLD_BOUND = std::chrono::seconds(9);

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

template <typename F>
bool WithinGuard(F&& Done) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LOST_DISPLAY_GUARD_SECONDS);
    while (!Done()) {
        if (std::chrono::steady_clock::now() > Deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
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
// not answer within its bound, with the display's name and the fatal code of a display the client cannot open.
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
                          send(Socket, Setup, sizeof Setup, MSG_NOSIGNAL) == sizeof Setup &&
                          PollFromServer(Readable) && recv(Socket, &Byte, 1, 0) == 1;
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
