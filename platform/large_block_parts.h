// One large block handed out in parts, first fit: what is taken together packs from the start of the block and shares
// its large pages, so that writing it in during the start takes a page fault for each 2 MB rather than one for each
// 4 KB where the system's free lists hold large pages (AllocateLargeBlock); what is written after the start takes
// small pages. Pages that no part reaches are never taken from the system.
#pragma once
#include <cstddef>
#include <cstdint>
#include <map>

#include "platform/large_memory.h"

class TLargeBlockParts {
public:
    // Reserves Bytes; nothing of it is resident yet.
    explicit TLargeBlockParts(std::size_t Bytes);
    ~TLargeBlockParts();
    TLargeBlockParts(const TLargeBlockParts&) = delete;
    TLargeBlockParts& operator=(const TLargeBlockParts&) = delete;

    // Bytes of zeros, aligned to 64 bytes; null when no free part is large enough.
    std::uint8_t* take(std::size_t Bytes);
    // Gives back what take handed out for the same Bytes.
    void giveBack(std::uint8_t* Part, std::size_t Bytes);
    // Whether Address lies in the block (a part of it, or free room).
    bool holds(const void* Address) const;

private:
    static std::size_t rounded(std::size_t Bytes);

    TLargeBlock Block;
    std::size_t Size = 0;
    // Parts never handed out still hold the system's zeros; parts given back are cleared when taken again.
    std::size_t NeverTaken = 0;               // offset from which nothing was handed out yet
    std::map<std::size_t, std::size_t> Free;  // offset -> length, neighbours merged
};
