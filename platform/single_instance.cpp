#include "platform/single_instance.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
int LockFile = -1;
}  // namespace

bool AcquireSingleInstanceLock(const std::string& Path) {
    const int File = open(Path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (File < 0) return false;
    if (flock(File, LOCK_EX | LOCK_NB) != 0) {
        close(File);
        return false;
    }
    // The descriptor stays open on purpose: closing it would end the lock.
    LockFile = File;
    return true;
}

// A child made by fork shares the lock through its copy of the descriptor: unlocking ends it for every copy.
void ReleaseSingleInstanceLock() {
    if (LockFile < 0) return;
    flock(LockFile, LOCK_UN);
    close(LockFile);
    LockFile = -1;
}
