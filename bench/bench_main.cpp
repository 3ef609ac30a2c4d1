// The main of every Google Benchmark program here: the benchmarks run with a scratch folder of their own as the
// user folder and the desktop's data and cache folders, which is removed again however the run ends.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "bench/scratch_folder.h"
#include "foundation/paths.h"

namespace {
std::string ScratchFolder;
// The process that runs the benchmarks, for the parent's signal handler; set before the handler is installed.
volatile pid_t Benchmarks = -1;
constexpr int ENDING_SIGNALS[] = {SIGINT, SIGTERM, SIGHUP};

// A signal sent to the waiting parent alone (kill PID) reaches the benchmarks too; Ctrl+C reaches both anyway.
void PassOn(int Signal) {
    if (Benchmarks > 0) kill(Benchmarks, Signal);
}

int RunBenchmarks(int argc, char** argv) {
    // The client's code finds its user folder (and the store pictures' cache beneath it) and its cache folder
    // through these; without them it would write into the folder the program was started from.
    setenv("XDG_DATA_HOME", (ScratchFolder + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (ScratchFolder + "/cache").c_str(), 1);
    try {
        std::filesystem::create_directories(ScratchFolder + "/data");
        InitPaths("");
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    } catch (const std::exception& Error) {
        std::fprintf(stderr, "%s\n", Error.what());
        return 1;
    }
    return 0;
}
}  // namespace

const std::string& BenchScratchFolder() { return ScratchFolder; }

// The benchmarks run in a child process, and this one waits for it and then removes the scratch folder: a benchmark
// ended by Ctrl+C, SIGTERM or SIGHUP (or a crash) leaves nothing behind, and no benchmark's code runs with a signal
// handler of ours. The program ends as its child ended, by the same signal where a signal ended it.
int main(int argc, char** argv) {
    std::string Template = (std::filesystem::temp_directory_path() / "olvek-bench-XXXXXX").string();
    if (mkdtemp(Template.data()) == nullptr) {
        std::perror("no scratch folder for the benchmarks");
        return 1;
    }
    ScratchFolder = Template;
    std::error_code Ignored;
    // Held until the handler knows the child: a signal that comes meanwhile waits, and is then passed on.
    sigset_t Ending, Kept;
    sigemptyset(&Ending);
    for (const int Signal : ENDING_SIGNALS) sigaddset(&Ending, Signal);
    sigprocmask(SIG_BLOCK, &Ending, &Kept);
    const pid_t Child = fork();
    if (Child < 0) {
        std::perror("no process for the benchmarks");
        std::filesystem::remove_all(ScratchFolder, Ignored);
        return 1;
    }
    if (Child == 0) {
        sigprocmask(SIG_SETMASK, &Kept, nullptr);
        return RunBenchmarks(argc, argv);
    }
    Benchmarks = Child;
    for (const int Signal : ENDING_SIGNALS) {
        struct sigaction Before {};
        sigaction(Signal, nullptr, &Before);
        // A signal ignored at the start (nohup, a script's background job) stays ignored, by the child too.
        if (Before.sa_handler == SIG_IGN) continue;
        struct sigaction Forward {};
        Forward.sa_handler = PassOn;
        sigemptyset(&Forward.sa_mask);
        Forward.sa_flags = SA_RESTART;
        sigaction(Signal, &Forward, nullptr);
    }
    sigprocmask(SIG_SETMASK, &Kept, nullptr);
    int Status = 0;
    pid_t Ended;
    while ((Ended = waitpid(Child, &Status, 0)) < 0 && errno == EINTR) {
    }
    if (Ended < 0) std::perror("the benchmarks cannot be waited for");
    std::filesystem::remove_all(ScratchFolder, Ignored);
    if (Ended < 0) return 1;
    if (WIFEXITED(Status)) return WEXITSTATUS(Status);
    const int Signal = WTERMSIG(Status);
    for (const int Ends : ENDING_SIGNALS) {
        if (Signal != Ends) continue;
        // Ended as the child was, so that a shell or a script sees the interruption (a loop of runs stops at Ctrl+C).
        signal(Signal, SIG_DFL);
        sigset_t Only;
        sigemptyset(&Only);
        sigaddset(&Only, Signal);
        sigprocmask(SIG_UNBLOCK, &Only, nullptr);
        raise(Signal);
    }
    std::fprintf(stderr, "the benchmarks ended by signal %d (%s)\n", Signal, strsignal(Signal));
    return 128 + Signal;
}
