#include "foundation/binary_file.h"

#include <cerrno>
#include <climits>

#include "foundation/error.h"
#include "platform/files.h"

TReadBinaryFile::~TReadBinaryFile() { close(); }

void TReadBinaryFile::open(const std::string& FileName, long long MaxBytes) {
    if (File != nullptr) THROW_ERROR("file still open", Filename);
    File = OpenForReading(FileName, MaxBytes);
    if (File == nullptr) THROW_ERROR("failed to open file", FileName);
    Filename = FileName;
}

void TReadBinaryFile::openDirect(const std::string& FileName) {
    open(FileName);
    std::setvbuf(File, nullptr, _IONBF, 0);
}

void TReadBinaryFile::close() {
    if (File == nullptr) return;
    std::fclose(File);
    File = nullptr;
}

long long TReadBinaryFile::size() {
    checkOpen();
    const long long Size = ReadFileSize(File);
    if (Size < 0) THROW_ERROR("cannot determine file size", Filename);
    return Size;
}

void TReadBinaryFile::checkOpen() const {
    if (File == nullptr) THROW_ERROR("no file open", "");
}

void TReadBinaryFile::seek(int Offset) {
    checkOpen();
    if (Offset < 0) THROW_ERROR("negative offset", Filename, Offset);
    const bool Moved = std::fseek(File, Offset, SEEK_SET) == 0;
    CHECK(Moved, Offset);
}

int TReadBinaryFile::tell() {
    checkOpen();
    const long Position = std::ftell(File);
    CHECK(In(Position, 0, INT_MAX), Position);
    return static_cast<int>(Position);
}

bool TReadBinaryFile::eof() {
    checkOpen();
    // The C library's end flag is set only by a read that fails; a file whose last byte has just been read must
    // already count as ended, so the position is compared with the size.
    const long Position = std::ftell(File);
    const long long Size = ReadFileSize(File);
    return Position < 0 || Size < 0 || Position >= Size;
}

std::uint8_t TReadBinaryFile::readByte() {
    checkOpen();
    const int Byte = getc_unlocked(File);  // one thread reads a file; no per-byte locking
    if (Byte == EOF) THROW_ERROR("out of data", Filename);
    return static_cast<std::uint8_t>(Byte);
}

std::uint16_t TReadBinaryFile::readWord() try {
    const std::uint16_t Low = readByte();
    const std::uint16_t High = readByte();
    return static_cast<std::uint16_t>(Low | High << 8);
}
PASS_ON()

std::uint32_t TReadBinaryFile::readQuad() try {
    std::uint32_t Quad = 0;
    for (int Shift = 0; Shift < 32; Shift += 8) Quad |= static_cast<std::uint32_t>(readByte()) << Shift;
    return Quad;
}
PASS_ON()

std::string TReadBinaryFile::readString() try {
    const int Length = readWord();
    std::string Text(Length, '\0');
    for (char& Character : Text) Character = static_cast<char>(readByte());
    return Text;
}
PASS_ON()

void TReadBinaryFile::readBytes(void* Buffer, int Count) {
    checkOpen();
    if (Buffer == nullptr) THROW_ERROR("Buffer==NULL", "");
    CHECK_AS(Count >= 0, "Count>=0", Count);
    if (Count == 0) return;
    if (std::fread(Buffer, 1, Count, File) != static_cast<std::size_t>(Count))
        THROW_ERROR("out of data", Filename, Count);
}

int TReadBinaryFile::readAt(int Offset, void* Buffer, int Count) {
    checkOpen();
    if (Buffer == nullptr) THROW_ERROR("Buffer==NULL", "");
    CHECK_AS(Count >= 0, "Count>=0", Count);
    if (Offset < 0) THROW_ERROR("negative offset", Filename, Offset);
    const int Read = ReadFileAt(File, Offset, Buffer, Count);
    if (Read < 0) THROW_ERROR("failed to read file", Filename, Offset);
    return Read;
}

std::vector<std::uint8_t> TReadBinaryFile::readWholeFile(const std::string& FileName) {
    TReadBinaryFile Whole;
    Whole.open(FileName);
    // Unbuffered: the bytes go straight into the result, and the stream does not ask for the size a second time
    // to size a buffer of its own.
    std::setvbuf(Whole.File, nullptr, _IONBF, 0);
    const long long Size = ReadFileSize(Whole.File);
    CHECK(In(Size, 0, INT_MAX), Size);
    std::vector<std::uint8_t> Bytes(static_cast<std::size_t>(Size));
    if (!Bytes.empty()) Whole.readBytes(Bytes.data(), static_cast<int>(Bytes.size()));
    return Bytes;
}

