/*
 * Checks the binary file reader and writer against real files, each test in a temporary folder of
 * its own. Plain streams prepare what the reader is given and fetch what the writer left, so
 * neither class vouches for the other. Numbers are little-endian, and a text is a 16-bit count
 * followed by its bytes. The writer gathers bytes in a buffer, sends them to a file with .tmp
 * added to its name, and puts that in place of the old file only on close. Errors are matched by
 * parts of their messages, which carry the values that led to them.
 */
#include "foundation/binary_file.h"

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "tests/support/support.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

// The stream is a temporary, so it is flushed and closed at the end of the statement and the bytes
// are on file when the function returns. An existing file is replaced.
void WriteFileBytes(const std::string& Path, const TBytes& Bytes) {
    std::ofstream(Path, std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()), Bytes.size());
}

// A file that cannot be opened comes back as no bytes, just like an empty one, so tests that care
// whether a file is there ask for that separately.
TBytes ReadFileBytes(const std::string& Path) {
    std::ifstream Stream(Path, std::ios::binary);
    return TBytes(std::istreambuf_iterator<char>(Stream), {});
}
}  // namespace

TEST(TReadBinaryFile, ReadsLittleEndianValuesAndTexts) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("values"), {0x34, 0x12, 1, 2, 0, 0, 0xFF, 3, 0, 'a', 'b', 'c', 0, 0, 9, 8});
    TReadBinaryFile File;
    File.open(Folder.file("values"));
    EXPECT_EQ(File.readWord(), 0x1234);
    // The bytes 1, 2, 0, 0 make 1 + 2 * 256 = 513.
    EXPECT_EQ(File.readQuad(), 513u);
    EXPECT_EQ(File.readByte(), 0xFF);
    EXPECT_EQ(File.readString(), "abc");
    EXPECT_EQ(File.readString(), "");
    // 2 for the word, 4 for the quad, 1 for the byte, 5 for "abc" with its count and 2 for the
    // empty text make 14.
    EXPECT_EQ(File.tell(), 14);
    std::uint8_t Block[2] = {};
    // A count of 0 must not move the position, or the next call would miss the 9.
    File.readBytes(Block, 0);
    File.readBytes(Block, 2);
    EXPECT_EQ(Block[0], 9);
    EXPECT_EQ(Block[1], 8);
}

TEST(TReadBinaryFile, ReadingPastTheEndIsOutOfData) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("short"), {0x05, 0x00, 'a', 'b'});
    TReadBinaryFile File;
    File.open(Folder.file("short"));
    // The count announces 5 bytes and only two follow.
    EXPECT_FAILS_WITH(File.readString(), "out of data, reason:\n" + Folder.file("short"));
    File.seek(1);
    std::uint8_t Block[4];
    EXPECT_FAILS_WITH(File.readBytes(Block, 4), "out of data (Count = 4)");
    // Going past the end is allowed; it is the read there that fails. A negative offset is refused
    // at once.
    File.seek(100);
    EXPECT_FAILS_WITH(File.readByte(), "out of data");
    EXPECT_FAILS_WITH(File.seek(-1), "negative offset (Offset = -1)");
    EXPECT_FAILS_WITH(File.readBytes(Block, -1), "assertion failed (Count = -1), reason:\nCount>=0");
    EXPECT_FAILS_WITH(File.readBytes(nullptr, 1), "Buffer==NULL");
}

// A file opened for a block or two reads as a buffered one does; a block may ask for more than the file holds, and
// reading it leaves the position where it was.
TEST(TReadBinaryFile, DirectReadsTakeWhatTheFileHolds) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("record"), {1, 2, 3, 4, 5, 6});
    for (bool Direct : {true, false}) {
        SCOPED_TRACE(Direct);
        TReadBinaryFile File;
        Direct ? File.openDirect(Folder.file("record")) : File.open(Folder.file("record"));
        EXPECT_EQ(File.readByte(), 1);
        std::uint8_t Block[8] = {};
        EXPECT_EQ(File.readAt(2, Block, 2), 2);
        EXPECT_EQ(Block[0], 3);
        EXPECT_EQ(Block[1], 4);
        // The word comes from offsets 1 and 2, right behind the first byte, which proves that
        // readAt(2) did not move the position.
        EXPECT_EQ(File.readWord(), 0x0302);
        // Only one byte is left at offset 5, so 1 is returned instead of a failure. At the end or
        // beyond it the answer is 0. The ordinary reads stay strict and run out of data.
        EXPECT_EQ(File.readAt(5, Block, 8), 1);
        EXPECT_EQ(Block[0], 6);
        EXPECT_EQ(File.readAt(6, Block, 8), 0);
        EXPECT_EQ(File.readAt(100, Block, 8), 0);
        EXPECT_EQ(File.readAt(0, Block, 0), 0);
        File.seek(5);
        EXPECT_EQ(File.readByte(), 6);
        EXPECT_FAILS_WITH(File.readByte(), "out of data");
        EXPECT_FAILS_WITH(File.readAt(-1, Block, 1), "negative offset");
        EXPECT_FAILS_WITH(File.readAt(0, nullptr, 1), "Buffer==NULL");
        File.close();
        EXPECT_FAILS_WITH(File.readAt(0, Block, 1), "no file open");
    }
    TReadBinaryFile File;
    EXPECT_FAILS_WITH(File.openDirect(Folder.file("missing")), "failed to open file");
}

