// The server's end of a client connection in the network tests: reading the client's frames as a server does.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/buffer.h"
#include "foundation/xtea.h"
#include "tests/support/loopback.h"

// Reads one enciphered client frame the way the server does: length, checksum over the enciphered bytes, then
// deciphering with Key; answers the payload, or nothing when the frame does not hold together.
inline std::vector<std::uint8_t> ReadClientFrame(int Server, const std::uint8_t* Key) {
    const std::vector<std::uint8_t> Head = ReadExactly(Server, 2);
    if (Head.size() != 2) return {};
    const int Length = Head[0] | Head[1] << 8;
    std::vector<std::uint8_t> Body = ReadExactly(Server, Length);
    if (static_cast<int>(Body.size()) != Length || Length < 12 || (Length - 4) % 8 != 0) return {};
    const std::uint32_t Checksum = Body[0] | Body[1] << 8 | Body[2] << 16 | static_cast<std::uint32_t>(Body[3]) << 24;
    if (Checksum != Adler32(Body.data() + 4, static_cast<std::uint32_t>(Length - 4))) return {};
    TXTEASymmetricKey Cipher;
    Cipher.setKey(Key);
    for (int Offset = 4; Offset < Length; Offset += 8) XTEADecryptBlock(Body.data() + Offset, Cipher);
    const int PayloadLength = Body[4] | Body[5] << 8;
    if (PayloadLength > Length - 6) return {};
    return std::vector<std::uint8_t>(Body.begin() + 6, Body.begin() + 6 + PayloadLength);
}
