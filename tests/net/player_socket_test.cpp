/*
 * Runs the client's network layer against listeners on the loopback interface and checks the
 * frames on the wire, the connection state, the posted messages and the reported errors. The
 * fixture registers four handlers with InitNetwork, and these count their calls in variables of
 * the unnamed namespace. The client's side moves on through PollNetwork, so a test acts on the
 * server's descriptor and then waits in PollUntil for a counter, a message or the socket to
 * change. Open skips the host walk and forces a state, while Login goes through the login
 * endpoints. Taking the posted messages empties the queue, so a test keeps the result if it needs
 * it twice.
 */
#include "net/player_socket.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

#include "appstate/message_queue.h"
#include "foundation/buffer.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "foundation/xtea.h"
#include "graphics/draw_statistics.h"
#include "graphics/surface.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "net/keep_alive.h"
#include "net/login_handlers.h"
#include "tests/net/client_frames.h"
#include "tests/net/poll_until.h"
#include "tests/net/reported_errors.h"
#include "tests/support/loopback.h"
#include "tests/support/reference_tool.h"
#include "tests/support/support.h"

namespace {
using TBytes = std::vector<std::uint8_t>;
using ::testing::HasSubstr;

// SetUp gives this key to the client, and the tests build and read the server's frames with the
// same array, so both ends agree. Sixteen bytes is the key size of XTEA.
constexpr std::uint8_t SOCKET_KEY[16] = {0x10, 0x32, 0x54, 0x76, 0x98, 0xBA, 0xDC, 0xFE,
                                  0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF};

// Counts over a whole test, not per connection: SetUp zeroes it, so a test that waits for a second
// connection can wait for a count above 1.
int ConnectedCalls = 0;
int ClosedCalls = 0;
int Lookups = 0;
// Takes the place of the plain draining in TestReceived. Several tests store lambdas that capture
// their locals by reference, so it must not be called once the test body has returned.
std::function<void()> OnFrames;

// Stand-ins for the control layer's handlers, doing only what these tests rely on.
void TestConnected() {
    ++ConnectedCalls;
    // Moves a connecting state on to its connected one; in other states the call is just counted.
    // The second line reads the state anew, but CONNECTED_ADMIN is not CONNECTING_GAME, so at most
    // one step is taken.
    if (GetConnectionState() == CONNECTING_ADMIN) SetConnectionState(CONNECTED_ADMIN);
    if (GetConnectionState() == CONNECTING_GAME) SetConnectionState(CONNECTED_GAME);
}
void TestReceived() {
    // Calling an empty std::function throws std::bad_function_call, so the tests that set nothing
    // fall through to the loop.
    if (OnFrames) {
        OnFrames();
        return;
    }
    // Each call moves on to the next frame and -1 says that none is left, so the loop drains
    // whatever has arrived.
    while (GetCommandType() != -1) {
    }
}
// A count of zero tells a test that the connection ended by another road, such as the error box
// after a bad message.
void TestClosed() {
    ++ClosedCalls;
    SetConnectionState(OFFLINE);
}
// Counts and then passes the result on to the real handler, so connecting goes on as in the
// program while a test can check how often a name was looked up.
void CountedLookupDone(int ErrorCode) {
    ++Lookups;
    HandleHostLookupDone(ErrorCode);
}

// A copy of a queue message that owns its texts. Caption and Text are filled for MESSAGE_BOX alone
// and stay empty for other types, where the tests look at Data1 instead.
struct TPostedMessage {
    int Type = 0;
    std::string Caption;
    std::string Text;
    std::intptr_t Data1 = 0;
};

std::vector<TPostedMessage> TakePostedMessages() {
    std::vector<TPostedMessage> Taken;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        TPostedMessage Posted{Message.Type, "", "", Message.Data1.number()};
        if (Message.Type == MESSAGE_BOX) {
            // For a box both data fields point to C strings. They are copied into std::string
            // before freeData below, since the pointers must not be used after it.
            Posted.Caption = Message.Data1.pointer<const char>();
            Posted.Text = Message.Data2.pointer<const char>();
        }
        Message.freeData();
        Taken.push_back(Posted);
    }
    return Taken;
}

// Looks into the queue without taking anything, so TakePostedMessages still finds the box
// afterwards.
bool BoxPosted() {
    return HasControlMessage([](const CMessageQueue::TMessageData& Message) { return Message.Type == MESSAGE_BOX; });
}

// The listener lives no longer than this call, so nothing listens on the returned port any more
// and a connect to it is refused, which the tests see as error 10061.
std::uint16_t ClosedPort() {
    TLoopbackListener Listener;
    return Listener.port();
}

std::vector<THostData> LoginEndpoints(std::initializer_list<std::uint16_t> Ports) {
    std::vector<THostData> Table;
    for (std::uint16_t Port : Ports) {
        THostData Host;
        Host.HostName = "127.0.0.1";
        Host.Port = Port;
        Table.push_back(Host);
    }
    return Table;
}

