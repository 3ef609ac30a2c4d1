// Little-endian binary files: a reader over the file handle's own buffering, and a buffered writer whose file
// is replaced only when the writing is complete.
#pragma once
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

// Numbers are read lowest byte first; a text is a 16-bit length and that many bytes. Offsets are of type int, so no
// longer file is one of ours.
constexpr long long MAX_BINARY_FILE_BYTES = 0x7FFFFFFF;

class TReadBinaryFile {
public:
    TReadBinaryFile() = default;
    ~TReadBinaryFile();
    TReadBinaryFile(const TReadBinaryFile&) = delete;
    TReadBinaryFile& operator=(const TReadBinaryFile&) = delete;

    // Through the file door (platform/files.h): a plain file only, no link followed in the user's folders, and at most
    // MaxBytes long; anything else fails to open.
    void open(const std::string& FileName, long long MaxBytes = MAX_BINARY_FILE_BYTES);
    // Without a buffer of the handle's own, for a file opened to read a block or two: each read is then one read of
    // the system, and the handle neither asks for the file's size nor allocates a buffer.
    void openDirect(const std::string& FileName);
    void close();
    long long size();       // of the open file, as it is now
    void seek(int Offset);  // a position past the end is allowed; the next read fails
    int tell();
    bool eof();  // also true when the position cannot be determined
    std::uint8_t readByte();
    std::uint16_t readWord();
    std::uint32_t readQuad();
    std::string readString();
    void readBytes(void* Buffer, int Count);
    // Up to Count bytes from Offset, in one read of the system, leaving the position where it was; fewer only where
    // the file ends. Answers how many.
    int readAt(int Offset, void* Buffer, int Count);
    // A whole file in one read, with the errors of open and of a read past the end.
    static std::vector<std::uint8_t> readWholeFile(const std::string& FileName);
    // The same into memory that is not cleared first; Size is set to the file's size. A file longer than MaxBytes is
    // refused before anything is read or allocated for it ("file too long").
    static std::unique_ptr<std::uint8_t[]> readWholeFile(const std::string& FileName, std::size_t& Size,
                                                         long long MaxBytes = MAX_BINARY_FILE_BYTES);

private:
    void checkOpen() const;

    std::FILE* File = nullptr;
    std::string Filename;
};

// Gathers small values in a buffer of its own; large blocks go straight to the file. The content is written
// under a temporary name and renamed over the file by close, so the old file stays whole until then, and
// after a failed write, or when the writer goes without close, it stays as it was.
class TWriteBinaryFile {
public:
    static constexpr int BUFFER_SIZE = 8096;

    TWriteBinaryFile() = default;
    ~TWriteBinaryFile();  // without close: removes the temporary file and keeps the old one
    TWriteBinaryFile(const TWriteBinaryFile&) = delete;
    TWriteBinaryFile& operator=(const TWriteBinaryFile&) = delete;

    void open(const std::string& FileName);
    void close();
    void flush();
    void writeByte(std::uint8_t Byte);
    void writeWord(std::uint16_t Word);
    void writeQuad(std::uint32_t Quad);
    void writeBytes(const void* Buffer, int Count);
    void writeString(const std::string& Text);  // shorter than 65536 characters
    // The system's error number of the first failure to open or write, 0 while none: it names the reason to the
    // player.
    int failure() const { return Failure; }

private:
    void checkOpen() const;
    void noteFailure();

    std::FILE* File = nullptr;
    std::string Filename;
    bool WriteFailed = false;
    int Failure = 0;
    std::uint8_t m_Buffer[BUFFER_SIZE] = {};
    int m_BufferFillState = 0;
};
