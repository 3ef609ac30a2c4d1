/*
 * Checks the large-number arithmetic, the modular inverse and the RSA block encryption by letting
 * OpenSSL do the same sums. Values cross over through ToBignum and are compared as decimal text,
 * which also makes failures readable. Random operands come from generators with fixed seeds, so a
 * failing round can be repeated. A TRSAPublicKey needs a modulus, from SetRSAModulus or by
 * assignment to m_ModulusM, before RSAEncryptBlock, which replaces the plain block with its cipher
 * in place.
 */
#include "foundation/rsa.h"

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <random>
#include <stdexcept>
#include <vector>

#include "tests/support/support.h"

namespace {
// OpenSSL objects have to go back through OpenSSL's own free functions; a plain delete would be
// undefined behaviour.
struct TKeyDeleter {
    void operator()(EVP_PKEY* Key) const { EVP_PKEY_free(Key); }
};
struct TNumberDeleter {
    void operator()(BIGNUM* Number) const { BN_free(Number); }
};
using TKey = std::unique_ptr<EVP_PKEY, TKeyDeleter>;
using TNumber = std::unique_ptr<BIGNUM, TNumberDeleter>;

// Null means that the file could not be opened or held no readable key, so callers must check
// before use.
TKey LoadTestKey() {
    std::FILE* File = std::fopen(FixturePath("rsa_test_key.pem").c_str(), "r");
    if (File == nullptr) return nullptr;
    TKey Key(PEM_read_PrivateKey(File, nullptr, nullptr, nullptr));
    std::fclose(File);
    return Key;
}

// Raw RSA with the private key, no padding: the way the servers read a login block.
std::vector<std::uint8_t> Decipher(EVP_PKEY* Key, const std::uint8_t* Block) {
    std::unique_ptr<EVP_PKEY_CTX, void (*)(EVP_PKEY_CTX*)> Context(EVP_PKEY_CTX_new(Key, nullptr), EVP_PKEY_CTX_free);
    std::vector<std::uint8_t> Plain(RSA_BLOCK_SIZE);
    // Length goes in as the room in the buffer and comes back as the bytes written. On failure the
    // result is empty, which can't equal a full plain block, so the comparison fails.
    std::size_t Length = Plain.size();
    if (EVP_PKEY_decrypt_init(Context.get()) <= 0 || EVP_PKEY_CTX_set_rsa_padding(Context.get(), RSA_NO_PADDING) <= 0 ||
        EVP_PKEY_decrypt(Context.get(), Plain.data(), &Length, Block, RSA_BLOCK_SIZE) <= 0)
        return {};
    Plain.resize(Length);
    return Plain;
}

// Word 0 is the least significant. With Words at 0 the loop sets nothing and the number stays
// zero.
TLargeNumber RandomNumber(std::mt19937& Generator, int Words, bool Negative) {
    TLargeNumber Number;
    for (int i = 0; i < Words; ++i) Number.setWord(i, static_cast<std::uint32_t>(Generator()));
    return Negative ? TLargeNumber(0) - Number : Number;
}

TNumber ToBignum(const TLargeNumber& Number) {
    TNumber Result(BN_new());
    // Goes from the highest word down, shifting what is there by 32 bits before adding the next.
    // 33 bits give words 1 and 0; exactly 32 bits also start at word 1, a zero that adds nothing.
    for (int i = Number.bits() / 32 + 1; i-- > 0;) {
        BN_lshift(Result.get(), Result.get(), 32);
        BN_add_word(Result.get(), Number.word(i));
    }
    // The sign comes last because BN_add_word on a negative number would shrink its magnitude.
    // BN_set_negative leaves zero without a sign, so no "-0" can appear in the texts.
    BN_set_negative(Result.get(), Number.isNegative());
    return Result;
}

// BN_bn2dec hands over a buffer that the caller must release, so the digits are copied before
// OPENSSL_free.
std::string Text(const BIGNUM* Number) {
    char* Decimal = BN_bn2dec(Number);
    std::string Result(Decimal);
    OPENSSL_free(Decimal);
    return Result;
}

std::string Text(const TLargeNumber& Number) { return Text(ToBignum(Number).get()); }

// Catches std::invalid_argument alone; another exception type escapes and fails the test. Without
// a refusal it records a failure and returns an empty text.
std::string RefusalOf(TRSAPublicKey& Key, std::uint8_t* Block) {
    try {
        Key.RSAEncryptBlock(Block);
    } catch (const std::invalid_argument& Error) {
        return Error.what();
    }
    ADD_FAILURE() << "the block was not refused";
    return {};
}
}  // namespace

