// Memory for the program's large tables that are written whole as they are made (the map window's fields, the
// creature records, the sprite caches' item lists). Together they fill about one large page: taken from it, writing
// them in costs one page fault where 4 KB pages would cost hundreds, which is much of the program's start. The large
// page is asked for during the start only, and only where the system's free lists hold one (AllocateLargeBlock).
#pragma once
#include <cstddef>
#include <memory>
#include <mutex>
#include <new>

class TLargeBlockParts;

// The room the tables are taken from: Bytes reserved at once, of which only what tables take is ever resident. Tables
// that no longer fit come from the heap, and so does every table where the reservation cannot be mapped (an address
// space limit, no memory left), since the tables are only faster in the room, not different.
class TTableRoom {
public:
    explicit TTableRoom(std::size_t Bytes);
    ~TTableRoom();
    TTableRoom(const TTableRoom&) = delete;
    TTableRoom& operator=(const TTableRoom&) = delete;

    // Whether the room could be reserved.
    bool reserved() const { return Parts != nullptr; }
    // As TakeTableMemory and GiveBackTableMemory.
    void* take(std::size_t Bytes);
    void giveBack(void* Table, std::size_t Bytes);

private:
    std::mutex Lock;
    std::unique_ptr<TLargeBlockParts> Parts;  // null where the reservation failed
};

// Bytes, aligned for any table; from the heap once the large page's room is taken. Throws std::bad_alloc when there
// is no memory.
void* TakeTableMemory(std::size_t Bytes);
// Gives back what TakeTableMemory handed out for the same Bytes.
void GiveBackTableMemory(void* Table, std::size_t Bytes);

// For a std::vector that holds such a table.
template <typename T>
struct TTableAllocator {
    using value_type = T;
    TTableAllocator() = default;
    template <typename U>
    TTableAllocator(const TTableAllocator<U>&) {}

    T* allocate(std::size_t Count) {
        if (Count > std::size_t(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(TakeTableMemory(Count * sizeof(T)));
    }
    void deallocate(T* Table, std::size_t Count) { GiveBackTableMemory(Table, Count * sizeof(T)); }

    template <typename U>
    bool operator==(const TTableAllocator<U>&) const {
        return true;
    }
};
