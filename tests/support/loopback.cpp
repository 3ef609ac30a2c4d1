/*
 * Plays the server's end of a TCP connection: the listener hands out plain descriptors, and the
 * free functions write to, read from and close them. An accepted descriptor belongs to the caller
 * and stays open when the listener closes. Waiting for a connection or for data goes through a
 * poll with a time limit, so a silent client ends in -1 or a short read, not in a hang.
 */
#include "tests/support/loopback.h"

#include <algorithm>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "foundation/buffer.h"
#include "foundation/xtea.h"

namespace {
// The limit holds for each poll: ReadExactly starts it anew after every piece that arrives.
constexpr int WAIT_MILLISECONDS = 5000;
}

TLoopbackListener::TLoopbackListener(int ReceiveBufferSize) {
    Descriptor = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (ReceiveBufferSize > 0) {
        ::setsockopt(Descriptor, SOL_SOCKET, SO_RCVBUF, &ReceiveBufferSize, sizeof(ReceiveBufferSize));
    }
    sockaddr_in Address{};
    Address.sin_family = AF_INET;
    Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    Address.sin_port = 0;
    ::bind(Descriptor, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
    ::listen(Descriptor, 16);
    // The system has chosen the port by now, so the address is read back to learn it.
    socklen_t Size = sizeof(Address);
    ::getsockname(Descriptor, reinterpret_cast<sockaddr*>(&Address), &Size);
    Port = ntohs(Address.sin_port);
}

TLoopbackListener::~TLoopbackListener() { close(); }

int TLoopbackListener::accept() {
    pollfd Entry{Descriptor, POLLIN, 0};
    if (::poll(&Entry, 1, WAIT_MILLISECONDS) <= 0) return -1;
    return ::accept4(Descriptor, nullptr, nullptr, SOCK_CLOEXEC);
}

void TLoopbackListener::close() {
    if (Descriptor >= 0) ::close(Descriptor);
    // Makes a second close, such as the destructor's, do nothing; the number may belong to another
    // descriptor by then.
    Descriptor = -1;
}

bool WriteAll(int Descriptor, const std::vector<std::uint8_t>& Bytes) {
    std::size_t Written = 0;
    while (Written < Bytes.size()) {
        // One send may take only part of the bytes, hence the loop. MSG_NOSIGNAL turns a
        // connection closed by the peer into a failed call instead of a SIGPIPE that would end the
        // process.
        const ssize_t Result = ::send(Descriptor, Bytes.data() + Written, Bytes.size() - Written, MSG_NOSIGNAL);
        if (Result <= 0) return false;
        Written += static_cast<std::size_t>(Result);
    }
    return true;
}

std::vector<std::uint8_t> ReadExactly(int Descriptor, int Count) {
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Count));
    int Read = 0;
    while (Read < Count) {
        pollfd Entry{Descriptor, POLLIN, 0};
        if (::poll(&Entry, 1, WAIT_MILLISECONDS) <= 0) break;
        const ssize_t Result = ::recv(Descriptor, Bytes.data() + Read, static_cast<std::size_t>(Count - Read), 0);
        if (Result <= 0) break;
        Read += static_cast<int>(Result);
    }
    Bytes.resize(static_cast<std::size_t>(Read));
    return Bytes;
}

void ResetConnection(int Descriptor) {
    // Lingering switched on with a time of 0 makes close drop unsent data and reset the
    // connection.
    linger Linger{1, 0};
    ::setsockopt(Descriptor, SOL_SOCKET, SO_LINGER, &Linger, sizeof(Linger));
    ::close(Descriptor);
}

void CloseDescriptor(int Descriptor) { ::close(Descriptor); }

std::vector<std::uint8_t> BuildServerFrame(const std::vector<std::uint8_t>& Payload, const std::uint8_t* Key) {
    // The payload and its two length bytes are rounded up to whole cipher blocks. With blocks of
    // 8, a payload of 11 bytes makes 13, padded to 16: the frame has 22 bytes and its length field
    // says 20, leaving out its own two.
    int Enciphered = 2 + static_cast<int>(Payload.size());
    while (Enciphered % XTEA_BLOCK_SIZE != 0) ++Enciphered;
    std::vector<std::uint8_t> Frame(static_cast<std::size_t>(6 + Enciphered), 0);
    const int Length = 4 + Enciphered;
    Frame[0] = static_cast<std::uint8_t>(Length);
    Frame[1] = static_cast<std::uint8_t>(Length >> 8);
    Frame[6] = static_cast<std::uint8_t>(Payload.size());
    Frame[7] = static_cast<std::uint8_t>(Payload.size() >> 8);
    std::copy(Payload.begin(), Payload.end(), Frame.begin() + 8);
    if (Key != nullptr) {
        TXTEASymmetricKey Cipher;
        Cipher.setKey(Key);
        for (int Offset = 6; Offset < static_cast<int>(Frame.size()); Offset += XTEA_BLOCK_SIZE) {
            XTEAEncryptBlock(Frame.data() + Offset, Cipher);
        }
    }
    // Covers the bytes as they are sent, so it has to be computed after the enciphering.
    const std::uint32_t Checksum = Adler32(Frame.data() + 6, static_cast<std::uint32_t>(Enciphered));
    for (int Byte = 0; Byte < 4; ++Byte) Frame[2 + Byte] = static_cast<std::uint8_t>(Checksum >> (8 * Byte));
    return Frame;
}
