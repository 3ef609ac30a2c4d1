// OpenSSL's raw public-key operation with the project's test key, the yardstick of the login block's RSA.
#pragma once
#include <cstdint>
#include <memory>

class TOpenSSLPublicOperation {
public:
    TOpenSSLPublicOperation();  // reads the test key; ready() tells whether that worked
    ~TOpenSSLPublicOperation();
    bool ready() const;
    // Block to the power of the public exponent modulo the key's modulus, no padding; 128 bytes each.
    void encipher(const std::uint8_t* Block, std::uint8_t* Cipher);

private:
    struct TState;
    std::unique_ptr<TState> State;
};
