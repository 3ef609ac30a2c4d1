// The client against the real test server: login, world entry, the map and creatures it sends, a step, and
// the keep-alive with an answering and with a silent server.
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <thread>

#include "app/export_data.h"
#include "app/game_screen.h"
#include "app/main_window.h"
#include "app/timer_tick.h"
#include "appstate/message_queue.h"
#include "appstate/message_records.h"
#include "appstate/preferences.h"
#include "chat/ignore_list.h"
#include "chat/ingame_shop.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/game_handlers.h"
#include "net/host_data.h"
#include "net/keep_alive.h"
#include "net/packet_dispatch.h"
#include "net/player_handlers.h"
#include "net/player_socket.h"
#include "platform/clock.h"
#include "platform/key_codes.h"
#include "tests/net/poll_until.h"
#include "tests/net/reported_errors.h"
#include "tests/net/session_fixture.h"
#include "tests/gui/fixed_font.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/reference_tool.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/demo_map.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/light.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
// The same name is picked from the account's character list, handed to BuildDemoMap and expected
// as the speaker of an echoed say, so it has to be a character that the test server offers.
constexpr const char* CHARACTER = "Aldric";

// A driven clock on a whole second from now, so that the keep-alive's whole seconds fall on known ticks.
std::uint64_t NextWholeSecond() {
    // Whole division drops the fraction and the added one moves on to the next second: a reading
    // of 2.3 s gives 3 s. A reading of exactly 2 s gives 3 s as well, so the result is later than
    // the reading it was made from.
    constexpr std::uint64_t SECOND = 1000000000ull;
    return (ReadMonotonicNanoseconds() / SECOND + 1) * SECOND;
}

// Fixture for one client session on loopback. A test creates its own TTestServer as a local, with
// switches that choose the server's behaviour, and then calls EnterWorld or, where the world is
// never reached, ConnectToGame. Being a local, the server is destroyed before TearDown runs, so
// the client side is taken down without a server to answer it.
class TGameAgainstServer : public ::testing::Test {
protected:
    // The world has to stand on the temporary folder before a test connects. The state is set to
    // OFFLINE because connection state is global to the process and may still hold what the test
    // before left.
    void SetUp() override {
        InstallLayerHooks();
        StartGameWorldForTest(Folder.path());
        SetConnectionState(OFFLINE);
        UseTesterAccount();
    }
    void TearDown() override {
        // Some tests leave the game screen themselves or lose the connection, hence the question
        // first. The screen goes before the network, and the world goes last because both of them
        // work on it.
        if (IsGameScreenShown()) LeaveGameScreen();
        ExitNetwork();
        // Empties the login endpoints, so that the port of this test's server, which is gone by
        // now, does not stay behind for the next test.
        SetLoginEndpointsForTests({});
        EndGameWorldForTest();
    }

    // Logs in, picks the character and connects to the game server.
    void ConnectToGame(const TTestServer& Server) {
        StartLoginAt(Server.loginPort());
        // Login is over when the state is OFFLINE and its socket is gone too. The game connection
        // is opened only after both, so that it does not meet the socket of the login.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
        // Drops what the login posted, so that tests which peek at the control queue find messages
        // of the game connection.
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().selectCharacterByName(CHARACTER);
        ConnectGameServer();
    }

    // ... and polls until the server has put the player into the world.
    void EnterWorld(const TTestServer& Server) {
        ConnectToGame(Server);
        // GAME_RUNNING alone is not enough: the brightness has to have arrived as well. Zero
        // counts as arrived, since a server started with --night sends 0; a value below zero means
        // that there is none yet.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == GAME_RUNNING && AmbienteBrightness >= 0; }));
    }

    // An 800 x 600 main window in game mode, whose walk messages go to the server.
    static std::unique_ptr<CMainWindow> ShowGameScreen() {
        // Skins, layout and font metrics are set up before the window is constructed and switched
        // to game mode. HideGameScreen undoes this and has to be called at the end of a test that
        // uses the window.
        InitSkins();
        InitGUILayout();
        InstallFixedFontMetrics();  // the console measures its captions and lines
        InstallWalkMessageSender();
        auto Window = std::make_unique<CMainWindow>(800, 600);
        Window->setGameMode(true);
        return Window;
    }

    // Game mode is left while skins and fonts still exist. The window object itself lives on in
    // the caller's unique_ptr and is destroyed when the test body ends.
    static void HideGameScreen(CMainWindow& Window) {
        SetClientMessageSender(nullptr);
        Window.setGameMode(false);
        // Preferences is global, so dialogs listed here would otherwise still be listed for the
        // next test in the same process.
        Preferences.OpenDialogs.clear();
        Skins.reset();
        ExitFonts();
    }

    // The folder is handed to the world at set-up, and the export test reads its file back from
    // here. As a member it outlasts TearDown, so the world can still use it while it ends.
    TTemporaryFolder Folder;
};

// Takes window coordinates, not world coordinates, and looks at window level 0, where the tests
// find the player's floor. Position counts the slots of the field's stack from 0.
TObject FieldObject(int rx, int ry, int Position) { return GetMapObject(rx, ry, 0, Position); }

// The search goes on one character after the last match, so overlapping matches count: "aa" is
// found twice in "aaa". The callers pass text with a distinct message number, where this makes no
// difference.
int Occurrences(const std::string& Text, const std::string& Part) {
    int Count = 0;
    for (auto At = Text.find(Part); At != std::string::npos; At = Text.find(Part, At + 1)) ++Count;
    return Count;
}
}  // namespace

