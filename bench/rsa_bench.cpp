// One login block enciphered with the public key, against OpenSSL's raw public operation with the same key.
#include <benchmark/benchmark.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "foundation/rsa.h"

namespace {
void FillBlock(std::uint8_t* Block) {
    for (int i = 0; i < RSA_BLOCK_SIZE; ++i) Block[i] = static_cast<std::uint8_t>(i * 37 + 11);
    // Read as a big-endian number, a block with a leading zero byte is smaller than any modulus of
    // RSA_BLOCK_SIZE bytes whose top byte is not zero, as the unpadded operation requires.
    Block[0] = 0;
}
}  // namespace

static void BM_RSAEncryptBlock(benchmark::State& State) {
    TRSAPublicKey Key;
    Key.SetRSAModulus();
    std::uint8_t Block[RSA_BLOCK_SIZE];
    for (auto _ : State) {
        // The block is enciphered in place, so each pass needs fresh input; the OpenSSL loop fills
        // too, which keeps the timings comparable.
        FillBlock(Block);
        Key.RSAEncryptBlock(Block);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_RSAEncryptBlock)->Unit(benchmark::kMicrosecond);

static void BM_RSAEncryptBlockOpenSSL(benchmark::State& State) {
    std::FILE* File = std::fopen((std::string(OLVEK_FIXTURES_DIR) + "/rsa_test_key.pem").c_str(), "r");
    if (File == nullptr) {
        State.SkipWithError("test key missing");
        return;
    }
    EVP_PKEY* Key = PEM_read_PrivateKey(File, nullptr, nullptr, nullptr);
    std::fclose(File);
    EVP_PKEY_CTX* Context = EVP_PKEY_CTX_new(Key, nullptr);
    EVP_PKEY_encrypt_init(Context);
    // Set only after the init call, which chooses the operation the padding applies to.
    EVP_PKEY_CTX_set_rsa_padding(Context, RSA_NO_PADDING);
    std::uint8_t Block[RSA_BLOCK_SIZE], Cipher[RSA_BLOCK_SIZE];
    for (auto _ : State) {
        FillBlock(Block);
        // EVP_PKEY_encrypt takes the buffer's size here and overwrites it with the length written.
        std::size_t Length = sizeof(Cipher);
        EVP_PKEY_encrypt(Context, Cipher, &Length, Block, RSA_BLOCK_SIZE);
        benchmark::ClobberMemory();
    }
    EVP_PKEY_CTX_free(Context);
    EVP_PKEY_free(Key);
}
BENCHMARK(BM_RSAEncryptBlockOpenSSL)->Unit(benchmark::kMicrosecond);