class TConnection : public ::testing::Test {
protected:
    TTemporaryFolder Folder;  // the user folder, where the error file goes

    void SetUp() override {
        InitPaths(Folder.path());
        // Messages and reports left over from an earlier test would upset the exact counts the
        // tests expect, so both are dropped before anything starts.
        TakePostedMessages();
        ForgetReportedErrors();
        SetConnectionState(OFFLINE);
        ConnectedCalls = 0;
        ClosedCalls = 0;
        Lookups = 0;
        OnFrames = {};
        SetLoginEndpointsForTests({});
        InitNetwork({TestConnected, TestReceived, TestClosed, CountedLookupDone});
        // Set for each test anew, because the ping test replaces it with a key of its own.
        SetSymmetricKey(SOCKET_KEY);
        TAccountManager::getInstance().clearCharacters();
    }
    void TearDown() override {
        // The network goes down first, so that anything it still posts or changes on the way is
        // cleaned up by the lines after it.
        ExitNetwork();
        SetLoginEndpointsForTests({});
        TakePostedMessages();
        SetConnectionState(OFFLINE);
        OnFrames = {};
    }

    // Opens a connection to the listener and puts it into the given state; answers the server's end.
    static int Open(TLoopbackListener& Listener, EConnectionState Running) {
        // TestConnected advances the state only from a connecting one, so this has to be in place
        // before the connection is made.
        SetConnectionState(CONNECTING_GAME);
        EXPECT_EQ(CreateSocket(), 0);
        EXPECT_EQ(ConnectSocket("127.0.0.1", Listener.port(), false), 0);
        // The kernel completes the handshake on its own, so the server can accept before the
        // client has polled. The client learns of the connection in the PollUntil that follows.
        const int Server = Listener.accept();
        EXPECT_TRUE(PollUntil([] { return ConnectedCalls > 0; }));
        // Replaces the CONNECTED_GAME that TestConnected has just set. The returned descriptor
        // belongs to the caller, who has to close it.
        SetConnectionState(Running);
        return Server;
    }

    // Starts a login walk over the endpoints and answers the server's end of the first that accepts.
    static int Login(TLoopbackListener& Listener, std::initializer_list<std::uint16_t> Ports) {
        // The tests that start a login keep to this order: endpoints, host list, start of the
        // walk, first connect. The list is built from the endpoints, so they have to be there
        // first.
        SetLoginEndpointsForTests(LoginEndpoints(Ports));
        InitHostList();
        RestartHostWalk();
        ConnectLoginServer();
        EXPECT_TRUE(PollUntil([] { return ConnectedCalls > 0; }));
        // The walk may pass a closed port before it gets here, and callers do not assume which
        // endpoint comes first. This confirms that the connection is the listener's before accept
        // is called on it.
        EXPECT_EQ(GetHost(CurrentHost()).Port, Listener.port());
        return Listener.accept();
    }

    // SetUp has emptied the character list, so the one added here has index 0 and is the one
    // selected. ConnectGameServer then takes its host from it.
    static void SelectCharacterOn(const std::string& HostName, std::uint16_t Port) {
        THostData Server;
        Server.HostName = HostName;
        Server.Port = Port;
        TAccountManager::getInstance().addCharacter("Knight", "Ardor", 0, Server);
        TAccountManager::getInstance().selectCharacter(0);
    }
};
}  // namespace

// The frame layout worked out by a program of its own (Python's zlib and an XTEA written from its definition):
// length 12, the Adler-32 of the enciphered rest, then one block holding payload length 1, the type and five
// filler bytes, enciphered under the key 00 01 .. 0f.
TEST_F(TConnection, APingFrameMatchesTheLayoutWorkedOutElsewhere) {
    SKIP_WITHOUT_PROGRAM("python3");
    TLoopbackListener Listener;
    const int Server = Open(Listener, GAME_RUNNING);
    const std::uint8_t Key[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    // Replaces SOCKET_KEY once the connection is open and before the ping is enciphered. These are
    // the same sixteen bytes as bytes(range(16)) in the script.
    SetSymmetricKey(Key);
    SendPingBack();
    // Two bytes of length field plus the 12 that it counts: 4 of checksum and one block of 8.
    const TBytes Frame = ReadExactly(Server, 14);
    ASSERT_EQ(Frame.size(), 14u);
    // Reads the frame from standard input and undoes the 32 XTEA rounds, with the running total
    // starting at delta * 32 and counting down. It prints the length field, 1 if the checksum
    // matches, the payload length and the message type.
    const char* Script = R"(
import sys, struct, zlib
frame = sys.stdin.buffer.read()
key = struct.unpack('<4I', bytes(range(16)))
def decipher(block):
    y, z = struct.unpack('<2I', block)
    delta, mask = 0x9E3779B9, 0xFFFFFFFF
    total = (delta * 32) & mask
    for _ in range(32):
        z = (z - ((((y << 4) ^ (y >> 5)) + y) ^ (total + key[(total >> 11) & 3]))) & mask
        total = (total - delta) & mask
        y = (y - ((((z << 4) ^ (z >> 5)) + z) ^ (total + key[total & 3]))) & mask
    return struct.pack('<2I', y, z)
length, checksum = struct.unpack('<HI', frame[:6])
plain = decipher(frame[6:14])
print(length, int(checksum == zlib.adler32(frame[6:])), struct.unpack('<H', plain[:2])[0], plain[2])
)";
    const auto Derived = RunPython(Script, std::string(Frame.begin(), Frame.end()));
    ASSERT_TRUE(Derived.has_value());
    // Length 12, a matching checksum, a payload of 1 byte, and 30 as the type of the answer to a
    // ping.
    EXPECT_EQ(*Derived, "12 1 1 30\n");
}

