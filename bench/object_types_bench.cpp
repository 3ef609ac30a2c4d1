// Loading the demo object-type file, against reading the same bytes from disk in one block.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <vector>

#include "foundation/binary_file.h"
#include "world/object_types.h"

namespace {

// Measures parsing the object-type file against a plain read of it. Both runs count the file's
// size as bytes processed, so the gap between their throughputs shows what the parsing costs.
const std::string DATA_FILE = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";

void BM_LoadObjectTypes(benchmark::State& State) {
    for (auto _ : State) {
        LoadObjectTypes(DATA_FILE.c_str());
        benchmark::ClobberMemory();
    }
    // Runs once after the timed loop, so releasing the last loaded types does not count.
    FreeObjectTypes();
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(std::filesystem::file_size(DATA_FILE)));
}
BENCHMARK(BM_LoadObjectTypes);

void BM_ReadDataFileBytes(benchmark::State& State) {
    const int Size = static_cast<int>(std::filesystem::file_size(DATA_FILE));
    // Allocated once outside the loop, so that the baseline times opening, reading and closing but
    // no allocation.
    std::vector<std::uint8_t> Bytes(Size);
    for (auto _ : State) {
        TReadBinaryFile File;
        File.open(DATA_FILE);
        File.readBytes(Bytes.data(), Size);
        File.close();
        benchmark::DoNotOptimize(Bytes.data());
    }
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Size));
}
BENCHMARK(BM_ReadDataFileBytes);

}  // namespace
