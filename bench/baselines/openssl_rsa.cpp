/*
 * Loads a private key from a PEM file once, then raises blocks to its public exponent through one
 * reused EVP context. The context stays null when a step fails, so ready() must hold before
 * encipher() is called.
 */
#include "bench/baselines/openssl_rsa.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <string>

struct TOpenSSLPublicOperation::TState {
    EVP_PKEY* Key = nullptr;
    EVP_PKEY_CTX* Context = nullptr;
    // Both calls accept null, so a state whose constructor stopped early is destroyed the same
    // way.
    ~TState() {
        EVP_PKEY_CTX_free(Context);
        EVP_PKEY_free(Key);
    }
};

TOpenSSLPublicOperation::TOpenSSLPublicOperation() : State(std::make_unique<TState>()) {
    std::FILE* File = std::fopen((std::string(OLVEK_FIXTURES_DIR) + "/rsa_test_key.pem").c_str(), "r");
    if (File == nullptr) return;
    State->Key = PEM_read_PrivateKey(File, nullptr, nullptr, nullptr);
    std::fclose(File);
    if (State->Key == nullptr) return;
    State->Context = EVP_PKEY_CTX_new(State->Key, nullptr);
    if (State->Context == nullptr || EVP_PKEY_encrypt_init(State->Context) <= 0 ||
        EVP_PKEY_CTX_set_rsa_padding(State->Context, RSA_NO_PADDING) <= 0) {
        EVP_PKEY_CTX_free(State->Context);
        State->Context = nullptr;
    }
}

TOpenSSLPublicOperation::~TOpenSSLPublicOperation() = default;

bool TOpenSSLPublicOperation::ready() const { return State->Context != nullptr; }

void TOpenSSLPublicOperation::encipher(const std::uint8_t* Block, std::uint8_t* Cipher) {
    // Without padding the input must be as long as the modulus: 128 bytes, a 1024-bit key.
    std::size_t Length = 128;
    EVP_PKEY_encrypt(State->Context, Cipher, &Length, Block, 128);
}
