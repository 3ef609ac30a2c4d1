// The frame checksum against zlib's on the largest blocks a frame can carry.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <random>
#include <vector>

#include "foundation/buffer.h"

namespace {
constexpr int BLOCK_SIZE = 64 * 1024;

// The fixed seed gives both benchmarks the same bytes in every run.
std::vector<std::uint8_t> RandomBlock() {
    std::mt19937 Generator(1);
    std::vector<std::uint8_t> Block(BLOCK_SIZE);
    for (auto& Byte : Block) Byte = static_cast<std::uint8_t>(Generator());
    return Block;
}
}  // namespace

static void BM_Adler32(benchmark::State& State) {
    const auto Block = RandomBlock();
    // The block is filled before the loop and so not timed; DoNotOptimize keeps the unused sum
    // from being dropped.
    for (auto _ : State) benchmark::DoNotOptimize(Adler32(Block.data(), BLOCK_SIZE));
    State.SetBytesProcessed(State.iterations() * BLOCK_SIZE);
}
BENCHMARK(BM_Adler32);

static void BM_Adler32Zlib(benchmark::State& State) {
    const auto Block = RandomBlock();
    // An Adler-32 sum starts from 1, which zlib expects from the caller.
    for (auto _ : State) benchmark::DoNotOptimize(adler32(1, Block.data(), BLOCK_SIZE));
    State.SetBytesProcessed(State.iterations() * BLOCK_SIZE);
}
BENCHMARK(BM_Adler32Zlib);
