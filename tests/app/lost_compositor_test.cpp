// The program's Wayland compositor goes away under it, as at a logout: the client ends as "Exit Game" ends it, with
// the configuration and the automap written, exit code 0 and a word on the error stream, as on a lost X display.
// Each case runs a compositor of its own (weston with its X11 back end, nested in the X display this runs under:
// on-xvfb), which the test ends; the client runs in a child of the test, as a native Wayland client of it.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/sanitizers.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start and a login take: only a hang reaches it.
constexpr int LOST_COMPOSITOR_GUARD_SECONDS = 120;
constexpr const char* LOST_COMPOSITOR_SOCKET = "olvek-lost";

// weston on a socket in a runtime folder of its own; ended with the object where the test has not ended it.
class TOwnCompositor {
public:
    TOwnCompositor() {
        // A socket's path is bounded (108 bytes): the runtime folder lies in the system's temporary folder, not
        // under the build folder.
        char Made[] = "/tmp/olvek-compositor-XXXXXX";
        if (mkdtemp(Made) == nullptr) return;
        Runtime = Made;
        Compositor = fork();
        if (Compositor == 0) {
            const int Quiet = open("/dev/null", O_WRONLY);
            dup2(Quiet, STDOUT_FILENO);
            dup2(Quiet, STDERR_FILENO);
            setenv("XDG_RUNTIME_DIR", Runtime.c_str(), 1);
            execlp("weston", "weston", "--backend=x11-backend.so", "--use-pixman", "--no-config", "--idle-time=0",
                   "--socket=olvek-lost", "--width=1024", "--height=768", static_cast<char*>(nullptr));
            _exit(127);
        }
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LOST_COMPOSITOR_GUARD_SECONDS);
        struct stat Socket {};
        while (Compositor > 0 && stat((Runtime + "/" + LOST_COMPOSITOR_SOCKET).c_str(), &Socket) != 0 &&
               std::chrono::steady_clock::now() < Deadline) {
            if (waitpid(Compositor, nullptr, WNOHANG) == Compositor) Compositor = -1;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        Ready = Compositor > 0 && S_ISSOCK(Socket.st_mode);
    }
    ~TOwnCompositor() {
        end(SIGKILL);
        if (!Runtime.empty()) std::filesystem::remove_all(Runtime);
    }
    TOwnCompositor(const TOwnCompositor&) = delete;
    TOwnCompositor& operator=(const TOwnCompositor&) = delete;

    bool ready() const { return Ready; }
    const std::string& runtime() const { return Runtime; }
    // Stops it (SIGSTOP) or lets it go on (SIGCONT).
    void signal(int Signal) const {
        if (Compositor > 0) kill(Compositor, Signal);
    }
    void end(int Signal) {
        if (Compositor <= 0) return;
        kill(Compositor, Signal);
        waitpid(Compositor, nullptr, 0);
        Compositor = -1;
    }

private:
    std::string Runtime;
    pid_t Compositor = -1;
    bool Ready = false;
};

std::string CompositorErrorText(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}

// A line from File, read within the guard; empty where none came (the child failed or ended).
std::string LineFromTheClient(int File) {
    std::string Line;
    char Byte = 0;
    pollfd Readable{File, POLLIN, 0};
    while (poll(&Readable, 1, LOST_COMPOSITOR_GUARD_SECONDS * 1000) == 1 && read(File, &Byte, 1) == 1 && Byte != '\n')
        Line += Byte;
    return Line;
}

bool HasAnAutomapFile(const std::string& Folder) {
    std::error_code Failure;
    for (const auto& Entry : std::filesystem::recursive_directory_iterator(Folder, Failure))
        if (Entry.path().extension() == ".map") return true;
    return false;
}

// The client ends within 2 s of the loss; the sanitizers' build draws its last frames several times slower.
constexpr int LOST_COMPOSITOR_END_SECONDS = UNDER_THE_SANITIZERS ? 6 : 2;

class TLostCompositor : public TDemoSession {};
}  // namespace

