#include "net/frame.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <utility>

#include "foundation/buffer.h"
#include "foundation/error.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "foundation/xtea.h"
#include "net/connection_state.h"
#include "net/player_socket.h"

namespace {
constexpr int HEADER_SIZE = 8;           // length, checksum, payload length
constexpr int CHECKSUMMED_FROM = 6;      // checksum and cipher both start behind length and checksum
constexpr int SMALLEST_FRAME_LENGTH = 12;
constexpr int LOGIN_BLOCK_SIZE = 128;
constexpr std::int64_t DOUBLE_BIAS = 2147483647;
// An enciphered frame pads what follows its length and checksum to whole cipher blocks; the padding must fit too.
constexpr int LARGEST_ENCIPHERED_END = CHECKSUMMED_FROM + (SEND_BUFFER_SIZE - CHECKSUMMED_FROM) / XTEA_BLOCK_SIZE * XTEA_BLOCK_SIZE;
constexpr int FRAME_STRING_COUNT_SIZE = 2;

std::uint8_t SendBuffer[SEND_BUFFER_SIZE];
TWriteBuffer Writer(SendBuffer, SEND_BUFFER_SIZE);

std::uint8_t ReceiveBuffer[RECEIVE_BUFFER_SIZE];
int NextToWrite = 0;
int CompleteBytes = 0;    // bytes from the start that form complete frames
int NextFrame = 0;        // where the frame after the one being read begins; 0 when none was taken
TReadBuffer Reader(ReceiveBuffer, 0);

std::uint8_t LastPacketBytes[LAST_PACKET_BYTES];
TXTEASymmetricKey SymmetricKey;

void EncipherBlocks(std::uint8_t* Frame, int End) try {
    for (int Offset = CHECKSUMMED_FROM; Offset < End; Offset += XTEA_BLOCK_SIZE) {
        XTEAEncryptBlock(Frame + Offset, SymmetricKey);
    }
} catch (const TMyException& Cause) {
    throw TMyException(__FILE__, __LINE__, "Symmetric encryption failed", OLVEK_PAIRS(), Cause);
}

void DecipherBlocks(std::uint8_t* Frame, int End) try {
    for (int Offset = CHECKSUMMED_FROM; Offset < End; Offset += XTEA_BLOCK_SIZE) {
        XTEADecryptBlock(Frame + Offset, SymmetricKey);
    }
} catch (const TMyException& Cause) {
    throw TMyException(__FILE__, __LINE__, "Symmetric decryption failed", OLVEK_PAIRS(), Cause);
}

void SendEnciphered() {
    const int PayloadEnd = Writer.Position;
    int Length = PayloadEnd - 2;
    while ((Length - 4) % XTEA_BLOCK_SIZE != 0) {
        Writer.writeByte(GetRandomByte());
        ++Length;
    }
    Writer.Position = 0;
    Writer.writeWord(static_cast<std::uint16_t>(Length));
    Writer.writeQuad(0);
    Writer.writeWord(static_cast<std::uint16_t>(PayloadEnd - HEADER_SIZE));
    EncipherBlocks(SendBuffer, Length + 2);
    Writer.Position = 0;
    Writer.writeWord(static_cast<std::uint16_t>(Length));
    Writer.writeQuad(Adler32(SendBuffer + CHECKSUMMED_FROM, static_cast<std::uint32_t>(Length - 4)));
    SendOnPlayerSocket(SendBuffer, Length + 2);
}

// The login messages go out without payload length and padding: length and checksum sit right before it.
void SendPlain() {
    const int PayloadEnd = Writer.Position;
    Writer.Position = 0;
    Writer.writeWord(0);
    Writer.writeWord(static_cast<std::uint16_t>(PayloadEnd - 4));
    Writer.writeQuad(Adler32(SendBuffer + HEADER_SIZE, static_cast<std::uint32_t>(PayloadEnd - HEADER_SIZE)));
    SendOnPlayerSocket(SendBuffer + 2, PayloadEnd - 2);
}

// Compact first: the decoder expects the next frame at offset 0.
void DropTakenFrame() {
    if (NextFrame <= 0) return;
    if (NextToWrite > NextFrame) std::memmove(ReceiveBuffer, ReceiveBuffer + NextFrame, NextToWrite - NextFrame);
    NextToWrite -= NextFrame;
    CompleteBytes -= NextFrame;
    NextFrame = 0;
}

// Leaves the reader empty unless a frame was taken, so that header bytes of a refused frame are never read as a
// message; the refused frame itself stays in place and is refused again if asked for.
struct TDecodeGuard {
    bool Taken = false;
    ~TDecodeGuard() {
        if (Taken) return;
        Reader.setSize(0);
        Reader.Position = 0;
    }
};

// Takes the next complete frame; answers false when there is none. A frame that fails a check is not taken.
bool DecodeNextPacket() {
    DropTakenFrame();
    if (CompleteBytes <= 0) return false;
    TDecodeGuard Guard;
    Reader.setSize(HEADER_SIZE);
    Reader.Position = 0;
    const int PacketSize = Reader.readWord();
    if (PacketSize < SMALLEST_FRAME_LENGTH) {
        THROW_ERROR("packet size is too small even for one encrypted block", "", PacketSize);
    }
    if ((PacketSize - 4) % XTEA_BLOCK_SIZE != 0) {
        THROW_ERROR("packet size does not fit to symmetric encryption", "", PacketSize);
    }
    const std::uint32_t Checksum = Reader.readQuad();
    if (Checksum != Adler32(ReceiveBuffer + CHECKSUMMED_FROM, static_cast<std::uint32_t>(PacketSize - 4))) {
        THROW_ERROR("checksum is not correct", "");
    }
    // The game server's login challenge is the one frame that arrives plain.
    if (GetConnectionState() != CONNECTED_GAME) DecipherBlocks(ReceiveBuffer, PacketSize + 2);
    const int PayloadLength = Reader.readWord();
    // A payload reaching past its frame would hand the next frame's bytes to the handlers.
    if (PayloadLength > PacketSize - 6) {
        THROW_ERROR("payload length exceeds packet size", "", PayloadLength, PacketSize);
    }
    Reader.setSize(PayloadLength + HEADER_SIZE);
    NextFrame = PacketSize + 2;
    std::memset(LastPacketBytes, 0, sizeof(LastPacketBytes));
    std::memcpy(LastPacketBytes, ReceiveBuffer + HEADER_SIZE,
                PayloadLength < LAST_PACKET_BYTES ? PayloadLength : LAST_PACKET_BYTES);
    Guard.Taken = true;
    return true;
}
}  // namespace

