// The lock that keeps a second client of the same user from running.
#pragma once
#include <string>

enum class ESingleInstanceLock {
    ACQUIRED,
    HELD_ELSEWHERE,  // another process holds it: a second client
    FAILED,          // the lock file cannot be opened or locked; the reason says why
};

// Takes the lock on the file at Path (made when missing) for the rest of the process. On FAILED, Reason holds the
// system's words for what went wrong. The lock ends with the process, however it ends.
ESingleInstanceLock AcquireSingleInstanceLock(const std::string& Path, std::string& Reason);
// Gives the lock up before the process ends: a process started from this one afterwards (the box of a fatal error
// runs in one) must not keep the next start out.
void ReleaseSingleInstanceLock();
