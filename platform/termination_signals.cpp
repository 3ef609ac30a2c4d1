#include "platform/termination_signals.h"

#include <SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <semaphore.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <climits>
#include <iterator>

namespace {
constexpr int TERMINATION_SIGNALS[] = {SIGTERM, SIGHUP, SIGINT};

// Written by the handler, which may run on any thread: only a flag and a byte into the pipe.
volatile sig_atomic_t SignalArrived = 0;
volatile sig_atomic_t SignalEverArrived = 0;
std::atomic<int> WakeWriter{-1};
int WakeReader = -1;
struct sigaction PreviousActions[std::size(TERMINATION_SIGNALS)];

// Posted by the handler at each signal, for the watch of an end that does not come (sem_post may be called from a
// handler; a pipe would be drained by the main loop before the watch saw it).
struct TSignalNotice {
    sem_t Posted;
    TSignalNotice() { sem_init(&Posted, 0, 0); }
} SignalNotice;
std::atomic<bool> NoticeReleased{false};
bool SignalHandled[std::size(TERMINATION_SIGNALS)] = {};

void NoteTerminationSignal(int) {
    const int SavedErrno = errno;
    SignalArrived = 1;
    SignalEverArrived = 1;
    const int Writer = WakeWriter.load(std::memory_order_relaxed);
    if (Writer >= 0) {
        // A full pipe already wakes whoever waits on it.
        const ssize_t Written = write(Writer, "x", 1);
        (void)Written;
    }
    sem_post(&SignalNotice.Posted);
    errno = SavedErrno;
}

void DrainWakePipe() {
    char Bytes[64];
    while (read(WakeReader, Bytes, sizeof(Bytes)) > 0) {
    }
}
}  // namespace

TTerminationSignals::TTerminationSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    int Pipe[2] = {-1, -1};
    if (pipe2(Pipe, O_NONBLOCK | O_CLOEXEC) == 0) {
        WakeReader = Pipe[0];
        WakeWriter.store(Pipe[1]);
    }
    SignalArrived = 0;
    SignalEverArrived = 0;
    struct sigaction Action {};
    Action.sa_handler = NoteTerminationSignal;
    sigemptyset(&Action.sa_mask);
    // Calls the signal breaks are taken up again: the program reads the request at its own places.
    Action.sa_flags = SA_RESTART;
    // A signal the caller set to be ignored stays so: `nohup` and background jobs of scripts keep the program
    // through the terminal's hang-up and its Ctrl+C.
    for (std::size_t Index = 0; Index < std::size(TERMINATION_SIGNALS); ++Index) {
        SignalHandled[Index] = false;
        if (sigaction(TERMINATION_SIGNALS[Index], nullptr, &PreviousActions[Index]) != 0 ||
            PreviousActions[Index].sa_handler == SIG_IGN)
            continue;
        SignalHandled[Index] = sigaction(TERMINATION_SIGNALS[Index], &Action, nullptr) == 0;
    }
}

TTerminationSignals::~TTerminationSignals() {
    for (std::size_t Index = 0; Index < std::size(TERMINATION_SIGNALS); ++Index)
        if (SignalHandled[Index]) sigaction(TERMINATION_SIGNALS[Index], &PreviousActions[Index], nullptr);
    const int Writer = WakeWriter.exchange(-1);
    if (Writer >= 0) close(Writer);
    if (WakeReader >= 0) close(WakeReader);
    WakeReader = -1;
    SignalArrived = 0;
    SignalEverArrived = 0;
}

bool TakeTerminationRequest() {
    if (SignalArrived == 0) return false;
    SignalArrived = 0;
    if (WakeReader >= 0) DrainWakePipe();
    return true;
}

bool TerminationRequested() { return SignalArrived != 0; }

bool EndingOnTerminationSignal() { return SignalEverArrived != 0; }

int TerminationDescriptor() { return WakeReader; }

bool TerminationWakeIsARequest() {
    if (SignalArrived != 0) return true;
    if (WakeReader >= 0) DrainWakePipe();
    // A signal that came while the descriptor was emptied has written its byte after the flag: the flag tells.
    return SignalArrived != 0;
}

bool WaitForTerminationNotice() {
    for (;;) {
        if (NoticeReleased.load()) return false;
        if (SignalEverArrived != 0) return true;
        if (sem_wait(&SignalNotice.Posted) != 0 && errno != EINTR) return false;
    }
}

void ReleaseTerminationNotice(bool Released) {
    NoticeReleased.store(Released);
    if (Released) sem_post(&SignalNotice.Posted);
}

EDescriptorWait WaitForDescriptor(int Descriptor, EDescriptorReadiness Readiness, int BoundMilliseconds,
                                  bool SignalsEnd) {
    const short Events = Readiness == EDescriptorReadiness::READABLE ? POLLIN : POLLOUT;
    // A wait past signals needs a bound, or nothing would end it.
    const bool Bounded = BoundMilliseconds >= 0 || !SignalsEnd;
    if (!SignalsEnd) BoundMilliseconds = std::max(BoundMilliseconds, 0);
    const int Wake = SignalsEnd ? WakeReader : -1;
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(Bounded ? BoundMilliseconds : 0);
    for (;;) {
        if (SignalsEnd && SignalArrived != 0) return EDescriptorWait::TERMINATION;
        const auto Left =
            std::chrono::duration_cast<std::chrono::milliseconds>(Deadline - std::chrono::steady_clock::now()).count();
        const int Timeout = !Bounded ? -1 : static_cast<int>(std::clamp<long long>(Left, 0, INT_MAX));
        pollfd Waits[2] = {{Descriptor, Events, 0}, {Wake, POLLIN, 0}};  // poll skips a descriptor of -1
        const int Result = poll(Waits, 2, Timeout);
        if (Result < 0 && errno == EINTR) continue;  // a signal's handler ran: the flag above tells which
        if (Result < 0 || (Waits[0].revents & POLLNVAL) != 0) return EDescriptorWait::FAILED;
        // The wake descriptor is watched only where signals end the wait; a byte of a request already taken (its
        // handler wrote it after the taking drained the pipe) is read away and wakes no wait.
        if (Waits[1].revents != 0 && TerminationWakeIsARequest()) return EDescriptorWait::TERMINATION;
        if (SignalsEnd && SignalArrived != 0) return EDescriptorWait::TERMINATION;
        if (Waits[0].revents != 0) return EDescriptorWait::READY;
        if (Bounded && Left <= 0) return EDescriptorWait::OVERDUE;
    }
}