void BeginPacket(int CommandType) try {
    CHECK_AS(In(CommandType, 0, 255), "In(CommandType,0,255)", CommandType);
    Writer.Position = 0;
    Writer.writeWord(0);
    Writer.writeQuad(0);
    Writer.writeWord(0);
    Writer.writeByte(static_cast<std::uint8_t>(CommandType));
} PASS_ON(CommandType)

void PutByte(int Data) try { Writer.writeByte(static_cast<std::uint8_t>(Data)); } PASS_ON(Data)

void PutWord(int Data) try { Writer.writeWord(static_cast<std::uint16_t>(Data)); } PASS_ON(Data)

void PutDWord(int Data) try { Writer.writeQuad(static_cast<std::uint32_t>(Data)); } PASS_ON(Data)

void PutString(const char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    Writer.writeString(Text);
} PASS_ON()

void PutCutString(const char* Text, int KeepFree) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    CHECK(KeepFree >= 0, KeepFree);
    const int Room = std::max(0, LARGEST_ENCIPHERED_END - Writer.Position - FRAME_STRING_COUNT_SIZE - KeepFree);
    const std::size_t Length = std::min<std::size_t>(std::strlen(Text), static_cast<std::size_t>(Room));
    Writer.writeWord(static_cast<std::uint16_t>(Length));
    Writer.writeBytes(reinterpret_cast<const std::uint8_t*>(Text), static_cast<int>(Length));
} PASS_ON(KeepFree)

int LargestFreeText(int FieldBytes) {
    return std::max(0, LARGEST_ENCIPHERED_END - HEADER_SIZE - 1 - FieldBytes - FRAME_STRING_COUNT_SIZE);
}

void PutBlock(const unsigned char* Buffer) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    Writer.writeBytes(Buffer, LOGIN_BLOCK_SIZE);
} PASS_ON()

void SendPacket(bool Encrypt) try {
    // Without a connection the message is dropped silently.
    if (!PlayerSocketExists()) return;
    if (Encrypt) {
        SendEnciphered();
    } else {
        SendPlain();
    }
} PASS_ON(Encrypt)