TEST_F(TConnection, ClientFramesHoldTogetherWhenReadIndependently) {
    TLoopbackListener Listener;
    const int Server = Open(Listener, GAME_RUNNING);

    BeginPacket(0xA0);
    PutWord(0x1234);
    PutString("abc");
    SendPacket(true);
    // Words go out low byte first, so 0x1234 becomes 34 12. The string carries its length in front
    // as a word, here 3 0.
    EXPECT_EQ(ReadClientFrame(Server, SOCKET_KEY), (TBytes{0xA0, 0x34, 0x12, 3, 0, 'a', 'b', 'c'}));

    BeginPacket(0x14);
    SendPacket(true);
    // A lone type byte and its 2-byte payload length make 3 bytes, filled up to one block of 8.
    // With 4 bytes of checksum the length field says 12, and 14 bytes are on the wire.
    const TBytes Smallest = ReadExactly(Server, 14);
    ASSERT_EQ(Smallest.size(), 14u);
    EXPECT_EQ(Smallest[0] | Smallest[1] << 8, 12);

    // The login messages go out plain: length, the checksum of the payload, and the payload.
    BeginPacket(1);
    PutDWord(0x0A0B0C0D);
    SendPacket(false);
    // One type byte and a 4-byte number make a payload of 5; the checksum brings the length field
    // to 9 and the field itself the total to 11.
    const TBytes Plain = ReadExactly(Server, 11);
    ASSERT_EQ(Plain.size(), 11u);
    EXPECT_EQ(Plain[0] | Plain[1] << 8, 9);
    // The cast matters for the top byte: without it the shift by 24 would work on a signed int and
    // could reach the sign bit.
    const std::uint32_t Checksum =
        Plain[2] | Plain[3] << 8 | Plain[4] << 16 | static_cast<std::uint32_t>(Plain[5]) << 24;
    EXPECT_EQ(Checksum, Adler32(Plain.data() + 6, 5));
    EXPECT_EQ(TBytes(Plain.begin() + 6, Plain.end()), (TBytes{1, 0x0D, 0x0C, 0x0B, 0x0A}));
    CloseDescriptor(Server);
}

TEST_F(TConnection, FramesThatArriveBeforeTheCloseAreStillHandled) {
    TLoopbackListener Listener;
    const int Server = Open(Listener, GAME_RUNNING);
    std::vector<int> Types;
    OnFrames = [&] {
        // Packs the type and the first payload byte into one number, so type 0x33 with byte 5 is
        // recorded as 0x33 * 256 + 5 = 0x3305. That checks order and content together.
        for (int Type = GetCommandType(); Type != -1; Type = GetCommandType()) Types.push_back(Type * 256 + GetByte());
    };
    TBytes Stream = BuildServerFrame({0x33, 5}, SOCKET_KEY);
    const TBytes Second = BuildServerFrame({0x34, 6}, SOCKET_KEY);
    Stream.insert(Stream.end(), Second.begin(), Second.end());
    // Both frames and the close are sent before the client polls again, so it can find the data
    // and the end of the stream at the same time. The frames must reach the handler first.
    WriteAll(Server, Stream);
    CloseDescriptor(Server);

    EXPECT_TRUE(PollUntil([] { return ClosedCalls > 0; }));
    EXPECT_EQ(Types, (std::vector<int>{0x3305, 0x3406}));
    EXPECT_EQ(ClosedCalls, 1);
    EXPECT_FALSE(PlayerSocketExists());
}

