/*
 * Turns one fuzz input into bytes placed in the emptied receive buffer and announces how many
 * arrived.
 */
#include "fuzz/frame_input.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "net/frame.h"
#include "tests/support/loopback.h"

namespace {
constexpr std::uint8_t RAW_FRAMES = 1;
}  // namespace

bool FeedFrames(const std::uint8_t* Data, std::size_t Size, const std::uint8_t* Key) {
    if (Size == 0) return true;
    ResetReceiveBuffer();
    std::vector<std::uint8_t> Bytes;
    if ((Data[0] & RAW_FRAMES) != 0) {
        Bytes.assign(Data + 1, Data + Size);
    } else {
        // The cap counts the selector byte too, so the payload holds at most 59,999 bytes.
        Bytes = BuildServerFrame(std::vector<std::uint8_t>(Data + 1, Data + std::min<std::size_t>(Size, 60000)), Key);
    }
    const std::size_t Room = RECEIVE_BUFFER_SIZE;
    Bytes.resize(std::min(Bytes.size(), Room));
    if (Bytes.empty()) return true;
    // AddReceivedBytes gets only a count, so the bytes must be in place first.
    std::memcpy(ReceiveBufferEnd(), Bytes.data(), Bytes.size());
    return AddReceivedBytes(static_cast<int>(Bytes.size()));
}
