#include "platform/table_memory.h"

#include <cstdint>
#include <mutex>

#include "platform/large_block_parts.h"

namespace {
// Two large pages: the tables take a little less than one, and the second is only reserved until a table reaches it.
constexpr std::size_t TABLE_ROOM = std::size_t(4) << 20;
constexpr std::size_t HEAP_ALIGNMENT = 64;

// Tables live in static objects, made and destroyed in any order around this room's first use: it is never
// destroyed, so that a table given back at the program's end still finds it.
TTableRoom& Room() {
    static TTableRoom* const Made = new TTableRoom(TABLE_ROOM);
    return *Made;
}
}  // namespace

TTableRoom::TTableRoom(std::size_t Bytes) {
    try {
        Parts = std::make_unique<TLargeBlockParts>(Bytes);
    } catch (const std::bad_alloc&) {
    }
}

TTableRoom::~TTableRoom() = default;

void* TTableRoom::take(std::size_t Bytes) {
    if (Parts != nullptr) {
        const std::lock_guard<std::mutex> Held(Lock);
        if (std::uint8_t* Table = Parts->take(Bytes)) return Table;
    }
    return ::operator new(Bytes, std::align_val_t(HEAP_ALIGNMENT));
}

void TTableRoom::giveBack(void* Table, std::size_t Bytes) {
    if (Table == nullptr) return;
    if (Parts != nullptr && Parts->holds(Table)) {
        const std::lock_guard<std::mutex> Held(Lock);
        Parts->giveBack(static_cast<std::uint8_t*>(Table), Bytes);
        return;
    }
    ::operator delete(Table, std::align_val_t(HEAP_ALIGNMENT));
}

void* TakeTableMemory(std::size_t Bytes) { return Room().take(Bytes); }

void GiveBackTableMemory(void* Table, std::size_t Bytes) { Room().giveBack(Table, Bytes); }
