/*
 * Enciphers 128-byte blocks in place by raising them, as big-endian numbers, to a fixed public
 * exponent modulo a decimal modulus. The modulus has to be set before the first block. An odd
 * modulus that fits the block takes the short way: fixed arrays of 64-bit limbs, with constants
 * kept in Context between blocks. Any other nonzero modulus takes the long way through
 * TLargeNumber and TMontgomeryContext. On both ways the comparison of plaintext and modulus comes
 * before the first write to the block.
 */
#include "foundation/rsa.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

#include "foundation/buffer.h"

namespace {
// 65537 is 2^16 + 1: with only its top and lowest bits set, the power costs 16 squarings and one
// further multiplication.
constexpr std::uint32_t PUBLIC_EXPONENT = 65537;
constexpr int BLOCK_WORDS = RSA_BLOCK_SIZE / 4;
// A first byte of at most 127 keeps the number below 2^1023, so it is below every modulus of full
// 1024 bits. Shorter moduli still need the exact comparison made later.
constexpr std::uint8_t LARGEST_FIRST_BYTE = 127;

// The reason alone: callers and reports compare these texts whole.
[[noreturn]] void Refuse(const std::string& Reason) { throw std::invalid_argument(Reason); }

// Takes in one digit at a time from the left: "407" passes through 4, 40 and 407. An empty text is
// not refused here; the loop does not run and the default-constructed number comes back.
TLargeNumber DecimalToNumber(const char* Text) {
    if (Text == nullptr) throw std::invalid_argument("text pointer is NULL");
    TLargeNumber Value;
    const TLargeNumber Ten(10);
    for (const char* Character = Text; *Character != 0; ++Character) {
        // Only digits make up the modulus; anything else counts as a digit out of range.
        if (*Character < '0' || *Character > '9') throw std::invalid_argument("digit out of range");
        Value = Value * Ten;
        Value.add(TLargeNumber(static_cast<std::uint32_t>(*Character - '0')));
    }
    return Value;
}

// Word 0 comes from the last four bytes, 124 to 127, and word 31 from bytes 0 to 3. The first byte
// is widened before its shift because a value of 128 or more would reach the sign bit of an int.
TLargeNumber BlockToNumber(const std::uint8_t* pData) {
    if (pData == nullptr) throw std::invalid_argument("pData pointer is NULL");
    TLargeNumber Number;
    for (int i = 0; i < BLOCK_WORDS; ++i) {
        const std::uint8_t* Bytes = pData + RSA_BLOCK_SIZE - 4 * (i + 1);
        Number.setWord(i, static_cast<std::uint32_t>(Bytes[0]) << 24 | Bytes[1] << 16 | Bytes[2] << 8 | Bytes[3]);
    }
    return Number;
}

// The reverse of BlockToNumber. Small numbers keep their leading zero bytes, so the block is
// filled to its whole length.
void NumberToBlock(const TLargeNumber& Number, std::uint8_t* pData) {
    if (pData == nullptr) throw std::invalid_argument("pData pointer is NULL");
    std::memset(pData, 0, RSA_BLOCK_SIZE);
    for (int i = 0; i < BLOCK_WORDS; ++i) {
        const std::uint32_t Word = Number.word(i);
        std::uint8_t* Bytes = pData + RSA_BLOCK_SIZE - 4 * (i + 1);
        for (int j = 0; j < 4; ++j) Bytes[j] = static_cast<std::uint8_t>(Word >> (24 - 8 * j));
    }
}

// Sixteen limbs of 64 bits, the least significant first, which is the reverse of the byte order in
// a block.
constexpr int LIMBS = RSA_BLOCK_SIZE / 8;
using TLimbs = std::uint64_t[LIMBS];
using TWide = unsigned __int128;

// -1 / m modulo 2^64 for an odd m: each Newton step doubles the correct low bits, from the 3 that m itself has.
std::uint64_t NegativeInverse(std::uint64_t m) {
    // Five steps take the correct low bits from 3 to 6, 12, 24, 48 and 96, past the 64 needed. For
    // m = 3 the first step gives 3 * (2 - 9) = -21, and 3 * -21 = -63 is 1 modulo 64.
    std::uint64_t Inverse = m;
    for (int Step = 0; Step < 5; ++Step) Inverse *= 2 - m * Inverse;
    return 0 - Inverse;
}

// The highest differing limb decides. Equal numbers give false, so a value equal to the modulus
// still gets reduced, to 0.
bool Below(const std::uint64_t* x, const std::uint64_t* m) {
    for (int i = LIMBS - 1; i >= 0; --i)
        if (x[i] != m[i]) return x[i] < m[i];
    return false;
}

// x -= m; the borrow out is dropped, since callers only subtract where the true value is at least m.
void SubtractInPlace(std::uint64_t* x, const std::uint64_t* m) {
    std::uint64_t Borrow = 0;
    for (int i = 0; i < LIMBS; ++i) {
        // A negative difference wraps in 128 bits and sets the whole upper half, so its lowest bit
        // is the borrow for the next limb.
        const TWide Difference = static_cast<TWide>(x[i]) - m[i] - Borrow;
        x[i] = static_cast<std::uint64_t>(Difference);
        Borrow = static_cast<std::uint64_t>(Difference >> 64) & 1;
    }
}

// Result = x * y / 2^1024 modulo m, for x and y below m, word by word; Work holds LIMBS + 2 words.
void MontgomeryMultiply(std::uint64_t* Result, const std::uint64_t* x, const std::uint64_t* y, const std::uint64_t* m,
                        std::uint64_t MInverse, std::uint64_t* Work) {
    // The product grows in Work and is copied out at the end, so Result may be the same array as x
    // or y, as it is when Power is squared.
    std::memset(Work, 0, sizeof(std::uint64_t) * (LIMBS + 2));
    for (int i = 0; i < LIMBS; ++i) {
        std::uint64_t Carry = 0;
        for (int j = 0; j < LIMBS; ++j) {
            // This cannot overflow: (2^64 - 1)^2 plus twice 2^64 - 1 is exactly 2^128 - 1.
            const TWide Sum = static_cast<TWide>(x[j]) * y[i] + Work[j] + Carry;
            Work[j] = static_cast<std::uint64_t>(Sum);
            Carry = static_cast<std::uint64_t>(Sum >> 64);
        }
        TWide Sum = static_cast<TWide>(Work[LIMBS]) + Carry;
        Work[LIMBS] = static_cast<std::uint64_t>(Sum);
        Work[LIMBS + 1] = static_cast<std::uint64_t>(Sum >> 64);
        // Adding q * m clears the lowest word, which the shift by one word then drops.
        const std::uint64_t q = Work[0] * MInverse;
        // The low word of this sum is zero by the choice of q, so just its carry is kept. Storing
        // to j - 1 below does the shift during the addition.
        Sum = static_cast<TWide>(q) * m[0] + Work[0];
        Carry = static_cast<std::uint64_t>(Sum >> 64);
        for (int j = 1; j < LIMBS; ++j) {
            Sum = static_cast<TWide>(q) * m[j] + Work[j] + Carry;
            Work[j - 1] = static_cast<std::uint64_t>(Sum);
            Carry = static_cast<std::uint64_t>(Sum >> 64);
        }
        Sum = static_cast<TWide>(Work[LIMBS]) + Carry;
        Work[LIMBS - 1] = static_cast<std::uint64_t>(Sum);
        Work[LIMBS] = Work[LIMBS + 1] + static_cast<std::uint64_t>(Sum >> 64);
    }
    // The sum is below 2m here.
    if (Work[LIMBS] != 0 || !Below(Work, m)) SubtractInPlace(Work, m);
    std::memcpy(Result, Work, sizeof(TLimbs));
}

// The numbers one block passes through; all of them follow from the plaintext and are wiped on every way out.
struct TBlockWork {
    // Holds the number read from the block, and later the constant 1 for the last multiplication.
    TLimbs Plain = {};
    TLimbs Base = {};
    TLimbs Power = {};
    std::uint64_t Scratch[LIMBS + 2] = {};
    ~TBlockWork() { WipeMemory(this, sizeof(*this)); }
};

// Limb 0 is built from bytes 120 to 127, the first of them becoming its highest byte.
void BlockToLimbs(const std::uint8_t* Data, std::uint64_t* Limbs) {
    for (int i = 0; i < LIMBS; ++i) {
        const std::uint8_t* Bytes = Data + RSA_BLOCK_SIZE - 8 * (i + 1);
        std::uint64_t Limb = 0;
        for (int j = 0; j < 8; ++j) Limb = Limb << 8 | Bytes[j];
        Limbs[i] = Limb;
    }
}

void LimbsToBlock(const std::uint64_t* Limbs, std::uint8_t* Data) {
    for (int i = 0; i < LIMBS; ++i) {
        std::uint8_t* Bytes = Data + RSA_BLOCK_SIZE - 8 * (i + 1);
        for (int j = 0; j < 8; ++j) Bytes[j] = static_cast<std::uint8_t>(Limbs[i] >> (56 - 8 * j));
    }
}

// Built at the first call and shared afterwards; the long way alone uses it.
const TLargeNumber& PublicExponent() {
    static const TLargeNumber Exponent(PUBLIC_EXPONENT);
    return Exponent;
}
}  // namespace

