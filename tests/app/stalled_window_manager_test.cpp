// A window manager that never shows the client's window (frozen, busy, or lost in its own start) holds the client in
// its wait for the window, which tells the player so after a while and ends on a termination signal as the client
// does anywhere else: at the start and at the engine switch's remake of the window. In a real X window (on-xvfb);
// the manager is the tests' own (stalling_window_manager.c), which stops answering map requests when told.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "app/frame_drawing.h"
#include "app/main_frame.h"
#include "app/player_app.h"
#include "appstate/display_mode.h"
#include "appstate/preferences.h"
#include "graphics/window.h"
#include "platform/termination_signals.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start, a window's show or an end takes, under the sanitizers on two busy cores too: only a hang
// reaches it.
constexpr auto STALL_GUARD = std::chrono::seconds(60);

// What the client says once the window manager has not shown its window for a while.
const std::string WAITING_NOTICE =
    "The window manager has not shown Olvek's window within 5 seconds; Olvek waits for it (a window manager that is "
    "starting or busy shows it once it answers). Ctrl+C ends the wait.";

bool ClientsShowOnAnXDisplay() {
    const char* Display = std::getenv("DISPLAY");
    return Display != nullptr && *Display != 0 && std::getenv("SDL_VIDEODRIVER") == nullptr;
}