TEST_F(TConnection, BadServerMessagesEndTheConnectionButNotTheProgram) {
    TBytes Flipped = BuildServerFrame({0x10, 1, 2, 3}, SOCKET_KEY);
    // Byte 10 lies behind the 2 length and 4 checksum bytes, inside the enciphered block, so the
    // size checks still pass and the checksum has to notice.
    Flipped[10] ^= 0x80;
    TBytes Odd = BuildServerFrame({0x10}, SOCKET_KEY);
    Odd.push_back(0);
    // The smallest frame has length 12. One byte more makes 13, which leaves 9 bytes after the
    // checksum, no multiple of 8. The high byte of the length is 0 already.
    Odd[0] = 13;
    // Length 8 leaves 4 bytes after the checksum, less than one block. That is no multiple of 8
    // either, so the expected text also shows that the minimum size is checked first.
    const TBytes TooSmall = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    struct {
        const char* Name;
        TBytes Frame;
        const char* Text;
    } Cases[] = {
        {"flipped byte", Flipped, "checksum is not correct"},
        {"bad multiple of 8", Odd, "packet size does not fit to symmetric encryption (PacketSize = 13)"},
        {"wrong length", TooSmall, "packet size is too small even for one encrypted block (PacketSize = 8)"},
        {"unexpected message", BuildServerFrame({0x99}, SOCKET_KEY), "unknown packet type during game (Type = 153)"},
    };
    // The last case alone gets as far as this throw, with 0x99 reported as 153. The other three
    // frames are refused before they yield a type.
    OnFrames = [] {
        for (int Type = GetCommandType(); Type != -1; Type = GetCommandType()) {
            THROW_ERROR("unknown packet type during game", "", Type);
        }
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        ForgetReportedErrors();
        TLoopbackListener Listener;
        const int Server = Open(Listener, GAME_RUNNING);
        WriteAll(Server, Case.Frame);

        // Waits for the socket to go, because the close handler is not called on this road:
        // ClosedCalls is still 0 at the end.
        EXPECT_TRUE(PollUntil([] { return !PlayerSocketExists(); }));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        const auto Reports = ReportedErrors();
        ASSERT_EQ(Reports.size(), 1u);
        EXPECT_THAT(Reports[0], HasSubstr(Case.Text));
        const auto Posted = TakePostedMessages();
        // The box comes first and the return to the character list second.
        ASSERT_EQ(Posted.size(), 2u);
        EXPECT_EQ(Posted[0].Caption, "Connection failed");
        EXPECT_THAT(Posted[0].Text, HasSubstr("Cannot connect to the game server."));
        EXPECT_THAT(Posted[0].Text, HasSubstr("Protocol mismatch or unknown error. (200005)"));
        EXPECT_EQ(Posted[1].Type, SELECT_CHARACTER);
        EXPECT_EQ(Posted[1].Data1, 300);
        EXPECT_EQ(ClosedCalls, 0);
        CloseDescriptor(Server);
    }
}

TEST_F(TConnection, APartialSendKeepsEveryByteForLater) {
    TLoopbackListener Listener(4096);
    const int Server = Open(Listener, GAME_RUNNING);
    constexpr int WORDS = 100;
    int Frames = 0;
    // Nobody reads on the server's side yet, so the kernel's buffers fill up until the client has
    // to hold bytes back. The bound ends the loop even if that never happens, and the assertion
    // below then fails.
    while (GetPlayerSocket()->unsentBytes() == 0 && Frames < 20000) {
        BeginPacket(0x42);
        // Every word carries the frame's number, so the reader can tell a lost, repeated or
        // misplaced frame from a good one.
        for (int Word = 0; Word < WORDS; ++Word) PutDWord(Frames);
        SendPacket(true);
        ++Frames;
    }
    ASSERT_GT(GetPlayerSocket()->unsentBytes(), 0);

    std::atomic<int> Intact = 0;
    // Reading needs a thread of its own: held-back bytes leave while the main thread polls, and
    // they can leave only when the other end makes room. A frame that does not fit ends the thread
    // early and leaves Intact short of Frames.
    std::thread Reader([&] {
        for (int Frame = 0; Frame < Frames; ++Frame) {
            const TBytes Payload = ReadClientFrame(Server, SOCKET_KEY);
            // One type byte and 100 words of 4 bytes, 401 in all.
            if (Payload.size() != 1 + 4 * WORDS || Payload[0] != 0x42) return;
            // Two bytes of the first word are enough, since Frame stays below 20000 and so fits
            // into 16 bits.
            if ((Payload[1] | Payload[2] << 8) != (Frame & 0xFFFF)) return;
            ++Intact;
        }
    });
    PollUntil([&] { return GetPlayerSocket()->unsentBytes() == 0; });
    // Joined before Intact is compared and the descriptor closed, as the thread uses both.
    Reader.join();
    EXPECT_EQ(Intact, Frames);
    CloseDescriptor(Server);
}

TEST_F(TConnection, AHardSendErrorIsAConnectionError) {
    TLoopbackListener Listener(4096);
    const int Server = Open(Listener, GAME_RUNNING);
    for (int Frames = 0; GetPlayerSocket()->unsentBytes() == 0 && Frames < 20000; ++Frames) {
        BeginPacket(0x42);
        for (int Word = 0; Word < 100; ++Word) PutDWord(Word);
        SendPacket(true);
    }
    // The reset arrives while the client still holds unsent bytes. In the running game this ends
    // at the close handler, unlike a bad message, which leaves ClosedCalls at 0.
    ResetConnection(Server);
    EXPECT_TRUE(PollUntil([] { return !PlayerSocketExists(); }));
    EXPECT_EQ(ClosedCalls, 1);
}

