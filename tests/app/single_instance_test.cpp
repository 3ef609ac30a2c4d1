// Two starts of the program itself in one user folder: the second stops with the box for code 29, unless it runs
// in game-master mode; a user folder where the lock cannot be made is told as such, not as a second client.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "app/fatal_error.h"
#include "platform/single_instance.h"
#include "tests/support/startup/shell_driver.h"

namespace {
constexpr int WAIT_MILLISECONDS = 20000;

constexpr int CANNOT_MAKE_READ_ONLY = 77;

// In a mount namespace of the child's own, so nothing outside it sees the change; root, or a user namespace.
bool MakeReadOnly(const std::string& Folder) {
    if (unshare(CLONE_NEWNS) != 0 && unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
           mount(Folder.c_str(), Folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
           mount(nullptr, Folder.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

// Starts the program with one argument (none when empty), its error stream into ErrorPath; with ReadOnly that
// folder is read-only for it, and the child ends with CANNOT_MAKE_READ_ONLY where the system does not allow that.
pid_t StartProgram(const std::string& Argument, const std::string& ErrorPath, const std::string& ReadOnly = "") {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        if (!ReadOnly.empty() && !MakeReadOnly(ReadOnly)) _exit(CANNOT_MAKE_READ_ONLY);
        const int Error = open(ErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(Error, STDERR_FILENO);
        if (Argument.empty())
            execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        else
            execl(Program.c_str(), Program.c_str(), Argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return Child;
}

// The exit code, or -1 when the program is still running after the wait.
int WaitForExit(pid_t Child, int Milliseconds) {
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Milliseconds);
    do {
        int Status = 0;
        if (waitpid(Child, &Status, WNOHANG) == Child) return WIFEXITED(Status) ? WEXITSTATUS(Status) : 128;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } while (std::chrono::steady_clock::now() < Deadline);
    return -1;
}

void Stop(pid_t Child) {
    kill(Child, SIGTERM);
    if (WaitForExit(Child, WAIT_MILLISECONDS) == -1) {
        kill(Child, SIGKILL);
        WaitForExit(Child, WAIT_MILLISECONDS);
    }
}

bool LockIsHeld(const std::string& Path) {
    const int File = open(Path.c_str(), O_RDWR | O_CLOEXEC);
    if (File < 0) return false;
    const bool Held = flock(File, LOCK_EX | LOCK_NB) != 0;
    close(File);
    return Held;
}

std::string ReadAll(const std::string& Path) {
    std::stringstream Text;
    Text << std::ifstream(Path).rdbuf();
    return Text.str();
}
}  // namespace

TEST(SingleInstance, ASecondStartStopsWithCode29UnlessInGameMasterMode) {
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const pid_t First = StartProgram("", Folders.file("first.txt"));
    const std::string Lock = Folders.file("data/Olvek/OlvekPlayerMutex");
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MILLISECONDS);
    while (!LockIsHeld(Lock) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(LockIsHeld(Lock)) << ReadAll(Folders.file("first.txt"));

    const pid_t Second = StartProgram("", Folders.file("second.txt"));
    EXPECT_EQ(WaitForExit(Second, WAIT_MILLISECONDS), 1);
    EXPECT_EQ(ReadAll(Folders.file("second.txt")),
              "Olvek Error\nAn Olvek client is already running. (Error Code 29)\n\n"
              "You can run only one Olvek client at once.\n");

    const pid_t GameMaster = StartProgram("gamemaster", Folders.file("gamemaster.txt"));
    EXPECT_EQ(WaitForExit(GameMaster, 3000), -1) << ReadAll(Folders.file("gamemaster.txt"));
    Stop(GameMaster);
    Stop(First);
}

// Root writes into any folder whatever its permissions: the folder is made read-only by a mount, where the system
// allows one, and a folder in the lock file's place fails for anyone.
TEST(SingleInstance, AUserFolderWhereTheLockCannotBeMadeIsNamedWithTheReason) {
    struct {
        const char* Name;
        bool ReadOnly;
        const char* Reason;
    } Cases[] = {
        {"a folder in the lock file's place", false, "(Is a directory)"},
        {"a read-only user folder", true, "(Read-only file system)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string User = Folders.file("data/Olvek");
        std::filesystem::create_directories(User + "/Automap");
        if (!Case.ReadOnly) std::filesystem::create_directories(User + "/OlvekPlayerMutex/inside");
        const pid_t Child = StartProgram("", Folders.file("box.txt"), Case.ReadOnly ? User : "");
        const int Exit = WaitForExit(Child, WAIT_MILLISECONDS);
        if (Exit == CANNOT_MAKE_READ_ONLY) {
            std::printf("skipped %s: this system lets the test mount nothing\n", Case.Name);
            continue;
        }
        const std::string Box = ReadAll(Folders.file("box.txt"));
        EXPECT_EQ(Exit, 1) << Box;
        EXPECT_EQ(Box.find("Error Code 29"), std::string::npos) << Box;
        EXPECT_NE(Box.find("Olvek cannot use its user folder\n'" + User + "':"), std::string::npos) << Box;
        EXPECT_NE(Box.find(Case.Reason), std::string::npos) << Box;
        if (Exit == -1) Stop(Child);
    }
}

// While the fatal box is up (here: while its text waits on a full error stream) the lock is free already, so a box
// shown by a process of its own cannot keep the next start out.
TEST(SingleInstance, TheFatalBoxHoldsNoLock) {
    TPrivateFolders Folders;
    const std::string Lock = Folders.file("lock");
    int Stream[2] = {-1, -1};
    ASSERT_EQ(pipe(Stream), 0);
    const pid_t Child = fork();
    if (Child == 0) {
        close(Stream[0]);
        std::string Reason;
        if (AcquireSingleInstanceLock(Lock, Reason) != ESingleInstanceLock::ACQUIRED) _exit(2);
        dup2(Stream[1], STDERR_FILENO);
        // Fill the stream, so that the box's text blocks until the test reads.
        fcntl(STDERR_FILENO, F_SETFL, O_NONBLOCK);
        while (write(STDERR_FILENO, "x", 1) == 1) {
        }
        fcntl(STDERR_FILENO, F_SETFL, 0);
        ShowFatalErrorAndExit("text", "Olvek Error");
    }
    close(Stream[1]);
    // Something on the stream: the child holds the lock and is on its way to the box.
    pollfd Readable{Stream[0], POLLIN, 0};
    ASSERT_EQ(poll(&Readable, 1, WAIT_MILLISECONDS), 1);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(WAIT_MILLISECONDS);
    while (LockIsHeld(Lock) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(LockIsHeld(Lock));
    EXPECT_EQ(WaitForExit(Child, 100), -1);  // still at its box
    // The child of a process with drawing threads may hang in its exit: it is stopped, not waited for.
    kill(Child, SIGKILL);
    WaitForExit(Child, WAIT_MILLISECONDS);
    close(Stream[0]);
}
