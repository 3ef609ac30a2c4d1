/*
 * Sends hand-written login server messages through the receive path and checks what they leave in
 * the message queue, the account, the preferences and the survey state. TLoginMessage collects the
 * fields, BuildServerFrame wraps them with the key the client was given, and Receive puts the
 * frame into the buffer and calls the dispatcher. The results live in program-wide state: SetUp
 * clears it before a test, while several messages within one test build on each other.
 */
#include "net/login_handlers.h"

#include <algorithm>
#include <cstring>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/packet_dispatch.h"
#include "tests/net/session_fixture.h"
#include "tests/support/loopback.h"
#include "tests/support/support.h"
#include "world/player.h"

namespace {
using TBytes = std::vector<std::uint8_t>;

// SetUp gives this key to the client and Receive builds the frames with it; the two must agree for
// a frame to be readable.
constexpr std::uint8_t LOGIN_KEY[16] = {16, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1};

struct TLoginMessage {
    TBytes Bytes;
    // The cast keeps the low eight bits, which is why word can pass its value unmasked.
    TLoginMessage& byte(int Value) {
        Bytes.push_back(static_cast<std::uint8_t>(Value));
        return *this;
    }
    // Low byte first: 7001 is 0x1B59 and goes out as 59 1B.
    TLoginMessage& word(int Value) { return byte(Value).byte(Value >> 8); }
    // Low word first, so 1234567, which is 0x0012D687, goes out as 87 D6 12 00.
    TLoginMessage& quad(std::uint32_t Value) {
        return word(static_cast<int>(Value & 0xFFFF)).word(static_cast<int>(Value >> 16));
    }
    // The length goes ahead as a word and no terminator follows. A character such as 0x9b may be
    // negative as a char, but the cast in byte gives its bits back unchanged.
    TLoginMessage& string(const std::string& Text) {
        word(static_cast<int>(Text.size()));
        for (char Character : Text) byte(Character);
        return *this;
    }
};

// A login connection that has received its first message; messages go to the dispatcher as the socket would.
class TLoginReplies : public ::testing::Test {
protected:
    void SetUp() override {
        SetSymmetricKey(LOGIN_KEY);
        ResetReceiveBuffer();
        TakeQueuedTypes();
        Preferences = TPreferences();
        SurveyInvitationShown = false;
        LastSurveyID = 0;
        SurveyState = SURVEY_NOT_ANSWERED;
        TAccountManager::getInstance().clearCharacters();
        TAccountManager::getInstance().setPreselectedCharacterName("");
    }
    void TearDown() override {
        TakeQueuedTypes();
        SetConnectionState(OFFLINE);
    }

    static void Receive(const TLoginMessage& Message) {
        // Set again for each message, so that a test can send several in a row whatever state the
        // last one left.
        SetConnectionState(ADMIN_RECEIVED);
        const TBytes Frame = BuildServerFrame(Message.Bytes, LOGIN_KEY);
        // The bytes must be in place before AddReceivedBytes counts them and the dispatcher reads
        // them.
        std::memcpy(ReceiveBufferEnd(), Frame.data(), Frame.size());
        AddReceivedBytes(static_cast<int>(Frame.size()));
        EventPacketReceived();
    }
};
}  // namespace

// The literal is split after \x9b because the hex escape would otherwise take the digits 31 into
// itself.
TEST_F(TLoginReplies, ALoginServerFailureTextReachesTheTerminalWithoutControlCharacters) {
    ::testing::internal::CaptureStderr();
    try {
        Receive(TLoginMessage()
                    .byte(LOGINSERVER_FAILURE)
                    .string("\x1b]0;owned\x07\x1b[2J\r\x9b"
                            "31mgone\x7f"));
    } catch (const TMyException&) {
        // With no login server to move on to, the walk ends in an error of its own; the trace came first.
    }
    const std::string Written = ::testing::internal::GetCapturedStderr();
    EXPECT_THAT(Written, ::testing::HasSubstr("Error during login process: '?]0;owned??[2J??31mgone?'."));
    for (char Control : {'\x1b', '\x07', '\r', '\x7f', '\x9b'}) EXPECT_EQ(Written.find(Control), std::string::npos);
}

// The message holds a count of worlds with id, name, host, port and kind, then a count of
// characters with world id and name, then account status, premium flag and premium end. Characters
// refer to worlds by id, not by position in the list.
TEST_F(TLoginReplies, CharacterListTakesWorldsByIdAndCutsLongNames) {
    TLoginMessage List;
    List.byte(LOGINSERVER_CHARACTER_LIST).byte(3);
    List.byte(1).string("First").string("one.example").word(7001).byte(0);
    List.byte(2).string("Preview").string("two.example").word(7002).byte(1);
    List.byte(1).string("Again").string("again.example").word(7003).byte(0);  // replaces world 1
    List.byte(3);
    List.byte(1).string(std::string(40, 'L'));
    List.byte(2).string("Pia");
    List.byte(9).string("Lost");  // a world the list does not name
    List.byte(1).byte(0).quad(1234567);
    Receive(List);

    const auto Characters = TAccountManager::getInstance().getCharacters();
    ASSERT_EQ(Characters.size(), 3u);
    // The 40 letters sent are cut to 29; the rest of the message is still read from the right
    // place, as the next names show.
    EXPECT_EQ(Characters[0].Name, std::string(29, 'L'));
    EXPECT_EQ(Characters[0].WorldName, "Again");
    EXPECT_EQ(Characters[0].GameServer.HostName, "again.example");
    EXPECT_EQ(Characters[0].GameServer.Port, 7003);
    EXPECT_EQ(Characters[1].WorldKind, 1);
    // A character of an unknown world stays in the list, with its world name and host left empty.
    EXPECT_EQ(Characters[2].WorldName, "");
    EXPECT_EQ(Characters[2].GameServer.HostName, "");
    EXPECT_EQ(AccountStatus, 1);
    EXPECT_EQ(PlayerPremium, 0);
    EXPECT_EQ(PremiumEnd, 1234567);
    EXPECT_EQ(TakeQueuedTypes(), std::vector<int>{SELECT_CHARACTER});

    // An empty list replaces the one before as a whole.
    Receive(TLoginMessage().byte(LOGINSERVER_CHARACTER_LIST).byte(0).byte(0).byte(0).byte(0).quad(0));
    EXPECT_TRUE(TAccountManager::getInstance().getCharacters().empty());
    EXPECT_EQ(TakeQueuedTypes(), std::vector<int>{SELECT_CHARACTER});
}

