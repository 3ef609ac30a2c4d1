// Arrays over index ranges that need not start at zero, checked or growing on every access, and the holder
// of the program's managers that exist once.
#pragma once
#include <cstdlib>
#include <memory>
#include <new>
#include <string>
#include <utility>

#include "foundation/error.h"
#include "platform/table_memory.h"

// Grows at either end when an index outside its range is used: by a fixed step, or with step 0 by doubling.
template <typename T>
class TDynamicArray {
public:
    TDynamicArray(int min, int max, int block) : min(min), max(max), base(min), space(max - min + 1), extend(block) {
        CHECK_AS(space > 0, "space>0", space);
        CHECK_AS(block >= 0, "block>=0", block);
        data = std::make_unique<T[]>(space);
    }

    TDynamicArray(int min, int max, int block, const T& initial)
        : min(min), max(max), base(min), space(max - min + 1), extend(block), init(true), initial(initial) {
        CHECK_AS(space > 0, "space>0", space);
        CHECK_AS(block >= 0, "block>=0", block);
        data = std::make_unique<T[]>(space);
        for (int Slot = 0; Slot < space; ++Slot) data[Slot] = initial;
    }

    TDynamicArray(const TDynamicArray&) = delete;
    TDynamicArray& operator=(const TDynamicArray&) = delete;

    T& at(int i) {
        if (i >= min && i <= max) return data[i - base];
        return grow(i);
    }

    int low() const { return min; }
    int high() const { return max; }

private:
    T& grow(int i) {
        // The end of the storage is formed in 64 bits: near the top of the int range it need not fit an int.
        while (i < base) reallocate(true);
        while (i >= static_cast<long long>(base) + space) reallocate(false);
        while (i < min) {
            --min;
            if (init) data[min - base] = initial;
        }
        while (i > max) {
            ++max;
            if (init) data[max - base] = initial;
        }
        return data[i - base];
    }

    void reallocate(bool AtFront) {
        const int e = extend != 0 ? extend : space;
        // The sum is formed in a wider type so that its overflow is detected rather than undefined.
        if (static_cast<long long>(space) + e > 0x7FFFFFFF ||
            (AtFront && static_cast<long long>(base) - e < -0x7FFFFFFFll - 1)) {
            throw TMyException(__FILE__, __LINE__, "assertion failed", "space", space, "extend", e,
                               std::string("space+extend>=0"));
        }
        auto Storage = std::make_unique<T[]>(space + e);
        const int Shift = AtFront ? e : 0;
        for (int k = min; k <= max; ++k) Storage[k - base + Shift] = std::move(data[k - base]);
        data = std::move(Storage);
        if (AtFront) base -= e;
        space += e;
    }

    int min = 0;
    int max = 0;
    int base = 0;
    int space = 0;
    int extend = 0;
    bool init = false;
    T initial{};
    std::unique_ptr<T[]> data;
};

// The failures of the checked arrays below, out of line: each access then stays small enough to be inlined.
[[noreturn]] void FailRangeArrayAccess(int i, int min, int d);
[[noreturn]] void FailRangeMatrixAccess(int x, int y, int xmin, int ymin, int dx, int dy);
[[noreturn]] void FailRangeMatrix3DAccess(int x, int y, int z, int xmin, int ymin, int zmin, int dx, int dy, int dz);

// Asks for a range array's elements in the table memory: for a large table that is written whole when made.
struct TInTableMemory {};
inline constexpr TInTableMemory IN_TABLE_MEMORY{};

// A fixed array over min .. max, checked on every access.
template <typename T>
class TRangeArray {
public:
    TRangeArray(int min, int max) : min(min), d(max - min + 1) {
        CHECK_AS(d > 0, "d>0", d);
        data = std::make_unique<T[]>(d);
        Items = data.get();
    }

    TRangeArray(int min, int max, TInTableMemory) : min(min), d(max - min + 1) {
        CHECK_AS(d > 0, "d>0", d);
        void* Table = TakeTableMemory(sizeof(T) * std::size_t(d));
        try {
            std::uninitialized_value_construct_n(static_cast<T*>(Table), d);
        } catch (...) {
            GiveBackTableMemory(Table, sizeof(T) * std::size_t(d));
            throw;
        }
        Items = static_cast<T*>(Table);
        InTable = true;
    }

