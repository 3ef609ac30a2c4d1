/*
 * Runs real logins against a test server and checks both ends: messages, account and preferences
 * on the client, and the log on the server. LogIn starts the login and waits until the client is
 * offline again; TakeMessages then empties the control queue into copies that a test can compare.
 * Game login tests go on from there, because ConnectToGame selects a character from the list that
 * LogIn brought. The client state is shared by the program, so SetUp resets it and TearDown shuts
 * the network down.
 */
#include "net/login.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <thread>

#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/data_transfer.h"
#include "net/host_data.h"
#include "net/login_handlers.h"
#include "net/packet_dispatch.h"
#include "net/player_socket.h"
#include "tests/net/poll_until.h"
#include "tests/net/reported_errors.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
using ::testing::HasSubstr;
using ::testing::Not;

// The test server accepts this pair; the refusal test changes the password by one character.
constexpr const char* ACCOUNT = "tester";
constexpr const char* PASSWORD = "open-sesame";

// A copy of a queued message that stays valid after the message's own data has been freed.
struct TPosted {
    int Type = 0;
    std::intptr_t Data1 = 0;
    std::string Caption;
    std::string Text;
};

std::vector<TPosted> TakeMessages() {
    std::vector<TPosted> Taken;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        TPosted Posted{Message.Type, Message.Data1.number(), "", ""};
        // What Data1 and Data2 hold depends on the type, so they are read as text for a message
        // box alone; reading a number such as RELOGIN as a pointer would crash.
        if (Message.Type == MESSAGE_BOX) {
            Posted.Caption = Message.Data1.pointer<const char>();
            Posted.Text = Message.Data2.pointer<const char>();
        }
        if (Message.Type == SURVEY_INVITATION) Posted.Text = Message.Data1.pointer<TSurveyInvitation>()->Text;
        // Must come after the copies above, since the texts belong to the message.
        Message.freeData();
        Taken.push_back(Posted);
    }
    return Taken;
}

std::vector<int> Types(const std::vector<TPosted>& Messages) {
    std::vector<int> Result;
    for (const TPosted& Message : Messages) Result.push_back(Message.Type);
    return Result;
}

// Every login reply either posts a message or ends the connection; the server closes after answering.
bool LoginAnswered() { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }

class TLoginAgainstServer : public ::testing::Test {
protected:
    TTemporaryFolder Folder;  // the user folder, where the error file goes

    void SetUp() override {
        InitPaths(Folder.path());
        TakeMessages();
        ForgetReportedErrors();
        SetConnectionState(OFFLINE);
        Preferences = TPreferences();
        PerformanceStatisticsEnabled = false;
        // Tests of the game phase load object types; a login starts from none, as the program does.
        ObjectTypeFileSignature = 0;
        TAccountManager& Account = TAccountManager::getInstance();
        Account.clearCharacters();
        Account.setPreselectedCharacterName("");
        Account.setLogin(ACCOUNT);
        Account.setPassword(PASSWORD);
        Account.setToken("");
    }
    void TearDown() override {
        // The network goes first, so that anything it posts while closing is still taken from the
        // queue below.
        ExitNetwork();
        SetLoginEndpointsForTests({});
        TakeMessages();
        SetConnectionState(OFFLINE);
    }

    // Runs a login against the server's login port until the client is offline again.
    static void LogIn(const TTestServer& Server) {
        StartLoginAt(Server.loginPort());
        // The client is offline before the login begins as well, so the wait for the answer could
        // end at once without this first wait.
        EXPECT_TRUE(PollUntil([] { return GetConnectionState() != OFFLINE; }));
        EXPECT_TRUE(PollUntil(LoginAnswered));
    }

    // Connects to the game port as the game connection does, for the given character of the list.
    static void ConnectToGame(const std::string& Character) {
        // Needs the character list of an earlier LogIn; the name is looked up there.
        TAccountManager::getInstance().selectCharacterByName(Character);
        ConnectGameServer();
        // A failed ASSERT leaves this helper but not the test that called it, which then goes on
        // without a connection.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == CONNECTED_GAME; }));
    }
};
}  // namespace