// stalling_window_manager managing the display of DISPLAY while the object lives, willing to show windows until it
// is told otherwise.
class TStallingWindowManager {
public:
    TStallingWindowManager() {
        int Output[2] = {-1, -1};
        if (pipe2(Output, O_CLOEXEC) != 0) return;
        Manager = fork();
        if (Manager == 0) {
            dup2(Output[1], STDOUT_FILENO);
            execl(OLVEK_STALLING_WINDOW_MANAGER, OLVEK_STALLING_WINDOW_MANAGER, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(Output[1]);
        Said = Output[0];
        Ready = Manager > 0 && says("managing");
    }
    ~TStallingWindowManager() {
        if (Said >= 0) close(Said);
        if (Manager <= 0) return;
        kill(Manager, SIGTERM);
        waitpid(Manager, nullptr, 0);
    }
    TStallingWindowManager(const TStallingWindowManager&) = delete;
    TStallingWindowManager& operator=(const TStallingWindowManager&) = delete;
    bool ready() const { return Ready; }
    // From now on it leaves map requests unanswered; true once it said so.
    bool becomeUnwilling() { return kill(Manager, SIGUSR1) == 0 && says("unwilling"); }
    // From now on it maps the windows asked for; true once it said so.
    bool becomeWilling() { return kill(Manager, SIGUSR2) == 0 && says("willing"); }
    // Whether it says a line that begins with Start within the guard; the lines before it are passed over.
    bool says(const std::string& Start) {
        const auto Deadline = std::chrono::steady_clock::now() + STALL_GUARD;
        for (;;) {
            for (size_t End; (End = Pending.find('\n')) != std::string::npos;) {
                const std::string Line = Pending.substr(0, End);
                Pending.erase(0, End + 1);
                if (Line.rfind(Start, 0) == 0) return true;
            }
            if (!ReadableBefore(Said, Deadline)) return false;
            char Buffer[256];
            const ssize_t Read = read(Said, Buffer, sizeof Buffer);
            if (Read <= 0) return false;
            Pending.append(Buffer, static_cast<size_t>(Read));
        }
    }

private:
    pid_t Manager = -1;
    int Said = -1;
    std::string Pending;
    bool Ready = false;
};

size_t TimesFound(const std::string& Text, const std::string& Part) {
    size_t Count = 0;
    for (size_t At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + Part.size())) ++Count;
    return Count;
}

bool HoldsWithinGuard(const std::function<bool()>& Condition) { return HoldsWithin(STALL_GUARD, Condition); }

void SendErrorStreamTo(const std::string& Path) {
    const int Error = open(Path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    dup2(Error, STDERR_FILENO);
}

// How the client in a forked copy of the test ended, where it did not end with 0.
enum EInProcessEnd { IN_PROCESS_NOT_STARTED = 2, IN_PROCESS_RUN_FAILED, IN_PROCESS_NOT_SAVED, IN_PROCESS_THROWN };

// The client run in a forked copy of the test on engine 0, its window shown; it writes a byte to the pipe Shown then,
// and switches to Engine once a byte comes through the pipe Go; then it runs on until it ends (on the termination
// signal the test sends). Its exit code: 0 where it ended as the program does on a signal, with the configuration
// written; else an EInProcessEnd.
pid_t SwitchingClient(int Engine, const std::string& ErrorStream, const int (&Shown)[2], const int (&Go)[2]) {
    std::fflush(nullptr);
    const pid_t Child = fork();
    if (Child != 0) return Child;
    // The test's ends of the pipes: the test's close of Go is an end of file here.
    close(Shown[0]);
    close(Go[1]);
    SendErrorStreamTo(ErrorStream);
    const TTerminationSignals Signals;
    int Code = IN_PROCESS_NOT_STARTED;
    {
        TShellDriver Driver("engine 0");
        if (Driver.running() && Driver.runPasses(3)) {
            const std::string Configuration = Driver.folders().file("data/Olvek/Olvek.cfg");
            std::remove(Configuration.c_str());
            char Byte = 's';
            if (write(Shown[1], &Byte, 1) == 1 && read(Go[0], &Byte, 1) == 1) try {
                    SwitchGraphicsEngine(Engine);
                    Code = Driver.app().Run() != 0                  ? IN_PROCESS_RUN_FAILED
                           : std::filesystem::exists(Configuration) ? 0
                                                                    : IN_PROCESS_NOT_SAVED;
                } catch (...) {
                    Code = IN_PROCESS_THROWN;
                }
        }
    }
    std::fflush(nullptr);
    // Nothing of the test program's own end may run in the copy.
    _exit(Code);
}
}  // namespace

// The window manager stops answering before the client asks for its window: at the start (the program itself), and
// at an engine switch from the software engine to each OpenGL engine, which makes the window anew (the client in a
// copy of the test). The client waits for the window and tells the player why, once; SIGTERM ends it with exit code 0
// and the configuration written.
TEST(TStalledWindowManager, TheClientWaitingForItsWindowSaysWhyAndEndsOnASignal) {
    if (!ClientsShowOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    const struct {
        const char* Name;
        int SwitchedTo;  // -1: the start
    } Cases[] = {
        {"at the start", -1},
        {"at the switch to engine 1", ENGINE_OPENGL},
        {"at the switch to engine 2", ENGINE_DIRECTX9},
    };
    TStallingWindowManager Manager;
    ASSERT_TRUE(Manager.ready()) << "the display has a window manager already";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A case's failure ends the case, not the others.
        [&] {
            TPrivateFolders Folders;
            TShellDriver::linkDataFiles(Folders);
            const std::string ErrorStream = Folders.file("stderr.txt");
            std::optional<TReapedChild> Client;
            if (Case.SwitchedTo < 0) {
                ASSERT_TRUE(Manager.becomeUnwilling());
                Client.emplace(StartedClientOnEngine0(ErrorStream));
                ASSERT_GT(Client->pid(), 0);
            } else {
                ASSERT_TRUE(Manager.becomeWilling());
                int Shown[2] = {-1, -1}, Go[2] = {-1, -1};
                ASSERT_EQ(pipe2(Shown, O_CLOEXEC), 0);
                ASSERT_EQ(pipe2(Go, O_CLOEXEC), 0);
                Client.emplace(SwitchingClient(Case.SwitchedTo, ErrorStream, Shown, Go));
                close(Shown[1]);
                close(Go[0]);
                ASSERT_GT(Client->pid(), 0);
                char Byte = 0;
                const bool WindowShown = ReadableBefore(Shown[0], std::chrono::steady_clock::now() + STALL_GUARD) &&
                                         read(Shown[0], &Byte, 1) == 1;
                close(Shown[0]);
                if (!WindowShown) close(Go[1]);
                ASSERT_TRUE(WindowShown);
                const bool Unwilling = Manager.becomeUnwilling();
                const bool Asked = write(Go[1], &Byte, 1) == 1;
                close(Go[1]);
                ASSERT_TRUE(Unwilling);
                ASSERT_TRUE(Asked);
            }
            ASSERT_TRUE(Manager.says("ignored map request"));
            ASSERT_TRUE(HoldsWithinGuard([&] {
                return ReadWholeFile(ErrorStream).find(WAITING_NOTICE) != std::string::npos;
            })) << "the client's error stream:\n"
                << ReadWholeFile(ErrorStream);
            ASSERT_EQ(kill(Client->pid(), SIGTERM), 0);
            EXPECT_EQ(Client->exitCodeWithin(STALL_GUARD), 0);
            EXPECT_EQ(TimesFound(ReadWholeFile(ErrorStream), WAITING_NOTICE), 1u);
            if (Case.SwitchedTo < 0) {
                EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
            }
        }();
    }
}

// The window manager dies while the client waits for it to show the window, which it was asked to and never did: the
// request died with it. The window shows under the manager that takes its place, and where none does, at once; the
// client then ends on a signal as always.
TEST(TStalledWindowManager, TheWindowShowsOnceTheManagerThatStalledIsReplacedOrGone) {
    if (!ClientsShowOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed";
    for (const bool Replaced : {true, false}) {
        SCOPED_TRACE(Replaced ? "replaced" : "gone, none after it");
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string ErrorStream = Folders.file("stderr.txt");
        std::optional<TStallingWindowManager> Manager;
        Manager.emplace();
        ASSERT_TRUE(Manager->ready()) << "the display has a window manager already";
        ASSERT_TRUE(Manager->becomeUnwilling());
        TReapedChild Client(StartedClientOnEngine0(ErrorStream));
        ASSERT_GT(Client.pid(), 0);
        ASSERT_TRUE(Manager->says("ignored map request"));
        Manager.reset();
        if (Replaced) {
            Manager.emplace();
            ASSERT_TRUE(Manager->ready());
        }
        EXPECT_EQ(std::system(("timeout " + std::to_string(STALL_GUARD.count()) +
                               " xdotool search --sync --onlyvisible --name '^Olvek$' >/dev/null 2>&1")
                                  .c_str()),
                  0)
            << ReadWholeFile(ErrorStream);
        ASSERT_EQ(kill(Client.pid(), SIGTERM), 0);
        EXPECT_EQ(Client.exitCodeWithin(STALL_GUARD), 0) << ReadWholeFile(ErrorStream);
        EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
    }
}

// Leaving full screen restores the window, which maps it where it was minimised (unmapped): a map the manager that
// stalls never answers. Here the window is minimised in its window, then asked for full screen, which the tests'
// manager never gives: once the client's wait for it is over, the client goes back to its window and waits for the
// manager to show it. SIGTERM ends it within 2 seconds, with exit code 0 and the configuration written (the client in
// a copy of the test).
TEST(TStalledWindowManager, AMinimisedWindowLeavingFullScreenEndsOnASignal) {
    if (!ClientsShowOnAnXDisplay()) GTEST_SKIP() << "no X display here (run under tests/app/on-xvfb)";
    if (std::system("command -v xdotool >/dev/null") != 0) GTEST_SKIP() << "xdotool is not installed";
    TStallingWindowManager Manager;
    ASSERT_TRUE(Manager.ready()) << "the display has a window manager already";
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const std::string ErrorStream = Folders.file("stderr.txt");
    int Shown[2] = {-1, -1};
    ASSERT_EQ(pipe2(Shown, O_CLOEXEC), 0);
    std::fflush(nullptr);
    TReapedChild Client(fork());
    if (Client.pid() == 0) {
        close(Shown[0]);
        SendErrorStreamTo(ErrorStream);
        const TTerminationSignals Signals;
        int Code = IN_PROCESS_NOT_STARTED;
        {
            TShellDriver Driver("engine 0");
            if (Driver.running() && Driver.runPasses(3)) {
                const std::string Configuration = Driver.folders().file("data/Olvek/Olvek.cfg");
                std::remove(Configuration.c_str());
                char Byte = 's';
                // Minimised by the test, then full screen asked for.
                if (write(Shown[1], &Byte, 1) == 1 && Driver.waitUntil([] { return MainWindowMinimized(); })) try {
                        MainFrame->SetViewMode(FULLSCREEN_MODE);
                        Code = Driver.app().Run() != 0                  ? IN_PROCESS_RUN_FAILED
                               : std::filesystem::exists(Configuration) ? 0
                                                                        : IN_PROCESS_NOT_SAVED;
                    } catch (...) {
                        Code = IN_PROCESS_THROWN;
                    }
            }
        }
        std::fflush(nullptr);
        _exit(Code);
    }
    close(Shown[1]);
    ASSERT_GT(Client.pid(), 0);
    char Byte = 0;
    const bool WindowShown =
        ReadableBefore(Shown[0], std::chrono::steady_clock::now() + STALL_GUARD) && read(Shown[0], &Byte, 1) == 1;
    close(Shown[0]);
    ASSERT_TRUE(WindowShown);
    ASSERT_TRUE(Manager.becomeUnwilling());
    // As a window manager minimises a window: it unmaps it.
    ASSERT_EQ(std::system("xdotool search --name '^Olvek$' windowunmap >/dev/null 2>&1"), 0);
    ASSERT_TRUE(Manager.says("ignored map request")) << ReadWholeFile(ErrorStream);
    ASSERT_EQ(kill(Client.pid(), SIGTERM), 0);
    EXPECT_EQ(Client.exitCodeWithin(SIGNALLED_END_BOUND), 0) << ReadWholeFile(ErrorStream);
}