// Builds the demo world a second time inside the test and compares the client's window with it
// field by field, then checks the creature records. The two agree only if both are built for the
// same character name.
TEST_F(TGameAgainstServer, WorldEntryGivesTheServersMapCreaturesAndLight) {
    TTestServer Server;
    EnterWorld(Server);
    // A failed ASSERT inside EnterWorld returns from that helper alone; this one ends the test
    // before the long comparison.
    ASSERT_EQ(GetConnectionState(), GAME_RUNNING);
    EXPECT_EQ(GetPlayerID(), DEMO_PLAYER_ID);
    EXPECT_EQ(AmbienteBrightness, 215);
    // The store's pictures come from the server's own image server.
    EXPECT_EQ(TIngameShopManager::getInstance()->getStoreImageUrl(),
              "http://127.0.0.1:" + std::to_string(Server.storePort()) + "/store/");

    // Every field of the ground floor holds what the server's world holds, in the server's order.
    const TDemoMap World = BuildDemoMap(CHARACTER);
    for (int rx = 0; rx < MAPSIZE_X; ++rx) {
        for (int ry = 0; ry < MAPSIZE_Y; ++ry) {
            // The player stands in the middle of the window, so rx == MAP_CENTER_RX gives
            // DEMO_START_X, and rx one higher gives the field one to the east.
            const int x = DEMO_START_X + rx - MAP_CENTER_RX, y = DEMO_START_Y + ry - MAP_CENTER_RY;
            SCOPED_TRACE(std::to_string(x) + "," + std::to_string(y));
            const auto& Stack = World.field(x, y, DEMO_GROUND_FLOOR);
            const TDemoCreature* Creature = World.creatureAt(x, y, DEMO_GROUND_FLOOR);
            // The demo world keeps creatures apart from the object stacks, while the client gives
            // a creature a slot of its own. Two objects and a creature thus make three. It is an
            // ASSERT because the loop below reads slots up to this count.
            ASSERT_EQ(GetMapPoint(rx, ry, 0).getObjectCount(), static_cast<int>(Stack.size()) + (Creature ? 1 : 0));
            int Slot = 0;
            // Walks the stack in the order the client holds it: ground, layered objects, the
            // creature, then the rest. Ground, a layered object and an item with a creature give
            // slots 0, 1 and 3, with the creature in slot 2. Objects of the same rank keep their
            // order from the demo stack.
            for (int Rank = 0; Rank < 3; ++Rank) {
                if (Rank == 2 && Creature) {
                    EXPECT_EQ(FieldObject(rx, ry, Slot).Type, CREATURE);
                    // Slot moves on in this second check, so that type and data are read from the
                    // same slot.
                    EXPECT_EQ(FieldObject(rx, ry, Slot++).Data, static_cast<int>(Creature->ID));
                }
                for (const TDemoObject& Object : Stack) {
                    // Ground is asked first, so a type that were both ground and layered would
                    // count as ground.
                    const int ObjectRank = DemoTypeIsGround(Object.Type) ? 0 : DemoTypeIsLayered(Object.Type) ? 1 : 2;
                    if (ObjectRank != Rank) continue;
                    EXPECT_EQ(FieldObject(rx, ry, Slot++).Type, Object.Type);
                }
            }
        }
    }
    int InView = 0;
    for (const TDemoCreature& Creature : World.creatures()) {
        const TCreature* Record = GetCreature(Creature.ID);
        // The client has no record of a creature that the server did not send. Such creatures are
        // skipped here, and the count after the loop makes sure that the checks did not simply
        // skip them all.
        if (!Record) continue;
        ++InView;
        EXPECT_TRUE(Record->OnMap);
        EXPECT_EQ(Record->PosZ, DEMO_GROUND_FLOOR);
    }
    EXPECT_EQ(InView, 5);  // the player, the three monsters and Bob; the guide is in the house, out of view
    EXPECT_STREQ(GetCreature(DEMO_FIRST_MONSTER_ID)->Name, "Mole");
}

TEST_F(TGameAgainstServer, AStepMovesThePlayerWhenTheServerAnswers) {
    TTestServer Server;
    EnterWorld(Server);
    // The message is written by hand, without keys or the walk planner, so the test covers just
    // the server's answer and how the client handles it.
    BeginPacket(102);  // one step east
    SendPacket(true);
    // The move comes first, then the column that comes into view.
    ASSERT_TRUE(PollUntil([] {
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        return x == DEMO_START_X + 1;
    }));
    EXPECT_EQ(GetCreature(DEMO_PLAYER_ID)->PosX, DEMO_START_X + 1);
    // The window has moved along with the player, so he is still found in its centre field, in
    // slot 1 above the object in slot 0.
    EXPECT_EQ(FieldObject(MAP_CENTER_RX, MAP_CENTER_RY, 1).Data, static_cast<int>(DEMO_PLAYER_ID));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TGameAgainstServer, ARefusedStepTurnsThePlayerAndTheNextOneMoves) {
    // With this switch the server refuses the first step and lets the second one through, which is
    // why the same message is sent twice.
    TTestServer Server({"--snap-back"});
    EnterWorld(Server);
    // The counter is compared with its value before the step, so the test does not depend on what
    // earlier tests added to it.
    const int CountBefore = GetSnapbackCount();
    // Direction 3 is west, as the turn test shows. Setting it by hand before a step to the east
    // makes a direction sent by the server visible as a change.
    GetCreature(DEMO_PLAYER_ID)->LookDirection = 3;
    BeginPacket(102);  // one step east
    SendPacket(true);
    ASSERT_TRUE(PollUntil([CountBefore] { return GetSnapbackCount() != CountBefore; }));
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    EXPECT_EQ(x, DEMO_START_X);
    EXPECT_NE(GetCreature(DEMO_PLAYER_ID)->LookDirection, 3);  // turned the way the server says
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);

    BeginPacket(102);
    SendPacket(true);
    EXPECT_TRUE(PollUntil([] {
        int x = 0, y = 0, z = 0;
        GetMapCenter(x, y, z);
        return x == DEMO_START_X + 1;
    }));
}