TEST_F(TConnection, WithEveryLoginServerClosedOneBoxFollowsTheLastTry) {
    const std::uint16_t Port = ClosedPort();
    // Eight entries with the same closed port still count as eight servers, because the walk goes
    // by entry and not by address.
    SetLoginEndpointsForTests(LoginEndpoints({Port, Port, Port, Port, Port, Port, Port, Port}));
    InitHostList();
    RestartHostWalk();
    ConnectLoginServer();

    EXPECT_TRUE(PollUntil(BoxPosted));
    // Gives a second box or another round of tries the chance to show up before the counts are
    // checked.
    for (int Pass = 0; Pass < 10; ++Pass) PollNetwork();
    // Each server is looked up when it is tried; a second try would find its address stored.
    EXPECT_EQ(Lookups, 8);
    const auto Posted = TakePostedMessages();
    ASSERT_EQ(Posted.size(), 1u);
    EXPECT_EQ(Posted[0].Caption, "Connection failed");
    EXPECT_THAT(Posted[0].Text, HasSubstr("Cannot connect to a login server.\n\nError: Connection refused. (10061)"));
    for (int Position = 0; Position < HostsEnd(); ++Position) {
        SCOPED_TRACE(Position);
        EXPECT_FALSE(GetHost(Position).Enabled);
        EXPECT_EQ(GetHost(Position).LastError, 10061);
        EXPECT_EQ(GetHost(Position).getIPAddressText(), "127.0.0.1");
    }
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_FALSE(PlayerSocketExists());
}

TEST_F(TConnection, ALoginServerThatStaysSilentIsTimedOut) {
    TLoopbackListener Silent;
    // The closed port gives the walk somewhere to go after the timeout; its refusal ends the walk
    // and brings the box.
    const int Server = Login(Silent, {Silent.port(), ClosedPort()});
    // Remembered now, because the timeout moves the walk on and CurrentHost then names another
    // entry.
    const int SilentHost = CurrentHost();

    // The limit itself is still allowed: after exactly CONNECT_TIMEOUT_TICKS checks the connection
    // stands, and the one after the loop ends it.
    for (int Tick = 0; Tick < CONNECT_TIMEOUT_TICKS; ++Tick) CheckConnectTimeout();
    EXPECT_EQ(GetConnectionState(), CONNECTED_ADMIN);
    CheckConnectTimeout();
    EXPECT_EQ(GetHost(SilentHost).LastError, ERROR_TIMED_OUT);
    EXPECT_FALSE(GetHost(SilentHost).Enabled);
    EXPECT_TRUE(PollUntil(BoxPosted));
    EXPECT_EQ(TakePostedMessages().size(), 1u);
    CloseDescriptor(Server);
}

TEST_F(TConnection, ALoginServerThatAnswersIsNotTimedOut) {
    TLoopbackListener Listener;
    const int Server = Login(Listener, {Listener.port()});
    int Received = 0;
    OnFrames = [&] {
        while (GetCommandType() != -1) ++Received;
    };
    WriteAll(Server, BuildServerFrame({0x28, 0, 0}, SOCKET_KEY));
    ASSERT_TRUE(PollUntil([&] { return Received > 0; }));
    // Twice the limit, so the connection would be gone by now if the frame received above had not
    // stopped the timeout.
    for (int Tick = 0; Tick < 2 * CONNECT_TIMEOUT_TICKS; ++Tick) CheckConnectTimeout();
    EXPECT_TRUE(PlayerSocketExists());
    EXPECT_TRUE(GetHost(CurrentHost()).Enabled);
    CloseDescriptor(Server);
}

TEST_F(TConnection, ALoginServerThatFailsAfterConnectingCountsAsFailed) {
    // A reset is recorded as the socket's own error 10054, a message that cannot be accepted as a
    // protocol mismatch. Either way the entry fails and the walk continues.
    struct {
        const char* Name;
        std::function<void(int Server)> Fail;
        int Error;
    } Cases[] = {
        {"reset", [](int Server) { ResetConnection(Server); }, 10054},
        {"bad message", [](int Server) { WriteAll(Server, BuildServerFrame({0x0A}, nullptr)); },
         ERROR_PROTOCOL_MISMATCH},
    };
    OnFrames = [] { GetCommandType(); };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Login waits for a count above 0, so the connection of the case before would end its wait
        // at once.
        ConnectedCalls = 0;
        TLoopbackListener Listener;
        const int Server = Login(Listener, {Listener.port(), ClosedPort()});
        const int Failed = CurrentHost();
        Case.Fail(Server);

        // Marked with its error; the walk goes on to the other server, whose refusal ends it with one box.
        EXPECT_TRUE(PollUntil(BoxPosted));
        EXPECT_EQ(GetHost(Failed).LastError, Case.Error);
        // The two entries have positions 0 and 1, so 1 - Failed is the other one whichever was
        // tried first.
        EXPECT_EQ(GetHost(1 - Failed).LastError, 10061);
        EXPECT_EQ(TakePostedMessages().size(), 1u);
        EXPECT_EQ(ClosedCalls, 0);
        if (Case.Error != ERROR_PROTOCOL_MISMATCH) CloseDescriptor(Server);
    }
}