void TRSAPublicKey::SetRSAModulus() { SetRSAModulus(OLVEK_RSA_MODULUS); }

void TRSAPublicKey::SetRSAModulus(const char* DecimalText) {
    try {
        // A refused text throws before the assignment, so the earlier modulus stays. Context needs
        // no reset here, since prepareContext notices a changed modulus.
        m_ModulusM = DecimalToNumber(DecimalText);
    } catch (const std::exception& Cause) {
        throw std::invalid_argument(std::string("failed to convert decimal text to large number, reason: ") +
                                    Cause.what());
    }
}

bool TRSAPublicKey::prepareContext() {
    // An even number has no inverse modulo 2^64, and more than 1024 bits would not fit the sixteen
    // limbs.
    if (!m_ModulusM.bit(0) || m_ModulusM.bits() > 8 * RSA_BLOCK_SIZE) return false;
    TLimbs Modulus;
    for (int i = 0; i < LIMBS; ++i)
        Modulus[i] = static_cast<std::uint64_t>(m_ModulusM.word(2 * i + 1)) << 32 | m_ModulusM.word(2 * i);
    // m_ModulusM may be set directly, so the context is checked against it on every block.
    if (Context.Ready && std::memcmp(Context.Modulus, Modulus, sizeof(Modulus)) == 0) return true;
    std::memcpy(Context.Modulus, Modulus, sizeof(Modulus));
    Context.MInverse = NegativeInverse(Modulus[0]);
    // 2^2048 modulo m by doubling 1 (taken modulo m first, for the modulus 1).
    std::uint64_t* r = Context.RSquared;
    std::memset(r, 0, sizeof(Context.RSquared));
    r[0] = 1;
    if (!Below(r, Modulus)) r[0] = 0;
    // 2048 doublings. Each starts with r below the modulus, so the doubled value is below twice
    // the modulus and one subtraction is enough.
    for (int Doubling = 0; Doubling < 2 * 8 * RSA_BLOCK_SIZE; ++Doubling) {
        // The bit shifted out stands for 2^1024. When it is set, the true value exceeds the
        // modulus even if the remaining limbs look smaller, and the borrow dropped by the
        // subtraction cancels it.
        const std::uint64_t Overflow = r[LIMBS - 1] >> 63;
        for (int i = LIMBS - 1; i > 0; --i) r[i] = r[i] << 1 | r[i - 1] >> 63;
        r[0] <<= 1;
        if (Overflow != 0 || !Below(r, Modulus)) SubtractInPlace(r, Modulus);
    }
    Context.Ready = true;
    return true;
}