TEST_F(TGameAgainstServer, ATurnComesBackAsThePlayersNewDirection) {
    TTestServer Server;
    EnterWorld(Server);
    // Directions run 0 north, 1 east, 2 south, 3 west. Neighbouring cases differ in direction, so
    // from the second case on the poll cannot succeed on what the case before left behind.
    const struct {
        int Message;
        int Direction;
    } Cases[] = {{CTURNNORTH, 0}, {CTURNWEST, 3}, {CTURNEAST, 1}, {CTURNSOUTH, 2}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Direction);
        BeginPacket(Case.Message);
        SendPacket(true);
        EXPECT_TRUE(PollUntil([&Case] { return GetCreature(DEMO_PLAYER_ID)->LookDirection == Case.Direction; }));
    }
    // Turning must not disturb the stack: the player is still in slot 1 of the centre field.
    EXPECT_EQ(FieldObject(MAP_CENTER_RX, MAP_CENTER_RY, 1).Data, static_cast<int>(DEMO_PLAYER_ID));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TGameAgainstServer, PingsKeepTheConnectionAlivePastAMinute) {
    TTestServer Server;
    EnterWorld(Server);
    TDrivenClock Clock;
    // The check starts over once the clock is driven, so that its waits are measured in the ticks
    // below.
    ResetConnectionCheck();
    // 700 ticks of 100 ms are 70 s of driven time. In real time the loop takes about as long as
    // the server needs for its answers.
    for (int Tick = 0; Tick < 700; ++Tick) {
        Clock.advanceMilliseconds(100);
        HandleTimerTick();
        // Give the server the time to answer a ping before the next tick.
        PollUntil([] { return PingsInFlight == 0; });
    }
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    EXPECT_FALSE(ConnectionLostShown);
    EXPECT_FALSE(HasControlMessage(
        [](const CMessageQueue::TMessageData& Message) { return Message.Type == CONNECTION_TROUBLE; }));
}

TEST_F(TGameAgainstServer, ASilentServerIsGivenUpAfterTheWaitNotice) {
    TTestServer Server({"--silent-game"});
    EnterWorld(Server);
    // The clock is driven only after world entry, and ResetConnectionCheck follows it, so both
    // start from the same whole second.
    TDrivenClock Clock(NextWholeSecond());
    ResetConnectionCheck();
    auto NoticeShown = [] {
        return HasControlMessage(
            [](const CMessageQueue::TMessageData& Message) { return Message.Type == CONNECTION_TROUBLE; });
    };
    // Alive after 14 s, lost 15 s after the check time.
    for (int Tick = 0; Tick < 140; ++Tick) {
        Clock.advanceMilliseconds(100);
        HandleTimerTick();
        // The network is read in this stretch, so anything the server did send would be noticed.
        // The later loops just let time pass.
        PollNetwork();
    }
    EXPECT_FALSE(NoticeShown());
    // Ten more ticks take the driven time from 14 s to 15 s, the point where the notice is due.
    for (int Tick = 0; Tick < 10; ++Tick) {
        Clock.advanceMilliseconds(100);
        HandleTimerTick();
    }
    EXPECT_TRUE(NoticeShown());
    EXPECT_TRUE(ConnectionLostShown);
    // The notice by itself does not end the session; that takes the further silence of the next
    // loop.
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);

    // At most 600 ticks, or 60 s, and the loop stops at the tick that takes the client offline.
    // The exact moment is left open; the test just requires it within that minute.
    for (int Tick = 0; Tick < 600 && GetConnectionState() != OFFLINE; ++Tick) {
        Clock.advanceMilliseconds(100);
        HandleTimerTick();
    }
    EXPECT_EQ(GetConnectionState(), OFFLINE);
    EXPECT_FALSE(PlayerSocketExists());
    ASSERT_GT(GetControlMessageQueue().size(), 0);
    // Peeking leaves the message in the queue, so the three checks read the same one.
    EXPECT_EQ(PeekControlMessage().Type, MESSAGE_BOX);
    EXPECT_STREQ(PeekControlMessage().Data1.pointer<const char>(), "Connection lost");
    EXPECT_STREQ(PeekControlMessage().Data2.pointer<const char>(),
                 "Connection to the game server was lost.\nPlease try again later.");
}

TEST_F(TGameAgainstServer, AMapTheClientCannotHoldEndsTheConnectionOnly) {
    TTestServer Server({"--broken-map"});
    // Reports gathered by earlier tests would spoil the count of exactly one below.
    ForgetReportedErrors();
    // EnterWorld would not do here: it waits for GAME_RUNNING together with a brightness, and this
    // connection ends while the map is being read.
    ConnectToGame(Server);
    ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
    ASSERT_GE(GetControlMessageQueue().size(), 2);
    const CMessageQueue::TMessageData& Box = PeekControlMessage();
    EXPECT_EQ(Box.Type, MESSAGE_BOX);
    EXPECT_STREQ(Box.Data1.pointer<const char>(), "Connection failed");
    const auto Reports = ReportedErrors();
    // A single report means that reading stopped at the first failed check instead of running on
    // through the broken map. The text searched for next is the condition of that check, the limit
    // on the floor.
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports.front().find("z<=LOWEST_FLOOR"), std::string::npos);
}

