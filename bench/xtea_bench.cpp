// Enciphering and deciphering frames block by block, as every frame after the login is.
#include <benchmark/benchmark.h>

#include <vector>

#include "foundation/xtea.h"

namespace {
// Both benchmarks key the cipher once outside the timed loop, then run one 2048-byte buffer
// through it in place, block after block, so the figures cover the cipher rounds and not the key
// setup. The frame size has to stay a multiple of XTEA_BLOCK_SIZE, or the last call would reach
// past the buffer's end.
constexpr int FRAME_SIZE = 2048;
}

static void BM_XTEAEncryptFrame(benchmark::State& State) {
    const std::uint8_t Record[XTEA_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TXTEASymmetricKey Key;
    Key.setKey(Record);
    std::vector<std::uint8_t> Frame(FRAME_SIZE, 0x5A);
    for (auto _ : State) {
        // Each pass enciphers the previous pass's output, since the buffer is never refilled.
        for (int i = 0; i < FRAME_SIZE; i += XTEA_BLOCK_SIZE) XTEAEncryptBlock(Frame.data() + i, Key);
        // Makes the compiler treat the buffer as read, so the writes of a pass cannot be dropped.
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * FRAME_SIZE);
}
BENCHMARK(BM_XTEAEncryptFrame);

static void BM_XTEADecryptFrame(benchmark::State& State) {
    const std::uint8_t Record[XTEA_KEY_SIZE] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    TXTEASymmetricKey Key;
    Key.setKey(Record);
    std::vector<std::uint8_t> Frame(FRAME_SIZE, 0x5A);
    for (auto _ : State) {
        // The input need not be real ciphertext: any block deciphers to some block.
        for (int i = 0; i < FRAME_SIZE; i += XTEA_BLOCK_SIZE) XTEADecryptBlock(Frame.data() + i, Key);
        benchmark::ClobberMemory();
    }
    State.SetBytesProcessed(State.iterations() * FRAME_SIZE);
}
BENCHMARK(BM_XTEADecryptFrame);
