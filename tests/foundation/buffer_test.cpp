/*
 * Checks the reader and writer for blocks in memory, and the Adler-32 checksum, for which zlib
 * gives the right answers. Reader and writer walk their block through Position, which moves on
 * with each successful access and must stay between 0 and Size. The failure tests match the
 * message, which shows the broken condition and often its values, and then look at Position to see
 * what the failed call had already taken.
 */
#include "foundation/buffer.h"

#include <zlib.h>

#include <random>
#include <vector>

#include "tests/support/support.h"

using testing::HasSubstr;

TEST(TReadBuffer, ReadsLittleEndianIntegers) {
    const std::uint8_t Wire[] = {0xAB, 0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 1, 2, 3, 4, 5, 6, 7, 0x88};
    TReadBuffer Reader(Wire, sizeof(Wire));
    EXPECT_EQ(Reader.readByte(), 0xAB);
    EXPECT_EQ(Reader.readWord(), 0x1234);
    EXPECT_EQ(Reader.readQuad(), 0x12345678u);
    EXPECT_EQ(Reader.readQuad64(), 0x8807060504030201ull);
    // 1 + 2 + 4 + 8 bytes use up the 15 of the block exactly; a read may end at Size but not pass
    // it.
    EXPECT_EQ(Reader.Position, Reader.Size);
}

TEST(TReadBuffer, FailedReadTakesNothingAndNamesPositionAndSize) {
    const std::uint8_t Wire[] = {1, 2, 3};
    TReadBuffer Reader(Wire, 3);
    EXPECT_EQ(Reader.readWord(), 0x0201);
    EXPECT_FAILS_WITH(Reader.readWord(), "(Position = 2) (Size = 3), reason:\nPosition<=Size-2");
    // The failed word left the last byte in place, so it can still be read as a byte.
    EXPECT_EQ(Reader.Position, 2);
    EXPECT_EQ(Reader.readByte(), 3);

    TReadBuffer Empty(Wire, 0);
    EXPECT_FAILS_WITH(Empty.readByte(), "Position<=Size-1");
    EXPECT_FAILS_WITH(Empty.readQuad(), "Position<=Size-4");
    EXPECT_FAILS_WITH(Empty.readQuad64(), "Position <= Size - 8");
    EXPECT_FAILS_WITH(Empty.setSize(-1), "(NewSize = -1), reason:\nNewSize>=0");
    EXPECT_FAILS_WITH(TReadBuffer(nullptr, 4), "data!=NULL");
}

TEST(TReadBuffer, NeverReadsOutsideTheBlock) {
    // A stray Position or a negative count must not turn into a read before or after the block.
    const std::uint8_t Wire[] = {0xFF, 0xFF, 1, 2};
    std::uint8_t Target[8] = {};
    TReadBuffer Reader(Wire, 4);
    // Position can be set from outside. -2 would pass the upper check, Position<=Size-2, so the
    // lower bound needs a check of its own. The same goes for a count of -3, which would only
    // raise the limit.
    Reader.Position = -2;
    EXPECT_FAILS_WITH(Reader.readWord(), "Position>=0");
    Reader.Position = 0;
    EXPECT_FAILS_WITH(Reader.readBytes(Target, -3), "Count>=0");
    // The announced 65535 bytes are not there.
    char Text[8];
    // The count has been read by then, so Position is 2 and Size-Length is 4 - 65535 = -65531.
    // Position stays behind the count and does not go back to where the text began.
    EXPECT_FAILS_WITH(Reader.readString(Text, 8), "(Position = 2) (Size-Length = -65531)");
    EXPECT_EQ(Reader.Position, 2);
    Reader.Position = 0;
    EXPECT_FAILS_WITH(Reader.readNewString(), "Position<=Size-Length");
    // Even an empty text needs room for its closing zero, so a limit of 0 is refused.
    EXPECT_FAILS_WITH(Reader.readString(Text, 0), "MaxLength!=0");
}

TEST(TReadBuffer, ReadStringCutsToFitButConsumesAll) {
    struct {
        std::vector<std::uint8_t> Wire;
        int MaxLength;
        std::string Expected;
    } Cases[] = {
        {{0, 0}, 30, ""},
        {{5, 0, 'h', 'e', 'l', 'l', 'o'}, 4, "hel"},
        {{5, 0, 'h', 'e', 'l', 'l', 'o'}, 5, "hell"},
        {{5, 0, 'h', 'e', 'l', 'l', 'o'}, 6, "hello"},
        {{5, 0, 'h', 'e', 'l', 'l', 'o'}, -1, "hello"},
        {{3, 0, 'a', 'b', 'c'}, 1, ""},
    };
    // MaxLength counts the closing zero, so 4 leaves room for "hel" and 6 is needed for "hello";
    // -1 sets no limit. Position must pass the whole text even when it is cut, or the next field
    // would be read from its remains.
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.MaxLength);
        TReadBuffer Reader(Case.Wire.data(), int(Case.Wire.size()));
        char Text[30];
        Reader.readString(Text, Case.MaxLength);
        EXPECT_EQ(Text, Case.Expected);
        EXPECT_EQ(Reader.Position, int(Case.Wire.size()));
    }
}