TEST_F(TGameAgainstServer, TheMainWindowsWalkAndTurnKeysReachTheServerAsOneFrameEach) {
    TTestServer Server;
    EnterWorld(Server);
    const auto Screen = ShowGameScreen();
    CMainWindow& Window = *Screen;

    // A boulder north of the player: the step is refused here and nothing goes out.
    int rx = DEMO_START_X, ry = DEMO_START_Y - 1, rz = DEMO_GROUND_FLOOR;
    // Rewrites the three variables in place, from world to window coordinates, which is what
    // InsertMapObject takes.
    AbsoluteToWindow(rx, ry, rz);
    // The boulder exists in the client's map alone. The server knows nothing of it, so a refusal
    // can come from nowhere but the client.
    InsertMapObject(rx, ry, rz, TObject(DEMO_BOULDER));
    // Cleared first, so that the text checked below must come from this key press.
    SetStatusMessage(nullptr);
    Window.handleKey(KEY_UP);
    EXPECT_STREQ(GetStatusMessage(), "Sorry, not possible.");

    Window.handleKey(KEY_RIGHT);
    ASSERT_TRUE(Server.waitForLog("game message 102 CGOEAST\n"));
    Window.handleKey(KEY_CTRL | KEY_RIGHT);
    ASSERT_TRUE(Server.waitForLog("game message 112 CTURNEAST\n"));
    // The copy is taken after both lines have been waited for. Messages arrive in the order they
    // were sent, so a step north would stand in the log before them and would be counted below.
    const std::string Log = Server.log();
    EXPECT_EQ(Occurrences(Log, "game message 102 CGOEAST\n"), 1);
    EXPECT_EQ(Occurrences(Log, "game message 112 CTURNEAST\n"), 1);
    // The space after the number keeps the search to message 101 whatever its name or fields.
    EXPECT_EQ(Occurrences(Log, "game message 101 "), 0);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    HideGameScreen(Window);
}

// A click on the map walks there, and the object actions of the right click reach the server, which reads them and
// plays on.
TEST_F(TGameAgainstServer, AClickOnTheMapWalksThereAndObjectActionsReachTheServer) {
    TTestServer Server;
    EnterWorld(Server);
    const auto Screen = ShowGameScreen();
    CMainWindow& Window = *Screen;
    // The map's rectangle is relative to its frame, so both origins are added up when a click
    // position is worked out.
    const TRectangle Frame = Window.getMapFrame()->getRect();
    const TRectangle Map = Window.getMapFrame()->getFirstChild()->getRect();
    // The middle of window field (rx, ry) in main-window pixels.
    auto At = [&](int rx, int ry, int& x, int& y) {
        // The unscaled map is 480 x 352 pixels, 15 x 11 fields of 32, and begins with window field
        // 1. Field 10 has its middle at 9 * 32 + 16 = 304, which a map 960 wide shows at 608.
        // Multiplying before dividing keeps the precision: at width 700 it gives 443, while 700 /
        // 480 taken first would be 1.
        x = Frame.x + Map.x + ((rx - 1) * 32 + 16) * Map.width / 480;
        y = Frame.y + Map.y + ((ry - 1) * 32 + 16) * Map.height / 352;
    };
    int x = 0, y = 0;
    At(MAP_CENTER_RX + 2, MAP_CENTER_RY, x, y);
    // The release of the button is what starts the walk, so no press is sent before it.
    Window.handleLeftButtonUp(x, y, 0);
    ASSERT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->PosX == DEMO_START_X + 2; }));
    // Step value 1 is east, and the path holds one entry for each of the two fields walked.
    ASSERT_TRUE(Server.waitForLog("game message 100 CGOPATH steps=2 step=1 step=1\n"));

    At(MAP_CENTER_RX, MAP_CENTER_RY + 1, x, y);
    for (int Modifier : {KEY_SHIFT, KEY_CTRL}) Window.handleRightButtonUp(x, y, Modifier);
    // Matched only up to the position: this test asks that the messages arrive, while the exact
    // fields of a message are the subject of the test with one message of each group.
    ASSERT_TRUE(Server.waitForLog("game message 140 CLOOKATOBJECT at="));
    ASSERT_TRUE(Server.waitForLog("game message 130 CUSEOBJECT at="));
    // The session plays on: a step west still moves the player.
    BeginPacket(CGOWEST);
    SendPacket(true);
    // The click took the player to DEMO_START_X + 2, so one step west leaves him at + 1.
    ASSERT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->PosX == DEMO_START_X + 1; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    HideGameScreen(Window);
}

TEST_F(TGameAgainstServer, WithNightTheWorldIsEnteredInTheDarkAndTheWispGlows) {
    TTestServer Server({"--night"});
    EnterWorld(Server);
    EXPECT_EQ(AmbienteBrightness, 0);
    EXPECT_EQ(AmbienteActualBrightness, 0);
    // The monsters have consecutive numbers, and the wisp is the third. Its light belongs to its
    // own record and is there although the surroundings have brightness 0.
    const TCreature* Wisp = GetCreature(DEMO_FIRST_MONSTER_ID + 2);
    ASSERT_NE(Wisp, nullptr);
    EXPECT_EQ(Wisp->LightIntensity, 3);
    EXPECT_EQ(Wisp->LightColor, 137);
}

