// The wait for a descriptor of something outside: ready, its bound, a termination signal, a closed descriptor; and
// the notice of a signal for a watch on another thread.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "platform/termination_signals.h"
#include "tests/support/support.h"

TEST(WaitForDescriptor, EndsWhenTheDescriptorIsReadyOrHungUpAtItsBoundOrASignal) {
    int Pipe[2];
    ASSERT_EQ(pipe(Pipe), 0);
    EXPECT_EQ(WaitForReadable(Pipe[0], 0), EDescriptorWait::OVERDUE);
    EXPECT_EQ(WaitForReadable(Pipe[0], 50), EDescriptorWait::OVERDUE);
    ASSERT_EQ(write(Pipe[1], "x", 1), 1);
    EXPECT_EQ(WaitForReadable(Pipe[0], 60000), EDescriptorWait::READY);
    char Byte = 0;
    ASSERT_EQ(read(Pipe[0], &Byte, 1), 1);
    close(Pipe[1]);
    EXPECT_EQ(WaitForReadable(Pipe[0], 60000), EDescriptorWait::READY);  // the peer is gone: a read tells
    close(Pipe[0]);
    EXPECT_EQ(WaitForReadable(Pipe[0], 60000), EDescriptorWait::FAILED);

    // Something outside that never answers: only the signal ends the wait, which is left for the main loop.
    ASSERT_EQ(pipe(Pipe), 0);
    TTerminationSignals Signals;
    const auto Start = std::chrono::steady_clock::now();
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        kill(getpid(), SIGTERM);
    }).detach();
    EXPECT_EQ(WaitForReadable(Pipe[0], 60000), EDescriptorWait::TERMINATION);
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::seconds(30));
    EXPECT_EQ(WaitForReadable(Pipe[0], 60000), EDescriptorWait::TERMINATION);  // until the main loop takes it
    // The watch of an end that does not come looks outside past the pending signal, at most for its bound (none
    // given: it only looks).
    EXPECT_EQ(WaitForDescriptor(Pipe[0], EDescriptorReadiness::READABLE, 30, false), EDescriptorWait::OVERDUE);
    EXPECT_EQ(WaitForDescriptor(Pipe[0], EDescriptorReadiness::READABLE, -1, false), EDescriptorWait::OVERDUE);
    EXPECT_TRUE(WaitForTerminationNotice());
    EXPECT_TRUE(TakeTerminationRequest());
    // Room to write; a wait without a bound (the error box's, which the player ends) ends at readiness or a signal.
    EXPECT_EQ(WaitForDescriptor(Pipe[1], EDescriptorReadiness::WRITABLE, 60000), EDescriptorWait::READY);
    std::thread([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(write(Pipe[1], "x", 1), 1);
    }).join();
    EXPECT_EQ(WaitForReadable(Pipe[0], -1), EDescriptorWait::READY);
    ASSERT_EQ(read(Pipe[0], &Byte, 1), 1);
    std::thread([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        kill(getpid(), SIGTERM);
    }).detach();
    EXPECT_EQ(WaitForReadable(Pipe[0], -1), EDescriptorWait::TERMINATION);
    EXPECT_TRUE(TakeTerminationRequest());
    close(Pipe[0]);
    close(Pipe[1]);
}