    ~TRangeArray() {
        if (!InTable) return;
        std::destroy_n(Items, d);
        GiveBackTableMemory(Items, sizeof(T) * std::size_t(d));
    }

    TRangeArray(const TRangeArray&) = delete;
    TRangeArray& operator=(const TRangeArray&) = delete;

    T& at(int i) { return Items[slot(i)]; }
    const T& at(int i) const { return Items[slot(i)]; }
    int low() const { return min; }
    int high() const { return min + d - 1; }

private:
    int slot(int i) const {
        // In 64 bits: an index far outside the range must fail, not wrap round into it.
        const long long k = static_cast<long long>(i) - min;
        if (k < 0 || k >= d) FailRangeArrayAccess(i, min, d);
        return static_cast<int>(k);
    }

    int min = 0;
    int d = 0;
    std::unique_ptr<T[]> data;  // elements in the heap
    T* Items = nullptr;
    bool InTable = false;
};

// A fixed two-dimensional array; x runs fastest.
template <typename T>
class TRangeMatrix {
public:
    TRangeMatrix(int xmin, int ymin, int dx, int dy) : xmin(xmin), ymin(ymin), dx(dx), dy(dy) {
        CHECK_AS(dx > 0, "dx>0", dx);
        CHECK_AS(dy > 0, "dy>0", dy);
        data = std::make_unique<T[]>(static_cast<std::size_t>(dx) * dy);
    }

    TRangeMatrix(const TRangeMatrix&) = delete;
    TRangeMatrix& operator=(const TRangeMatrix&) = delete;

    T& at(int x, int y) { return data[slot(x, y)]; }
    const T& at(int x, int y) const { return data[slot(x, y)]; }

private:
    int slot(int x, int y) const {
        const long long a = static_cast<long long>(x) - xmin, b = static_cast<long long>(y) - ymin;
        if (a < 0 || a >= dx || b < 0 || b >= dy) FailRangeMatrixAccess(x, y, xmin, ymin, dx, dy);
        return static_cast<int>(a + b * dx);
    }

    int xmin = 0, ymin = 0;
    int dx = 0, dy = 0;
    std::unique_ptr<T[]> data;
};

// A fixed three-dimensional array; x runs fastest, z slowest.
template <typename T>
class TRangeMatrix3D {
public:
    TRangeMatrix3D(int xmin, int ymin, int zmin, int dx, int dy, int dz)
        : xmin(xmin), ymin(ymin), zmin(zmin), dx(dx), dy(dy), dz(dz) {
        CHECK_AS(dx > 0, "dx>0", dx);
        CHECK_AS(dy > 0, "dy>0", dy);
        CHECK_AS(dz > 0, "dz>0", dz);
        data = std::make_unique<T[]>(static_cast<std::size_t>(dx) * dy * dz);
    }

    TRangeMatrix3D(const TRangeMatrix3D&) = delete;
    TRangeMatrix3D& operator=(const TRangeMatrix3D&) = delete;

    T& at(int x, int y, int z) { return data[slot(x, y, z)]; }
    const T& at(int x, int y, int z) const { return data[slot(x, y, z)]; }

private:
    int slot(int x, int y, int z) const {
        const long long a = static_cast<long long>(x) - xmin, b = static_cast<long long>(y) - ymin,
                        c = static_cast<long long>(z) - zmin;
        if (a < 0 || a >= dx || b < 0 || b >= dy || c < 0 || c >= dz)
            FailRangeMatrix3DAccess(x, y, z, xmin, ymin, zmin, dx, dy, dz);
        return static_cast<int>(a + dx * (b + dy * c));
    }

    int xmin = 0, ymin = 0, zmin = 0;
    int dx = 0, dy = 0, dz = 0;
    std::unique_ptr<T[]> data;
};

// Base of a manager that exists once: created on first use, deleted at program exit in reverse order of creation.
template <typename T>
class TSingleton {
public:
    static T* getInstance() {
        if (Instance != nullptr) return Instance;
        T* Created = new T();    // a throwing constructor frees the memory and leaves the pointer null
        Instance = Created;
        std::atexit(destroy);
        return Instance;
    }

    virtual ~TSingleton() = default;

protected:
    TSingleton() = default;

private:
    static void destroy() {
        TSingleton* Held = Instance;
        Instance = nullptr;
        delete Held;
    }

    static inline T* Instance = nullptr;
};