TEST_F(TGameAgainstServer, TheEchoOfASayLandsInTheDefaultBufferAndTheIgnoreListOutlivesTheGame) {
    TTestServer Server;
    EnterWorld(Server);
    AddToIgnoreList("Mallory", true);
    // Writing the packet by hand puts no line into the buffer, so the line found afterwards is the
    // one the server sent back.
    BeginPacket(CTALK);
    PutByte(TALK_SAY);
    PutString("hello world");
    SendPacket(true);
    ASSERT_TRUE(PollUntil([] { return GetDefaultTextBuffer()->getLineCount() == 1; }));
    CTextLine* Line = GetDefaultTextBuffer()->seekLine(0);
    EXPECT_STREQ(Line->getText(), "hello world");
    EXPECT_STREQ(Line->getSpeaker(), CHARACTER);
    EXPECT_EQ(Line->getMode(), TALK_SAY);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);

    // The list is asked after the game screen is left, because outliving the game is the point. It
    // is emptied afterwards, as it would outlive this test too.
    LeaveGameScreen();
    EXPECT_TRUE(IsIgnored(TALK_SAY, "Mallory"));
    ClearIgnoreList();
}

TEST_F(TGameAgainstServer, ALookIsAnsweredWithWhatLiesOnTheField) {
    TTestServer Server;
    EnterWorld(Server);
    // The Send functions are used with a message sender installed, unlike the packets that other
    // tests write by hand. It is taken away again at the end.
    InstallWalkMessageSender();
    struct TCase {
        int x, y, Type;
        const char* Text;
    };
    // The first case asks for the grass at position 0. In the second the type 99 asks for the
    // creature on the field, which stands at position 1 above the ground.
    const TCase Cases[] = {
        {DEMO_START_X, DEMO_START_Y - 1, DEMO_GRASS, "You see grass."},
        {DEMO_START_X + 3, DEMO_START_Y - 2, 99, "You see a mole. It burrows through the soft ground."},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // The buffer may already hold lines, so the answer is found by position: with three lines
        // before, it is the one at index 3.
        const int Before = GetServerMessagesTextBuffer()->getLineCount();
        SendLookAtObject(Case.x, Case.y, DEMO_GROUND_FLOOR, Case.Type, Case.Type == 99 ? 1 : 0);
        ASSERT_TRUE(PollUntil([Before] { return GetServerMessagesTextBuffer()->getLineCount() == Before + 1; }));
        const CTextLine* Line = GetServerMessagesTextBuffer()->seekLine(Before);
        EXPECT_STREQ(Line->getText(), Case.Text);
        EXPECT_EQ(Line->getMode(), TALK_INFO_MESSAGE);
    }
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    SetClientMessageSender(nullptr);
}