TEST(TReadBinaryFile, ReadsAWholeFileAtOnce) {
    TTemporaryFolder Folder;
    TBytes Large(70000);
    // Since 7 is odd, the pattern runs through all 256 byte values before it repeats, so lost or
    // shifted bytes show up unless the shift is a multiple of 256.
    for (std::size_t i = 0; i < Large.size(); ++i) Large[i] = static_cast<std::uint8_t>(i * 7);
    for (const TBytes& Bytes : {TBytes{}, TBytes{1, 2, 3}, Large}) {
        SCOPED_TRACE(Bytes.size());
        WriteFileBytes(Folder.file("whole"), Bytes);
        EXPECT_EQ(TReadBinaryFile::readWholeFile(Folder.file("whole")), Bytes);
        // Starts at 1 so that the empty file has to set it to 0.
        std::size_t Size = 1;
        const std::unique_ptr<std::uint8_t[]> Read = TReadBinaryFile::readWholeFile(Folder.file("whole"), Size);
        EXPECT_EQ(TBytes(Read.get(), Read.get() + Size), Bytes);
    }
    EXPECT_FAILS_WITH(TReadBinaryFile::readWholeFile(Folder.file("none")), "failed to open file");
    std::size_t Size = 0;
    EXPECT_FAILS_WITH(TReadBinaryFile::readWholeFile(Folder.file("none"), Size), "failed to open file");
}

TEST(TReadBinaryFile, EndIsSeenRightAfterTheLastByte) {
    // An automap block without marks is exactly its two layers; the reader asks for the end before it looks
    // for a mark count.
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("block.map"), TBytes(131072, 7));
    TReadBinaryFile File;
    File.open(Folder.file("block.map"));
    std::vector<std::uint8_t> Layers(131072);
    EXPECT_FALSE(File.eof());
    File.readBytes(Layers.data(), 131072);
    // True without a failed read first, unlike feof in C, which turns true only after a read has
    // met the end.
    EXPECT_TRUE(File.eof());
    File.seek(0);
    EXPECT_FALSE(File.eof());
}

TEST(TReadBinaryFile, OpenAndClosedStates) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("first"), {42});
    TReadBinaryFile File;
    EXPECT_FAILS_WITH(File.readByte(), "no file open");
    EXPECT_FAILS_WITH(File.eof(), "no file open");
    // A failed open leaves the reader closed, so the next open on the same object works.
    EXPECT_FAILS_WITH(File.open(Folder.file("missing")), "failed to open file, reason:\n" + Folder.file("missing"));
    File.open(Folder.file("first"));
    EXPECT_FAILS_WITH(File.open(Folder.file("first")), "file still open, reason:\n" + Folder.file("first"));
    // The refused second open has not disturbed the first: the file is still open and at its
    // start.
    EXPECT_EQ(File.readByte(), 42);
    File.close();
    File.open(Folder.file("first"));
    EXPECT_EQ(File.readByte(), 42);
}

TEST(TWriteBinaryFile, WritesLittleEndianValuesAndTexts) {
    TTemporaryFolder Folder;
    TWriteBinaryFile File;
    File.open(Folder.file("values"));
    // 258 is 1 * 256 + 2, stored as 2, 1, 0, 0.
    File.writeQuad(258);
    File.writeWord(0x1234);
    File.writeString("");
    File.writeString("ab");
    File.writeBytes("xy", 2);
    // A null pointer is accepted as long as there is nothing to write.
    File.writeBytes(nullptr, 0);
    File.writeByte(9);
    // 65535 is the longest text the 16-bit count can tell. The refusal comes before anything is
    // stored, as the bytes compared below end with the 9.
    EXPECT_FAILS_WITH(File.writeString(std::string(65536, 'a')), "Length<65536");
    File.close();
    EXPECT_EQ(ReadFileBytes(Folder.file("values")),
              (TBytes{2, 1, 0, 0, 0x34, 0x12, 0, 0, 2, 0, 'a', 'b', 'x', 'y', 9}));
    EXPECT_FAILS_WITH(File.writeByte(1), "no file open");
}

