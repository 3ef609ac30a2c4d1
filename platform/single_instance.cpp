#include "platform/single_instance.h"

#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files.h"

namespace {
int LockFile = -1;
}  // namespace

ESingleInstanceLock AcquireSingleInstanceLock(const std::string& Path, std::string& Reason) {
    // Never through a link: a dangling one planted in the user folder would have the lock made outside it.
    const int File = OpenLockFile(Path);
    if (File < 0) {
        Reason = std::strerror(errno);
        return ESingleInstanceLock::FAILED;
    }
    int Result = 0;
    do {
        Result = flock(File, LOCK_EX | LOCK_NB);
    } while (Result != 0 && errno == EINTR);
    if (Result != 0) {
        // Only a lock another process holds is a second client; a file system without locks is not.
        const int Failure = errno;
        close(File);
        if (Failure == EWOULDBLOCK) return ESingleInstanceLock::HELD_ELSEWHERE;
        Reason = std::strerror(Failure);
        return ESingleInstanceLock::FAILED;
    }
    // The descriptor stays open on purpose: closing it would end the lock.
    LockFile = File;
    return ESingleInstanceLock::ACQUIRED;
}

// A child made by fork shares the lock through its copy of the descriptor: unlocking ends it for every copy.
void ReleaseSingleInstanceLock() {
    if (LockFile < 0) return;
    flock(LockFile, LOCK_UN);
    close(LockFile);
    LockFile = -1;
}
