/*
 * Reads a file's size, times and place on its device through stat, and the wall clock, with both
 * kinds of time as nanoseconds in one 64-bit number.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

#include <ctime>

bool GetFileIdentity(const std::string& Path, TFileIdentity& Identity) {
    struct stat Status {};
    // On failure Identity stays as it was.
    if (stat(Path.c_str(), &Status) != 0 || !S_ISREG(Status.st_mode)) return false;
    Identity.Size = static_cast<std::uint64_t>(Status.st_size);
    // Widened before multiplying, as 32-bit seconds would overflow: 5 s and 7 ns give 5000000007.
    Identity.ModifiedNanoseconds = static_cast<std::int64_t>(Status.st_mtim.tv_sec) * 1000000000 +
                                   static_cast<std::int64_t>(Status.st_mtim.tv_nsec);
    Identity.ChangedNanoseconds = static_cast<std::int64_t>(Status.st_ctim.tv_sec) * 1000000000 +
                                  static_cast<std::int64_t>(Status.st_ctim.tv_nsec);
    Identity.Device = static_cast<std::uint64_t>(Status.st_dev);
    Identity.Inode = static_cast<std::uint64_t>(Status.st_ino);
    return true;
}

std::int64_t GetFileClockNanoseconds() {
    timespec Now{};
    clock_gettime(CLOCK_REALTIME, &Now);
    return static_cast<std::int64_t>(Now.tv_sec) * 1000000000 + static_cast<std::int64_t>(Now.tv_nsec);
}
