// Memory for the program's large tables that are written whole as they are made (the map window's fields, the
// creature records, the sprite caches' item lists). Together they fill about one large page: taken from it, writing
// them in costs one page fault where 4 KB pages would cost hundreds, which is much of the program's start. The large
// page is asked for during the start only, and only where the system's free lists hold one (AllocateLargeBlock).
#pragma once
#include <cstddef>
#include <new>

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
