#include "platform/display_hang_watch.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display_choice.h"
#include "platform/files.h"
#include "platform/termination_signals.h"

namespace {
// A main loop takes a signal within a pass, the steps of the start between them. Past this the watch looks at the
// display: the end on a signal has 2 seconds in all (the desktop's logout waits for it).
constexpr int GRACE_MILLISECONDS = 500;
// A display server on this machine answers a new connection within milliseconds even when busy, one forwarded by ssh
// or reached over TCP within a few round trips; the watch reaches it by the roads the display library took. One that
// answers slower than this while the main thread waits on it cannot let the usual end finish in time either: the end
// without the display saves all the same.
constexpr int DISPLAY_CHECK_MILLISECONDS = 400;
// How long the main thread must wait without running to count as held, and how often the watch looks again.
constexpr int STILL_MILLISECONDS = 100;
constexpr int AGAIN_MILLISECONDS = 100;
// How long the main thread may take to stop once told.
constexpr int STOP_MILLISECONDS = 200;
// Where End itself cannot finish (a lock the stopped main thread holds), the process still ends after this.
constexpr unsigned LAST_RESORT_SECONDS = 1;

// A signal of the real-time range that no library of the program uses: it stops the main thread for good.
const int STOP_SIGNAL = SIGRTMIN + 5;
std::atomic<bool> MainStopped{false};

// The main thread, stopped in the display's wait (which the signal breaks), never returns from here; other signals'
// handlers still run on it.
void StopForGood(int) {
    MainStopped.store(true);
    for (;;) pause();
}

constexpr char LAST_RESORT_TEXT[] = "Olvek could not finish its end in time; what was not saved by now is lost.\n";
void EndAtLastResort(int) {
    const ssize_t Written = write(STDERR_FILENO, LAST_RESORT_TEXT, sizeof LAST_RESORT_TEXT - 1);
    (void)Written;
    _exit(EXIT_SUCCESS);
}

struct TThreadTimes {
    char State = '?';
    unsigned long long Ticks = 0;  // processor time, user and system
};

// The main thread's state and processor time from the system's record; State '?' where it cannot be read.
TThreadTimes ReadThreadTimes(int Thread) {
    TThreadTimes Times;
    std::string Record;
    if (ReadFileContent("/proc/self/task/" + std::to_string(Thread) + "/stat", 4096, Record) != 0) return Times;
    // The name in parentheses may hold anything: the fields follow its last parenthesis.
    const std::size_t After = Record.rfind(')');
    if (After == std::string::npos) return Times;
    char State = '?';
    unsigned long long User = 0, System = 0;
    if (std::sscanf(Record.c_str() + After + 1, " %c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &State, &User,
                    &System) != 3)
        return Times;
    Times.State = State;
    Times.Ticks = User + System;
    return Times;
}

bool Waiting(char State) { return State == 'S' || State == 'D'; }
}  // namespace

struct TDisplayHangWatch::TWatch {
    int (*End)(const char* DisplayName) = nullptr;
    int MainThread = 0;  // its id in the system
    pthread_t MainHandle{};
    std::mutex Lock;
    std::condition_variable Stopping;
    bool Stopped = false;
    std::thread Watcher;

    void watch();
    // Waits Milliseconds; false where the watch is stopped meanwhile.
    bool rest(int Milliseconds);
    bool mainThreadWaits();
};

TDisplayHangWatch::TDisplayHangWatch(int (*End)(const char* DisplayName)) : Watch(std::make_unique<TWatch>()) {
    Watch->End = End;
    Watch->MainThread = static_cast<int>(gettid());
    Watch->MainHandle = pthread_self();
    ReleaseTerminationNotice(false);
    Watch->Watcher = std::thread([Watched = Watch.get()] { Watched->watch(); });
}

TDisplayHangWatch::~TDisplayHangWatch() {
    {
        const std::lock_guard<std::mutex> Guard(Watch->Lock);
        Watch->Stopped = true;
    }
    Watch->Stopping.notify_all();
    ReleaseTerminationNotice(true);
    if (Watch->Watcher.joinable()) Watch->Watcher.join();
}

bool TDisplayHangWatch::TWatch::rest(int Milliseconds) {
    std::unique_lock<std::mutex> Guard(Lock);
    return !Stopping.wait_for(Guard, std::chrono::milliseconds(Milliseconds), [this] { return Stopped; });
}

// Waiting in the system without running through a whole look: a main thread that runs, however slowly, is left to
// take the signal itself.
bool TDisplayHangWatch::TWatch::mainThreadWaits() {
    const TThreadTimes Before = ReadThreadTimes(MainThread);
    if (!Waiting(Before.State) || !rest(STILL_MILLISECONDS)) return false;
    const TThreadTimes After = ReadThreadTimes(MainThread);
    return Waiting(After.State) && After.Ticks == Before.Ticks;
}

void TDisplayHangWatch::TWatch::watch() {
    if (!WaitForTerminationNotice() || !rest(GRACE_MILLISECONDS)) return;
    // Still here: the main thread has not ended the program. Looked at again and again, since it may reach the
    // display's wait only later (the display froze while the end was under way).
    std::string Name;
    while (AskTheDisplayInUse(DISPLAY_CHECK_MILLISECONDS, Name) != EDisplayAnswer::SILENT || !mainThreadWaits())
        if (!rest(AGAIN_MILLISECONDS)) return;
    // The main thread stops where it waits, in the display library, and changes nothing from now on: End may read
    // the state it left.
    struct sigaction Stop {};
    Stop.sa_handler = StopForGood;
    sigemptyset(&Stop.sa_mask);
    sigaction(STOP_SIGNAL, &Stop, nullptr);
    struct sigaction LastResort {};
    LastResort.sa_handler = EndAtLastResort;
    sigemptyset(&LastResort.sa_mask);
    sigaction(SIGALRM, &LastResort, nullptr);
    if (pthread_kill(MainHandle, STOP_SIGNAL) == 0)
        for (int Waited = 0; !MainStopped.load() && Waited < STOP_MILLISECONDS; Waited += 5) rest(5);
    alarm(LAST_RESORT_SECONDS);
    PassOnWhatTheVideoStartSaid();
    const int Code = End(Name.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(Code);
}
