#include "platform/large_block_parts.h"

#include <algorithm>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#define OLVEK_ADDRESS_CHECKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define OLVEK_ADDRESS_CHECKS 1
#endif
#endif

#if defined(OLVEK_ADDRESS_CHECKS)
#include <sanitizer/asan_interface.h>
// Under the address checker, free parts and a gap after each part are marked unusable, so that a write past a part
// is reported as it would be in the heap.
constexpr std::size_t GAP = 64;
#define MARK_UNUSABLE(Address, Bytes) ASAN_POISON_MEMORY_REGION(Address, Bytes)
#define MARK_USABLE(Address, Bytes) ASAN_UNPOISON_MEMORY_REGION(Address, Bytes)
#else
constexpr std::size_t GAP = 0;
#define MARK_UNUSABLE(Address, Bytes) ((void)(Address), (void)(Bytes))
#define MARK_USABLE(Address, Bytes) ((void)(Address), (void)(Bytes))
#endif

namespace {
constexpr std::size_t ALIGNMENT = 64;
}  // namespace

TLargeBlockParts::TLargeBlockParts(std::size_t Bytes) : Block(AllocateLargeBlock(Bytes)), Size(Bytes) {
    Free.emplace(0, Size);
    MARK_UNUSABLE(Block.get(), Size);
}

// The marks outlive the memory: memory mapped later at the same place would carry them.
TLargeBlockParts::~TLargeBlockParts() { MARK_USABLE(Block.get(), Size); }

std::size_t TLargeBlockParts::rounded(std::size_t Bytes) {
    return (std::max<std::size_t>(Bytes, 1) + GAP + ALIGNMENT - 1) / ALIGNMENT * ALIGNMENT;
}

std::uint8_t* TLargeBlockParts::take(std::size_t Bytes) {
    const std::size_t Length = rounded(Bytes);
    // The first part that fits, so that parts pack from the start of the block and share its large pages.
    const auto Fit = std::find_if(Free.begin(), Free.end(), [&](const auto& Part) { return Part.second >= Length; });
    if (Fit == Free.end()) return nullptr;
    const std::size_t Offset = Fit->first;
    const std::size_t Rest = Fit->second - Length;
    Free.erase(Fit);
    if (Rest > 0) Free.emplace(Offset + Length, Rest);
    std::uint8_t* Part = Block.get() + Offset;
    MARK_USABLE(Part, Bytes);
    if (Offset < NeverTaken) std::memset(Part, 0, std::min(Bytes, NeverTaken - Offset));
    NeverTaken = std::max(NeverTaken, Offset + Length);
    return Part;
}

void TLargeBlockParts::giveBack(std::uint8_t* Part, std::size_t Bytes) {
    if (Part == nullptr) return;
    std::size_t Offset = static_cast<std::size_t>(Part - Block.get());
    std::size_t Length = rounded(Bytes);
    MARK_UNUSABLE(Part, Length);
    auto Next = Free.lower_bound(Offset);
    if (Next != Free.end() && Offset + Length == Next->first) {
        Length += Next->second;
        Next = Free.erase(Next);
    }
    if (Next != Free.begin()) {
        const auto Previous = std::prev(Next);
        if (Previous->first + Previous->second == Offset) {
            Offset = Previous->first;
            Length += Previous->second;
            Free.erase(Previous);
        }
    }
    Free.emplace(Offset, Length);
}

bool TLargeBlockParts::holds(const void* Address) const {
    const auto* Byte = static_cast<const std::uint8_t*>(Address);
    return Byte >= Block.get() && Byte < Block.get() + Size;
}