TEST_F(TGameAgainstServer, TheChatScriptFillsTheBuffersBubblesAndStatusLine) {
    TTestServer Server({"--chat"});
    EnterWorld(Server);
    // Everything below is read without further waiting, so the fourth server message also serves
    // as the sign that the rest of the script has been handled.
    ASSERT_TRUE(PollUntil([] { return GetServerMessagesTextBuffer()->getLineCount() == 4; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);

    // Lines that nobody spoke carry an empty speaker and level 0. Marked stands for both marks, 0
    // and 1, which are set together on the lines that have a speaker.
    struct TExpected {
        const char* Text;
        int Mode;
        const char* Speaker;
        int Level;
        bool Marked;
    };
    const auto Check = [](CTextBuffer* Buffer, const std::vector<TExpected>& Lines) {
        ASSERT_NE(Buffer, nullptr);
        ASSERT_EQ(Buffer->getLineCount(), static_cast<int>(Lines.size()));
        for (int Index = 0; Index < Buffer->getLineCount(); ++Index) {
            SCOPED_TRACE(Index);
            const CTextLine* Line = Buffer->seekLine(Index);
            // The first 40 characters are enough to tell the lines apart and keep a failure
            // readable. The line of 600 characters is compared in full further down.
            EXPECT_EQ(std::string(Line->getText()).substr(0, 40), std::string(Lines[Index].Text).substr(0, 40));
            EXPECT_EQ(Line->getMode(), Lines[Index].Mode);
            EXPECT_STREQ(Line->getSpeaker(), Lines[Index].Speaker);
            EXPECT_EQ(Line->getSpeakerLevel(), Lines[Index].Level);
            EXPECT_EQ(Line->hasMark(0), Lines[Index].Marked);
            EXPECT_EQ(Line->hasMark(1), Lines[Index].Marked);
        }
    };
    Check(GetDefaultTextBuffer(), {{"Nice day.", TALK_SAY, "Walter", 12, true},
                                   {"Psst.", TALK_WHISPER, "Walter", 12, true},
                                   {"HELLO!", TALK_YELL, "Walter", 12, true},
                                   {"Are you there?", TALK_PRIVATE_MESSAGE, "Bob", 30, true}});
    Check(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 3),
          {{"Selling a shovel.", TALK_CHANNEL_CALL, "Walter", 12, true},
           {"Carla has entered the channel.", TALK_CHANNEL_MESSAGE, "", 0, false},
           {"The channel has been closed. You need to re-join the channel if you get invited.", TALK_ADMIN_MESSAGE, "",
            0, false}});
    // Kept in a named variable because the table below holds a bare pointer into it.
    const std::string Long(600, 'z');
    Check(GetServerMessagesTextBuffer(), {{"You lose 15 hitpoints.", TALK_STATUS_MESSAGE, "", 0, false},
                                          {"Walter loses 15 hitpoints.", TALK_STATUS_MESSAGE, "", 0, false},
                                          {"Walter heals you.", TALK_STATUS_MESSAGE, "", 0, false},
                                          {Long.c_str(), TALK_HINT_MESSAGE, "", 0, false}});
    EXPECT_EQ(std::string(GetServerMessagesTextBuffer()->seekLine(3)->getText()), Long);
    // The text buffer keeps all 600 characters, while the status line keeps the first 511.
    EXPECT_EQ(std::string(GetStatusMessage()), Long.substr(0, 511));
    EXPECT_FALSE(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 3)->isOpen() &&
                 FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 3)->hasPrivateChannelID());
    EXPECT_NE(FindTextBuffer(TALK_CHANNEL_CALL, nullptr, 42), nullptr);

    // The internal messages for the dialogs and console tabs, in the order the server's messages came.
    std::vector<CMessageQueue::TMessageData> Posted;
    // Empties the queue. A popped message belongs to whoever popped it: those of no interest are
    // freed at once, the others go into Posted and are freed after the last check. The range test
    // relies on the order of the message constants from NEW_CHANNEL to EDIT_GUILD_MESSAGE.
    for (CMessageQueue& Queue = GetControlMessageQueue(); Queue.size() > 0;) {
        CMessageQueue::TMessageData Message = Queue.pop();
        // The VIP names of world entry are not the chat script's.
        if (Message.Type == MESSAGE_BOX ||
            (Message.Type >= NEW_CHANNEL && Message.Type <= EDIT_GUILD_MESSAGE && Message.Type != BUDDY_NAME_ADDED))
            Posted.push_back(Message);
        else
            Message.freeData();
    }
    std::vector<int> Types;
    for (const CMessageQueue::TMessageData& Message : Posted) Types.push_back(Message.Type);
    // Must be an ASSERT: the checks below index Posted from 0 to 5 and read each entry's data
    // according to the type expected here.
    ASSERT_EQ(Types, (std::vector<int>{OPEN_PRIVATE_CONVERSATION, NEW_CHANNEL, OPEN_CHANNEL, EDIT_GUILD_MESSAGE,
                                       OPEN_OWN_CHANNEL, MESSAGE_BOX}));
    EXPECT_STREQ(Posted[0].Data2.pointer<const char>(), "Bob");
    const int* Ids = Posted[1].Data1.pointer<const int>();
    EXPECT_EQ((std::vector<int>{Ids[0], Ids[1], Ids[2]}), (std::vector<int>{2, 3, 7}));
    // The names lie in one block with 30 bytes for each, so name n starts at 30 * n and the second
    // one at 30.
    const char* Names = Posted[1].Data2.pointer<const char>();
    EXPECT_STREQ(Names, "Trade");
    EXPECT_STREQ(Names + 30, "Help");
    const struct {
        const TChannelInfo* Info;
        int ID;
        const char* Name;
        std::vector<std::string> Participants;
    } Channels[] = {{Posted[2].Data2.pointer<const TChannelInfo>(), 3, "Trade", {"Walter", "Bob"}},
                    {Posted[4].Data2.pointer<const TChannelInfo>(), 42, "Hero's Channel", {"Hero"}}};
    for (const auto& Channel : Channels) {
        SCOPED_TRACE(Channel.Name);
        EXPECT_EQ(Channel.Info->ChannelID, Channel.ID);
        EXPECT_EQ(Channel.Info->ChannelName, Channel.Name);
        EXPECT_EQ(Channel.Info->m_Participants, Channel.Participants);
        EXPECT_TRUE(Channel.Info->m_Invitees.empty());
        // Compares the pointers: the channel info has to refer to the very buffer that collects
        // the channel's lines, not to one with equal content.
        EXPECT_EQ(Channel.Info->TextBuffer, FindTextBuffer(TALK_CHANNEL_CALL, nullptr, Channel.ID));
    }
    EXPECT_STREQ(Posted[3].Data1.pointer<const char>(), "Our guild meets at noon.");
    // The type of a message decides how its data is read. Here Data2 is a plain number, while the
    // other messages checked carry a pointer in it.
    EXPECT_EQ(Posted[3].Data2.number(), 255);
    EXPECT_STREQ(Posted[5].Data1.pointer<const char>(), "Market Message");
    EXPECT_STREQ(Posted[5].Data2.pointer<const char>(), "Your offer has been created.");
    // Names, Ids and the channel infos point into these messages, so they are freed only after all
    // checks that read them.
    for (CMessageQueue::TMessageData& Message : Posted) Message.freeData();

    // Bubbles: Walter's three beside the player, Bob's private message without a place on the map.
    const struct {
        int Mode;
        int x, y, z;
        std::vector<std::string> Lines;
    } Bubbles[] = {{TALK_SAY, DEMO_START_X + 1, DEMO_START_Y, DEMO_GROUND_FLOOR, {"Walter says:", "Nice day."}},
                   {TALK_WHISPER, DEMO_START_X + 1, DEMO_START_Y, DEMO_GROUND_FLOOR, {"Walter whispers:", "Psst."}},
                   {TALK_YELL, DEMO_START_X + 1, DEMO_START_Y, DEMO_GROUND_FLOOR, {"Walter yells:", "HELLO!"}},
                   {TALK_PRIVATE_MESSAGE, 0, 0, 0, {"Bob:", "Are you there?"}}};
    // Bubbles are numbered from 1, the table from 0: bubble 4 is Bubbles[3].
    ASSERT_EQ(GetNumberOfTalkboxes(), 4);
    for (int Number = 1; Number <= 4; ++Number) {
        SCOPED_TRACE(Number);
        const auto& Bubble = Bubbles[Number - 1];
        EXPECT_EQ(GetTalkboxMode(Number), Bubble.Mode);
        int x = 0, y = 0, z = 0;
        GetTalkboxPosition(Number, x, y, z);
        // Comparing the three coordinates as one list shows the whole position when it fails.
        EXPECT_EQ((std::vector<int>{x, y, z}), (std::vector<int>{Bubble.x, Bubble.y, Bubble.z}));
        std::vector<std::string> Lines;
        for (int Line = 0; Line < GetTalkboxLineCount(Number); ++Line) Lines.emplace_back(GetTalkboxLine(Number, Line));
        EXPECT_EQ(Lines, Bubble.Lines);
    }
}

