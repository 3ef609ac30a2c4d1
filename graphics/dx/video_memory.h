// The drawing layer's video memory: one block from which the video-memory surfaces take their pixels. The block lies
// on the system's large pages where the system allows, so that drawing a screen's worth of fresh surfaces takes a
// page fault for each 2 MB rather than one for each 4 KB; pages that no surface reaches are never taken.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/large_memory.h"

class TVideoMemory {
public:
    // Reserves Bytes; nothing of it is resident yet.
    explicit TVideoMemory(std::size_t Bytes);
    ~TVideoMemory();
    TVideoMemory(const TVideoMemory&) = delete;
    TVideoMemory& operator=(const TVideoMemory&) = delete;

    // Bytes of zeros, aligned for any pixel row; null when no free part is large enough.
    std::uint8_t* take(std::size_t Bytes);
    // Gives back what take handed out for the same Bytes.
    void giveBack(std::uint8_t* Part, std::size_t Bytes);

private:
    static std::size_t rounded(std::size_t Bytes);

    TLargeBlock Block;
    std::size_t Size = 0;
    // Parts never handed out still hold the system's zeros; parts given back are cleared when taken again.
    std::size_t NeverTaken = 0;          // offset from which nothing was handed out yet
    std::map<std::size_t, std::size_t> Free;  // offset -> length, neighbours merged
};