std::unique_ptr<std::uint8_t[]> TReadBinaryFile::readWholeFile(const std::string& FileName, std::size_t& Size,
                                                               long long MaxBytes) {
    TReadBinaryFile Whole;
    Whole.File = OpenForReading(FileName, MaxBytes);
    if (Whole.File == nullptr && errno == EFBIG) THROW_ERROR("file too long", FileName, MaxBytes);
    if (Whole.File == nullptr) THROW_ERROR("failed to open file", FileName);
    Whole.Filename = FileName;
    std::setvbuf(Whole.File, nullptr, _IONBF, 0);
    const long long FileSize = ReadFileSize(Whole.File);
    CHECK(In(FileSize, 0, INT_MAX), FileSize);
    Size = static_cast<std::size_t>(FileSize);
    auto Bytes = std::make_unique_for_overwrite<std::uint8_t[]>(Size);
    Whole.readBytes(Bytes.get(), static_cast<int>(Size));
    return Bytes;
}

// A writer left without close (an error unwinding past it) holds content that may be cut anywhere: only close
// replaces the file.
TWriteBinaryFile::~TWriteBinaryFile() {
    if (File != nullptr) AbandonReplacement(File, Filename);
}

void TWriteBinaryFile::open(const std::string& FileName) {
    if (File != nullptr) THROW_ERROR("file still open", Filename);
    Failure = 0;
    File = OpenReplacement(FileName);
    if (File == nullptr) {
        Failure = errno;
        THROW_ERROR("failed to open file", FileName);
    }
    // Our own buffer does the gathering; with the C library's buffer as well, a failed write would only show
    // at some later call.
    std::setvbuf(File, nullptr, _IONBF, 0);
    Filename = FileName;
    WriteFailed = false;
    m_BufferFillState = 0;
}

void TWriteBinaryFile::close() {
    if (File == nullptr) return;
    std::FILE* Closing = File;
    if (!WriteFailed) {
        try {
            flush();
        } catch (const TMyException&) {
            File = nullptr;
            AbandonReplacement(Closing, Filename);
            throw;
        }
    }
    File = nullptr;
    m_BufferFillState = 0;
    if (WriteFailed) {
        AbandonReplacement(Closing, Filename);
        return;
    }
    if (!CommitReplacement(Closing, Filename)) {
        Failure = errno;
        THROW_ERROR("failed to write file", Filename);
    }
}

// A write's error number is taken as it fails: by close, later calls may have put another in errno.
void TWriteBinaryFile::noteFailure() {
    WriteFailed = true;
    if (Failure == 0) Failure = errno != 0 ? errno : EIO;
}

void TWriteBinaryFile::checkOpen() const {
    if (File == nullptr) THROW_ERROR("no file open", "");
}

void TWriteBinaryFile::flush() {
    checkOpen();
    if (m_BufferFillState == 0) return;
    if (std::fwrite(m_Buffer, 1, m_BufferFillState, File) != static_cast<std::size_t>(m_BufferFillState)) {
        noteFailure();
        THROW_ERROR("failed to write file", Filename, m_BufferFillState);
    }
    m_BufferFillState = 0;
}

void TWriteBinaryFile::writeByte(std::uint8_t Byte) try {
    checkOpen();
    // A full buffer whose flush failed is still full: it must go out before another byte fits.
    if (m_BufferFillState == BUFFER_SIZE) flush();
    m_Buffer[m_BufferFillState++] = Byte;
    if (m_BufferFillState == BUFFER_SIZE) flush();
}
PASS_ON()

void TWriteBinaryFile::writeWord(std::uint16_t Word) try {
    checkOpen();
    writeByte(static_cast<std::uint8_t>(Word));
    writeByte(static_cast<std::uint8_t>(Word >> 8));
}
PASS_ON(Word)

void TWriteBinaryFile::writeQuad(std::uint32_t Quad) try {
    checkOpen();
    for (int Shift = 0; Shift < 32; Shift += 8) writeByte(static_cast<std::uint8_t>(Quad >> Shift));
}
PASS_ON(Quad)

void TWriteBinaryFile::writeBytes(const void* Buffer, int Count) try {
    checkOpen();
    CHECK_AS(Count >= 0, "Count>=0", Count);
    if (Count == 0) return;
    if (Buffer == nullptr) THROW_ERROR("Buffer==NULL", "");
    flush();
    if (std::fwrite(Buffer, 1, Count, File) != static_cast<std::size_t>(Count)) {
        noteFailure();
        THROW_ERROR("failed to write file", Filename, Count);
    }
}
PASS_ON(Count)

void TWriteBinaryFile::writeString(const std::string& Text) try {
    checkOpen();
    const std::size_t Length = Text.size();
    CHECK_AS(Length < 65536, "Length<65536", Length);
    writeWord(static_cast<std::uint16_t>(Length));
    if (Length != 0) writeBytes(Text.data(), static_cast<int>(Length));
}
PASS_ON()
