// The session's symmetric key and the XTEA block cipher that enciphers every frame after the login.
#pragma once
#include <cstdint>

constexpr int XTEA_BLOCK_SIZE = 8;
constexpr int XTEA_KEY_SIZE = 16;

class TXTEASymmetricKey {
public:
    TXTEASymmetricKey() = default;
    TXTEASymmetricKey(const TXTEASymmetricKey&) = default;
    TXTEASymmetricKey& operator=(const TXTEASymmetricKey&) = default;
    ~TXTEASymmetricKey();  // wipes the words

    // Takes the four words little-endian from a 16-byte record, the bytes as the login request carries them;
    // a null record leaves the key unchanged.
    void setKey(const std::uint8_t* Record);

    std::uint32_t K[4] = {};
};

// Work in place on one 8-byte block, two little-endian words.
void XTEAEncryptBlock(std::uint8_t* Block, const TXTEASymmetricKey& Key);
void XTEADecryptBlock(std::uint8_t* Block, const TXTEASymmetricKey& Key);