TEST_F(TGameAgainstServer, AThreeStepPathPlannedByTheWalkGoesOutAndThePlayerWalksIt) {
    TTestServer Server;
    EnterWorld(Server);
    InstallWalkMessageSender();
    // Planning sends nothing. The result says that a path is ready, and SendGoPath then sends it;
    // with any other result there would be no path to send, so the test stops here.
    ASSERT_EQ(StartAutoWalk(DEMO_START_X + 3, DEMO_START_Y, DEMO_GROUND_FLOOR, true, false), AUTOWALK_SEND_PATH);
    SendGoPath();
    ASSERT_TRUE(Server.waitForLog("game message 100 CGOPATH steps=3 step=1 step=1 step=1\n"));
    EXPECT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->PosX == DEMO_START_X + 3; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// Each group of messages, and a message the server cannot read, reach its log; the session plays on.
TEST_F(TGameAgainstServer, OneMessageOfEachGroupReachesTheServerWithExactlyItsFields) {
    TTestServer Server;
    EnterWorld(Server);
    InstallWalkMessageSender();
    // This global keeps its value from one test to the next. It is set to a number that is not the
    // 12 requested below, so that the quest case does not depend on an earlier request.
    LastRequestedQuestID = -1;
    const int Colors[] = {10, 20, 30, 40};
    // An attack raises the sequence number by one and sends the new value. The expected texts are
    // built before anything is sent, so the number is worked out ahead: if it stands at 4, the log
    // has to show 5.
    const std::uint32_t Sequence = TargetSequenceNumber + 1;
    // The log keeps growing while the cases run, so the expected texts must differ from one
    // another. Message 150 appears twice, but once with its fields and once as undecodable.
    const struct {
        const char* Group;
        std::function<void()> Send;
        std::string Logged;
    } Cases[] = {
        {"walk", [] { SendStopWalking(); }, "105 CSTOPWALKING"},
        {"object", [] { SendRotateObject(DEMO_START_X, DEMO_START_Y + 1, DEMO_GROUND_FLOOR, DEMO_GRASS, 0); },
         "133 CROTATEOBJECT at=" + std::to_string(DEMO_START_X) + "," + std::to_string(DEMO_START_Y + 1) + "," +
             std::to_string(DEMO_GROUND_FLOOR) + " type=" + std::to_string(DEMO_GRASS) + " stack=0"},
        {"container", [] { SendSeekInContainer(2, 16); }, "204 CSEEKINCONTAINER container=2 index=16"},
        {"trade", [] { SendLookAtTradeObject(1, 3); }, "126 CLOOKATTRADEOBJECT side=1 position=3"},
        {"talk", [] { SendTalk(TALK_YELL, "Hello there"); }, "150 CTALK mode=3 text=\"Hello there\" (11)"},
        {"channel", [] { SendInviteToChannel("Brina Vale", 10001); },
         "171 CINVITETOCHANNEL name=\"Brina Vale\" (10) channel=10001"},
        {"party", [] { SendInviteToParty(0x10000002); }, "163 CINVITETOPARTY character=268435458"},
        {"combat", [] { SendAttack(DEMO_FIRST_MONSTER_ID); },
         "161 CATTACK creature=" + std::to_string(DEMO_FIRST_MONSTER_ID) + " sequence=" + std::to_string(Sequence)},
        {"outfit", [&Colors] { SendSetOutfit(128, Colors, 1, 0); },
         "211 CSETOUTFIT outfit=128 head=10 primary=20 secondary=30 detail=40 addons=1 mount=0"},
        {"buddy", [] { SendAddBuddy("Cora Wren"); }, "220 CADDBUDDY name=\"Cora Wren\" (9)"},
        {"report", [] { SendBugReport(BUG_MAP, "A hole", 1000, 1001, 7, nullptr, nullptr); },
         "230 CBUGREPORT category=0 text=\"A hole\" (6) at=1000,1001,7"},
        {"quest", [] { SendRequestQuestLine(12); }, "241 CREQUESTQUESTLINE quest=12"},
        {"market", [] { SendCreateMarketOffer(false, 3031, 2, 150, true); },
         "246 CCREATEMARKETOFFER kind=1 type=3031 amount=2 price=150 anonymous=1"},
        {"dialog answer", [] { SendModalDialogAnswer(77, 1, 2); },
         "249 CMODALDIALOGANSWER dialog=77 button=1 choice=2"},
        {"store",
         [] {
             // The fields are written by hand in the order in which the server reads them; the
             // byte 1 announces that a name follows.
             BeginPacket(CBUYSHOPOFFER);
             PutDWord(4001);
             PutByte(1);
             PutString("New Name");
             SendPacket(true);
         },
         "252 CBUYSHOPOFFER offer=4001 named=1 name=\"New Name\" (8)"},
        {"undecodable",
         [] {
             // The mode 99 is followed by nothing, so the message is two bytes long: its number
             // and the mode. It stands last, so that the turn after the loop shows the server
             // still reading the stream correctly.
             BeginPacket(CTALK);
             PutByte(99);
             SendPacket(true);
         },
         "150 CTALK undecodable (2 bytes)"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Group);
        Case.Send();
        // The line break closes the pattern, so a longer value does not pass: "index=16" would
        // otherwise also be found in "index=160".
        EXPECT_TRUE(Server.waitForLog("game message " + Case.Logged + "\n"));
    }
    SendTurnNorth();
    EXPECT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->LookDirection == 0; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// A server may let a text be longer than one frame of the send buffer holds: it goes out cut, and the game goes on.
TEST_F(TGameAgainstServer, ALongEditedTextArrivesCutAndTheConnectionStays) {
    TTestServer Server;
    EnterWorld(Server);
    InstallWalkMessageSender();
    // Of the 60000 characters 2031 arrive. The log shows the first 80 and then the received length
    // in brackets, and 0x01020304 appears in decimal as 16909060.
    SendEditText(0x01020304, std::string(60000, 'x').c_str());
    EXPECT_TRUE(
        Server.waitForLog("game message 137 CEDITTEXT object=16909060 text=\"" + std::string(80, 'x') + "\" (2031)\n"));
    // The answer to a further message shows that the cut text left the stream in order; a wrong
    // length would garble whatever followed it.
    SendTurnNorth();
    EXPECT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->LookDirection == 0; }));
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

