#include "foundation/open_index.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <random>
#include <vector>

#include "tests/support/support.h"

namespace {
std::vector<int> ValuesOf(const TOpenIndex& Index, std::uint64_t Key) {
    std::vector<int> Values;
    Index.forEach(Key, [&](int Value) { Values.push_back(Value); });
    std::sort(Values.begin(), Values.end());
    return Values;
}

std::vector<int> ValuesOf(const std::multimap<std::uint64_t, int>& Expected, std::uint64_t Key) {
    std::vector<int> Values;
    const auto [First, Last] = Expected.equal_range(Key);
    for (auto Entry = First; Entry != Last; ++Entry) Values.push_back(Entry->second);
    std::sort(Values.begin(), Values.end());
    return Values;
}

void ExpectSameEntries(const TOpenIndex& Index, const std::multimap<std::uint64_t, int>& Expected,
                       const std::vector<std::uint64_t>& Keys) {
    ASSERT_EQ(Index.size(), static_cast<int>(Expected.size()));
    for (const std::uint64_t Key : Keys) {
        const std::vector<int> Values = ValuesOf(Expected, Key);
        ASSERT_EQ(ValuesOf(Index, Key), Values) << "key " << Key;
        const int Found = Index.find(Key);
        ASSERT_TRUE(Values.empty() ? Found == -1 : std::count(Values.begin(), Values.end(), Found) > 0)
            << "key " << Key << " found " << Found;
    }
}
}  // namespace

// Random adds, changes and removes against a multimap. Few keys in a small table put several values under one key and
// runs of entries across the table's end, where a removal must move the later entries of the run back over the gap.
TEST(TOpenIndex, AgreesWithAMultimap) {
    struct {
        const char* Name;
        int Keys;
        int MostEntries;
    } Cases[] = {
        {"one key: every entry in one run", 1, 12},
        {"few keys: runs meet and wrap round the end", 4, 12},
        {"many keys: the table grows while in use", 300, 200},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        std::mt19937 Random(7);
        std::vector<std::uint64_t> Keys;
        for (int Key = 0; Key < Case.Keys; ++Key) Keys.push_back((std::uint64_t{1800000000} << 16) + Key);
        TOpenIndex Index;
        std::multimap<std::uint64_t, int> Expected;
        for (int Step = 0; Step < 2000; ++Step) {
            const std::uint64_t Key = Keys[Random() % Keys.size()];
            const int Value = static_cast<int>(Random() % 6);  // repeats, so one key may hold the same value twice
            const bool Add =
                Expected.empty() || (static_cast<int>(Expected.size()) < Case.MostEntries && Random() % 2 == 0);
            if (Add) {
                Index.add(Key, Value);
                Expected.emplace(Key, Value);
            } else {
                // A stored entry removed or given another value, or one that is not there and must leave all as it is.
                auto Victim = std::next(Expected.begin(), static_cast<long>(Random() % Expected.size()));
                switch (Random() % 4) {
                    case 0:
                        Index.remove(Victim->first, Value + 100);
                        break;
                    case 1:
                        Index.replace(Victim->first, Victim->second, Value);
                        Victim->second = Value;
                        break;
                    default:
                        Index.remove(Victim->first, Victim->second);
                        Expected.erase(Victim);
                }
            }
            ExpectSameEntries(Index, Expected, Keys);
            if (testing::Test::HasFatalFailure()) return;
        }
        Index.mapValues([](int Value) { return Value + 10; });
        for (auto& Entry : Expected) Entry.second += 10;
        ExpectSameEntries(Index, Expected, Keys);
        Index.clear();
        Expected.clear();
        ExpectSameEntries(Index, Expected, Keys);
    }
}
