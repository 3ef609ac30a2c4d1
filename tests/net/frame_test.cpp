/*
 * Builds frames as the server would, places them in the receive buffer and reads them back with
 * the command type and value readers. A frame starts with a two-byte length that does not count
 * itself, then a four-byte checksum over all that follows, then blocks of eight bytes that begin
 * with the payload length. Adding bytes only tells whether a whole frame is there; checks and
 * deciphering show up when GetCommandType is called. Buffer, key and connection state are global,
 * so the fixture sets them before each test.
 */
#include "net/frame.h"

#include <cstring>
#include <memory>
#include <vector>

#include "foundation/buffer.h"
#include "foundation/xtea.h"
#include "net/connection_state.h"
#include "tests/support/loopback.h"
#include "tests/support/support.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

constexpr std::uint8_t KEY[16] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};

// Received frames as the socket would deliver them, in a login-phase connection that deciphers them.
class TReceivedFrames : public ::testing::Test {
protected:
    void SetUp() override {
        ResetReceiveBuffer();
        SetSymmetricKey(KEY);
        SetConnectionState(ADMIN_RECEIVED);
    }
    void TearDown() override { SetConnectionState(OFFLINE); }

    // Copies to the end of the bytes already held without looking at the room left, so the input
    // must fit. The result tells whether a whole frame is now present, not whether it is valid.
    static bool feed(const TBytes& Bytes) {
        std::memcpy(ReceiveBufferEnd(), Bytes.data(), Bytes.size());
        return AddReceivedBytes(static_cast<int>(Bytes.size()));
    }
    static TBytes join(TBytes First, const TBytes& Second) {
        First.insert(First.end(), Second.begin(), Second.end());
        return First;
    }
    // Stores the low byte first, as the frame does: 13 becomes 13, 0. Changing a word from offset
    // 6 on makes the checksum stale.
    static void setWord(TBytes& Frame, int Offset, int Value) {
        Frame[Offset] = static_cast<std::uint8_t>(Value);
        Frame[Offset + 1] = static_cast<std::uint8_t>(Value >> 8);
    }
    // Covers everything from byte 6 on and goes into bytes 2 to 5, low byte first. Call it after
    // the last change to that range; the length in bytes 0 and 1 is not covered.
    static void setChecksum(TBytes& Frame) {
        const std::uint32_t Checksum = Adler32(Frame.data() + 6, static_cast<std::uint32_t>(Frame.size() - 6));
        for (int Byte = 0; Byte < 4; ++Byte) Frame[2 + Byte] = static_cast<std::uint8_t>(Checksum >> (8 * Byte));
    }
};
}  // namespace

TEST_F(TReceivedFrames, SeveralMessagesOfOneFrameComeOneAfterTheOther) {
    EXPECT_TRUE(feed(BuildServerFrame({0x10, 0x34, 0x12, 0x20, 0x78, 0x56, 0x34, 0x12}, KEY)));
    EXPECT_EQ(GetCommandType(), 0x10);
    EXPECT_EQ(GetWord(), 0x1234);
    EXPECT_EQ(GetCommandType(), 0x20);
    EXPECT_EQ(GetDWord(), 0x12345678u);
    EXPECT_EQ(GetCommandType(), -1);
    // The last packet is kept in plain form after it was read. Its payload has eight bytes, so
    // index 8 is the first one behind it and must be zero.
    EXPECT_EQ(GetLastPacketBytes()[0], 0x10);
    EXPECT_EQ(GetLastPacketBytes()[8], 0);
}

TEST_F(TReceivedFrames, AFrameSplitOverTwoReadsIsCompleteOnlyWithItsLastByte) {
    const TBytes Frame = BuildServerFrame({0x30, 7}, KEY);
    // Two payload bytes and their length fill up to one block of 8, which makes a frame of 14
    // bytes; the first read brings 13 of them.
    EXPECT_FALSE(feed(TBytes(Frame.begin(), Frame.end() - 1)));
    EXPECT_EQ(GetCommandType(), -1);
    EXPECT_TRUE(feed(TBytes(Frame.end() - 1, Frame.end())));
    EXPECT_EQ(GetCommandType(), 0x30);
    EXPECT_EQ(GetByte(), 7);
}

TEST_F(TReceivedFrames, AnEmptyFrameDoesNotHoldBackTheFramesBehindIt) {
    // Empty frames stand before and behind the message. The second GetCommandType must also use up
    // the last one, or its bytes would still be counted.
    feed(join(join(BuildServerFrame({}, KEY), BuildServerFrame({0x41}, KEY)), BuildServerFrame({}, KEY)));
    EXPECT_EQ(GetCommandType(), 0x41);
    EXPECT_EQ(GetCommandType(), -1);
    EXPECT_EQ(ReceivedByteCount(), 0);
}

TEST_F(TReceivedFrames, TheGameServersChallengeArrivesPlain) {
    const TBytes Plain = BuildServerFrame({0x1F, 0xAA}, nullptr);
    SetConnectionState(CONNECTED_GAME);
    feed(Plain);
    EXPECT_EQ(GetCommandType(), 0x1F);
    EXPECT_EQ(GetByte(), 0xAA);

    // The same bytes in any other state are deciphered first, which leaves no sensible payload length.
    SetConnectionState(ADMIN_RECEIVED);
    feed(Plain);
    EXPECT_FAILS_WITH(GetCommandType(), "payload length exceeds packet size");
}