TEST_F(TLoginAgainstServer, CorrectLoginYieldsTheCharacterList) {
    TTestServer Server;
    LogIn(Server);

    TAccountManager& Account = TAccountManager::getInstance();
    const auto Characters = Account.getCharacters();
    ASSERT_EQ(Characters.size(), 3u);
    EXPECT_EQ(Characters[0].Name, "Aldric");
    EXPECT_EQ(Characters[1].Name, "Brina Vale");
    EXPECT_EQ(Characters[2].Name, "Cora Wren");
    EXPECT_EQ(Characters[2].WorldName, "Previewland");
    EXPECT_EQ(Characters[2].WorldKind, 2);
    for (const auto& Character : Characters) {
        EXPECT_EQ(Character.WorldName, Character.WorldKind == 0 ? "Testland" : "Previewland");
        EXPECT_EQ(Character.GameServer.HostName, "127.0.0.1");
        // The game port comes from the character list, so it has to match the one this server is
        // using.
        EXPECT_EQ(Character.GameServer.Port, Server.gamePort());
    }
    EXPECT_FALSE(Account.SessionKey.empty());
    EXPECT_EQ(AccountStatus, 0);
    EXPECT_EQ(PlayerPremium, 1);
    const auto Messages = TakeMessages();
    ASSERT_EQ(Types(Messages), std::vector<int>{SELECT_CHARACTER});
    EXPECT_EQ(Messages[0].Data1, 300);

    // The server read every field where the layout puts it, and never wrote the password.
    EXPECT_THAT(Server.log(), HasSubstr("login request: account 'tester', code 2, versions 1097 1098"));
    EXPECT_THAT(Server.log(), HasSubstr("system information sent"));
    EXPECT_THAT(Server.log(), HasSubstr("token none, stay logged in 1"));
    EXPECT_THAT(Server.log(), Not(HasSubstr(PASSWORD)));
}

TEST_F(TLoginAgainstServer, WrongPasswordYieldsTheRefusal) {
    TTestServer Server;
    // The right password is a prefix of this one, so a comparison that stopped early would let the
    // login through. The log check below covers both passwords for the same reason.
    TAccountManager::getInstance().setPassword("open-sesame!");
    LogIn(Server);

    const auto Messages = TakeMessages();
    // The parentheses around the vector keep the macro from splitting its arguments at the comma
    // inside the braces.
    ASSERT_EQ(Types(Messages), (std::vector<int>{MESSAGE_BOX, ENTER_GAME}));
    EXPECT_EQ(Messages[0].Caption, "Sorry");
    EXPECT_EQ(Messages[0].Text, "Account name or password is not correct.");
    EXPECT_TRUE(TAccountManager::getInstance().getCharacters().empty());
    EXPECT_THAT(Server.log(), HasSubstr("refused account 'tester'"));
    EXPECT_THAT(Server.log(), Not(HasSubstr("open-sesame")));
}

// A 30-character account, a 29-character password and a token leave the least room in the request.
// The system information must still fit beside them, and the server must read the fields that
// follow at their usual places.
TEST_F(TLoginAgainstServer, LongestCredentialsStillCarryTheSystemInformation) {
    TTestServer Server;
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin(std::string(30, 'a'));
    Account.setPassword(std::string(29, 'p'));
    Account.setToken("12345678");
    Preferences.StayLoggedDefault = true;
    LogIn(Server);

    EXPECT_THAT(Server.log(), HasSubstr("login request: account '" + std::string(30, 'a') + "'"));
    EXPECT_THAT(Server.log(), HasSubstr("system information sent"));
    EXPECT_THAT(Server.log(), HasSubstr("token given, stay logged in 1"));
    // The log tells that a token was given but not which one.
    EXPECT_THAT(Server.log(), Not(HasSubstr("12345678")));
}