// The message announces no worlds and two characters but ends after the first. The error names the
// announced count, and the character already read stays in the list, so characters are stored one
// by one as they are read.
TEST_F(TLoginReplies, CutCharacterListNamesTheCountItWasReading) {
    EXPECT_FAILS_WITH(Receive(TLoginMessage().byte(LOGINSERVER_CHARACTER_LIST).byte(0).byte(2).byte(0).string("Only")),
                      "(Count = 2)");
    EXPECT_EQ(TAccountManager::getInstance().getCharacters().size(), 1u);
}

// The text begins with a number and a line feed. Number 17 is held back when 17 is stored, but
// shown and stored when 16 is; a text without a line feed is neither shown nor stored.
TEST_F(TLoginReplies, MessageOfTheDayIsShownOncePerNumber) {
    struct {
        int LastMotD;
        const char* Text;
        bool Shown;
        int Stored;
    } Cases[] = {
        {17, "17\nSame again", false, 17},
        {16, "17\nNews", true, 17},
        {16, "no line feed", false, 16},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Preferences.LastMotD = Case.LastMotD;
        Receive(TLoginMessage().byte(LOGINSERVER_MESSAGE_OF_THE_DAY).string(Case.Text));
        EXPECT_EQ(TakeQueuedTypes(), Case.Shown ? std::vector<int>{MESSAGE_OF_THE_DAY} : std::vector<int>{});
        EXPECT_EQ(Preferences.LastMotD, Case.Stored);
    }
}

TEST_F(TLoginReplies, SurveyInvitationFollowsItsState) {
    const TLoginMessage Invitation =
        TLoginMessage().byte(LOGINSERVER_SURVEY_INVITATION).quad(5).string("Text").string("Token").quad(2000000000);
    struct {
        std::uint32_t LastID;
        int State;
        bool Shown;
    } Cases[] = {{4, SURVEY_ANSWERED, true}, {5, SURVEY_POSTPONED, true}, {5, SURVEY_ANSWERED, false}};
    // A new number is shown even though the last survey was answered: stored 4, received 5. With
    // the same number the state decides, so a postponed survey comes up again and an answered one
    // does not.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.State);
        LastSurveyID = Case.LastID;
        SurveyState = Case.State;
        SurveyInvitationShown = false;
        Receive(Invitation);
        EXPECT_EQ(TakeQueuedTypes(), Case.Shown ? std::vector<int>{SURVEY_INVITATION} : std::vector<int>{});
        EXPECT_EQ(SurveyInvitationShown, Case.Shown);
        // The number is stored even when the invitation is not shown.
        EXPECT_EQ(LastSurveyID, 5u);
    }
    // An answered survey leaves the message of the day of the same login to be shown; a shown one does not.
    Preferences.LastMotD = 1;
    Receive(TLoginMessage().byte(LOGINSERVER_MESSAGE_OF_THE_DAY).string("2\nHello"));
    EXPECT_EQ(TakeQueuedTypes(), std::vector<int>{MESSAGE_OF_THE_DAY});
    SurveyInvitationShown = true;
    Receive(TLoginMessage().byte(LOGINSERVER_MESSAGE_OF_THE_DAY).string("3\nLater"));
    EXPECT_TRUE(TakeQueuedTypes().empty());
    // The message held back leaves the stored number at 2, so number 3 still counts as new.
    EXPECT_EQ(Preferences.LastMotD, 2);
}

TEST_F(TLoginReplies, StatisticsSwitchAndSessionKey) {
    // One frame carries two messages back to back; the dispatcher has to go on with the type byte
    // that follows the switch.
    Receive(TLoginMessage().byte(LOGINSERVER_STATISTICS_SWITCH).byte(1).byte(LOGINSERVER_SESSION_KEY).string("session-1"));
    EXPECT_TRUE(PerformanceStatisticsEnabled);
    EXPECT_EQ(TAccountManager::getInstance().SessionKey, "session-1");
    // Once read, the key is gone from the received bytes (the frame was taken, so the buffer's end is its
    // start again) and from the bytes a crash report shows.
    const std::string Key = "session-1";
    // The search returns the end of the range when the key is not found, so Holds is true if the
    // whole key lies somewhere in the bytes.
    const auto Holds = [&Key](const std::uint8_t* Bytes, int Count) {
        return std::search(Bytes, Bytes + Count, Key.begin(), Key.end()) != Bytes + Count;
    };
    EXPECT_FALSE(Holds(GetLastPacketBytes(), LAST_PACKET_BYTES));
    EXPECT_FALSE(Holds(ReceiveBufferEnd(), 64));
    // The second round shows that the switch can also be turned off and that a new key replaces
    // the old one.
    Receive(TLoginMessage().byte(LOGINSERVER_STATISTICS_SWITCH).byte(0).byte(LOGINSERVER_SESSION_KEY).string("session-2"));
    EXPECT_FALSE(PerformanceStatisticsEnabled);
    EXPECT_EQ(TAccountManager::getInstance().SessionKey, "session-2");
}
