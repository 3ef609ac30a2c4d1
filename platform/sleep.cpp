/*
 * Sleeps through the function a test has set, if any, and otherwise yields or blocks in nanosleep.
 */
#include "platform/sleep.h"

#include <errno.h>
#include <sched.h>
#include <time.h>

namespace {
std::function<void(int)>& TestSleep() {
    static std::function<void(int)> Sleep;
    return Sleep;
}
}  // namespace

void SleepMilliseconds(int Milliseconds) {
    if (TestSleep()) {
        TestSleep()(Milliseconds);
        return;
    }
    if (Milliseconds <= 0) {
        sched_yield();
        return;
    }
    timespec Duration{Milliseconds / 1000, static_cast<long>(Milliseconds % 1000) * 1000000L};
    // An interrupting signal leaves the unslept time in Duration, so the next round sleeps only
    // the rest.
    while (nanosleep(&Duration, &Duration) != 0 && errno == EINTR) {
    }
}

void SetSleepForTests(std::function<void(int)> Sleep) { TestSleep() = std::move(Sleep); }