TEST(TLargeNumber, ArithmeticAgreesWithOpenSSL) {
    std::mt19937 Generator(3);
    TNumber Expected(BN_new());
    std::unique_ptr<BN_CTX, void (*)(BN_CTX*)> Context(BN_CTX_new(), BN_CTX_free);
    for (int Round = 0; Round < 300; ++Round) {
        SCOPED_TRACE(Round);
        const TLargeNumber x = RandomNumber(Generator, 1 + Generator() % 40, Generator() % 2);
        // Zero words are possible here, so zero is among the second operands; x has at least one
        // word.
        const TLargeNumber y = RandomNumber(Generator, Generator() % 20, Generator() % 2);
        const TNumber a = ToBignum(x), b = ToBignum(y);
        BN_add(Expected.get(), a.get(), b.get());
        EXPECT_EQ(Text(x + y), Text(Expected.get()));
        BN_sub(Expected.get(), a.get(), b.get());
        EXPECT_EQ(Text(x - y), Text(Expected.get()));
        BN_mul(Expected.get(), a.get(), b.get(), Context.get());
        EXPECT_EQ(Text(x * y), Text(Expected.get()));
        // The result has to be exactly -1, 0 or 1, as BN_cmp returns, and not just of the right
        // sign.
        EXPECT_EQ(x.compare(y), BN_cmp(a.get(), b.get()));
        if (y.isZero()) continue;
        TNumber Remainder(BN_new());
        // BN_div rounds toward zero and gives the remainder the sign of the dividend: -7 by 2 is
        // -3, remainder -1. The operators / and % have to follow the same rule for negative
        // operands.
        BN_div(Expected.get(), Remainder.get(), a.get(), b.get(), Context.get());
        EXPECT_EQ(Text(x / y), Text(Expected.get()));
        EXPECT_EQ(Text(x % y), Text(Remainder.get()));
    }
}

TEST(TLargeNumber, CopiesAreIndependentAndSignsCompare) {
    TLargeNumber First(7);
    TLargeNumber Copy(First);
    Copy.add(TLargeNumber(1));
    // Writes far above the single word in use, so storage shared with First would show up in its
    // text.
    Copy.setWord(3, 9);
    EXPECT_EQ(Text(First), "7");
    TLargeNumber Assigned;
    Assigned = First;
    Assigned.shiftRight(1);
    EXPECT_EQ(Text(First), "7");
    EXPECT_EQ(Text(Assigned), "3");
    // Operand and target are the same object: add must not read words it has already overwritten.
    // 3 becomes 6.
    Assigned.add(Assigned);
    EXPECT_EQ(Text(Assigned), "6");

    const TLargeNumber MinusFive = TLargeNumber(0) - TLargeNumber(5);
    const TLargeNumber MinusThree = TLargeNumber(0) - TLargeNumber(3);
    // Among negative numbers the larger magnitude is the smaller value, so comparing words alone
    // would give the wrong answer.
    EXPECT_EQ(MinusFive.compare(MinusThree), -1);
    EXPECT_EQ(MinusFive.compare(TLargeNumber(0)), -1);
    EXPECT_EQ(MinusThree.compare(MinusFive), 1);
    EXPECT_EQ((MinusFive - MinusFive).compare(TLargeNumber(0)), 0);
    EXPECT_EQ(TLargeNumber(0x80000000u).bits(), 32u);
    EXPECT_TRUE(TLargeNumber(5).bit(2));
    // Bits above the number's length read as zero instead of failing.
    EXPECT_FALSE(TLargeNumber(5).bit(100));
}