TEST_F(TReceivedFrames, BrokenFramesAreRefused) {
    TBytes Flipped = BuildServerFrame({0x10, 1, 2, 3}, KEY);
    Flipped[9] ^= 0x01;
    // Length 8 leaves four bytes after the checksum, half a block. The zero checksum does not
    // match either, so the expected text also shows that the size is checked first.
    TBytes TooSmall = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // Length 13 less 4 for the checksum leaves 9 bytes, which is no multiple of 8. The checksum is
    // made valid so that only the size can be at fault.
    TBytes Odd = BuildServerFrame({0x10}, KEY);
    Odd.push_back(0);
    setWord(Odd, 0, 13);
    setChecksum(Odd);
    // Ten payload bytes and their length are padded to 16, a frame of 22 bytes. Cut to 18, it has
    // 12 bytes after the checksum, one block and a half.
    TBytes Sixteen = BuildServerFrame({0x10, 1, 2, 3, 4, 5, 6, 7, 8, 9}, KEY);
    Sixteen.resize(18);
    setWord(Sixteen, 0, 16);
    setChecksum(Sixteen);
    // A payload length of 13 in a frame with room for 6, enciphered as the server would.
    TBytes Overlong = BuildServerFrame({0x10, 1, 2, 3, 4, 5}, nullptr);
    setWord(Overlong, 6, 13);
    TXTEASymmetricKey Cipher;
    Cipher.setKey(KEY);
    XTEAEncryptBlock(Overlong.data() + 6, Cipher);
    // Has to follow the enciphering, as the checksum is taken over the enciphered bytes.
    setChecksum(Overlong);

    struct {
        const char* Name;
        TBytes Frame;
        const char* Text;
    } Cases[] = {
        {"flipped byte", Flipped, "checksum is not correct"},
        {"length 8", TooSmall, "packet size is too small even for one encrypted block (PacketSize = 8)"},
        {"length 13", Odd, "packet size does not fit to symmetric encryption (PacketSize = 13)"},
        {"length 16", Sixteen, "packet size does not fit to symmetric encryption (PacketSize = 16)"},
        {"payload past the frame", Overlong, "payload length exceeds packet size (PayloadLength = 13) (PacketSize = 12)"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A refused frame stays at the head of the buffer and would hide the next case.
        ResetReceiveBuffer();
        EXPECT_TRUE(feed(Case.Frame));
        EXPECT_FAILS_WITH(GetCommandType(), Case.Text);
        // Refused, not taken: nothing of it is ever read as a message.
        EXPECT_THROW(GetCommandType(), TMyException);
    }
}

TEST_F(TReceivedFrames, ReadersStopAtTheEndOfTheMessage) {
    // The padded block still holds bytes behind these three, but the readers are bound by the
    // payload length, so a four-byte read is refused.
    feed(BuildServerFrame({0x50, 1, 0, 0}, KEY));
    GetCommandType();
    EXPECT_FAILS_WITH(GetDWord(), "Position<=Size-4");
}

TEST_F(TReceivedFrames, StringsAreCutToTheBufferButConsumedWhole) {
    const std::string Forty(40, 'x');
    const std::string TwentyNine(29, 'y');
    TBytes Payload = {0x60, 40, 0};
    Payload.insert(Payload.end(), Forty.begin(), Forty.end());
    Payload.insert(Payload.end(), {29, 0});
    Payload.insert(Payload.end(), TwentyNine.begin(), TwentyNine.end());
    Payload.push_back(0x61);
    feed(BuildServerFrame(Payload, KEY));
    char Name[30];
    GetCommandType();
    // A buffer of 30 takes 29 characters and the closing zero. The first string loses 11 of its
    // 40, the second just fits, and reading 0x61 afterwards proves that the cut part was skipped
    // too.
    GetString(Name, 30);
    EXPECT_EQ(std::string(Name), std::string(29, 'x'));
    GetString(Name, 30);
    EXPECT_EQ(std::string(Name), TwentyNine);
    EXPECT_EQ(GetCommandType(), 0x61);
}

TEST_F(TReceivedFrames, DoublesCarryTheirPlacesAndAnOffset) {
    // A double is sent as its number of decimal places and an unsigned value raised by this
    // offset. With two places, Offset + 1234 gives 1234 / 100 = 12.34, and 0 gives -2147483647 /
    // 100 = -21474836.47.
    const std::uint32_t Offset = 2147483647u;
    const std::uint32_t Positive = Offset + 1234;
    auto Quad = [](std::uint32_t Value) {
        return TBytes{static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
                      static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
    };
    TBytes Payload = {0x70, 2};
    for (std::uint8_t Byte : Quad(Positive)) Payload.push_back(Byte);
    Payload.push_back(2);
    for (std::uint8_t Byte : Quad(0)) Payload.push_back(Byte);
    feed(BuildServerFrame(Payload, KEY));
    GetCommandType();
    EXPECT_DOUBLE_EQ(GetDouble(), 12.34);
    EXPECT_DOUBLE_EQ(GetDouble(), -21474836.47);
}

TEST(SendSide, CommandTypesOutsideAByteAreRefused) {
    EXPECT_FAILS_WITH(BeginPacket(256), "In(CommandType,0,255)");
    EXPECT_FAILS_WITH(BeginPacket(-1), "(CommandType = -1)");
    EXPECT_FAILS_WITH(PutString(nullptr), "Text!=NULL");
}
