// SIGTERM, SIGINT and SIGHUP end the client as "Exit Game" does: in the world, under the exit question, on the title
// screen of the program itself, and while the fatal box waits.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/player_app.h"
#include "foundation/stopwatch.h"
#include "graphics/surface.h"
#include "platform/message_box.h"
#include "platform/termination_signals.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/sanitizers.h"
#include "tests/support/support.h"

namespace {
// Far beyond what a start or an end takes, under the sanitizers on two busy cores too: only a hang reaches it.
constexpr int TERMINATION_HANG_GUARD_MILLISECONDS = 120000;

struct TTerminationCase {
    int Signal;
    const char* Name;
};
constexpr TTerminationCase TERMINATION_CASES[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};

bool InstanceLockHeld(const std::string& Path) {
    const int File = open(Path.c_str(), O_RDWR | O_CLOEXEC);
    if (File < 0) return false;
    const bool Held = flock(File, LOCK_EX | LOCK_NB) != 0;
    close(File);
    return Held;
}

std::string LockOf(const TPrivateFolders& Folders) { return Folders.file("data/Olvek/OlvekPlayerMutex"); }

// The program started from Folders (with hang-up ignored where asked, as nohup starts it), once it holds its
// instance lock or the guard ran out.
pid_t StartedProgram(const TPrivateFolders& Folders, bool HangUpIgnored) {
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        if (HangUpIgnored) signal(SIGHUP, SIG_IGN);
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS);
    while (!InstanceLockHeld(LockOf(Folders)) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return Child;
}

// Whether Descriptor reaches its end (every writer gone) within the guard.
bool EndOfStreamWithinGuard(int Descriptor) {
    char Byte = 0;
    pollfd Readable{Descriptor, POLLIN, 0};
    while (poll(&Readable, 1, TERMINATION_HANG_GUARD_MILLISECONDS) == 1)
        if (read(Descriptor, &Byte, 1) <= 0) return true;
    return false;
}

// A box that no player answers: it tells through this descriptor that it stands, then waits.
constexpr int BOX_SHOWN_FILE = 9;
const std::vector<std::string> BOX_NOBODY_ANSWERS = {"/bin/sh", "-c", "printf b >&9; exec sleep 600", "box"};

bool XDisplayWithXwininfo() {
    const char* Driver = std::getenv("SDL_VIDEODRIVER");
    return (Driver == nullptr || std::string(Driver) == "x11") && std::getenv("DISPLAY") != nullptr &&
           std::system("xwininfo -version >/dev/null 2>&1") == 0;
}

// Run in a process of its own, which takes the orphans of what it starts: the program stopped by a user folder that
// is not there, killed while its box shows. 0 when every process it left has ended within the guard.
int KillTheProgramUnderItsBox(const std::string& Program) {
    prctl(PR_SET_CHILD_SUBREAPER, 1);
    const pid_t Client = fork();
    if (Client == 0) {
        execl(Program.c_str(), Program.c_str(), "path", "/no-such-folder-for-olvek", static_cast<char*>(nullptr));
        _exit(127);
    }
    // Both waits together stay within the guard of the test, which waits for this process.
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
    bool Shown = false;
    while (!Shown && std::chrono::steady_clock::now() < Deadline) {
        Shown = std::system("xwininfo -name 'Olvek Error' >/dev/null 2>&1") == 0;
        if (!Shown) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(Client, SIGKILL);
    if (!Shown) {
        std::fprintf(stderr, "the box never showed\n");
        return 2;
    }
    // The client, then whatever it left, which comes to this process: nothing left is no child at all.
    const auto LeftDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < LeftDeadline) {
        if (waitpid(-1, nullptr, WNOHANG) < 0 && errno == ECHILD) return 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::fprintf(stderr, "processes of the killed client are left\n");
    kill(0, SIGKILL);  // this process's group: its own end, with what was left
    return 3;
}
}  // namespace

class TTermination : public TDemoSession {};

// The client in the world, or under the exit question that the close button still asks, ends without a question:
// the connection ends, the configuration is written and the loop returns 0.
TEST_F(TTermination, ASignalInTheWorldEndsTheClientAsExitGameDoes) {
    for (const TTerminationCase& Case : TERMINATION_CASES) {
        for (const bool QuestionOpen : {false, true}) {
            SCOPED_TRACE(std::string(Case.Name) + (QuestionOpen ? " under the exit question" : ""));
            enterWorldOnEngine(0);
            ASSERT_FALSE(HasFatalFailure());
            TTerminationSignals Signals;
            const std::string Configuration = Driver->folders().file("data/Olvek/Olvek.cfg");
            std::remove(Configuration.c_str());
            if (QuestionOpen) {
                Driver->closeWindow();
                ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Logout"); }, PASS_LIMIT));
                EXPECT_TRUE(Driver->runPasses(5));
                EXPECT_TRUE(Driver->running());
            }
            ASSERT_EQ(kill(getpid(), Case.Signal), 0);
            ASSERT_TRUE(Driver->waitUntil([&] { return !Driver->running(); }, PASS_LIMIT));
            EXPECT_EQ(Driver->app().Run(), 0);
            EXPECT_TRUE(std::filesystem::exists(Configuration));
            EXPECT_TRUE(Server->waitForLog("game session ended"));
            TearDown();
        }
    }
}

// A signal that comes while an engine makes its first frame (on a software rasteriser, seconds of compiled shaders
// and filled caches) ends it after the step it is in: nothing more is drawn and nothing is shown.
TEST_F(TTermination, ASignalDuringAnEnginesFirstFrameBreaksItOff) {
    startServerAndClient({}, "engine 1");
    ASSERT_FALSE(HasFatalFailure());
    SwitchGraphicsEngine(2);
    SwitchGraphicsEngine(1);
    ASSERT_EQ(curEngine, 1);
    TTerminationSignals Signals;
    ASSERT_EQ(raise(SIGTERM), 0);
    DrawFrame(false);
    // The frame's clock starts once the surface is checked and the composition begins.
    EXPECT_FALSE(GetCurrentSurface()->FrameStatistics->getStopwatch().isRunning());
    EXPECT_TRUE(TakeTerminationRequest());
}

// The program itself, where the signal comes from outside, on a thread of the system's choice.
TEST(TTerminationOfTheProgram, EachSignalEndsItWithExitCode0AndTheConfigurationWritten) {
    for (const TTerminationCase& Case : TERMINATION_CASES) {
        SCOPED_TRACE(Case.Name);
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const pid_t Child = StartedProgram(Folders, false);
        ASSERT_TRUE(InstanceLockHeld(LockOf(Folders)));
        ASSERT_EQ(kill(Child, Case.Signal), 0);
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 0);
        EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
    }
}

