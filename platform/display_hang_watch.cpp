#include "platform/display_hang_watch.h"

#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display_choice.h"
#include "platform/display_loss.h"
#include "platform/files.h"
#include "platform/termination_signals.h"

namespace {
// The end on a signal has 2 seconds in all (the desktop's logout waits for it), counted from the signal. A main loop
// takes a signal within a pass, the steps of the start between them: past this grace the watch looks at the display.
constexpr int GRACE_MILLISECONDS = 500;
// A display server on this machine answers a new connection within milliseconds even when busy, one forwarded by ssh
// or reached over TCP within a few round trips; the watch reaches it by the roads the display library took. One that
// answers slower than this while the main thread waits on it cannot let the usual end finish in time either: the end
// without the display saves all the same.
constexpr int DISPLAY_CHECK_MILLISECONDS = 400;
// Past this, whatever still waits on the display is cut off from it, however it answers: a display that answers each
// request slowly (a forwarded one over a slow link) would keep the end going one round trip at a time. What remains
// of the 2 seconds is the save's.
constexpr int CUT_MILLISECONDS = 1000;
// How long the main thread must wait without running to count as held, and how often the watch looks again.
constexpr int STILL_MILLISECONDS = 100;
constexpr int AGAIN_MILLISECONDS = 100;
// How often the watch looks at the main thread once the cut is due, until it waits.
constexpr int CUT_LOOK_MILLISECONDS = 20;
// How long the main thread may take to stop once told.
constexpr int STOP_MILLISECONDS = 200;
// Where End itself cannot finish on the watch's thread (a lock the stopped main thread holds), the process still ends
// this long after the signal.
constexpr int LAST_RESORT_MILLISECONDS = 1900;

// The display connection of the program's window while it is known, and its file's identity: a descriptor closed
// meanwhile and reused for another file is never cut.
std::atomic<int> CutDescriptor{-1};
std::atomic<unsigned long long> CutDevice{0}, CutInode{0};

// Shuts the display connection down where it is still the one noted; false where none is known.
bool CutTheDisplayConnection() {
    const int Descriptor = CutDescriptor.load();
    struct stat Now {};
    if (Descriptor < 0 || fstat(Descriptor, &Now) != 0 || !S_ISSOCK(Now.st_mode) ||
        static_cast<unsigned long long>(Now.st_dev) != CutDevice.load() ||
        static_cast<unsigned long long>(Now.st_ino) != CutInode.load())
        return false;
    return shutdown(Descriptor, SHUT_RDWR) == 0;
}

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

    std::chrono::steady_clock::time_point Signalled;

    void watch();
    // Waits Milliseconds; false where the watch is stopped meanwhile.
    bool rest(int Milliseconds);
    bool mainThreadWaits();
    // Milliseconds from now to Milliseconds after the signal; 0 where that has passed.
    int leftUntil(int Milliseconds) const;
    // Stops the main thread where it waits and ends the process with what End returns.
    [[noreturn]] void stopAndEnd(const std::string& Name);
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

int TDisplayHangWatch::TWatch::leftUntil(int Milliseconds) const {
    const auto Left = std::chrono::duration_cast<std::chrono::milliseconds>(
        Signalled + std::chrono::milliseconds(Milliseconds) - std::chrono::steady_clock::now());
    return Left.count() > 0 ? static_cast<int>(Left.count()) : 0;
}

void TDisplayHangWatch::TWatch::watch() {
    if (!WaitForTerminationNotice()) return;
    Signalled = std::chrono::steady_clock::now();
    if (!rest(GRACE_MILLISECONDS)) return;
    // Still here: the main thread has not ended the program. Looked at again and again, since it may reach the
    // display's wait only later (the display froze while the end was under way); the question never runs past the cut.
    std::string Name;
    while (leftUntil(CUT_MILLISECONDS) > 0) {
        const int Bound = std::min(DISPLAY_CHECK_MILLISECONDS, leftUntil(CUT_MILLISECONDS));
        if (AskTheDisplayInUse(Bound, Name) == EDisplayAnswer::SILENT && mainThreadWaits()) stopAndEnd(Name);
        if (!rest(std::min(AGAIN_MILLISECONDS, std::max(1, leftUntil(CUT_MILLISECONDS))))) return;
    }
    // The time for the display is over. Where the window's connection is known, it is shut down once the main thread
    // waits: Xlib's wait ends at once, and the loss of the display ends the program as the watch would, with the save,
    // on the main thread (whatever it did meanwhile, a save under way included, goes on). Before the window (SDL's
    // connection, its setup), the main thread is stopped where it waits.
    for (;;) {
        const TThreadTimes Main = ReadThreadTimes(MainThread);
        if (Waiting(Main.State)) {
            if (CutDescriptor.load() >= 0) {
                EndTheNextDisplayLossWith(End);
                if (CutTheDisplayConnection()) return;
            } else if (mainThreadWaits()) {
                stopAndEnd(Name);
            }
        }
        if (!rest(CUT_LOOK_MILLISECONDS)) return;
    }
}

void TDisplayHangWatch::TWatch::stopAndEnd(const std::string& Name) {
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
    // At least a moment for End, counted from the signal otherwise.
    const int LastResortIn = std::max(100, leftUntil(LAST_RESORT_MILLISECONDS));
    itimerval LastResortTimer{};
    LastResortTimer.it_value.tv_sec = LastResortIn / 1000;
    LastResortTimer.it_value.tv_usec = (LastResortIn % 1000) * 1000;
    setitimer(ITIMER_REAL, &LastResortTimer, nullptr);
    PassOnWhatTheVideoStartSaid();
    const int Code = End(Name.c_str());
    std::fflush(stdout);
    std::fflush(stderr);
    _exit(Code);
}

void TDisplayHangWatch::cutOnTimeTheDisplayOf(SDL_Window* Window) {
    const int Descriptor = DisplayConnectionOf(Window);
    struct stat Noted {};
    if (Descriptor < 0 || fstat(Descriptor, &Noted) != 0) return;
    CutDevice.store(static_cast<unsigned long long>(Noted.st_dev));
    CutInode.store(static_cast<unsigned long long>(Noted.st_ino));
    CutDescriptor.store(Descriptor);
}