TEST(ModularInverse, InvertsModuloOddAndPowerOfTwo) {
    // 3 * 5 = 15 = 2 * 7 + 1, so 5 is the inverse.
    EXPECT_EQ(Text(ModularInverse(TLargeNumber(3), TLargeNumber(7))), "5");
    TRSAPublicKey Key;
    Key.SetRSAModulus();
    const TLargeNumber& m = Key.m_ModulusM;
    TLargeNumber R(1);
    // Doubling 1 by adding it to itself 1024 times makes R the 1024th power of two.
    for (int i = 0; i < 1024; ++i) R.add(R);
    // R - m and R leave the same remainder modulo m, so the inverse of one times the other must
    // leave 1.
    EXPECT_EQ(Text(ModularInverse(R - m, m) * R % m), "1");
    EXPECT_EQ(Text(ModularInverse(m, R) * m % R), "1");
}

TEST(TRSAPublicKey, EnciphersWhatTheTestKeyDeciphers) {
    const TKey PrivateKey = LoadTestKey();
    ASSERT_NE(PrivateKey, nullptr);
    // With a null pointer passed in, OpenSSL allocates the number and the caller owns it, hence
    // the wrapping in TNumber right after the check.
    BIGNUM* KeyModulus = nullptr;
    ASSERT_EQ(EVP_PKEY_get_bn_param(PrivateKey.get(), "n", &KeyModulus), 1);
    const TNumber Modulus(KeyModulus);
    if (Text(Modulus.get()) != OLVEK_RSA_MODULUS) GTEST_SKIP() << "built with another modulus than the test key's";

    TRSAPublicKey Key;
    Key.SetRSAModulus();
    EXPECT_EQ(Text(Key.m_ModulusM), OLVEK_RSA_MODULUS);
    std::mt19937 Generator(17);
    for (int Round = 0; Round < 40; ++Round) {
        SCOPED_TRACE(Round);
        std::uint8_t Block[RSA_BLOCK_SIZE];
        for (auto& Byte : Block) Byte = static_cast<std::uint8_t>(Generator());
        // The login code always starts with a zero byte; 127 is the largest first byte the key takes.
        Block[0] = Round == 0 ? 127 : 0;
        // Encryption overwrites Block, so the plain bytes must be saved first.
        const std::vector<std::uint8_t> Plain(Block, Block + RSA_BLOCK_SIZE);
        Key.RSAEncryptBlock(Block);
        EXPECT_NE(std::vector<std::uint8_t>(Block, Block + RSA_BLOCK_SIZE), Plain);
        EXPECT_EQ(Decipher(PrivateKey.get(), Block), Plain);
    }
}

TEST(TRSAPublicKey, ZeroAndOneAreTheirOwnCiphers) {
    TRSAPublicKey Key;
    Key.SetRSAModulus();
    // 0 and 1 stay the same under any positive power, so the expected block is known without a
    // private key.
    for (std::uint8_t Last : {0, 1}) {
        std::uint8_t Block[RSA_BLOCK_SIZE] = {};
        Block[RSA_BLOCK_SIZE - 1] = Last;
        Key.RSAEncryptBlock(Block);
        for (int i = 0; i < RSA_BLOCK_SIZE - 1; ++i) EXPECT_EQ(Block[i], 0);
        EXPECT_EQ(Block[RSA_BLOCK_SIZE - 1], Last);
    }
}

TEST(TRSAPublicKey, RefusesWithItsReasonButNeverTheContent) {
    std::uint8_t Block[RSA_BLOCK_SIZE] = {};
    std::memcpy(Block + 1, "hunter2", 7);
    const std::vector<std::uint8_t> Original(Block, Block + RSA_BLOCK_SIZE);
    TRSAPublicKey Unset;
    EXPECT_EQ(RefusalOf(Unset, Block), "m_ModulusM is 0");
    // The key still has no modulus, yet the pointer is what gets reported: it is checked before
    // the modulus.
    EXPECT_EQ(RefusalOf(Unset, nullptr), "Data pointer is NULL");

    TRSAPublicKey Small;
    Small.SetRSAModulus("1000003");
    const std::string Refusal = RefusalOf(Small, Block);
    EXPECT_EQ(Refusal, "Plain is not smaller than m_ModulusM which violates the condition 'plain < m'");
    // A refusal must leave the block as it was; this covers the refusals by both Unset and Small.
    EXPECT_EQ(std::vector<std::uint8_t>(Block, Block + RSA_BLOCK_SIZE), Original);

    TRSAPublicKey Key;
    Key.SetRSAModulus();
    Block[0] = 128;
    EXPECT_EQ(RefusalOf(Key, Block), "first byte of data is larger than 127 which violates the condition 'plain < m'");
    EXPECT_EQ(Block[1], 'h');
}