// A record of checked copies that is hostile (a pipe that no one writes, a link to an endless device, garbage, a
// folder) is no record: the program, with a user copy whose check it would spare, reaches its first frame and ends
// on SIGTERM, as with none.
TEST(TTerminationOfTheProgram, AHostileRecordOfCheckedCopiesNeitherHoldsNorFloodsTheStart) {
    const struct {
        const char* Record;
        void (*Plant)(const std::string& Path);
    } Cases[] = {
        {"a pipe", [](const std::string& Path) { mkfifo(Path.c_str(), 0600); }},
        {"a link to /dev/zero", [](const std::string& Path) { std::filesystem::create_symlink("/dev/zero", Path); }},
        {"garbage",
         [](const std::string& Path) {
             std::ofstream Garbage(Path, std::ios::binary);
             for (int Byte = 0; Byte < (1 << 20); ++Byte) Garbage.put(char(static_cast<unsigned>(Byte) * 7919U % 251U));
         }},
        {"a folder", [](const std::string& Path) { std::filesystem::create_directories(Path + "/inside"); }},
    };
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Record);
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        std::filesystem::create_directories(Folders.file("data/Olvek"));
        std::filesystem::copy_file(std::string(OLVEK_DATA_DIR) + "/Olvek.dat", Folders.file("data/Olvek/Olvek.dat"));
        Case.Plant(Folders.file("data/Olvek/CheckedCopies.txt"));

        const pid_t FirstFrame = fork();
        if (FirstFrame == 0) {
            setenv("OLVEK_EXIT_AFTER_FIRST_FRAME", "1", 1);
            execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        ASSERT_EQ(ExitCodeWithin(FirstFrame, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 0);

        // Signalled during its start, which the loop ends on reaching it.
        const pid_t Child = StartedProgram(Folders, false);
        ASSERT_TRUE(InstanceLockHeld(LockOf(Folders)));
        ASSERT_EQ(kill(Child, SIGTERM), 0);
        EXPECT_EQ(ExitCodeWithin(Child, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 0);
    }
}

// A user copy of the object types grown far beyond any the counts allow (2,000,000,000 bytes, sparse) is refused
// unread: the program, signalled while it starts, ends on the signal having read no more than a real start's data
// files (a few megabytes), and never holds more than a real start does.
TEST(TTerminationOfTheProgram, AHugeDataCopyNeitherHoldsTheSignalNorFillsMemory) {
    constexpr long long HUGE_COPY_MOST_BYTES_READ = 64LL << 20;
    constexpr long HUGE_COPY_MOST_KILOBYTES = 100 * 1024;
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    std::filesystem::create_directories(Folders.file("data/Olvek"));
    const std::string Copy = Folders.file("data/Olvek/Olvek.dat");
    std::filesystem::copy_file(std::string(OLVEK_DATA_DIR) + "/Olvek.dat", Copy);
    std::filesystem::resize_file(Copy, 2000000000);
    // Signalled as soon as it takes the signal, early in its start, before the data files are read.
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS);
    while (!CatchesTermination(Child) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_TRUE(CatchesTermination(Child));
    ASSERT_EQ(kill(Child, SIGTERM), 0);
    const auto Signalled = std::chrono::steady_clock::now();
    // Once it has ended, it is left unreaped a moment, so that the system's count of the bytes it read stays there.
    siginfo_t Ending{};
    while (waitid(P_PID, static_cast<id_t>(Child), &Ending, WEXITED | WNOHANG | WNOWAIT) == 0 && Ending.si_pid == 0 &&
           std::chrono::steady_clock::now() - Signalled < std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS))
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const bool Ended = Ending.si_pid == Child;
    long long BytesRead = -1;
    std::ifstream Accounting("/proc/" + std::to_string(Child) + "/io");
    for (std::string Name, Value; Ended && Accounting >> Name >> Value;) {
        if (Name == "rchar:") BytesRead = std::stoll(Value);
    }
    if (!Ended) kill(Child, SIGKILL);
    int Status = 0;
    rusage Usage{};
    wait4(Child, &Status, 0, &Usage);
    ASSERT_TRUE(Ended) << "the program did not end";
    EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0) << Status;
    EXPECT_GE(BytesRead, 0) << "no count of the bytes read";
    EXPECT_LT(BytesRead, HUGE_COPY_MOST_BYTES_READ) << "bytes read";
    // The sanitizers' shadow memory alone passes the bound.
    if (!UNDER_THE_SANITIZERS) {
        EXPECT_LT(Usage.ru_maxrss, HUGE_COPY_MOST_KILOBYTES) << "kilobytes at most";
    }
}

