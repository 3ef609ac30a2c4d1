#include "foundation/buffer.h"

#include <cstring>

#include "foundation/error.h"

namespace {
constexpr std::uint32_t ADLER_MODULUS = 65521;
// The longest run for which the two 32-bit sums cannot overflow before they are reduced.
constexpr std::uint32_t ADLER_RUN = 5552;

// Room for Count bytes at Position. Computed in 64 bits, and a negative Position fails too, so neither a
// stray Position nor a huge announced length can reach outside the block.
void CheckRoom(int Position, int Size, int Count, const char* ConditionText, const char* SecondName,
               bool SecondIsSize) {
    CHECK_AS(Position >= 0, "Position>=0", Position);
    const long long Rest = static_cast<long long>(Size) - Count;
    if (Position <= Rest) return;
    if (SecondIsSize)
        throw TMyException(__FILE__, __LINE__, "assertion failed", "Position", Position, SecondName, Size,
                           std::string(ConditionText));
    throw TMyException(__FILE__, __LINE__, "assertion failed", "Position", Position, SecondName, Rest,
                       std::string(ConditionText));
}

std::uint64_t ReadLittleEndian(const std::uint8_t* Bytes, int Count) {
    std::uint64_t Value = 0;
    for (int i = Count - 1; i >= 0; --i) Value = Value << 8 | Bytes[i];
    return Value;
}

void WriteLittleEndian(std::uint8_t* Bytes, std::uint32_t Value, int Count) {
    for (int i = 0; i < Count; ++i) Bytes[i] = static_cast<std::uint8_t>(Value >> (8 * i));
}
}  // namespace

TReadBuffer::TReadBuffer(const std::uint8_t* data, int Size) try : Size(Size), Data(data) {
    CHECK_AS(data != nullptr, "data!=NULL");
} PASS_ON(Size)

void TReadBuffer::setSize(int NewSize) try {
    CHECK_AS(NewSize >= 0, "NewSize>=0", NewSize);
    Size = NewSize;
} PASS_ON(NewSize)

void TReadBuffer::checkRoom(int Count, const char* ConditionText) const {
    CheckRoom(Position, Size, Count, ConditionText, "Size", true);
}

std::uint8_t TReadBuffer::readByte() try {
    checkRoom(1, "Position<=Size-1");
    return Data[Position++];
} PASS_ON()

std::uint16_t TReadBuffer::readWord() try {
    checkRoom(2, "Position<=Size-2");
    const auto Value = static_cast<std::uint16_t>(ReadLittleEndian(Data + Position, 2));
    Position += 2;
    return Value;
} PASS_ON()

std::uint32_t TReadBuffer::readQuad() try {
    checkRoom(4, "Position<=Size-4");
    const auto Value = static_cast<std::uint32_t>(ReadLittleEndian(Data + Position, 4));
    Position += 4;
    return Value;
} PASS_ON()

std::uint64_t TReadBuffer::readQuad64() try {
    checkRoom(8, "Position <= Size - 8");
    const auto Value = ReadLittleEndian(Data + Position, 8);
    Position += 8;
    return Value;
} PASS_ON()

std::uint16_t TReadBuffer::takeStringLength() {
    // The count stays consumed when the bytes behind it are missing.
    const std::uint16_t Length = readWord();
    CheckRoom(Position, Size, Length, "Position<=Size-Length", "Size-Length", false);
    return Length;
}

void TReadBuffer::readString(char* Buffer, int MaxLength) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    // A zero size has no room even for the terminator.
    CHECK_AS(MaxLength != 0, "MaxLength!=0", MaxLength);
    const int Length = readWord();
    Buffer[0] = 0;
    if (Length == 0) return;
    CheckRoom(Position, Size, Length, "Position<=Size-Length", "Size-Length", false);
    const int Copied = MaxLength < 0 || Length < MaxLength ? Length : MaxLength - 1;
    std::memcpy(Buffer, Data + Position, Copied);
    Buffer[Copied] = 0;
    Position += Length;
} PASS_ON(MaxLength)

