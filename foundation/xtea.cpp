/*
 * Runs XTEA on one 8-byte block in place, each word read and stored lowest byte first whatever the
 * machine's byte order. Decryption starts from the sum that encryption ends with and undoes the
 * same steps in reverse order.
 */
#include "foundation/xtea.h"

#include "foundation/buffer.h"

namespace {
constexpr std::uint32_t DELTA = 0x9E3779B9;
constexpr int CYCLES = 32;
// The product wraps modulo 2^32 to 0xC6EF3720.
constexpr std::uint32_t FINAL_SUM = DELTA * CYCLES;

std::uint32_t LoadWord(const std::uint8_t* Bytes) {
    // Without the cast the byte would be shifted as an int, and from 0x80 up would reach the sign
    // bit.
    return Bytes[0] | Bytes[1] << 8 | Bytes[2] << 16 | static_cast<std::uint32_t>(Bytes[3]) << 24;
}

void StoreWord(std::uint8_t* Bytes, std::uint32_t Word) {
    for (int i = 0; i < 4; ++i) Bytes[i] = static_cast<std::uint8_t>(Word >> (8 * i));
}
}  // namespace

TXTEASymmetricKey::~TXTEASymmetricKey() { WipeMemory(K, sizeof(K)); }

void TXTEASymmetricKey::setKey(const std::uint8_t* Record) {
    if (Record == nullptr) return;
    for (int i = 0; i < 4; ++i) K[i] = LoadWord(Record + 4 * i);
}

void XTEAEncryptBlock(std::uint8_t* Block, const TXTEASymmetricKey& Key) {
    std::uint32_t y = LoadWord(Block);
    std::uint32_t z = LoadWord(Block + 4);
    std::uint32_t Sum = 0;
    for (int i = 0; i < CYCLES; ++i) {
        y += ((z << 4 ^ z >> 5) + z) ^ (Sum + Key.K[Sum & 3]);
        Sum += DELTA;
        z += ((y << 4 ^ y >> 5) + y) ^ (Sum + Key.K[Sum >> 11 & 3]);
    }
    StoreWord(Block, y);
    StoreWord(Block + 4, z);
}

void XTEADecryptBlock(std::uint8_t* Block, const TXTEASymmetricKey& Key) {
    std::uint32_t y = LoadWord(Block);
    std::uint32_t z = LoadWord(Block + 4);
    std::uint32_t Sum = FINAL_SUM;
    for (int i = 0; i < CYCLES; ++i) {
        // z was changed last, so it is restored first, while y still has the value it was mixed
        // with.
        z -= ((y << 4 ^ y >> 5) + y) ^ (Sum + Key.K[Sum >> 11 & 3]);
        Sum -= DELTA;
        y -= ((z << 4 ^ z >> 5) + z) ^ (Sum + Key.K[Sum & 3]);
    }
    StoreWord(Block, y);
    StoreWord(Block + 4, z);
}