TEST(TRSAPublicKey, ModulusTextMustBeDigits) {
    TRSAPublicKey Key;
    for (const char* Text : {"12a4", "-5", "1 2"}) {
        SCOPED_TRACE(Text);
        try {
            Key.SetRSAModulus(Text);
            ADD_FAILURE() << "accepted";
        } catch (const std::invalid_argument& Error) {
            EXPECT_STREQ(Error.what(), "failed to convert decimal text to large number, reason: digit out of range");
        }
    }
    // 4294967296000 is 1000 times 2 to the 32nd: word 1 holds 1000 and word 0 is zero. It also
    // shows that the refused texts before it leave nothing behind in the key.
    Key.SetRSAModulus("4294967296000");
    EXPECT_EQ(Text(Key.m_ModulusM), "4294967296000");
}

// One key over moduli of many lengths in turn: each block must be the block to the power 65537 modulo the
// modulus in force, also when the modulus is changed by hand between blocks.
TEST(TRSAPublicKey, PowerAgreesWithOpenSSLWhateverTheModulus) {
    std::mt19937 Generator(29);
    std::unique_ptr<BN_CTX, void (*)(BN_CTX*)> Context(BN_CTX_new(), BN_CTX_free);
    const TNumber Exponent(BN_new());
    BN_set_word(Exponent.get(), 65537);
    TRSAPublicKey Key;
    for (int Round = 0; Round < 60; ++Round) {
        SCOPED_TRACE(Round);
        const int Words = Round == 0 ? 1 : 1 + Round % 34;
        TLargeNumber Modulus = RandomNumber(Generator, Words, false);
        // The low bit makes the modulus odd; the top bit of the highest word fixes its length at
        // exactly 32 * Words bits.
        Modulus.setWord(0, Modulus.word(0) | 1);
        Modulus.setWord(Words - 1, Modulus.word(Words - 1) | 0x80000000u);
        // Every third round sets the modulus from text and the others assign the member directly,
        // so anything the key derives from a modulus must be renewed either way.
        if (Round % 3 == 0)
            Key.SetRSAModulus(Text(Modulus).c_str());
        else
            Key.m_ModulusM = Modulus;
        std::uint8_t Block[RSA_BLOCK_SIZE] = {};
        // Below the modulus: as many bytes as it has, less one, and a first byte of at most 127.
        const int Bytes = std::min(RSA_BLOCK_SIZE - 1, 4 * Words - 1);
        // One word gives 3 random bytes, at most 0xFFFFFF and thus below a modulus of at least
        // 0x80000000.
        for (int i = RSA_BLOCK_SIZE - Bytes; i < RSA_BLOCK_SIZE; ++i) Block[i] = static_cast<std::uint8_t>(Generator());
        TNumber Plain(BN_bin2bn(Block, RSA_BLOCK_SIZE, nullptr));
        TNumber Expected(BN_new());
        BN_mod_exp(Expected.get(), Plain.get(), Exponent.get(), ToBignum(Modulus).get(), Context.get());
        // A cipher of a modulus longer than the block keeps only the block's low bytes.
        BN_mask_bits(Expected.get(), 8 * RSA_BLOCK_SIZE);
        Key.RSAEncryptBlock(Block);
        TNumber Cipher(BN_bin2bn(Block, RSA_BLOCK_SIZE, nullptr));
        EXPECT_EQ(Text(Cipher.get()), Text(Expected.get()));
    }
}
