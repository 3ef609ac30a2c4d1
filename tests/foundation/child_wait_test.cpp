// The one wait for another process: it gives the child's own end, and a child that outlives the bound or a request to
// end is killed and reaped at once.
#include "platform/child_wait.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/termination_signals.h"
#include "tests/support/support.h"

namespace {
// A child that ends by itself with Code after Milliseconds, or hangs (a negative time).
pid_t ChildThatEnds(int Milliseconds, int Code) {
    const pid_t Child = fork();
    if (Child == 0) {
        if (Milliseconds < 0) pause();
        usleep(static_cast<useconds_t>(Milliseconds) * 1000);
        _exit(Code);
    }
    return Child;
}

long long MillisecondsSince(std::chrono::steady_clock::time_point Start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - Start).count();
}

// Whether Child is gone, reaped: no child of that number is left to wait for.
bool Reaped(pid_t Child) { return waitpid(Child, nullptr, WNOHANG) < 0 && errno == ECHILD; }
}  // namespace

TEST(WaitForChild, GivesTheChildsOwnEndAndKillsOneThatOutlivesTheBoundOrASignal) {
    const pid_t Ends = ChildThatEnds(20, 7);
    const TChildEnd Ended = WaitForChild(Ends, 10000);
    EXPECT_EQ(Ended.How, EChildEnd::ENDED);
    EXPECT_TRUE(WIFEXITED(Ended.Status) && WEXITSTATUS(Ended.Status) == 7);
    EXPECT_TRUE(Reaped(Ends));

    const pid_t Hangs = ChildThatEnds(-1, 0);
    auto Start = std::chrono::steady_clock::now();
    EXPECT_EQ(WaitForChild(Hangs, 100).How, EChildEnd::OVERDUE);
    EXPECT_LT(MillisecondsSince(Start), 1000);
    EXPECT_TRUE(Reaped(Hangs));

    // Without a bound, only the signal ends the wait; it is left for the main loop to take.
    TTerminationSignals Signals;
    const pid_t HangsToo = ChildThatEnds(-1, 0);
    Start = std::chrono::steady_clock::now();
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(getpid(), SIGTERM);
    }).detach();
    EXPECT_EQ(WaitForChild(HangsToo, -1).How, EChildEnd::TERMINATION);
    EXPECT_LT(MillisecondsSince(Start), 1000);
    EXPECT_TRUE(Reaped(HangsToo));
    EXPECT_TRUE(TakeTerminationRequest());
}

// A byte in the wake descriptor with no request behind it (one a handler wrote after the main loop had taken its
// request) ends no wait: the child, a browser opener say, goes on to its own end.
TEST(WaitForChild, AWakeLeftFromATakenRequestEndsNoWait) {
    TTerminationSignals Signals;
    // Written as the handler writes it: a second writer of the same pipe, opened through the reader's entry.
    const int Writer = open(("/proc/self/fd/" + std::to_string(TerminationDescriptor())).c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_GE(Writer, 0);
    ASSERT_EQ(write(Writer, "x", 1), 1);
    close(Writer);
    ASSERT_FALSE(TerminationRequested());
    const pid_t Ends = ChildThatEnds(100, 5);
    const TChildEnd Ended = WaitForChild(Ends, 10000);
    EXPECT_EQ(Ended.How, EChildEnd::ENDED);
    EXPECT_TRUE(WIFEXITED(Ended.Status) && WEXITSTATUS(Ended.Status) == 5);
    EXPECT_TRUE(Reaped(Ends));
    EXPECT_FALSE(TakeTerminationRequest());
}
