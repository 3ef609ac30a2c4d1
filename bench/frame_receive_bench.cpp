// Receiving a stream of enciphered game frames through the frame layer, against XTEA alone on the same bytes.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "foundation/buffer.h"
#include "foundation/xtea.h"
#include "net/connection_state.h"
#include "net/frame.h"

namespace {
// Builds one stream of 64 enciphered frames and times two ways through it. The first copies it
// into the receive buffer in socket-sized reads and drains the messages after a read; the second
// runs only the block cipher over it. Both report the length of the same stream, so their
// throughputs compare directly.
constexpr std::uint8_t KEY[16] = {7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8};
constexpr int FRAMES = 64;
constexpr int PAYLOAD = 1000;     // one message: its type byte and 999 bytes of fields
constexpr int READ_SIZE = 16384;  // what one socket read delivers

std::vector<std::uint8_t> BuildStream() {
    TXTEASymmetricKey Cipher;
    Cipher.setKey(KEY);
    std::vector<std::uint8_t> Stream;
    for (int Frame = 0; Frame < FRAMES; ++Frame) {
        // Two length bytes and the payload, padded to whole cipher blocks: 1,002 bytes become
        // 1,008 with XTEA's 8-byte blocks, and the frame 1,014.
        int Enciphered = 2 + PAYLOAD;
        while (Enciphered % XTEA_BLOCK_SIZE != 0) ++Enciphered;
        std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(6 + Enciphered), 0);
        // The outer length, low byte first, counts what follows it: 4 checksum bytes and the
        // enciphered part, here 1,012.
        Bytes[0] = static_cast<std::uint8_t>(Enciphered + 4);
        Bytes[1] = static_cast<std::uint8_t>((Enciphered + 4) >> 8);
        Bytes[6] = static_cast<std::uint8_t>(PAYLOAD);
        Bytes[7] = static_cast<std::uint8_t>(PAYLOAD >> 8);
        for (int Byte = 0; Byte < PAYLOAD; ++Byte) Bytes[8 + Byte] = static_cast<std::uint8_t>(Frame + Byte);
        Bytes[8] = 0x6A;
        for (int Offset = 6; Offset < static_cast<int>(Bytes.size()); Offset += XTEA_BLOCK_SIZE) {
            XTEAEncryptBlock(Bytes.data() + Offset, Cipher);
        }
        // Taken after enciphering, because the checksum covers the enciphered bytes; it stays in
        // plain form ahead of them.
        const std::uint32_t Checksum = Adler32(Bytes.data() + 6, static_cast<std::uint32_t>(Enciphered));
        for (int Byte = 0; Byte < 4; ++Byte) Bytes[2 + Byte] = static_cast<std::uint8_t>(Checksum >> (8 * Byte));
        Stream.insert(Stream.end(), Bytes.begin(), Bytes.end());
    }
    return Stream;
}

void ReceiveGameFrames(benchmark::State& State) {
    const std::vector<std::uint8_t> Stream = BuildStream();
    SetSymmetricKey(KEY);
    SetConnectionState(GAME_RUNNING);
    std::uint8_t Fields[PAYLOAD];
    for (auto _ : State) {
        ResetReceiveBuffer();
        int Messages = 0;
        // Frames straddle the reads: the first 16,384 bytes hold 16 whole frames of 1,014 bytes
        // and 160 bytes of the next.
        for (std::size_t Offset = 0; Offset < Stream.size(); Offset += READ_SIZE) {
            const int Count = static_cast<int>(std::min<std::size_t>(READ_SIZE, Stream.size() - Offset));
            std::memcpy(ReceiveBufferEnd(), Stream.data() + Offset, static_cast<std::size_t>(Count));
            if (!AddReceivedBytes(Count)) continue;
            for (int Type = GetCommandType(); Type != -1; Type = GetCommandType()) {
                // GetCommandType has taken the type byte, so the other 999 bytes are read here to
                // bring the next call to the following message.
                GetBytes(Fields, PAYLOAD - 1);
                ++Messages;
            }
        }
        if (Messages != FRAMES) State.SkipWithError("frames lost");
        benchmark::DoNotOptimize(Fields);
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Stream.size()));
    SetConnectionState(OFFLINE);
}
BENCHMARK(ReceiveGameFrames);

void DecipherSameBytesWithXTEAOnly(benchmark::State& State) {
    std::vector<std::uint8_t> Stream = BuildStream();
    TXTEASymmetricKey Cipher;
    Cipher.setKey(KEY);
    const int Blocks = static_cast<int>(Stream.size()) / XTEA_BLOCK_SIZE;
    for (auto _ : State) {
        // Deciphers in place, so later passes work on already changed bytes; XTEA does the same
        // rounds whatever the data. The 64,896 bytes make 8,112 blocks, frame headers included.
        for (int Block = 0; Block < Blocks; ++Block) XTEADecryptBlock(Stream.data() + Block * XTEA_BLOCK_SIZE, Cipher);
        benchmark::DoNotOptimize(Stream.data());
    }
    State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations()) * static_cast<std::int64_t>(Stream.size()));
}
BENCHMARK(DecipherSameBytesWithXTEAOnly);
}  // namespace
