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

// A block of Bytes bytes, all zero. A block of 2 MB or more made during the start is asked to lie on the system's
// large pages where the system's free lists hold them, so that writing it in takes one page fault for each 2 MB
// instead of one for each 4 KB; a smaller one, one made after the start, and any where a fault could have the kernel
// compact memory for a large page (which stalls the program under memory pressure), is made of ordinary pages.
// Throws std::bad_alloc when there is no memory.
TLargeBlock AllocateLargeBlock(std::size_t Bytes);

// Ends the start's asking for large pages: the blocks still alive that were asked for them are no longer (the large
// pages they have stay), and no later block is. A block filled over the session then takes small pages as it is
// written, since a later fault that asks could stall in the kernel's compaction. Called once the first frame is shown.
void StopAskingForLargePages();
// Whether blocks made now are still asked to lie on large pages, where the system serves them at once.
bool LargePagesAsked();
