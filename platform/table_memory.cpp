#include "platform/table_memory.h"

#include <cstdint>
#include <mutex>

#include "platform/large_block_parts.h"

namespace {
// Two large pages: the tables take a little less than one, and the second is only reserved until a table reaches it.
constexpr std::size_t TABLE_ROOM = std::size_t(4) << 20;
constexpr std::size_t HEAP_ALIGNMENT = 64;

struct TTableRoom {
    std::mutex Lock;
    TLargeBlockParts Parts{TABLE_ROOM};
};

// Tables live in static objects, made and destroyed in any order around this room's first use: it is never
// destroyed, so that a table given back at the program's end still finds it.
TTableRoom& Room() {
    static TTableRoom* const Made = new TTableRoom();
    return *Made;
}
}  // namespace

void* TakeTableMemory(std::size_t Bytes) {
    TTableRoom& Shared = Room();
    {
        const std::lock_guard<std::mutex> Held(Shared.Lock);
        if (std::uint8_t* Table = Shared.Parts.take(Bytes)) return Table;
    }
    return ::operator new(Bytes, std::align_val_t(HEAP_ALIGNMENT));
}

void GiveBackTableMemory(void* Table, std::size_t Bytes) {
    if (Table == nullptr) return;
    TTableRoom& Shared = Room();
    if (Shared.Parts.holds(Table)) {
        const std::lock_guard<std::mutex> Held(Shared.Lock);
        Shared.Parts.giveBack(static_cast<std::uint8_t*>(Table), Bytes);
        return;
    }
    ::operator delete(Table, std::align_val_t(HEAP_ALIGNMENT));
}
