#include "platform/large_memory.h"

#include <sys/mman.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <new>

#include "platform/large_page_supply.h"

namespace {
constexpr std::size_t SMALL_PAGE = 4096;
constexpr std::size_t LARGE_PAGE = std::size_t(2) << 20;

std::size_t RoundUp(std::size_t Bytes, std::size_t Unit) { return (Bytes + Unit - 1) / Unit * Unit; }

// The blocks asked to lie on large pages, so that the end of the start can withdraw the advice from each.
struct TAdvisedBlocks {
    std::mutex Lock;
    bool Asking = true;
    std::map<std::uint8_t*, std::size_t> Blocks;  // start -> bytes
};

// Blocks live in static objects, released in any order around this registry's first use: it is never destroyed, so
// that a block released at the program's end still finds it.
TAdvisedBlocks& AdvisedBlocks() {
    static TAdvisedBlocks* const Made = new TAdvisedBlocks();
    return *Made;
}

// Only advice: where the system keeps no large pages for the program, the block is made of small ones.
void AdviseLargePages(std::uint8_t* Block, std::size_t Size) {
    if (!SystemServesLargePagesAtOnce(Size)) return;
    TAdvisedBlocks& Advised = AdvisedBlocks();
    // Under the lock, so that no block is advised once the start's asking has ended.
    const std::lock_guard<std::mutex> Held(Advised.Lock);
    if (!Advised.Asking || madvise(Block, Size, MADV_HUGEPAGE) != 0) return;
    Advised.Blocks[Block] = Size;
}
}  // namespace

void TLargeBlockRelease::operator()(std::uint8_t* Block) const {
    if (Block == nullptr) return;
    if (Bytes >= LARGE_PAGE) {
        // Out of the registry before the pages go back: the address may be handed out again at once.
        TAdvisedBlocks& Advised = AdvisedBlocks();
        const std::lock_guard<std::mutex> Held(Advised.Lock);
        Advised.Blocks.erase(Block);
    }
    munmap(Block, Bytes);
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
    if (LargePagesAsked()) AdviseLargePages(Block, Size);
    return TLargeBlock(Block, TLargeBlockRelease{Size});
}

void StopAskingForLargePages() {
    TAdvisedBlocks& Advised = AdvisedBlocks();
    const std::lock_guard<std::mutex> Held(Advised.Lock);
    Advised.Asking = false;
    // The large pages a block has stay; its pages written from now on are small, so no later fault compacts.
    for (const auto& [Block, Size] : Advised.Blocks) madvise(Block, Size, MADV_NOHUGEPAGE);
    Advised.Blocks.clear();
}

bool LargePagesAsked() {
    TAdvisedBlocks& Advised = AdvisedBlocks();
    const std::lock_guard<std::mutex> Held(Advised.Lock);
    return Advised.Asking;
}
