/*
 * Checks the XTEA block cipher against published vectors, by round trips over generated keys and
 * data, and in how a key is read from its 16-byte record. A key must be set before use, and both
 * cipher calls then change one 8-byte block in place.
 */
#include "foundation/xtea.h"

#include <array>
#include <cstring>
#include <random>

#include "tests/support/support.h"

namespace {
// The published vectors give keys and blocks as big-endian words; our wire order is little-endian.
void WordsToBytes(const std::uint32_t* Words, int Count, std::uint8_t* Bytes) {
    // The lowest byte of each word goes first: 0x41424344 becomes 44 43 42 41.
    for (int i = 0; i < Count; ++i)
        for (int j = 0; j < 4; ++j) Bytes[4 * i + j] = static_cast<std::uint8_t>(Words[i] >> (8 * j));
}
}  // namespace

TEST(XTEA, AgreesWithPublishedVectors) {
    const std::uint32_t Counting[4] = {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F};
    const std::uint32_t Zero[4] = {};
    struct {
        const std::uint32_t* Key;
        std::uint32_t Plain[2], Cipher[2];
    } Cases[] = {
        {Counting, {0x41424344, 0x45464748}, {0x497DF3D0, 0x72612CB5}},
        {Counting, {0x41414141, 0x41414141}, {0xE78F2D13, 0x744341D8}},
        {Counting, {0x5A5B6E27, 0x8948D77F}, {0x41414141, 0x41414141}},
        {Zero, {0x41424344, 0x45464748}, {0xA0390589, 0xF8B8EFA5}},
        {Zero, {0x41414141, 0x41414141}, {0xED23375A, 0x821A8C2D}},
        {Zero, {0x70E1225D, 0x6E4E7655}, {0x41414141, 0x41414141}},
        {Zero, {0, 0}, {0xDEE9D4D8, 0xF7131ED9}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Plain[0]);
        std::uint8_t Record[16], Block[8], Cipher[8];
        WordsToBytes(Case.Key, 4, Record);
        WordsToBytes(Case.Plain, 2, Block);
        WordsToBytes(Case.Cipher, 2, Cipher);
        TXTEASymmetricKey Key;
        Key.setKey(Record);
        XTEAEncryptBlock(Block, Key);
        EXPECT_EQ(std::memcmp(Block, Cipher, 8), 0);
        // Decrypts the cipher text just produced in the same buffer, so the plain bytes must be
        // built anew for comparison.
        XTEADecryptBlock(Block, Key);
        std::uint8_t Plain[8];
        WordsToBytes(Case.Plain, 2, Plain);
        EXPECT_EQ(std::memcmp(Block, Plain, 8), 0);
    }
}

TEST(XTEA, RoundTripsAndEnciphersEachBlockByItself) {
    // A fixed seed makes the 100 rounds repeat exactly, so a failure can be reproduced.
    std::mt19937 Generator(5);
    for (int Round = 0; Round < 100; ++Round) {
        std::uint8_t Record[16];
        for (auto& Byte : Record) Byte = static_cast<std::uint8_t>(Generator());
        TXTEASymmetricKey Key;
        Key.setKey(Record);
        std::array<std::uint8_t, 16> Frame;
        // Both halves get the same eight bytes. Their cipher texts must then match too, which
        // would fail if one block influenced the next.
        for (int i = 0; i < 8; ++i) Frame[i] = Frame[i + 8] = static_cast<std::uint8_t>(Generator());
        const auto Original = Frame;
        XTEAEncryptBlock(Frame.data(), Key);
        XTEAEncryptBlock(Frame.data() + 8, Key);
        EXPECT_NE(Frame, Original);
        EXPECT_EQ(std::memcmp(Frame.data(), Frame.data() + 8, 8), 0);
        XTEADecryptBlock(Frame.data(), Key);
        XTEADecryptBlock(Frame.data() + 8, Key);
        EXPECT_EQ(Frame, Original);
    }
}

TEST(TXTEASymmetricKey, TakesWordsLittleEndianAndIgnoresNull) {
    const std::uint8_t Record[16] = {0x78, 0x56, 0x34, 0x12, 1, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF};
    TXTEASymmetricKey Key;
    EXPECT_EQ(Key.K[0], 0u);
    Key.setKey(Record);
    // Null after a valid record must leave the key as it was; the checks below still see the words
    // from Record, such as 78 56 34 12 read as 0x12345678.
    Key.setKey(nullptr);
    EXPECT_EQ(Key.K[0], 0x12345678u);
    EXPECT_EQ(Key.K[1], 1u);
    EXPECT_EQ(Key.K[2], 0x80000000u);
    EXPECT_EQ(Key.K[3], 0xFFFFFFFFu);
}