// The export after a walk and the end of the game: every line is JSON that python3 reads, and the block the
// player walked through holds the colours the automap recorded for the walked fields.
TEST_F(TGameAgainstServer, AfterAWalkAndTheEndOfTheGameTheExportHoldsTheWalkedFields) {
    SKIP_WITHOUT_PROGRAM("python3");
    TTestServer Server;
    EnterWorld(Server);
    InstallWalkMessageSender();
    ASSERT_EQ(StartAutoWalk(DEMO_START_X + 3, DEMO_START_Y, DEMO_GROUND_FLOOR, true, false), AUTOWALK_SEND_PATH);
    SendGoPath();
    ASSERT_TRUE(PollUntil([] { return GetCreature(DEMO_PLAYER_ID)->PosX == DEMO_START_X + 3; }));
    // Whole division gives the block, the remainder the place inside it. The test uses one block
    // for all four fields, so the walk from DEMO_START_X to + 3 must not cross a block border.
    const int BlockX = DEMO_START_X / AUTOMAP_BLOCK_SIZE, BlockY = DEMO_START_Y / AUTOMAP_BLOCK_SIZE;
    std::string Expected;
    for (int Step = 0; Step <= 3; ++Step) {
        const int x = DEMO_START_X + Step;
        // In memory a block is stored column by column, x * size + y. The colours are collected
        // now, while the game still runs, for comparison with the file later.
        const int Colour = GetAutomapBlock(BlockX, BlockY, DEMO_GROUND_FLOOR)
                               .Colors[x % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + DEMO_START_Y % AUTOMAP_BLOCK_SIZE];
        // Zero stands for a field that was not recorded. Without this check, zeros on both sides
        // would agree and the test would prove nothing.
        EXPECT_NE(Colour, 0) << "the walked field " << x << " is not on the automap";
        Expected += std::to_string(Colour) + " ";
    }
    // The game and the network are ended and the queue is emptied before the export, so that the
    // message found afterwards is the export's own.
    LeaveGameScreen();
    ExitNetwork();
    GetControlMessageQueue().clear();

    ExportData();
    ASSERT_GT(GetControlMessageQueue().size(), 0);
    EXPECT_EQ(PeekControlMessage().Type, EXPORT_SUCCESSFUL);
    GetControlMessageQueue().clear();
    std::ifstream File(Folder.file("Olvek.exp"), std::ios::binary);
    std::ostringstream Content;
    Content << File.rdbuf();
    // The script parses each line, so one that is not JSON makes it fail, and then looks for the
    // block by the world position of its corner. The exported colours run row by row, y * 256 + x,
    // unlike those in memory: offsets x = 10 and y = 20 are read at 20 * 256 + 10 = 5130.
    const std::string Script =
        "import sys, json, base64\n"
        "x, y, z = " + std::to_string(BlockX * AUTOMAP_BLOCK_SIZE) + ", " +
        std::to_string(BlockY * AUTOMAP_BLOCK_SIZE) + ", " + std::to_string(DEMO_GROUND_FLOOR) + "\n"
        "blocks = [json.loads(line) for line in sys.stdin.read().splitlines()]\n"
        "block = [b for b in blocks if (b['x'], b['y'], b['z']) == (x, y, z)][0]\n"
        "colours = base64.b64decode(block['colordata'])\n"
        "row = " + std::to_string(DEMO_START_Y % AUTOMAP_BLOCK_SIZE) + " * 256\n"
        "print(' '.join(str(colours[row + " + std::to_string(DEMO_START_X % AUTOMAP_BLOCK_SIZE) +
        " + step]) for step in range(4)) + ' ')\n";
    const auto Parsed = RunPython(Script, Content.str());
    ASSERT_TRUE(Parsed.has_value()) << Content.str().substr(0, 200);
    // The script puts a space after the last number, just as Expected does, and print adds the
    // line break.
    EXPECT_EQ(*Parsed, Expected + "\n");
}