std::vector<std::uint8_t> GetPacketPayload() {
    if (Writer.Position <= HEADER_SIZE) return {};
    return std::vector<std::uint8_t>(SendBuffer + HEADER_SIZE, SendBuffer + Writer.Position);
}

void SetSymmetricKey(const unsigned char* Key) { SymmetricKey.setKey(Key); }

void HideSymmetricKey(std::string& Text) {
    std::uint8_t Bytes[16];
    for (int Word = 0; Word < 4; ++Word)
        for (int Byte = 0; Byte < 4; ++Byte) Bytes[4 * Word + Byte] = std::uint8_t(SymmetricKey.K[Word] >> (8 * Byte));
    bool Set = false;
    for (std::uint8_t Byte : Bytes) Set = Set || Byte != 0;
    if (!Set) return;
    const std::string Raw(reinterpret_cast<const char*>(Bytes), sizeof(Bytes));
    std::string Hex;
    for (std::uint8_t Byte : Bytes) {
        constexpr const char* DIGITS = "0123456789abcdef";
        Hex += DIGITS[Byte >> 4];
        Hex += DIGITS[Byte & 15];
    }
    for (const std::string& Form : {Raw, Hex}) Text = ReplaceWholeOccurrences(std::move(Text), Form, "***");
    std::fill(std::begin(Bytes), std::end(Bytes), 0);
}

int GetCommandType() try {
    // Empty frames are passed over, so a frame behind one never waits for the next data to arrive.
    while (Reader.Position >= Reader.Size) {
        if (!DecodeNextPacket()) return -1;
    }
    return Reader.readByte();
} PASS_ON()

std::uint8_t GetByte() try { return Reader.readByte(); } PASS_ON()

std::uint16_t GetWord() try { return Reader.readWord(); } PASS_ON()

std::uint32_t GetDWord() try { return Reader.readQuad(); } PASS_ON()

std::uint64_t GetQWord() try { return Reader.readQuad64(); } PASS_ON()

void GetString(char* Buffer, int MaxLength) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    Reader.readString(Buffer, MaxLength);
} PASS_ON(MaxLength)

char* GetNewString() try { return Reader.readNewString().release(); } PASS_ON()

std::string TakeNewString() { return std::unique_ptr<char[]>(GetNewString()).get(); }

std::string GetSecretString() try {
    const int From = Reader.Position + 2;    // behind the length
    const std::unique_ptr<char[]> Text = Reader.readNewString();
    const int Length = Reader.Position - From;
    std::string Secret = Text.get();
    WipeMemory(Text.get(), Length);
    WipeMemory(ReceiveBuffer + From, Length);
    for (int Offset = From; Offset < Reader.Position && Offset - HEADER_SIZE < LAST_PACKET_BYTES; ++Offset) {
        LastPacketBytes[Offset - HEADER_SIZE] = 0;
    }
    return Secret;
} PASS_ON()

void GetBytes(void* Buffer, int Count) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    Reader.readBytes(static_cast<std::uint8_t*>(Buffer), Count);
} PASS_ON(Count)

double GetDouble() try {
    const int Precision = Reader.readByte();
    const std::uint32_t Value = Reader.readQuad();
    return static_cast<double>(static_cast<std::int64_t>(Value) - DOUBLE_BIAS) / std::pow(10.0, Precision);
} PASS_ON()

void ResetReceiveBuffer() {
    NextToWrite = 0;
    CompleteBytes = 0;
    NextFrame = 0;
    // The rest of a frame of the old connection is never handed on as if it came over the new one.
    Reader.setSize(0);
    Reader.Position = 0;
}

std::uint8_t* ReceiveBufferEnd() { return ReceiveBuffer + NextToWrite; }

int ReceivedByteCount() { return NextToWrite; }

bool AddReceivedBytes(int Count) try {
    CHECK(In(Count, 0, RECEIVE_BUFFER_SIZE - NextToWrite), Count, NextToWrite);
    NextToWrite += Count;
    bool FrameCompleted = false;
    while (NextToWrite - CompleteBytes >= 2) {
        const int Length = ReceiveBuffer[CompleteBytes] | ReceiveBuffer[CompleteBytes + 1] << 8;
        if (NextToWrite - CompleteBytes < Length + 2) break;
        CompleteBytes += Length + 2;
        FrameCompleted = true;
    }
    return FrameCompleted;
} PASS_ON(Count)

const std::uint8_t* GetLastPacketBytes() { return LastPacketBytes; }