std::unique_ptr<char[]> TReadBuffer::readNewString() try {
    const int Length = takeStringLength();
    auto Text = std::make_unique<char[]>(Length + 1);
    std::memcpy(Text.get(), Data + Position, Length);
    Text[Length] = 0;
    Position += Length;
    return Text;
} PASS_ON()

void TReadBuffer::readBytes(std::uint8_t* Buffer, int Count) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    CHECK_AS(Count >= 0, "Count>=0", Count);
    CheckRoom(Position, Size, Count, "Position<=Size-Count", "Size-Count", false);
    std::memcpy(Buffer, Data + Position, Count);
    Position += Count;
} PASS_ON(Count)

TWriteBuffer::TWriteBuffer(std::uint8_t* data, int Size) try : Size(Size), Data(data) {
    CHECK_AS(data != nullptr, "data!=NULL");
} PASS_ON(Size)

void TWriteBuffer::checkRoom(int Count, const char* ConditionText) const {
    CheckRoom(Position, Size, Count, ConditionText, "Size", true);
}

void TWriteBuffer::writeByte(std::uint8_t Value) try {
    checkRoom(1, "Position<=Size-1");
    Data[Position++] = Value;
} PASS_ON()

void TWriteBuffer::writeWord(std::uint16_t Value) try {
    checkRoom(2, "Position<=Size-2");
    WriteLittleEndian(Data + Position, Value, 2);
    Position += 2;
} PASS_ON()

void TWriteBuffer::writeQuad(std::uint32_t Value) try {
    checkRoom(4, "Position<=Size-4");
    WriteLittleEndian(Data + Position, Value, 4);
    Position += 4;
} PASS_ON()

void TWriteBuffer::writeString(const char* s) try {
    CHECK_AS(s != nullptr, "s!=NULL");
    // The count field holds only the low 16 bits; a longer text cannot fit any of our blocks and fails below.
    const std::size_t Full = std::strlen(s);
    const int Length = Full > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(Full);
    writeWord(static_cast<std::uint16_t>(Length));
    if (Length == 0) return;
    CheckRoom(Position, Size, Length, "Position<=Size-Length", "Size-Length", false);
    std::memcpy(Data + Position, s, Length);
    Position += Length;
} PASS_ON()

void TWriteBuffer::writeBytes(const std::uint8_t* Buffer, int Count) try {
    CHECK_AS(Buffer != nullptr, "Buffer!=NULL");
    CHECK_AS(Count >= 0, "Count>=0", Count);
    CheckRoom(Position, Size, Count, "Position<=Size-Count", "Size-Count", false);
    std::memcpy(Data + Position, Buffer, Count);
    Position += Count;
} PASS_ON(Count)

std::uint32_t Adler32(const std::uint8_t* data, std::uint32_t length) {
    if (data == nullptr) THROW_ERROR("data pointer of Adler-32 checksum is NULL", "");
    if (length == 0) THROW_ERROR("length of Adler-32 checksum is 0", "");
    std::uint32_t a = 1;
    std::uint32_t b = 0;
    while (length > 0) {
        std::uint32_t Run = length < ADLER_RUN ? length : ADLER_RUN;
        length -= Run;
        // Over sixteen bytes b grows by 16 a plus each byte weighted by how many sums it enters; written so,
        // the two sums have no chain from byte to byte and the compiler can vectorise them.
        for (; Run >= 16; Run -= 16, data += 16) {
            std::uint32_t Sum = 0;
            std::uint32_t Weighted = 0;
            for (int i = 0; i < 16; ++i) {
                Sum += data[i];
                Weighted += (16 - i) * data[i];
            }
            b += 16 * a + Weighted;
            a += Sum;
        }
        for (; Run > 0; --Run) {
            a += *data++;
            b += a;
        }
        a %= ADLER_MODULUS;
        b %= ADLER_MODULUS;
    }
    return b << 16 | a;
}

void WipeMemory(void* Memory, std::size_t Length) {
    if (Memory == nullptr || Length == 0) return;
    std::memset(Memory, 0, Length);
    // The barrier makes the zeros observable, so the compiler cannot drop the store as dead.
    asm volatile("" : : "r"(Memory) : "memory");
}