void TRSAPublicKey::RSAEncryptBlock(std::uint8_t* Data) {
    if (Data == nullptr) Refuse("Data pointer is NULL");
    // Zero is even and would go the long way, where no plaintext is smaller than it; testing here
    // gives it its own reason.
    if (m_ModulusM.isZero()) Refuse("m_ModulusM is 0");
    if (Data[0] > LARGEST_FIRST_BYTE)
        Refuse("first byte of data is larger than 127 which violates the condition 'plain < m'");
    if (prepareContext()) {
        encipherWithContext(Data);
        return;
    }
    TLargeNumber Plain;
    try {
        Plain = BlockToNumber(Data);
    } catch (const std::exception& Cause) {
        Refuse(std::string("failed to convert byte array to large number, reason: ") + Cause.what());
    }
    if (Plain.compare(m_ModulusM) >= 0)
        Refuse("Plain is not smaller than m_ModulusM which violates the condition 'plain < m'");
    TLargeNumber Cipher;
    {
        // This local object hides the member Context, which the long way neither reads nor fills.
        TMontgomeryContext Context(m_ModulusM);
        Cipher = Context.power(Plain, PublicExponent());
    }
    Plain = TLargeNumber();
    try {
        NumberToBlock(Cipher, Data);
    } catch (const std::exception& Cause) {
        Refuse(std::string("failed to convert large number to byte array, reason: ") + Cause.what());
    }
}

void TRSAPublicKey::encipherWithContext(std::uint8_t* Data) {
    const std::uint64_t* m = Context.Modulus;
    TBlockWork Work;
    BlockToLimbs(Data, Work.Plain);
    // MontgomeryMultiply needs both factors below m, so this test has to precede the first
    // multiplication.
    if (!Below(Work.Plain, m)) Refuse("Plain is not smaller than m_ModulusM which violates the condition 'plain < m'");
    // Into Montgomery form, square-and-multiply from the top bit of the exponent, and back out.
    MontgomeryMultiply(Work.Base, Work.Plain, Context.RSquared, m, Context.MInverse, Work.Scratch);
    std::memcpy(Work.Power, Work.Base, sizeof(TLimbs));
    // The top bit is already accounted for by starting Power at Base. The exponent has 17 bits, so
    // the count of leading zeros is 15 and i runs from 15 down to 0, with the extra multiplication
    // at i = 0.
    for (int i = 30 - __builtin_clz(PUBLIC_EXPONENT); i >= 0; --i) {
        MontgomeryMultiply(Work.Power, Work.Power, Work.Power, m, Context.MInverse, Work.Scratch);
        if ((PUBLIC_EXPONENT >> i & 1) != 0)
            MontgomeryMultiply(Work.Power, Work.Power, Work.Base, m, Context.MInverse, Work.Scratch);
    }
    // Multiplying by plain 1 leaves just the division by 2^1024, which takes the result out of
    // Montgomery form. Plain is free for this, as Base has carried the number since the first
    // multiplication.
    std::memset(Work.Plain, 0, sizeof(TLimbs));
    Work.Plain[0] = 1;
    MontgomeryMultiply(Work.Power, Work.Power, Work.Plain, m, Context.MInverse, Work.Scratch);
    LimbsToBlock(Work.Power, Data);
}