TEST(TReadBuffer, NewStringAndBytes) {
    const std::uint8_t Wire[] = {2, 0, 'o', 'k', 0, 0, 9, 8, 7};
    TReadBuffer Reader(Wire, sizeof(Wire));
    EXPECT_STREQ(Reader.readNewString().get(), "ok");
    EXPECT_STREQ(Reader.readNewString().get(), "");
    std::uint8_t Bytes[3] = {};
    Reader.readBytes(Bytes, 0);
    Reader.readBytes(Bytes, 3);
    EXPECT_EQ(Bytes[0], 9);
    EXPECT_EQ(Bytes[2], 7);
    // All 9 bytes are used, and one more would need Position to be at most 9 - 1 = 8.
    EXPECT_FAILS_WITH(Reader.readBytes(Bytes, 1), "(Position = 9) (Size-Count = 8)");
    EXPECT_FAILS_WITH(Reader.readBytes(nullptr, 0), "Buffer!=NULL");
}

TEST(TWriteBuffer, WritesWhatTheReaderReads) {
    std::uint8_t Block[32] = {};
    TWriteBuffer Writer(Block, sizeof(Block));
    Writer.writeByte(0x7F);
    Writer.writeWord(0xBEEF);
    Writer.writeQuad(0xDEADBEEF);
    Writer.writeString("");
    Writer.writeString("abc");
    const std::uint8_t Raw[] = {5, 6};
    Writer.writeBytes(Raw, 2);
    const std::uint8_t Expected[] = {0x7F, 0xEF, 0xBE, 0xEF, 0xBE, 0xAD, 0xDE, 0, 0, 3, 0, 'a', 'b', 'c', 5, 6};
    ASSERT_EQ(Writer.Position, int(sizeof(Expected)));
    EXPECT_TRUE(std::equal(Expected, Expected + sizeof(Expected), Block));
}

TEST(TWriteBuffer, RefusesToPassItsCapacity) {
    std::uint8_t Block[4] = {};
    TWriteBuffer Writer(Block, 4);
    Writer.writeWord(1);
    // Two bytes are left where four are needed; nothing is stored and Position stays at 2.
    EXPECT_FAILS_WITH(Writer.writeQuad(1), "(Position = 2) (Size = 4), reason:\nPosition<=Size-4");
    // The count is stored before the text is found too long.
    EXPECT_FAILS_WITH(Writer.writeString("x"), "(Position = 4) (Size-Length = 3)");
    EXPECT_EQ(Writer.Position, 4);
    const std::uint8_t Raw[] = {1};
    // Writing nothing into a full block is fine, since 4<=4 - 0 holds.
    Writer.writeBytes(Raw, 0);
    EXPECT_FAILS_WITH(Writer.writeBytes(Raw, 1), "Position<=Size-Count");
    EXPECT_FAILS_WITH(Writer.writeByte(1), "Position<=Size-1");
    EXPECT_FAILS_WITH(Writer.writeString(nullptr), "s!=NULL");
    EXPECT_FAILS_WITH(TWriteBuffer(nullptr, 4), "data!=NULL");
    // A text too long for the 16-bit count must not slip through with its low bits.
    std::string Long(65536 + 2, 'x');
    // 65538 cut to 16 bits is 2, which would fit into these 16 bytes, so the check has to use the
    // full length.
    std::uint8_t Big[16] = {};
    TWriteBuffer Small(Big, sizeof(Big));
    EXPECT_FAILS_WITH(Small.writeString(Long.c_str()), "Position<=Size-Length");
}

TEST(Adler32, AgreesWithZlib) {
    // The fixed seed gives the same data on every run, so a mismatch can be repeated.
    std::mt19937 Generator(11);
    std::vector<std::uint8_t> Data(200000);
    for (auto& Byte : Data) Byte = static_cast<std::uint8_t>(Generator());
    // All 0xFF is the case that pushes the sums closest to overflow.
    std::vector<std::uint8_t> Ones(100000, 0xFF);
    // 5552 is the most bytes that can be summed in 32 bits before the remainder by 65521 must be
    // taken, so the lengths sit just around it and at its double, 11104. Those around 16 catch
    // mistakes in code that works in blocks of 16.
    for (std::uint32_t Length : {1u, 2u, 15u, 16u, 17u, 5551u, 5552u, 5553u, 11104u, 65536u, 99999u, 200000u}) {
        SCOPED_TRACE(Length);
        EXPECT_EQ(Adler32(Data.data(), Length), adler32(1, Data.data(), Length));
        const std::uint32_t OnesLength = std::min<std::uint32_t>(Length, Ones.size());
        EXPECT_EQ(Adler32(Ones.data(), OnesLength), adler32(1, Ones.data(), OnesLength));
    }
    for (int Round = 0; Round < 200; ++Round) {
        const std::uint32_t Length = 1 + Generator() % 20000;
        // Odd starts make sure the sum does not depend on alignment; 999 + 20000 stays well within
        // the data.
        const std::uint32_t Start = Generator() % 1000;
        EXPECT_EQ(Adler32(Data.data() + Start, Length), adler32(1, Data.data() + Start, Length));
    }
}

TEST(Adler32, NullAndEmptyAreErrors) {
    const std::uint8_t Byte = 0;
    // With both arguments wrong, the pointer is reported first. zlib's own function answers 1 for
    // a null pointer; here it is an error.
    EXPECT_THAT(FailureMessage([] { Adler32(nullptr, 0); }), HasSubstr(": data pointer of Adler-32 checksum is NULL"));
    EXPECT_THAT(FailureMessage([&] { Adler32(&Byte, 0); }), HasSubstr(": length of Adler-32 checksum is 0"));
}