TEST(TWriteBinaryFile, FullBufferGoesOutWhenItsLastByteArrives) {
    TTemporaryFolder Folder;
    TWriteBinaryFile File;
    File.open(Folder.file("full"));
    // 2024 quads of 4 bytes are 8096, exactly one buffer. It goes out with its last byte and does
    // not wait for the next one, so the temporary file has its full size before close.
    for (int Quad = 0; Quad < 2024; ++Quad) File.writeQuad(Quad);
    // Until close the bytes sit under the temporary name.
    EXPECT_EQ(std::filesystem::file_size(Folder.file("full.tmp")), 8096u);
    // Begins a new buffer, which only close sends out: 8096 + 1 = 8097.
    File.writeByte(1);
    File.close();
    EXPECT_EQ(std::filesystem::file_size(Folder.file("full")), 8097u);
}

TEST(TWriteBinaryFile, OldFileStaysWholeUntilTheNewOneIsComplete) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("block.map"), {1, 2, 3});
    {
        TWriteBinaryFile File;
        File.open(Folder.file("block.map"));
        File.writeBytes("new", 3);
        // The three new bytes have been written by now, yet a reader of the real name still gets
        // the old content.
        EXPECT_EQ(ReadFileBytes(Folder.file("block.map")), (TBytes{1, 2, 3}));
        File.close();
        EXPECT_FAILS_WITH(File.writeBytes("x", 1), "no file open");
    }
    EXPECT_EQ(ReadFileBytes(Folder.file("block.map")), (TBytes{'n', 'e', 'w'}));
    EXPECT_FALSE(std::filesystem::exists(Folder.file("block.map.tmp")));

    // A writer left without close, as an exception unwinds past it, abandons its half-written content.
    EXPECT_THROW(
        {
            TWriteBinaryFile Left;
            Left.open(Folder.file("block.map"));
            Left.writeQuad(7);
            throw std::runtime_error("unwinding");
        },
        std::runtime_error);
    EXPECT_EQ(ReadFileBytes(Folder.file("block.map")), (TBytes{'n', 'e', 'w'}));
    // The destructor removes the temporary file as well, so an abandoned write leaves nothing
    // behind.
    EXPECT_FALSE(std::filesystem::exists(Folder.file("block.map.tmp")));
}

TEST(TWriteBinaryFile, OpenFailuresKeepTheFirstFile) {
    TTemporaryFolder Folder;
    TWriteBinaryFile File;
    EXPECT_FAILS_WITH(File.open(Folder.file("no/such/folder")), "failed to open file");
    File.open(Folder.file("first"));
    // The message names the file that is open, not the one asked for, and the second file is never
    // created.
    EXPECT_FAILS_WITH(File.open(Folder.file("second")), "file still open, reason:\n" + Folder.file("first"));
    File.writeByte(5);
    File.close();
    EXPECT_EQ(ReadFileBytes(Folder.file("first")), (TBytes{5}));
    EXPECT_FALSE(std::filesystem::exists(Folder.file("second")));
}

TEST(TWriteBinaryFile, FailedWriteKeepsTheOldFile) {
    TTemporaryFolder Folder;
    WriteFileBytes(Folder.file("Olvek.cfg"), {'o', 'l', 'd'});
    // A file size limit makes the system refuse the writes, as a full disk would; the program's start keeps the
    // limit from ending it.
    const std::string Outcome = InProgramChildUnderFileSizeLimit(100, [&] {
        // As large as the whole buffer, so the write reaches the system inside writeBytes and
        // meets the limit of 100 bytes there, not later in close.
        const TBytes Block(8096, 1);
        {
            TWriteBinaryFile File;
            File.open(Folder.file("Olvek.cfg"));
            EXPECT_FAILS_WITH(File.writeBytes(Block.data(), 8096), "failed to write file (Count = 8096)");
            // EFBIG is the system's error for a file grown past its limit; failure() keeps it for
            // the caller.
            EXPECT_EQ(File.failure(), EFBIG);
            // Closing after a failed write must not put the cut-off file in place of the old one;
            // the content check at the end covers this writer and the next, which is left without
            // close.
            File.close();
        }
        {
            TWriteBinaryFile File;
            File.open(Folder.file("Olvek.cfg"));
            auto FillBuffer = [&] {
                for (int Quad = 0; Quad < 2024; ++Quad) File.writeQuad(Quad);
            };
            // The first 2023 quads only fill the buffer; the last one makes it full and sets off
            // the write that fails.
            EXPECT_FAILS_WITH(FillBuffer(), "failed to write file (m_BufferFillState = 8096)");
            // The bytes stay waiting, so a further byte finds no room and fails the same way.
            EXPECT_FAILS_WITH(File.writeByte(1), "failed to write file (m_BufferFillState = 8096)");
        }
    });
    // The expectations above ran in the child, so their result has to be brought back and checked
    // here.
    EXPECT_EQ(Outcome, "passed");
    EXPECT_EQ(ReadFileBytes(Folder.file("Olvek.cfg")), (TBytes{'o', 'l', 'd'}));
    EXPECT_FALSE(std::filesystem::exists(Folder.file("Olvek.cfg.tmp")));
}
