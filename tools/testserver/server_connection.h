// The server's end of one client connection: listening, plain and enciphered frames, message fields, and the
// RSA blocks of the login messages.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "foundation/xtea.h"

using TBytes = std::vector<std::uint8_t>;

// Listens on 127.0.0.1; port 0 lets the system choose.
class TListener {
public:
    explicit TListener(std::uint16_t Port);
    ~TListener();
    TListener(const TListener&) = delete;
    TListener& operator=(const TListener&) = delete;
    int descriptor() const { return Descriptor; }
    std::uint16_t port() const { return Port; }
    int accept();    // -1 on failure

private:
    int Descriptor = -1;
    std::uint16_t Port = 0;
};

class TServerConnection {
public:
    explicit TServerConnection(int Descriptor);
    ~TServerConnection();
    TServerConnection(const TServerConnection&) = delete;
    TServerConnection& operator=(const TServerConnection&) = delete;

    // The first frame of a login arrives without cipher; false when none arrives or it does not hold together.
    bool readPlainFrame(TBytes& Payload);
    void setKey(const std::uint8_t* Key);
    // One message in one enciphered frame.
    bool send(const TBytes& Payload);
    // The game server's challenge: the frame layout of the game, without cipher.
    bool sendPlain(const TBytes& Payload);
    // Waits up to WaitMs for an enciphered frame: 1 with its payload, 0 when none came, -1 when the connection
    // ended or sent what is no frame.
    int readFrame(TBytes& Payload, int WaitMs);
    // From now on every enciphered frame sent is also appended to the file at Path, unciphered, as a record of the
    // monotonic clock's nanoseconds (8 bytes), the payload's length (4 bytes) and the payload, all little-endian:
    // a driven session recorded this way becomes the seeds of the whole-client fuzz target.
    void recordTo(const std::string& Path);

private:
    bool readExactly(std::uint8_t* Buffer, int Count);
    bool sendFrame(const TBytes& Payload, bool Encrypt);

    int Descriptor = -1;
    TXTEASymmetricKey Key;
    std::FILE* Record = nullptr;
};

// Reads message fields; every read fails (throws std::runtime_error) rather than passing the end.
class TMessageReader {
public:
    explicit TMessageReader(const TBytes& Bytes) : Bytes(Bytes) {}
    std::uint8_t byte();
    std::uint16_t word();
    std::uint32_t quad();
    std::string string();
    TBytes block(int Count);
    int left() const { return static_cast<int>(Bytes.size()) - Position; }

private:
    const TBytes& Bytes;
    int Position = 0;
};

class TMessageWriter {
public:
    TMessageWriter& byte(int Value);
    TMessageWriter& word(int Value);
    TMessageWriter& quad(std::uint32_t Value);
    TMessageWriter& string(const std::string& Text);
    TMessageWriter& bytes(const std::uint8_t* Data, int Count);
    const TBytes& result() const { return Bytes; }

private:
    TBytes Bytes;
};

// The private half of the key the client enciphers its login blocks with.
class TPrivateKey {
public:
    explicit TPrivateKey(const std::string& PemFile);
    ~TPrivateKey();
    TPrivateKey(const TPrivateKey&) = delete;
    TPrivateKey& operator=(const TPrivateKey&) = delete;
    // Deciphers one 128-byte block; false when it is not one.
    bool decipher(const TBytes& Block, TBytes& Plain) const;

private:
    struct evp_pkey_st* Key = nullptr;
};
