// The lock that keeps a second client of the same user from running.
#pragma once
#include <string>

// Takes the lock on the file at Path (made when missing) for the rest of the process; false when another process
// holds it or the file cannot be opened. The lock ends with the process, however it ends.
bool AcquireSingleInstanceLock(const std::string& Path);
// Gives the lock up before the process ends: a process started from this one afterwards (the box of a fatal error
// runs in one) must not keep the next start out.
void ReleaseSingleInstanceLock();
