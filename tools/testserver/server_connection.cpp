/*
 * Gives a test server its end of a TCP connection: it listens on loopback, exchanges checksummed
 * frames and takes messages apart or builds them. A received frame is checked against its length
 * and Adler-32 checksum, deciphered with XTEA if need be, and handed out as a bare payload;
 * sending goes the other way. setKey() has to come before send() and readFrame(), as both use the
 * connection's key. TMessageReader and TMessageWriter share one little-endian field format for the
 * payloads, and TPrivateKey undoes the RSA of single blocks.
 */
#include "tools/testserver/server_connection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rsa.h>
#include <poll.h>
#include <stdexcept>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include "foundation/buffer.h"

namespace {
constexpr int RSA_BLOCK = 128;
constexpr int READ_WAIT_MS = 5000;
constexpr int LISTEN_BACKLOG = 8;
}  // namespace

TListener::TListener(std::uint16_t WantedPort) {
    Descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (Descriptor < 0) throw std::runtime_error("cannot create a socket");
    const int Reuse = 1;
    ::setsockopt(Descriptor, SOL_SOCKET, SO_REUSEADDR, &Reuse, sizeof(Reuse));
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = htons(WantedPort);
    // A constructor that throws gets no destructor call, so the descriptor has to be closed by
    // hand.
    if (::bind(Descriptor, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) != 0 ||
        ::listen(Descriptor, LISTEN_BACKLOG) != 0) {
        ::close(Descriptor);
        throw std::runtime_error("cannot listen on port " + std::to_string(WantedPort));
    }
    // For port 0 the system picks the number at bind time, so it is read back from the socket for
    // port() to report.
    socklen_t Size = sizeof(Address);
    ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Address), &Size);
    Port = ntohs(Address.sin_port);
}

TListener::~TListener() { ::close(Descriptor); }

int TListener::accept() { return ::accept4(Descriptor, nullptr, nullptr, SOCK_CLOEXEC); }

TServerConnection::TServerConnection(int Descriptor) : Descriptor(Descriptor) {}

TServerConnection::~TServerConnection() {
    if (Record != nullptr) std::fclose(Record);
    // An orderly end: the client reads everything sent before it sees the close.
    ::shutdown(Descriptor, SHUT_WR);
    std::uint8_t Rest[256];
    pollfd Entry{Descriptor, POLLIN, 0};
    // Drains what the client still sends until it closes, fails or stays quiet for five seconds.
    // Closing a TCP socket with unread input can send a reset, which could cost the client the
    // last data.
    while (::poll(&Entry, 1, READ_WAIT_MS) > 0 && ::recv(Descriptor, Rest, sizeof(Rest), 0) > 0) {
    }
    ::close(Descriptor);
}

// TCP may deliver a frame in pieces, so this receives until Count bytes are there. The wait
// applies to each piece, not to the whole; a timeout, an error or the peer's close gives false,
// with Buffer perhaps partly filled.
bool TServerConnection::readExactly(std::uint8_t* Buffer, int Count) {
    int Done = 0;
    while (Done < Count) {
        pollfd Entry{Descriptor, POLLIN, 0};
        if (::poll(&Entry, 1, READ_WAIT_MS) <= 0) return false;
        const ssize_t Read = ::recv(Descriptor, Buffer + Done, static_cast<std::size_t>(Count - Done), 0);
        if (Read <= 0) return false;
        Done += static_cast<int>(Read);
    }
    return true;
}

bool TServerConnection::readPlainFrame(TBytes& Payload) {
    std::uint8_t Head[2];
    if (!readExactly(Head, 2)) return false;
    const int Length = Head[0] | Head[1] << 8;
    // The length counts everything after itself, checksum included: 4 means an empty payload, and
    // less cannot hold the checksum.
    if (Length < 4) return false;
    TBytes Body(static_cast<std::size_t>(Length));
    if (!readExactly(Body.data(), Length)) return false;
    const std::uint32_t Checksum = Body[0] | Body[1] << 8 | Body[2] << 16 | static_cast<std::uint32_t>(Body[3]) << 24;
    if (Checksum != Adler32(Body.data() + 4, static_cast<std::uint32_t>(Length - 4))) return false;
    Payload.assign(Body.begin() + 4, Body.end());
    return true;
}