TEST_F(TConnection, ANextLoginServerStartedByAHandlerStaysUndisturbed) {
    TLoopbackListener First, Second;
    SetLoginEndpointsForTests(LoginEndpoints({First.port(), Second.port()}));
    InitHostList();
    RestartHostWalk();
    ConnectLoginServer();
    ASSERT_TRUE(PollUntil([] { return ConnectedCalls > 0; }));
    // Either entry may be tried first, so the listener to accept on is found by the port of the
    // current host.
    TLoopbackListener& Current = GetHost(CurrentHost()).Port == First.port() ? First : Second;
    const int Server = Current.accept();
    // What the handler of a login failure does: this server counts as failed, the next one is tried.
    OnFrames = [] {
        while (GetCommandType() != -1) {
        }
        // The order counts: the old socket goes before a new one is made, and ReportHostError
        // marks the current host, so it must run before ConnectLoginServer moves on to the next.
        // All of this happens while the old socket's data is still being handled.
        Disconnect(false);
        SetConnectionState(OFFLINE);
        ReportHostError(ERROR_PROTOCOL_MISMATCH);
        ConnectLoginServer();
    };
    WriteAll(Server, BuildServerFrame({0x0A}, SOCKET_KEY));
    // The close follows right behind the message, so the end of the old stream may still be
    // pending when the handler has already started the next connection. It must not be taken for
    // the end of the new one.
    CloseDescriptor(Server);

    // The second listener never accepts; the kernel's handshake is enough for the client to count
    // as connected.
    EXPECT_TRUE(PollUntil([] { return ConnectedCalls > 1; }));
    for (int Pass = 0; Pass < 10; ++Pass) PollNetwork();
    EXPECT_TRUE(PlayerSocketExists());
    EXPECT_EQ(GetConnectionState(), CONNECTED_ADMIN);
    EXPECT_EQ(ClosedCalls, 0);
}

TEST_F(TConnection, AnOrderlyCloseEndsAtTheCloseHandler) {
    TLoopbackListener Listener;
    const int Server = Login(Listener, {Listener.port(), ClosedPort()});
    CloseDescriptor(Server);
    EXPECT_TRUE(PollUntil([] { return ClosedCalls > 0; }));
    EXPECT_EQ(ClosedCalls, 1);
    // Unlike a reset, an orderly close does not count against the server: the entry stays enabled
    // and the walk does not go on to the closed port.
    EXPECT_TRUE(GetHost(CurrentHost()).Enabled);
    EXPECT_FALSE(PlayerSocketExists());
}

TEST_F(TConnection, AFailedGameServerLookupShowsTheBoxAndTheCharacterList) {
    SelectCharacterOn("localhost", 7172);
    ConnectGameServer();
    EXPECT_EQ(GetConnectionState(), RESOLVING_GAME);
    // No polling: the lookup's answer never arrives in time.
    for (int Tick = 0; Tick <= CONNECT_TIMEOUT_TICKS; ++Tick) CheckConnectTimeout();

    EXPECT_EQ(GetConnectionState(), OFFLINE);
    // A reference into the stored character, not a copy, so the check of Enabled further down sees
    // what the failure left there.
    const THostData& GameServer = TAccountManager::getInstance().getActiveCharacter()->GameServer;
    const auto Posted = TakePostedMessages();
    ASSERT_EQ(Posted.size(), 2u);
    EXPECT_THAT(Posted[0].Text,
                HasSubstr("Cannot connect to the game server.\n\nError: Connection timed out. (10060)"));
    EXPECT_EQ(Posted[1].Type, SELECT_CHARACTER);
    EXPECT_EQ(Posted[1].Data1, 300);
    // A game server's failure leaves the login hosts alone: the walk still stands at the start and
    // no entry is disabled.
    EXPECT_EQ(CurrentHost(), 0);
    for (int Position = 0; Position < HostsEnd(); ++Position) EXPECT_TRUE(GetHost(Position).Enabled);
    EXPECT_FALSE(PlayerSocketExists());

    // Picking the character again looks the server up again rather than repeating the box.
    EXPECT_TRUE(GameServer.Enabled);
    ConnectGameServer();
    EXPECT_EQ(GetConnectionState(), RESOLVING_GAME);
    EXPECT_TRUE(TakePostedMessages().empty());
}

