// Bounded readers and writers over byte blocks owned by others, the Adler-32 checksum of the frames, and wiping.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

// Walks a received block. Every read is checked against Size first, so no announced length can make it read
// outside the block.
class TReadBuffer {
public:
    TReadBuffer(const std::uint8_t* data, int Size);  // the block must outlive the reader

    void setSize(int NewSize);  // Position stays where it is

    std::uint8_t readByte();
    std::uint16_t readWord();
    std::uint32_t readQuad();
    std::uint64_t readQuad64();
    // A 16-bit count and the bytes, zero-terminated into Buffer and cut to MaxLength-1 characters; the whole
    // string is consumed even when cut. A negative MaxLength means the caller has room for the whole string.
    void readString(char* Buffer, int MaxLength);
    std::unique_ptr<char[]> readNewString();
    void readBytes(std::uint8_t* Buffer, int Count);

    const std::uint8_t* data() const { return Data; }

    int Size = 0;
    int Position = 0;

private:
    void checkRoom(int Count, const char* ConditionText) const;
    std::uint16_t takeStringLength();

    const std::uint8_t* Data = nullptr;
};

// Appends to a block of fixed capacity; never grows.
class TWriteBuffer {
public:
    TWriteBuffer(std::uint8_t* data, int Size);  // the block must outlive the writer

    void writeByte(std::uint8_t Value);
    void writeWord(std::uint16_t Value);
    void writeQuad(std::uint32_t Value);
    void writeString(const char* s);  // 16-bit count and the bytes, no terminator
    void writeBytes(const std::uint8_t* Buffer, int Count);

    std::uint8_t* data() const { return Data; }

    int Size = 0;
    int Position = 0;

private:
    void checkRoom(int Count, const char* ConditionText) const;

    std::uint8_t* Data = nullptr;
};

// The zlib checksum; a null pointer or an empty block is an error.
std::uint32_t Adler32(const std::uint8_t* data, std::uint32_t length);

// Overwrites memory that held secrets, in a way the compiler may not leave out.
void WipeMemory(void* Memory, std::size_t Length);
