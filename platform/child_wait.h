// The one way the program waits for a process it started to end: never past its bound, never past a signal that
// asks the program to end. A child that hangs (a driver's teardown, a box nobody closes) cannot hold the program.
#pragma once
#include <sys/types.h>

// How a wait for a child ended.
enum class EChildEnd {
    ENDED,        // it ended by itself; Status holds how
    OVERDUE,      // the bound passed first: it was killed
    TERMINATION,  // a termination signal came first: it was killed
};

struct TChildEnd {
    EChildEnd How = EChildEnd::ENDED;
    int Status = 0;  // as waitpid gives it, where the child ended by itself
};

// Waits for Child, a child of this process, to end: at most BoundMilliseconds (negative: without bound), and not past
// a termination signal while a TTerminationSignals lives (platform/termination_signals.h), which it leaves for the
// main loop. A child still running then gets SIGKILL and is reaped where it goes within a second; one the kernel
// holds longer (a driver's call that cannot be broken) is left a zombie rather than waited for.
TChildEnd WaitForChild(pid_t Child, int BoundMilliseconds);

// Whether Child has ended, left to be reaped by WaitForChild: a look that never waits.
bool ChildHasEnded(pid_t Child);
