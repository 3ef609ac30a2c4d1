#include "platform/large_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace {
constexpr std::size_t SMALL_PAGE = 4096;
constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t Bytes, std::size_t Unit) { return (Bytes + Unit - 1) / Unit * Unit; }
}  // namespace

void TLargeBlockRelease::operator()(std::uint8_t* Block) const {
    if (Block != nullptr) munmap(Block, Bytes);
}

TLargeBlock AllocateLargeBlock(std::size_t Bytes) {
    if (Bytes < LARGE_PAGE) {
        // A large page would hold more of the system's memory than the block needs.
        const std::size_t Size = RoundUp(std::max<std::size_t>(Bytes, 1), SMALL_PAGE);
        void* Block = mmap(nullptr, Size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (Block == MAP_FAILED) throw std::bad_alloc();
        return TLargeBlock(static_cast<std::uint8_t*>(Block), TLargeBlockRelease{Size});
    }
    const std::size_t Size = RoundUp(Bytes, LARGE_PAGE);
    // Reserved with a large page's room to spare, then trimmed to a block that starts on a large page's boundary:
    // only whole aligned large pages can back it.
    void* Reserved = mmap(nullptr, Size + LARGE_PAGE, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (Reserved == MAP_FAILED) throw std::bad_alloc();
    const auto Start = reinterpret_cast<std::uintptr_t>(Reserved);
    const std::uintptr_t Aligned = RoundUp(Start, LARGE_PAGE);
    if (Aligned > Start) munmap(Reserved, Aligned - Start);
    const std::size_t After = Start + Size + LARGE_PAGE - (Aligned + Size);
    if (After > 0) munmap(reinterpret_cast<void*>(Aligned + Size), After);
    auto* Block = reinterpret_cast<std::uint8_t*>(Aligned);
    // Only advice: where the system keeps no large pages for the program, the block is made of small ones.
    madvise(Block, Size, MADV_HUGEPAGE);
    return TLargeBlock(Block, TLargeBlockRelease{Size});
}