void TServerConnection::setKey(const std::uint8_t* NewKey) { Key.setKey(NewKey); }

bool TServerConnection::send(const TBytes& Payload) { return sendFrame(Payload, true); }

bool TServerConnection::sendPlain(const TBytes& Payload) { return sendFrame(Payload, false); }

int TServerConnection::readFrame(TBytes& Payload, int WaitMs) {
    pollfd Entry{Descriptor, POLLIN, 0};
    const int Ready = ::poll(&Entry, 1, WaitMs);
    // Only silence before the first byte counts as "none came"; once a frame has begun, a stall
    // gives -1.
    if (Ready == 0) return 0;
    if (Ready < 0) return -1;
    std::uint8_t Head[2];
    if (!readExactly(Head, 2)) return -1;
    const int Length = Head[0] | Head[1] << 8;
    // The checksum and at least one 8-byte cipher block, with nothing but whole blocks after the
    // checksum.
    if (Length < 12 || (Length - 4) % XTEA_BLOCK_SIZE != 0) return -1;
    TBytes Body(static_cast<std::size_t>(Length));
    if (!readExactly(Body.data(), Length)) return -1;
    const std::uint32_t Checksum = Body[0] | Body[1] << 8 | Body[2] << 16 | static_cast<std::uint32_t>(Body[3]) << 24;
    // The checksum covers the enciphered bytes, so it has to be compared before the blocks are
    // deciphered in place.
    if (Checksum != Adler32(Body.data() + 4, static_cast<std::uint32_t>(Length - 4))) return -1;
    for (int Offset = 4; Offset < Length; Offset += XTEA_BLOCK_SIZE) XTEADecryptBlock(&Body[Offset], Key);
    const int PayloadLength = Body[4] | Body[5] << 8;
    // The inner length tells payload from padding. A Length of 12 leaves room for 12 - 6 = 6
    // bytes; a larger claim would read past Body.
    if (PayloadLength > Length - 6) return -1;
    Payload.assign(Body.begin() + 6, Body.begin() + 6 + PayloadLength);
    return 1;
}

void TServerConnection::recordTo(const std::string& Path) {
    if (Record != nullptr) std::fclose(Record);
    Record = std::fopen(Path.c_str(), "ab");
    if (Record == nullptr) throw std::runtime_error("cannot record to " + Path);
}

// Lays out length (2 bytes), checksum (4), payload length (2), payload and zero padding. Five
// payload bytes make 13, one zero makes 14, so the cipher covers 8 bytes and the first length is
// 12. Both lengths have 16 bits, so callers must keep a payload to 65526 bytes at most.
bool TServerConnection::sendFrame(const TBytes& Payload, bool Encrypt) {
    // Written before the sending, so the record also holds a message that then fails to go out.
    if (Encrypt && Record != nullptr) {
        timespec Now{};
        ::clock_gettime(CLOCK_MONOTONIC, &Now);
        const std::uint64_t Nanoseconds = static_cast<std::uint64_t>(Now.tv_sec) * 1000000000ull +
                                          static_cast<std::uint64_t>(Now.tv_nsec);
        std::uint8_t Head[12];
        for (int Index = 0; Index < 8; ++Index) Head[Index] = static_cast<std::uint8_t>(Nanoseconds >> (8 * Index));
        const auto Length = static_cast<std::uint32_t>(Payload.size());
        for (int Index = 0; Index < 4; ++Index) Head[8 + Index] = static_cast<std::uint8_t>(Length >> (8 * Index));
        std::fwrite(Head, 1, sizeof(Head), Record);
        std::fwrite(Payload.data(), 1, Payload.size(), Record);
        std::fflush(Record);
    }
    TBytes Frame(8);
    Frame[6] = static_cast<std::uint8_t>(Payload.size());
    Frame[7] = static_cast<std::uint8_t>(Payload.size() >> 8);
    Frame.insert(Frame.end(), Payload.begin(), Payload.end());
    while ((Frame.size() - 6) % XTEA_BLOCK_SIZE != 0) Frame.push_back(0);
    if (Encrypt) {
        for (std::size_t Offset = 6; Offset < Frame.size(); Offset += XTEA_BLOCK_SIZE) XTEAEncryptBlock(&Frame[Offset], Key);
    }
    const std::size_t Length = Frame.size() - 2;
    Frame[0] = static_cast<std::uint8_t>(Length);
    Frame[1] = static_cast<std::uint8_t>(Length >> 8);
    const std::uint32_t Checksum = Adler32(Frame.data() + 6, static_cast<std::uint32_t>(Length - 4));
    for (int Index = 0; Index < 4; ++Index) Frame[2 + Index] = static_cast<std::uint8_t>(Checksum >> (8 * Index));
    std::size_t Sent = 0;
    while (Sent < Frame.size()) {
        // The system may take only a part, hence the loop. MSG_NOSIGNAL turns a vanished client
        // into an error result, where SIGPIPE would by default end the process.
        const ssize_t Result = ::send(Descriptor, Frame.data() + Sent, Frame.size() - Sent, MSG_NOSIGNAL);
        if (Result <= 0) return false;
        Sent += static_cast<std::size_t>(Result);
    }
    return true;
}

