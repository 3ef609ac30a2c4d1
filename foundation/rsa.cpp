#include "foundation/rsa.h"

#include <cstring>
#include <new>
#include <stdexcept>
#include <string>

namespace {
constexpr std::uint32_t PUBLIC_EXPONENT = 65537;
constexpr int BLOCK_WORDS = RSA_BLOCK_SIZE / 4;
constexpr std::uint8_t LARGEST_FIRST_BYTE = 127;

// The reason alone: callers and reports compare these texts whole.
[[noreturn]] void Refuse(const std::string& Reason) { throw std::invalid_argument(Reason); }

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

TLargeNumber BlockToNumber(const std::uint8_t* pData) {
    if (pData == nullptr) throw std::invalid_argument("pData pointer is NULL");
    TLargeNumber Number;
    for (int i = 0; i < BLOCK_WORDS; ++i) {
        const std::uint8_t* Bytes = pData + RSA_BLOCK_SIZE - 4 * (i + 1);
        Number.setWord(i, static_cast<std::uint32_t>(Bytes[0]) << 24 | Bytes[1] << 16 | Bytes[2] << 8 | Bytes[3]);
    }
    return Number;
}

void NumberToBlock(const TLargeNumber& Number, std::uint8_t* pData) {
    if (pData == nullptr) throw std::invalid_argument("pData pointer is NULL");
    std::memset(pData, 0, RSA_BLOCK_SIZE);
    for (int i = 0; i < BLOCK_WORDS; ++i) {
        const std::uint32_t Word = Number.word(i);
        std::uint8_t* Bytes = pData + RSA_BLOCK_SIZE - 4 * (i + 1);
        for (int j = 0; j < 4; ++j) Bytes[j] = static_cast<std::uint8_t>(Word >> (24 - 8 * j));
    }
}

const TLargeNumber& PublicExponent() {
    static const TLargeNumber Exponent(PUBLIC_EXPONENT);
    return Exponent;
}
}  // namespace

void TRSAPublicKey::SetRSAModulus() { SetRSAModulus(OLVEK_RSA_MODULUS); }

void TRSAPublicKey::SetRSAModulus(const char* DecimalText) {
    try {
        m_ModulusM = DecimalToNumber(DecimalText);
    } catch (const std::exception& Cause) {
        throw std::invalid_argument(std::string("failed to convert decimal text to large number, reason: ") +
                                    Cause.what());
    }
}

void TRSAPublicKey::RSAEncryptBlock(std::uint8_t* Data) {
    if (Data == nullptr) Refuse("Data pointer is NULL");
    if (m_ModulusM.isZero()) Refuse("m_ModulusM is 0");
    if (Data[0] > LARGEST_FIRST_BYTE)
        Refuse("first byte of data is larger than 127 which violates the condition 'plain < m'");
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