// SDL's box waits for the player alone; a signal ends the wait and takes the box's process with it.
TEST(TTerminationOfTheProgram, ASignalEndsTheFatalBox) {
    int BoxShown[2] = {-1, -1};
    ASSERT_EQ(pipe(BoxShown), 0);
    const pid_t Child = fork();
    if (Child == 0) {
        close(BoxShown[0]);
        TTerminationSignals Signals;
        dup2(BoxShown[1], BOX_SHOWN_FILE);
        close(BoxShown[1]);
        ErrorBoxCommand = BOX_NOBODY_ANSWERS;
        ShowErrorMessageBox("Olvek Error", "text");
        _exit(3);
    }
    close(BoxShown[1]);
    char Byte = 0;
    pollfd Readable{BoxShown[0], POLLIN, 0};
    ASSERT_EQ(poll(&Readable, 1, TERMINATION_HANG_GUARD_MILLISECONDS), 1);
    ASSERT_EQ(read(BoxShown[0], &Byte, 1), 1);
    ASSERT_EQ(kill(Child, SIGTERM), 0);
    EXPECT_EQ(ExitCodeWithin(Child, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 3);
    // The box's own process, the last writer, has gone with it.
    EXPECT_TRUE(EndOfStreamWithinGuard(BoxShown[0]));
    close(BoxShown[0]);
}

// The client killed while its box shows on a real display: the box's process and the one SDL starts for it end with
// it, rather than stay on the screen adopted by init.
TEST(TTerminationOfTheProgram, NoProcessOfAClientKilledUnderItsBoxIsLeft) {
    if (!XDisplayWithXwininfo()) GTEST_SKIP() << "no X display with xwininfo here";
    TPrivateFolders Folders;
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Watcher = fork();
    if (Watcher == 0) {
        setpgid(0, 0);
        _exit(KillTheProgramUnderItsBox(Program));
    }
    EXPECT_EQ(ExitCodeWithin(Watcher, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 0);
}

// A signal that finds the user folder unable to take the session's files (here a file-size limit, as a full disk):
// the failure goes to the error stream and the program ends at once, with no "Not saved" box waiting on a player who
// asked for the end. On a real display, where the box would show.
TEST(TTerminationOfTheProgram, ASignalWhereNothingCanBeSavedEndsWithoutABox) {
    if (!XDisplayWithXwininfo()) GTEST_SKIP() << "no X display with xwininfo here";
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    int Told[2] = {-1, -1};
    ASSERT_EQ(pipe(Told), 0);
    const std::string Program = std::string(OLVEK_BUILD_DIR) + "/app/olvek";
    const pid_t Child = fork();
    if (Child == 0) {
        close(Told[0]);
        dup2(Told[1], STDERR_FILENO);
        const rlimit Bound{16, 16};
        setrlimit(RLIMIT_FSIZE, &Bound);
        execl(Program.c_str(), Program.c_str(), "engine", "0", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(Told[1]);
    const auto Deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS);
    while (!InstanceLockHeld(LockOf(Folders)) && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(InstanceLockHeld(LockOf(Folders)));
    ASSERT_EQ(kill(Child, SIGTERM), 0);
    EXPECT_EQ(ExitCodeWithin(Child, SIGNALLED_END_BOUND), 0);
    std::string Text;
    char Chunk[512];
    pollfd Readable{Told[0], POLLIN, 0};
    for (ssize_t Got; poll(&Readable, 1, 1000) == 1 && (Got = read(Told[0], Chunk, sizeof Chunk)) > 0;)
        Text.append(Chunk, static_cast<std::size_t>(Got));
    close(Told[0]);
    EXPECT_NE(Text.find("Not saved\nThe settings of this session could not be saved"), std::string::npos) << Text;
}

// A signal the caller set to be ignored (nohup, a script's background job) stays ignored and asks for no end; the
// others get the handler. Each signal in turn, in this process.
TEST(TTerminationOfTheProgram, ASignalIgnoredAtTheStartStaysIgnored) {
    for (const TTerminationCase& Case : TERMINATION_CASES) {
        SCOPED_TRACE(Case.Name);
        struct sigaction Ignore {
        }, Before{}, During{}, After{};
        Ignore.sa_handler = SIG_IGN;
        ASSERT_EQ(sigaction(Case.Signal, &Ignore, &Before), 0);
        {
            TTerminationSignals Signals;
            ASSERT_EQ(sigaction(Case.Signal, nullptr, &During), 0);
            EXPECT_EQ(During.sa_handler, SIG_IGN);
            ASSERT_EQ(raise(Case.Signal), 0);
            EXPECT_FALSE(TakeTerminationRequest());
            ASSERT_EQ(raise(Case.Signal == SIGTERM ? SIGINT : SIGTERM), 0);
            EXPECT_TRUE(TakeTerminationRequest());
        }
        ASSERT_EQ(sigaction(Case.Signal, nullptr, &After), 0);
        EXPECT_EQ(After.sa_handler, SIG_IGN);
        sigaction(Case.Signal, &Before, nullptr);
    }
}

// The program started as `nohup` starts it: a hang-up leaves it running, and SIGTERM still ends it as "Exit" does.
TEST(TTerminationOfTheProgram, AProgramStartedWithHangUpIgnoredSurvivesAHangUp) {
    TPrivateFolders Folders;
    TShellDriver::linkDataFiles(Folders);
    const pid_t Child = StartedProgram(Folders, true);
    const std::string Lock = LockOf(Folders);
    ASSERT_TRUE(InstanceLockHeld(Lock));
    ASSERT_EQ(kill(Child, SIGHUP), 0);
    // The kernel's own word on what the running program does with the signals: SIGHUP ignored, SIGTERM caught.
    std::ifstream Status("/proc/" + std::to_string(Child) + "/status");
    std::string Line;
    unsigned long long Ignored = 0, Caught = 0;
    while (std::getline(Status, Line)) {
        if (Line.rfind("SigIgn:", 0) == 0) Ignored = std::stoull(Line.substr(7), nullptr, 16);
        if (Line.rfind("SigCgt:", 0) == 0) Caught = std::stoull(Line.substr(7), nullptr, 16);
    }
    EXPECT_NE(Ignored & (1ull << (SIGHUP - 1)), 0u);
    EXPECT_NE(Caught & (1ull << (SIGTERM - 1)), 0u);
    EXPECT_TRUE(InstanceLockHeld(Lock));
    ASSERT_EQ(kill(Child, SIGTERM), 0);
    EXPECT_EQ(ExitCodeWithin(Child, std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)), 0);
    EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
}

// The program started beside a probe that never answers, or that sends its findings and then hangs at its own end (a
// driver's teardown), from a new user folder: a signal while it waits ends it as "Exit" does, and the probe goes
// with it.
TEST(TTerminationOfTheStart, ASignalWhileTheProbeNeverAnswersEndsTheProgram) {
    const struct {
        const char* Name;
        const char* Findings;  // what the probe writes before it hangs
        std::chrono::milliseconds Bound;
    } Probes[] = {
        {"no findings", "", std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS)},
        // Nothing usable: three flags and three empty texts.
        {"findings, then a hang",
         "printf '\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000\\000' >&3\nexec 3>&-\n",
         SIGNALLED_END_BOUND},
    };
    for (const auto& Hang : Probes)
        for (const TTerminationCase& Case : TERMINATION_CASES) {
            SCOPED_TRACE(std::string(Hang.Name) + ", " + Case.Name);
            TPrivateFolders Folders;
            TShellDriver::linkDataFiles(Folders);
            // The program copied into a folder of its own, where the probe beside it is the stand-in.
            const std::string Installed = Folders.file("installed");
            std::filesystem::create_directories(Installed);
            const std::string Program = Installed + "/olvek";
            std::error_code Failed;
            std::filesystem::create_hard_link(std::string(OLVEK_BUILD_DIR) + "/app/olvek", Program, Failed);
            if (Failed) std::filesystem::copy_file(std::string(OLVEK_BUILD_DIR) + "/app/olvek", Program);
            const std::string Begun = Folders.file("probe-begun");
            {
                std::ofstream Probe(Installed + "/olvek-engine-probe");
                // Takes the go-ahead, says so with its process id, and never answers.
                Probe << "#!/bin/sh\nhead -c 1 <&4 >/dev/null\n"
                      << Hang.Findings << "echo $$ > '" << Begun << ".tmp'\nmv '" << Begun << ".tmp' '" << Begun
                      << "'\nexec sleep 600\n";
            }
            std::filesystem::permissions(Installed + "/olvek-engine-probe", std::filesystem::perms::owner_all);
            const pid_t Child = fork();
            if (Child == 0) {
                execl(Program.c_str(), Program.c_str(), static_cast<char*>(nullptr));
                _exit(127);
            }
            const auto Deadline =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(TERMINATION_HANG_GUARD_MILLISECONDS);
            while (!std::filesystem::exists(Begun) && std::chrono::steady_clock::now() < Deadline)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            ASSERT_TRUE(std::filesystem::exists(Begun));
            pid_t Probe = 0;
            std::ifstream(Begun) >> Probe;
            ASSERT_GT(Probe, 0);
            ASSERT_EQ(kill(Child, Case.Signal), 0);
            EXPECT_EQ(ExitCodeWithin(Child, Hang.Bound), 0);
            EXPECT_TRUE(std::filesystem::exists(Folders.file("data/Olvek/Olvek.cfg")));
            EXPECT_NE(kill(Probe, 0), 0) << "the probe is left running";
            if (kill(Probe, 0) == 0) kill(Probe, SIGKILL);
        }
}