TEST_F(TLostCompositor, TheClientEndsAsExitGameDoesWithItsFilesWrittenAndSaysWhyOnEachEngine) {
    const char* Display = std::getenv("DISPLAY");
    if (Display == nullptr || *Display == 0 || std::getenv("SDL_VIDEODRIVER") != nullptr)
        GTEST_SKIP() << "no X display to nest the compositor in (run under tests/app/on-xvfb)";
    if (std::system("command -v weston >/dev/null") != 0) GTEST_SKIP() << "weston is not installed";
    const struct {
        const char* Name;
        int Engine;
        bool InTheWorld;
        bool DialogOpen;
        int CompositorSignal;
    } Cases[] = {
        {"engine 0 in the world", 0, true, false, SIGTERM},
        {"engine 1 in the world, a dialog open", 1, true, true, SIGKILL},
        {"engine 2 in the world", 2, true, false, SIGTERM},
        {"engine 0 on the title", 0, false, false, SIGTERM},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TOwnCompositor Compositor;
        ASSERT_TRUE(Compositor.ready());
        TTemporaryFolder Kept;
        const std::string ErrorStream = Kept.file("stderr.txt");
        int Told[2] = {-1, -1};
        ASSERT_EQ(pipe(Told), 0);
        const pid_t Child = fork();
        if (Child == 0) {
            close(Told[0]);
            const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(Error, STDERR_FILENO);
            unsetenv("DISPLAY");
            setenv("XDG_RUNTIME_DIR", Compositor.runtime().c_str(), 1);
            setenv("WAYLAND_DISPLAY", LOST_COMPOSITOR_SOCKET, 1);
            if (Case.InTheWorld)
                enterWorldOnEngine(Case.Engine);
            else
                startServerAndClient({}, "engine " + std::to_string(Case.Engine));
            if (HasFatalFailure()) _exit(100);
            if (Case.DialogOpen) {
                PostControlMessage(OPTIONS, 0, 0);
                if (!Driver->waitUntil([] { return ModalWindow != nullptr; }, PASS_LIMIT)) _exit(101);
            }
            // The user folder, kept beyond the child's end: it ends without its destructors.
            const std::string Line = Driver->folders().file("data/Olvek") + "\n";
            if (write(Told[1], Line.data(), Line.size()) != static_cast<ssize_t>(Line.size())) _exit(102);
            while (Driver->runPasses(1)) {
            }
            _exit(103);  // the window closed as by the player: the loss was taken for a request to close
        }
        ASSERT_GT(Child, 0);
        close(Told[1]);
        const std::string UserFolder = LineFromTheClient(Told[0]);
        close(Told[0]);
        ASSERT_FALSE(UserFolder.empty()) << "exit code " << ExitCodeWithin(Child, std::chrono::seconds(1));
        Compositor.end(Case.CompositorSignal);
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_COMPOSITOR_END_SECONDS)), 0);
        EXPECT_TRUE(std::filesystem::exists(UserFolder + "/Olvek.cfg"));
        if (Case.InTheWorld) {
            EXPECT_TRUE(HasAnAutomapFile(UserFolder));
        }
        EXPECT_NE(CompositorErrorText(ErrorStream)
                      .find(std::string("Olvek lost its display '") + LOST_COMPOSITOR_SOCKET + "'"),
                  std::string::npos)
            << CompositorErrorText(ErrorStream);
        std::filesystem::remove_all(std::filesystem::path(UserFolder).parent_path().parent_path());
    }
}

// A compositor stopped under the client (SIGSTOP, as a frozen one) holds it wherever libwayland waits for an answer,
// which a signal does not end: SIGTERM still ends the program within 2 s as "Exit Game" does, with the configuration
// written. The program itself, started as a native client once it holds its instance lock (its window made).
TEST_F(TLostCompositor, ASignalEndsTheClientWhoseCompositorStopped) {
    const char* Display = std::getenv("DISPLAY");
    if (Display == nullptr || *Display == 0 || std::getenv("SDL_VIDEODRIVER") != nullptr)
        GTEST_SKIP() << "no X display to nest the compositor in (run under tests/app/on-xvfb)";
    if (std::system("command -v weston >/dev/null") != 0) GTEST_SKIP() << "weston is not installed";
    TOwnCompositor Compositor;
    ASSERT_TRUE(Compositor.ready());
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const std::string ErrorStream = Folders.file("stderr.txt");
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        const int Error = open(ErrorStream.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Error, STDERR_FILENO);
        unsetenv("DISPLAY");
        setenv("XDG_RUNTIME_DIR", Compositor.runtime().c_str(), 1);
        setenv("WAYLAND_DISPLAY", LOST_COMPOSITOR_SOCKET, 1);
        execl(Program.c_str(), Program.c_str(), "engine", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    ASSERT_GT(Child, 0);
    const std::string Lock = Folders.file("data/Olvek/OlvekPlayerMutex");
    const auto LockHeld = [&] {
        const int File = open(Lock.c_str(), O_RDWR | O_CLOEXEC);
        if (File < 0) return false;
        const bool Held = flock(File, LOCK_EX | LOCK_NB) != 0;
        close(File);
        return Held;
    };
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(LOST_COMPOSITOR_GUARD_SECONDS);
    while (!LockHeld() && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(LockHeld()) << CompositorErrorText(ErrorStream);
    Compositor.signal(SIGSTOP);
    ASSERT_EQ(kill(Child, SIGTERM), 0);
    EXPECT_EQ(ExitCodeWithin(Child, std::chrono::seconds(LOST_COMPOSITOR_END_SECONDS)), 0)
        << CompositorErrorText(ErrorStream);
    EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
    Compositor.signal(SIGCONT);
}