// A row names the reply the server is told to give, the message types expected in order, and a
// check of what else the reply changed.
TEST_F(TLoginAgainstServer, EachLoginReplyHasItsEffect) {
    struct TCase {
        const char* Reply;
        std::vector<int> Messages;
        std::function<void(const std::vector<TPosted>&)> Check;
    };
    const TCase Cases[] = {
        {"failure",
         {MESSAGE_BOX},
         [](const std::vector<TPosted>& Messages) {
             // The server is the first host of the list. A failure reply marks it as bad, and with
             // no other host to try the login ends in the message box.
             EXPECT_EQ(GetHost(0).LastError, ERROR_PROTOCOL_MISMATCH);
             EXPECT_FALSE(GetHost(0).Enabled);
             EXPECT_EQ(Messages[0].Caption, "Connection failed");
             EXPECT_THAT(Messages[0].Text, HasSubstr("Protocol mismatch or unknown error. (200005)"));
         }},
        {"refused",
         {MESSAGE_BOX, ENTER_GAME},
         [](const std::vector<TPosted>& Messages) {
             EXPECT_EQ(Messages[0].Caption, "Sorry");
             EXPECT_EQ(Messages[0].Text, "The test server refuses this login.");
         }},
        {"statistics",
         {SELECT_CHARACTER},
         [](const std::vector<TPosted>&) { EXPECT_TRUE(PerformanceStatisticsEnabled); }},
        {"token",
         {TOKEN_REQUEST, RELOGIN},
         [](const std::vector<TPosted>& Messages) {
             // The request for a token carries RELOGIN as its number, and a RELOGIN message of its
             // own follows it in the queue.
             EXPECT_TRUE(Preferences.LinkedAuthenticator);
             EXPECT_EQ(Messages[0].Data1, RELOGIN);
         }},
        {"client-update", {INSTALL}, [](const std::vector<TPosted>&) {}},
        {"unknown-information",
         {MESSAGE_BOX},
         [](const std::vector<TPosted>&) {
             // Exactly one report is expected, which holds because SetUp forgets the reports of
             // the rows before.
             const auto Reports = ReportedErrors();
             ASSERT_EQ(Reports.size(), 1u);
             EXPECT_THAT(Reports[0],
                         HasSubstr("Login server requested additional information, but client doesn't know how to "
                                   "supply it (RequestedInformation = 2)"));
         }},
        {"unknown-type",
         {MESSAGE_BOX},
         [](const std::vector<TPosted>&) {
             const auto Reports = ReportedErrors();
             ASSERT_EQ(Reports.size(), 1u);
             EXPECT_THAT(Reports[0], HasSubstr("unknown packet type during login (Type = 99)"));
         }},
        {"motd",
         {MESSAGE_OF_THE_DAY, SELECT_CHARACTER},
         [](const std::vector<TPosted>&) {
             EXPECT_EQ(GetMessageOfTheDay(), "Welcome to Testland.");
             EXPECT_EQ(Preferences.LastMotD, 1);
         }},
        {"survey",
         {SURVEY_INVITATION, SELECT_CHARACTER},
         [](const std::vector<TPosted>& Messages) {
             EXPECT_EQ(Messages[0].Text, "Tell us about Testland.");
             EXPECT_TRUE(SurveyInvitationShown);
             EXPECT_EQ(LastSurveyID, 7u);
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Reply);
        // Called by hand so that a row starts from clean state, for example without the statistics
        // switch set by an earlier row. The framework calls both as well, so SetUp and TearDown
        // must bear being run twice in a row.
        SetUp();
        TTestServer Server({"--reply", Case.Reply});
        LogIn(Server);
        const auto Messages = TakeMessages();
        EXPECT_EQ(Types(Messages), Case.Messages);
        // The checks index into the messages, so they run only when the types have matched;
        // otherwise Messages[0] could be missing.
        if (Types(Messages) == Case.Messages) Case.Check(Messages);
        TearDown();
    }
}

TEST_F(TLoginAgainstServer, PreselectedCharacterGoesStraightToTheGameServer) {
    TTestServer Server;
    TAccountManager::getInstance().setPreselectedCharacterName("Brina Vale");
    LogIn(Server);

    // With a preselected character no SELECT_CHARACTER is posted; the client goes on to the game
    // server by itself.
    EXPECT_EQ(Types(TakeMessages()), (std::vector<int>{CONNECT_GAME_SERVER, WAIT_GAME_WORLD}));
    TAccountManager& Account = TAccountManager::getInstance();
    // Has to stop the test here, because the next line reads through the iterator.
    ASSERT_NE(Account.getActiveCharacter(), Account.charactersEnd());
    EXPECT_EQ(Account.getActiveCharacter()->Name, "Brina Vale");
    // The preselection is used up by the login, so a later one offers the list again.
    EXPECT_EQ(Account.getPreselectedCharacterName(), "");
}

TEST_F(TLoginAgainstServer, GameLoginDeciphersOnTheServer) {
    TTestServer Server;
    LogIn(Server);
    TakeMessages();
    ConnectToGame("Brina Vale");

    // The timestamp is 0x12345678, whose four bytes all differ, so a swapped byte order would show
    // in the server's log.
    SendGameLogin("Brina Vale", TAccountManager::getInstance().SessionKey, 305419896, 154);
    char Expected[200];
    // The log is expected to hold the low sixteen bits of the signature as four hex digits; a
    // signature of 0 gives 0000.
    std::snprintf(Expected, sizeof(Expected), "game login: code 2, versions 1097 1098, data signature %04x",
                  ObjectTypeFileSignature & 0xFFFF);
    // The server writes its log on its own time, so the test waits for the line.
    EXPECT_TRUE(Server.waitForLog(Expected));
    EXPECT_TRUE(Server.waitForLog(
        "game master 0, session key accepted, character 'Brina Vale', timestamp 305419896, random number 154"));
}

// The login itself succeeds with the long key, and the trouble comes when the game login has to
// hold it. The player gets a message box and returns to the character list, and the connection is
// closed.
TEST_F(TLoginAgainstServer, SessionKeyTooLongForTheGameLoginIsALoginFailure) {
    TTestServer Server({"--session-key", std::string(100, 'k')});
    LogIn(Server);
    TakeMessages();
    ConnectToGame("Aldric");

    SendGameLogin("Aldric", TAccountManager::getInstance().SessionKey, 1, 2);
    const auto Messages = TakeMessages();
    ASSERT_EQ(Types(Messages), (std::vector<int>{MESSAGE_BOX, SELECT_CHARACTER}));
    EXPECT_EQ(Messages[0].Caption, "Connection failed");
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_FALSE(PlayerSocketExists());

    // A name that is too long is treated differently from a key: it fails an assertion. The
    // connection is already closed here, so the name is checked before a connection is needed.
    EXPECT_FAILS_WITH(
        SendGameLogin(std::string(30, 'n'), "key", 1, 2),
        "assertion failed (CharacterName.size() = 30), reason:\nCharacterName.size() < CHARACTER_NAME_LENGTH");
}

TEST_F(TLoginAgainstServer, DataFileUpdateArrivesInBlocksAndIsInstalled) {
    // Folders of its own, the temporary one above all: tests running beside this one write their updates there too.
    TPrivateFolders Folder;
    const std::string Forged = std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat";
    std::filesystem::create_directories(Folder.file("user"));
    InitPaths(Folder.file("user"));
    // Gives the client a file that differs from the server's. The unnamed stream closes at the end
    // of the statement, so the content is on disk before the login starts.
    std::ofstream(GetFilePath(FILE_OBJECT_TYPES, false)) << "the outdated object types";

    TTestServer Server({"--send-file", "1:" + Forged, "--block-size", "700"});
    LogIn(Server);

    const auto Messages = TakeMessages();
    // The queue is emptied here without acting on the messages, so the test sees the order of the
    // steps but does not carry them out.
    EXPECT_EQ(Types(Messages),
              (std::vector<int>{WAIT_FOR_OFFLINE, INSTALL_OBJECT_TYPE_FILE, UPDATING, LOAD_OBJECT_TYPES, RELOGIN}));
    EXPECT_EQ(PatchProgress, PATCH_PROGRESS_NONE);
    // More than 1400 bytes at 700 a block makes at least three blocks, so the joining of blocks is
    // tested too.
    EXPECT_GT(PatchDataCount, 2 * 700);
    const std::string Temporary = GetFilePath(FILE_OBJECT_TYPES, true);
    EXPECT_THAT(Temporary, ::testing::EndsWith("Olvek_dat.bak"));
    auto Content = [](const std::string& Path) {
        // Binary mode keeps line ends as they are; the comparison below is byte for byte.
        std::ifstream File(Path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(File), {});
    };
    // The received bytes are looked for in the temporary file, since the install message was taken
    // from the queue and not acted on.
    EXPECT_EQ(Content(Temporary), Content(Forged));
}