std::uint8_t TMessageReader::byte() { return block(1)[0]; }

std::uint16_t TMessageReader::word() {
    const TBytes Field = block(2);
    return static_cast<std::uint16_t>(Field[0] | Field[1] << 8);
}

std::uint32_t TMessageReader::quad() {
    const TBytes Field = block(4);
    return Field[0] | Field[1] << 8 | Field[2] << 16 | static_cast<std::uint32_t>(Field[3]) << 24;
}

std::string TMessageReader::string() {
    const TBytes Text = block(word());
    return std::string(Text.begin(), Text.end());
}

// The other field reads all end here. The check comes before Position moves, so a failed read
// leaves it in place, though string() has consumed its length prefix by then.
TBytes TMessageReader::block(int Count) {
    if (Count > left()) throw std::runtime_error("message too short");
    TBytes Field(Bytes.begin() + Position, Bytes.begin() + Position + Count);
    Position += Count;
    return Field;
}

TMessageWriter& TMessageWriter::byte(int Value) {
    Bytes.push_back(static_cast<std::uint8_t>(Value));
    return *this;
}

// byte() keeps just the low 8 bits, so 0x1234 goes out as 0x34, 0x12.
TMessageWriter& TMessageWriter::word(int Value) { return byte(Value).byte(Value >> 8); }

TMessageWriter& TMessageWriter::quad(std::uint32_t Value) {
    return word(static_cast<int>(Value & 0xFFFF)).word(static_cast<int>(Value >> 16));
}

TMessageWriter& TMessageWriter::string(const std::string& Text) {
    word(static_cast<int>(Text.size()));
    return bytes(reinterpret_cast<const std::uint8_t*>(Text.data()), static_cast<int>(Text.size()));
}

TMessageWriter& TMessageWriter::bytes(const std::uint8_t* Data, int Count) {
    Bytes.insert(Bytes.end(), Data, Data + Count);
    return *this;
}

TPrivateKey::TPrivateKey(const std::string& PemFile) {
    std::FILE* File = std::fopen(PemFile.c_str(), "r");
    if (File == nullptr) throw std::runtime_error("cannot open the key file " + PemFile);
    Key = PEM_read_PrivateKey(File, nullptr, nullptr, nullptr);
    std::fclose(File);
    if (Key == nullptr) throw std::runtime_error("cannot read the key file " + PemFile);
}

TPrivateKey::~TPrivateKey() { EVP_PKEY_free(Key); }

bool TPrivateKey::decipher(const TBytes& Block, TBytes& Plain) const {
    if (Block.size() != RSA_BLOCK) return false;
    EVP_PKEY_CTX* Context = EVP_PKEY_CTX_new(Key, nullptr);
    if (Context == nullptr) return false;
    Plain.assign(RSA_BLOCK, 0);
    std::size_t Size = Plain.size();
    // Without padding the block is one raw RSA number: 128 bytes in, 128 out, leading zeros
    // included, which takes a 1024-bit key. Plain is overwritten before the outcome is known, so
    // its content counts only when the result is true.
    const bool Done = EVP_PKEY_decrypt_init(Context) > 0 &&
                      EVP_PKEY_CTX_set_rsa_padding(Context, RSA_NO_PADDING) > 0 &&
                      EVP_PKEY_decrypt(Context, Plain.data(), &Size, Block.data(), Block.size()) > 0 &&
                      Size == RSA_BLOCK;
    EVP_PKEY_CTX_free(Context);
    return Done;
}
