// Blocks of several megabytes whose pages are taken from the system only when first written.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

struct TLargeBlockRelease {
    std::size_t Bytes = 0;
    void operator()(std::uint8_t* Block) const;
};
using TLargeBlock = std::unique_ptr<std::uint8_t[], TLargeBlockRelease>;

// A block of Bytes bytes, all zero. A block of 2 MB or more is laid on the system's large pages where the system
// allows, so that writing it in takes one page fault for each 2 MB instead of one for each 4 KB; a smaller one, and
// any where the system does not allow it, is made of ordinary pages. Throws std::bad_alloc when there is no memory.
TLargeBlock AllocateLargeBlock(std::size_t Bytes);