TEST_F(TConnection, TheGameServerIsLookedUpBeforeEveryConnect) {
    TLoopbackListener Listener;
    SelectCharacterOn("127.0.0.1", Listener.port());
    ConnectGameServer();
    EXPECT_EQ(GetConnectionState(), RESOLVING_GAME);
    ASSERT_TRUE(PollUntil([] { return ConnectedCalls > 0; }));
    EXPECT_EQ(GetConnectionState(), CONNECTED_GAME);
    // The address found is not kept with the character, which is why the next connect has to look
    // it up again.
    EXPECT_FALSE(TAccountManager::getInstance().getActiveCharacter()->GameServer.hasIPAddress());
}

TEST_F(TConnection, TheLoginServerClosingDuringTheGameLookupLeavesItRunning) {
    TLoopbackListener LoginListener;
    TLoopbackListener GameListener;
    const int Server = Open(LoginListener, ADMIN_RECEIVED);
    SelectCharacterOn("127.0.0.1", GameListener.port());
    // No poll comes between this and ConnectGameServer, so the client has not yet noticed the
    // close when it starts the lookup.
    CloseDescriptor(Server);
    ConnectGameServer();
    EXPECT_EQ(GetConnectionState(), RESOLVING_GAME);
    // The login connection is dropped as soon as the lookup starts. Its close therefore never
    // reaches the handler, and ClosedCalls stays 0.
    EXPECT_FALSE(PlayerSocketExists());
    // Open has already counted one connection, so the game server's is the second.
    ASSERT_TRUE(PollUntil([] { return ConnectedCalls > 1; }));
    EXPECT_EQ(GetConnectionState(), CONNECTED_GAME);
    EXPECT_EQ(ClosedCalls, 0);
    EXPECT_TRUE(TakePostedMessages().empty());
}

TEST_F(TConnection, WithoutASelectedCharacterTheCharacterListReturns) {
    // SetUp leaves no character selected, so the refusal comes at once and both messages are there
    // without a poll.
    ConnectGameServer();
    const auto Posted = TakePostedMessages();
    ASSERT_EQ(Posted.size(), 2u);
    EXPECT_EQ(Posted[0].Text, "Invalid character. Can't connect to gameserver.");
    EXPECT_EQ(Posted[1].Type, SELECT_CHARACTER);
    EXPECT_EQ(Posted[1].Data1, 300);
}

TEST(GetNetworkErrorText, ShortTextsAndPhases) {
    // Type 1 words the text for login servers and type 2 for the game server. A code with no text
    // of its own, such as 12345, reads "Network Error." with its number.
    struct {
        int Code;
        int Type;
        const char* Expected;
    } Cases[] = {
        {10060, 2, "Cannot connect to the game server.\n\nError: Connection timed out. (10060)\n\nThe game server is"},
        {10061, 1, "Cannot connect to a login server.\n\nError: Connection refused. (10061)\n\nAll login servers"},
        {12345, 2, "Error: Network Error. (12345)\n"},
        {200002, 2, "Error: Disconnected from server. (200002)\n"},
        {11031, 1, "Error: Reserved policy QOS element type. (11031)\n"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Code);
        char Message[NETWORK_ERROR_TEXT_SIZE];
        GetNetworkErrorText(Message, Case.Code, Case.Type);
        EXPECT_THAT(std::string(Message), HasSubstr(Case.Expected));
    }
    char Message[NETWORK_ERROR_TEXT_SIZE];
    EXPECT_FAILS_WITH(GetNetworkErrorText(Message, 10060, 3), "unknown error type (ErrorType = 3)");
}

// The periodic report goes out only in the running game, when the login server asked for it and enough frames were
// measured; every report period starts the gathering afresh.
TEST_F(TConnection, PerformanceReportIsSentOnlyWhenAskedForAndAlwaysStartsAnew) {
    TLoopbackListener Listener;
    const int Server = Open(Listener, GAME_RUNNING);
    GetCurrentSurface()->setFrameRateLimit(50);
    // Objects 3.9 / 40 / 12.5 and frame rates 20 / 61 / 48.7 (minimum, maximum, mean) over Frames map frames.
    auto Gather = [](std::uint32_t Frames) {
        // The values stand in the order minimum, maximum, count, mean.
        DrawStatistics[OBJECTS_DRAWN_STATISTICS] = {3.9, 40, Frames, 12.5};
        DrawStatistics[FRAME_RATE_STATISTICS] = {20, 61, Frames, 48.7};
    };
    // Each row breaks one of the three conditions and meets the other two, so a report sent by
    // mistake points to the condition that failed to hold it back.
    struct {
        const char* Case;
        bool Enabled;
        std::uint32_t Frames;
        EConnectionState State;
    } Silent[] = {
        {"not asked for", false, PERFORMANCE_REPORT_MINIMUM_FRAMES, GAME_RUNNING},
        {"too few frames", true, PERFORMANCE_REPORT_MINIMUM_FRAMES - 1, GAME_RUNNING},
        {"not running", true, PERFORMANCE_REPORT_MINIMUM_FRAMES, CONNECTED_PENDING},
    };
    for (const auto& Case : Silent) {
        SCOPED_TRACE(Case.Case);
        PerformanceStatisticsEnabled = Case.Enabled;
        Gather(Case.Frames);
        SetConnectionState(Case.State);
        ReportPerformanceStatistics();
        EXPECT_EQ(DrawStatistics[FRAME_RATE_STATISTICS].Count, 0u);
        EXPECT_EQ(DrawStatistics[FRAME_RATE_STATISTICS].Mean, 0);
    }

    SetConnectionState(GAME_RUNNING);
    PerformanceStatisticsEnabled = true;
    Gather(PERFORMANCE_REPORT_MINIMUM_FRAMES);
    ReportPerformanceStatistics();
    EXPECT_EQ(DrawStatistics[OBJECTS_DRAWN_STATISTICS].Count, 0u);
    // The first frame to arrive is the report: the silent cases sent nothing.
    EXPECT_EQ(ReadClientFrame(Server, SOCKET_KEY), (TBytes{31, 3, 0, 40, 0, 12, 0, 20, 0, 61, 0, 48, 0, 50, 0}));
    // The fixture resets neither this flag nor the surface, so the test has to do it for those
    // that follow.
    PerformanceStatisticsEnabled = false;
    SurfaceExitInstance();
    CloseDescriptor(Server);
}

