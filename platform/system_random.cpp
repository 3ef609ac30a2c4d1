/*
 * Loops over getrandom until the buffer is full or a call fails.
 */
#include "platform/system_random.h"

#include <errno.h>
#include <sys/random.h>

bool ReadSystemRandom(void* Buffer, std::size_t Length) {
    auto* Bytes = static_cast<unsigned char*>(Buffer);
    while (Length > 0) {
        const ssize_t Read = getrandom(Bytes, Length, 0);
        if (Read < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        // A call may return short: 300 asked and 256 given leaves 44.
        Bytes += Read;
        Length -= static_cast<std::size_t>(Read);
    }
    return true;
}
