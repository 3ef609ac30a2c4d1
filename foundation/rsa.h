// Enciphering of the 128-byte login blocks with the servers' public RSA key.
#pragma once
#include <cstdint>

#include "foundation/large_number.h"

constexpr int RSA_BLOCK_SIZE = 128;

// Lives for the building of one login message. Its errors are std::invalid_argument; their texts name the
// reason, never anything the block holds.
class TRSAPublicKey {
public:
    // Sets the modulus compiled into the program.
    void SetRSAModulus();
    // Sets the modulus from a decimal text of digits only.
    void SetRSAModulus(const char* DecimalText);

    // Enciphers the 128 bytes in place as one big-endian number raised to 65537. The block is left as it
    // was when an error is raised.
    void RSAEncryptBlock(std::uint8_t* Data);

    TLargeNumber m_ModulusM;

private:
    // The Montgomery form of the modulus, built once for each modulus the key enciphers with.
    struct TModulusContext {
        static constexpr int LIMBS = RSA_BLOCK_SIZE / 8;
        std::uint64_t Modulus[LIMBS] = {};
        std::uint64_t RSquared[LIMBS] = {};  // 2^2048 modulo the modulus
        std::uint64_t MInverse = 0;          // -1 / Modulus modulo 2^64
        bool Ready = false;
    };
    // False when m_ModulusM is even or longer than a block: such a key goes the long way.
    bool prepareContext();
    void encipherWithContext(std::uint8_t* Data);

    TModulusContext Context;
};
