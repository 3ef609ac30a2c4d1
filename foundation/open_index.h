// Small int values by a 64-bit key in one flat table with open addressing, several values per key allowed.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Where thousands of entries come at once, a standard hash map's node for each costs more in allocations and cache
// misses than the rest of the work; this table keeps its entries in one array. A value below 0 marks a free entry,
// so the values stored must be 0 or above.
class TOpenIndex {
public:
    void clear() {
        if (Count != 0) std::fill(Entries.begin(), Entries.end(), TEntry{});
        Count = 0;
    }

    int size() const { return Count; }

    // Visit(Value) for every value stored under Key, in no particular order.
    template <typename TVisit>
    void forEach(std::uint64_t Key, TVisit Visit) const {
        if (Entries.empty()) return;
        for (std::size_t Entry = home(Key); Entries[Entry].Value >= 0; Entry = next(Entry))
            if (Entries[Entry].Key == Key) Visit(Entries[Entry].Value);
    }

    // Beside any values Key has already.
    void add(std::uint64_t Key, int Value) {
        if (4 * (static_cast<std::size_t>(Count) + 1) > 3 * Entries.size()) grow();
        insert({Key, Value});
    }

    // For keys that have one value at most: that value, -1 when Key has none. Stops at the first value it meets,
    // where forEach would go on to the end of the run.
    int find(std::uint64_t Key) const {
        if (Entries.empty()) return -1;
        for (std::size_t Entry = home(Key); Entries[Entry].Value >= 0; Entry = next(Entry))
            if (Entries[Entry].Key == Key) return Entries[Entry].Value;
        return -1;
    }

    // One entry of that key and value, if there is one, gets NewValue in place: cheaper than remove and add.
    void replace(std::uint64_t Key, int Value, int NewValue) {
        const std::size_t Entry = locate(Key, Value);
        if (Entry != NOWHERE) Entries[Entry].Value = NewValue;
    }

    // One entry of that key and value, if there is one.
    void remove(std::uint64_t Key, int Value) {
        std::size_t Gap = locate(Key, Value);
        if (Gap == NOWHERE) return;
        // The entries behind the gap that could not stand where their search begins move up into it, so that no
        // later search stops at the gap before reaching them.
        for (std::size_t Entry = next(Gap); Entries[Entry].Value >= 0; Entry = next(Entry)) {
            const std::size_t Home = home(Entries[Entry].Key);
            if (((Entry - Home) & mask()) >= ((Entry - Gap) & mask())) {
                Entries[Gap] = Entries[Entry];
                Gap = Entry;
            }
        }
        Entries[Gap] = TEntry{};
        --Count;
    }

    // Every stored value becomes Map(value), which must be 0 or above; the keys stay where they are.
    template <typename TMap>
    void mapValues(TMap Map) {
        for (TEntry& Entry : Entries)
            if (Entry.Value >= 0) Entry.Value = Map(Entry.Value);
    }

private:
    struct TEntry {
        std::uint64_t Key = 0;
        int Value = -1;  // -1 for a free entry
    };
    static constexpr std::size_t FIRST_ENTRIES = 16;
    static constexpr std::size_t NOWHERE = SIZE_MAX;

    std::size_t mask() const { return Entries.size() - 1; }
    std::size_t next(std::size_t Entry) const { return (Entry + 1) & mask(); }
    // Keys often differ mostly in their low bits (ids counted up); the multiplication spreads them over all entries.
    std::size_t home(std::uint64_t Key) const {
        return static_cast<std::size_t>((Key * 0x9E3779B97F4A7C15ull) >> 32) & mask();
    }

    std::size_t locate(std::uint64_t Key, int Value) const {
        if (Entries.empty()) return NOWHERE;
        for (std::size_t Entry = home(Key); Entries[Entry].Value >= 0; Entry = next(Entry))
            if (Entries[Entry].Key == Key && Entries[Entry].Value == Value) return Entry;
        return NOWHERE;
    }

    void insert(const TEntry& New) {
        std::size_t Entry = home(New.Key);
        while (Entries[Entry].Value >= 0) Entry = next(Entry);
        Entries[Entry] = New;
        ++Count;
    }

    void grow() {
        std::vector<TEntry> Old(Entries.empty() ? FIRST_ENTRIES : 2 * Entries.size());
        Old.swap(Entries);
        Count = 0;
        for (const TEntry& Entry : Old)
            if (Entry.Value >= 0) insert(Entry);
    }

    std::vector<TEntry> Entries;  // a power of two of them, at most three quarters used
    int Count = 0;
};