// The sanitizers' shadow memory needs more address space than any limit leaves.
#if defined(__SANITIZE_ADDRESS__)
#define OLVEK_PLAYER_SOCKET_ADDRESS_LIMIT 0
#elif defined(__has_feature)
#define OLVEK_PLAYER_SOCKET_ADDRESS_LIMIT !__has_feature(address_sanitizer)
#else
#define OLVEK_PLAYER_SOCKET_ADDRESS_LIMIT 1
#endif
#if OLVEK_PLAYER_SOCKET_ADDRESS_LIMIT
namespace {
// Leaves the process about Spare bytes of address space: a limit 256 MB above what it maps now, then all of that
// mapped but for Spare. Small allocations still succeed; a library's segments, or a thread's stack, no longer fit.
void LeaveAddressSpace(std::size_t Spare) {
    constexpr std::size_t CHUNK = 1 << 20;
    unsigned long long Pages = 0;
    // The first number in statm is the size of the process's address space in pages, so it is
    // multiplied by the page size below.
    if (std::FILE* Statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(Statm, "%llu", &Pages) != 1) Pages = 0;
        std::fclose(Statm);
    }
    rlimit Limit{};
    getrlimit(RLIMIT_AS, &Limit);
    Limit.rlim_cur = Pages * static_cast<unsigned long long>(sysconf(_SC_PAGESIZE)) + (256ull << 20);
    setrlimit(RLIMIT_AS, &Limit);
    // Holds addresses and does not own the mappings: they stay when the vector goes, so the
    // process remains short of space until it exits.
    std::vector<void*> Taken;
    // Reserved ahead so that push_back does not allocate while space runs out. The 256 MB left by
    // the limit make about 256 pieces of 1 MB, well below 4096.
    Taken.reserve(4096);
    for (void* Chunk = nullptr;
         (Chunk = mmap(nullptr, CHUNK, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) != MAP_FAILED;)
        Taken.push_back(Chunk);
    // Gives back whole pieces from the end: a Spare of 2 MB frees two of them, and anything below
    // 1 MB frees none.
    for (std::size_t Given = 0; Given < Spare / CHUNK && !Taken.empty(); ++Given) {
        munmap(Taken.back(), CHUNK);
        Taken.pop_back();
    }
}
}  // namespace

// Out of memory while the network's transfer library is loaded and started, the box says so, and not that the
// network settings are wrong.
TEST(PlayerSocketStart, ATransferLibraryThatFindsNoMemoryIsToldAsSuch) {
    // This style starts the test program afresh for the child, so the limit does not touch the
    // other tests and no library loaded by them is already in place.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            LeaveAddressSpace(2 << 20);
            InitNetwork({});
            for (int Pass = 0; Pass < 10000; ++Pass) {
                try {
                    PollNetwork();
                } catch (PROGRAM_ERROR Code) {
                    // EXPECT_EXIT matches its pattern against standard error, so the code, the
                    // text and the hint are all written there.
                    std::fprintf(stderr, "%d: %s\n%s\n", int(Code), GetProgramErrorText(Code),
                                 GetProgramErrorHint(Code));
                    // The exit code tells the outcomes apart: 0 for a hint without the network
                    // settings, 3 for one that blames them, and 2 below if no error came within
                    // 10000 passes.
                    std::exit(std::strstr(GetProgramErrorHint(Code), "network settings") == nullptr ? 0 : 3);
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            std::exit(2);
        },
        ::testing::ExitedWithCode(0), "7: Not enough memory to start the network library.\nOlvek ran out of memory");
}
#endif
#undef OLVEK_PLAYER_SOCKET_ADDRESS_LIMIT
