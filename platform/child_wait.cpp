#include "platform/child_wait.h"

#include <poll.h>
#include <signal.h>
// The C library's header of this version declares its calls without C linkage.
extern "C" {
#include <sys/pidfd.h>
}
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/termination_signals.h"

namespace {
// Where the kernel offers no process descriptor (before Linux 5.3), the child is looked at this often.
constexpr int LOOK_MILLISECONDS = 10;
// What a killed child is given to go: its end is the kernel's work and takes microseconds unless a call holds it.
constexpr int REAP_MILLISECONDS = 1000;

long long NowMilliseconds() {
    timespec Now{};
    clock_gettime(CLOCK_MONOTONIC, &Now);
    return static_cast<long long>(Now.tv_sec) * 1000 + Now.tv_nsec / 1000000;
}

// Whether Child has ended, reaped into Status; false while it runs. A child that is not ours (gone already, or
// reaped elsewhere) counts as ended.
bool Reaped(pid_t Child, int& Status) {
    for (;;) {
        const pid_t Found = waitpid(Child, &Status, WNOHANG);
        if (Found == Child) return true;
        if (Found == 0) return false;
        if (errno != EINTR) return true;
    }
}

// Until Child ends (reaped: true), Deadline (negative: none) passes or, where Signals, a termination signal comes.
bool WaitUntil(pid_t Child, int Process, long long Deadline, bool Signals, int& Status, bool& Terminated) {
    for (;;) {
        if (Reaped(Child, Status)) return true;
        if (Signals && TerminationRequested()) {
            Terminated = true;
            return false;
        }
        long long Left = -1;
        if (Deadline >= 0) {
            Left = Deadline - NowMilliseconds();
            if (Left <= 0) return false;
        }
        pollfd Waits[2] = {{Process, POLLIN, 0}, {Signals ? TerminationDescriptor() : -1, POLLIN, 0}};  // -1 skipped
        int Timeout = Process >= 0 ? static_cast<int>(std::min<long long>(Left, 1 << 30)) : LOOK_MILLISECONDS;
        if (Process < 0 && Left >= 0) Timeout = static_cast<int>(std::min<long long>(Left, LOOK_MILLISECONDS));
        const int Ready = poll(Waits, 2, Timeout);
        if (Ready < 0 && errno != EINTR) {
            // No way to wait here: looked at again shortly.
            const timespec Pause{0, LOOK_MILLISECONDS * 1000000L};
            nanosleep(&Pause, nullptr);
        }
        // The wake of a request already taken is no request: the child goes on.
        if (Ready > 0 && Waits[1].revents != 0 && TerminationWakeIsARequest()) {
            Terminated = true;
            return false;
        }
    }
}
}  // namespace

TChildEnd WaitForChild(pid_t Child, int BoundMilliseconds) {
    TChildEnd End;
    if (Child <= 0) return End;
    // Readable once the child has ended; opened while it is still ours to reap, so the number names no other process.
    const int Process = pidfd_open(Child, 0);
    const long long Deadline = BoundMilliseconds < 0 ? -1 : NowMilliseconds() + BoundMilliseconds;
    bool Terminated = false;
    if (!WaitUntil(Child, Process, Deadline, true, End.Status, Terminated)) {
        End.How = Terminated ? EChildEnd::TERMINATION : EChildEnd::OVERDUE;
        kill(Child, SIGKILL);
        bool Ignored = false;
        WaitUntil(Child, Process, NowMilliseconds() + REAP_MILLISECONDS, false, End.Status, Ignored);
        End.Status = 0;
    }
    if (Process >= 0) close(Process);
    return End;
}

bool ChildHasEnded(pid_t Child) {
    siginfo_t Ended{};
    while (waitid(P_PID, static_cast<id_t>(Child), &Ended, WEXITED | WNOHANG | WNOWAIT) != 0)
        if (errno != EINTR) return true;
    return Ended.si_pid == Child;
}
