/*
 * Feeds mouse events, help requests and commands to a map window and compares what comes out:
 * messages for the server, queued control messages, interaction slots, status texts, talkboxes and
 * help requests. The fixture writes and loads a small set of object types, lays ground on the
 * player's floor and puts the player on window field (8, 6). A test adds its objects and
 * creatures, sets the action state by hand and clicks at pixels computed from fields. Outgoing
 * messages are caught in a list, while most other results are read from globals, which is why the
 * fixture resets so many of them after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "foundation/paths.h"
#include "mapview/map_window.h"
#include "net/message_types.h"
#include "net/client_messages.h"
#include "platform/key_codes.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/gui/recording_surface.h"
#include "tests/mapview/lit_recording_surface.h"
#include "tests/support/support.h"
#include "tests/world/map_fixture.h"
#include "world/automap.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/map.h"
#include "world/player.h"
#include "world/player_walk.h"
#include "world/world_hooks.h"

namespace {
// Object types of the scenes, after the ground.
enum : int {
    // The values less TILE index the flag lists in LoadInputTestTypes: KEY is 102 - 100 = 2, the
    // third list. A new type therefore needs a list at the matching place there, and
    // LAST_INPUT_TYPE has to move with it.
    TILE = 100,   // ground
    COINS = 101,  // a stack
    KEY = 102,    // used with another object
    CHEST = 103,  // a container
    SIGN = 104,   // has a help text of its own
    ROOF = 105,   // covers the floor below
    GLASS = 106,  // covers it, but is looked through
    PLAIN = 107,
    LAST_INPUT_TYPE = 107,
};
constexpr int SIGN_HELP = 1101;
// addCreature treats players and monsters alike, so the ID is all that tells the two kinds apart
// in these tests.
constexpr std::uint32_t PLAYER = 0x10000001;
constexpr std::uint32_t OTHER_PLAYER = 0x10000002;
constexpr std::uint32_t MONSTER = 0x40000005;
// FieldPosition puts window field (8, 6) on this centre, so field (10, 7) is the absolute position
// (102, 101, 7).
constexpr int CENTER_X = 100, CENTER_Y = 100, CENTER_Z = 7;  // the player's floor is window floor 0
constexpr int NONE = 0;

using TMessage = std::vector<std::uint8_t>;

// Writes a types file and loads it at once. The entries must follow the counts of the header in
// order: the eight object types 100 to 107, then one outfit, one effect and one missile. ROOF and
// GLASS share flag 2 and differ in the additional 32 of GLASS.
void LoadInputTestTypes(const std::string& FileName) {
    const std::vector<std::vector<int>> Items = {{BANK}, {CUMULATIVE}, {7}, {4}, {}, {2}, {2, 32}, {}};
    TObjectTypeFileWriter File;
    File.quad(0x12345678);
    File.word(LAST_INPUT_TYPE);
    File.word(1);  // outfits
    File.word(1);  // effects
    File.word(1);  // missiles
    for (int Type = TILE; Type <= LAST_INPUT_TYPE; ++Type) {
        // A flag with a value goes ahead of the others; their order does not matter.
        if (Type == SIGN) {
            File.byte(LENSHELP);
            File.word(SIGN_HELP);
        }
        File.entry({Items[Type - TILE]});
    }
    File.byte(FLAGS);
    File.byte(0);  // an outfit without frame groups
    File.entry({});
    File.entry({});
    // The stream is a temporary, so it is flushed and closed at the end of this statement, before
    // the loader opens the same file.
    std::ofstream(FileName, std::ios::binary).write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
    LoadObjectTypes(FileName.c_str());
}

// The messages are little-endian: a position is u16 x, u16 y, u8 z.
TMessage Position(int x, int y, int z) {
    // Position(102, 101, 7) gives the bytes 102, 0, 101, 0, 7; an x of 0xFFFF gives 255, 255.
    return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(x >> 8), static_cast<std::uint8_t>(y),
            static_cast<std::uint8_t>(y >> 8), static_cast<std::uint8_t>(z)};
}

// MONSTER, 0x40000005, becomes 5, 0, 0, 64.
TMessage Quad(std::uint32_t Value) {
    return {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8),
            static_cast<std::uint8_t>(Value >> 16), static_cast<std::uint8_t>(Value >> 24)};
}

// A message of Type with the parts one after the other.
TMessage Message(int Type, const std::vector<TMessage>& Pieces) {
    // The type takes one byte and no length is written: a look message is 1 + 5 + 2 + 1 = 9 bytes.
    TMessage Result{static_cast<std::uint8_t>(Type)};
    for (const TMessage& Piece : Pieces) Result.insert(Result.end(), Piece.begin(), Piece.end());
    return Result;
}

TMessage Word(int Value) { return {static_cast<std::uint8_t>(Value), static_cast<std::uint8_t>(Value >> 8)}; }
TMessage Byte(int Value) { return {static_cast<std::uint8_t>(Value)}; }

// The absolute position of window field (rx, ry) on the player's floor.
TMessage FieldPosition(int rx, int ry) { return Position(CENTER_X + rx - 8, CENTER_Y + ry - 6, CENTER_Z); }

class TMapInputTest : public ::testing::Test {
protected:
    // The order matters: the object types are loaded before objects of these types go onto the
    // map, and the map centre is set before addCreature turns a window field into an absolute
    // position.
    void SetUp() override {
        LoadInputTestTypes(Folder.file("types.dat"));
        SetSurfaceForTests(std::make_unique<CLitRecordingSurface>());
        InitPaths(Folder.path());
        InitMap();  // the walk's path finding reads the automap
        MapCenterX = CENTER_X, MapCenterY = CENTER_Y, MapCenterZ = CENTER_Z;
        for (int rx = 0; rx < MAPSIZE_X; ++rx)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry) AppendMapObject(rx, ry, 0, TObject(TILE));
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = PLAYER;
        addCreature(PLAYER, 8, 6);
        Preferences.ClassicControl = false;
        Preferences.NoStretching = NO_STRETCHING_OFF;
        Preferences.LightEffects = true;
        // Full light everywhere, so that a field counts as dark just where a test darkens it.
        for (TColor& Light : Window.LightMap) Light = TColor(255, 255, 255);
        // The parameter hides the member of the same name, hence the this-> in front of the list.
        SetClientMessageSender([this](const TMessage& Sent) { this->Sent.push_back(Sent); });
        WorldHooks().ShowStatusMessage = SetStatusMessage;
        Requests = &InstallTestGuiHooks();
        // At this size one window pixel is one pixel of the map image, which X() and Y() rely on.
        Window.setSize(480, 352);
        SetActionState(ACTIONSTATE_NONE);
    }

    void TearDown() override {
        // The sender holds a pointer to this fixture and has to go before the fixture does.
        SetClientMessageSender(nullptr);
        WorldHooks().ShowStatusMessage = nullptr;
        StopPlayerWalk();
        DestX = DestY = DestZ = 0;
        StopWalkRequested = 0;
        AttackTargetID = FollowTargetID = 0;
        LookedCreatureID = 0;
        // The three setters share one signature, so one loop can empty all three slots.
        for (auto Clear : {SetLookedObject, SetUsedObject, SetDragSource}) Clear(TObject(), 0, 0, 0, 0);
        ClearTalkboxes();
        SetStatusMessage(nullptr);
        GetControlMessageQueue().clear();
        SetActionState(ACTIONSTATE_NONE);
        Preferences = TPreferences();
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = 0;
        SetCreatureRemoval(nullptr);
        ClearMap();
        FreeObjectTypes();
        SurfaceExitInstance();
    }

    // A creature record at window field (rx, ry) of the player's floor, on its field, labelled as the drawing
    // labels it: the centre and the top of its cell in map-image pixels.
    void addCreature(std::uint32_t ID, int rx, int ry) {
        TCreature* Creature = ReplaceCreature(0, ID);
        Creature->CreatureID = ID;
        // WindowToAbsolute overwrites its arguments, so it gets copies: rx and ry are still needed
        // below as window coordinates. Field (10, 6) becomes (102, 100, 7).
        int x = rx, y = ry, z = 0;
        WindowToAbsolute(x, y, z);
        Creature->setPosition(x, y, z);
        AppendMapObject(rx, ry, 0, TObject(CREATURE, static_cast<int>(ID)));
        // The labels stand in the order of the calls, and a creature added later counts as drawn
        // on top. The label for field (10, 6) is at (304, 160).
        Window.CreatureLabels[Window.NumberOfCreatureLabels++] = {ID, (rx - 1) * 32 + 16, (ry - 1) * 32};
    }

    // The middle of window field (rx, ry) in a 480 x 352 window.
    static int X(int rx) { return (rx - 1) * 32 + 16; }
    // Field 1 is the first one inside the image, hence the - 1. Field (8, 6) gives pixel (240,
    // 176), the middle of the window.
    static int Y(int ry) { return (ry - 1) * 32 + 16; }

    // Empties the control queue and returns the message types in their order. A second call finds
    // nothing, so the cases of a table do not disturb one another. Just the type is kept; the rest
    // of each message is freed here.
    std::vector<int> posted() {
        std::vector<int> Types;
        while (GetControlMessageQueue().size() > 0) {
            CMessageQueue::TMessageData Data = GetControlMessageQueue().pop();
            Types.push_back(Data.Type);
            Data.freeData();
        }
        return Types;
    }

    // Returns the first line of each talkbox. Talkboxes are numbered from 1, their lines from 0.
    std::vector<std::string> talkboxes() {
        std::vector<std::string> Texts;
        for (int Number = 1; Number <= GetNumberOfTalkboxes(); ++Number) Texts.push_back(GetTalkboxLine(Number, 0));
        return Texts;
    }

    TTemporaryFolder Folder;
    CMapWindow Window;
    std::vector<TMessage> Sent;
    // Not owned; SetUp points it at the installed hooks, which record the last help rectangle and
    // context.
    TGuiRequests* Requests = nullptr;
};
}  // namespace

// Stretched, a pixel scales onto the 480 x 352 image; unstretched (NoStretching 1 only) the image is centred
// unscaled; the player's walk offset moves the grid.
TEST_F(TMapInputTest, PixelsMapOntoTheFieldDrawnUnderThem) {
    // Stretched to 600 x 440, pixel 60 scales to 60 * 480 / 600 = 48 and lies in field 48 / 32 + 1
    // = 2. Unstretched, the image starts at ((600 - 480) / 2, (440 - 352) / 2) = (60, 44), so the
    // same pixel is image pixel 0 and field 1. In a window of 400 x 300 the image starts at -40,
    // and pixel 0 is image pixel 40, field 2. A walk offset of 16 is added: 20 + 16 = 36 gives
    // field 2.
    struct {
        int NoStretching, Width, Height, WalkX, x, y, rx, ry;
    } Cases[] = {
        {NO_STRETCHING_OFF, 480, 352, 0, 240, 176, 8, 6},     {NO_STRETCHING_OFF, 480, 352, 0, 0, 0, 1, 1},
        {NO_STRETCHING_OFF, 480, 352, 0, 479, 351, 15, 11},   {NO_STRETCHING_OFF, 960, 704, 0, 480, 352, 8, 6},
        {NO_STRETCHING_OFF, 480, 352, 16, 20, 0, 2, 1},       {NO_STRETCHING_ON, 600, 440, 0, 60, 44, 1, 1},
        {NO_STRETCHING_ON, 600, 440, 0, 300, 220, 8, 6},      {NO_STRETCHING_ON, 400, 300, 0, 0, 0, 2, 1},
        {NO_STRETCHING_UNDECIDED, 600, 440, 0, 60, 44, 2, 2}, {NO_STRETCHING_UNDECIDED, 600, 440, 0, 599, 439, 15, 11},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.NoStretching << " " << Case.Width << " x " << Case.Height << " at "
                                        << Case.x << ", " << Case.y);
        Preferences.NoStretching = Case.NoStretching;
        Window.setSize(Case.Width, Case.Height);
        GetCreature(PLAYER)->WalkOffsetX = Case.WalkX;
        // Values that no field has, so an output left unwritten shows up as a failure.
        int rx = -1, ry = -1, rz = -1;
        Window.getFieldAtPoint(Case.x, Case.y, rx, ry, rz);
        EXPECT_EQ(rx, Case.rx);
        EXPECT_EQ(ry, Case.ry);
        EXPECT_EQ(rz, 0);
    }
}

// From the highest floor drawn down, the first floor with a covering object that is not looked through.
TEST_F(TMapInputTest, AClickLandsOnTheHighestFloorThatCoversTheField) {
    // On field 3 the glass of floor 3 is looked through and the roof of floor 2 takes the click.
    // The plain object over field 4 covers nothing, so the click falls to floor 0, while ground
    // alone is enough to cover field 5 on floor 1.
    Window.HighestFloor = 3;
    AppendMapObject(3, 3, 3, TObject(GLASS));
    AppendMapObject(3, 3, 2, TObject(ROOF));
    AppendMapObject(4, 3, 3, TObject(PLAIN));
    AppendMapObject(5, 3, 1, TObject(TILE));
    struct {
        int rx, rz;
    } Cases[] = {{3, 2}, {4, 0}, {5, 1}, {6, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.rx);
        int rx = 0, ry = 0, rz = -1;
        Window.getFieldAtPoint(X(Case.rx), Y(3), rx, ry, rz);
        EXPECT_EQ(rz, Case.rz);
    }
    // No creature has this ID. getFieldAtPoint insists on the player's record, so a caller has to
    // make sure of it first.
    PlayerID = 0x10000009;
    int rx = 0, ry = 0, rz = 0;
    EXPECT_FAILS_WITH(Window.getFieldAtPoint(0, 0, rx, ry, rz), "Player!=NULL");
}

// Labels are searched so that the one added last wins. A label reaches 16 pixels to the right of
// its centre and 32 below its top, both included: for field (10, 6) x = 320 and y = 192 still hit,
// x = 321 misses. In the unstretched 600 x 440 window, pixel (304, 176) is image pixel (244, 132),
// which lies above the player's label that starts at 160, so nothing is found.
TEST_F(TMapInputTest, TheCreatureDrawnLastUnderThePointerIsFound) {
    addCreature(MONSTER, 10, 6);
    addCreature(OTHER_PLAYER, 10, 6);  // drawn after the monster on the same field
    addCreature(0x40000077, 12, 6);
    Window.HighestFloor = 1;
    AppendMapObject(12, 6, 1, TObject(TILE));  // the floor above covers the creature at (12, 6)
    struct {
        int NoStretching, Width, Height, x, y;
        std::uint32_t Found;
    } Cases[] = {
        {NO_STRETCHING_OFF, 480, 352, X(10), Y(6), OTHER_PLAYER},
        {NO_STRETCHING_OFF, 480, 352, X(10) + 16, 5 * 32 + 32, OTHER_PLAYER},
        {NO_STRETCHING_OFF, 480, 352, X(10) + 17, Y(6), 0},
        {NO_STRETCHING_OFF, 960, 704, 2 * X(10), 2 * Y(6), OTHER_PLAYER},
        {NO_STRETCHING_OFF, 480, 352, X(12), Y(6), 0},
        {NO_STRETCHING_OFF, 480, 352, X(8), Y(6), PLAYER},
        {NO_STRETCHING_ON, 600, 440, X(10) + 60, Y(6) + 44, OTHER_PLAYER},
        {NO_STRETCHING_ON, 600, 440, X(10), Y(6), 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.NoStretching << " at " << Case.x << ", " << Case.y);
        Preferences.NoStretching = Case.NoStretching;
        Window.setSize(Case.Width, Case.Height);
        EXPECT_EQ(Window.getCreatureAtPoint(Case.x, Case.y), Case.Found);
    }
    // A label whose creature has gone is passed over.
    GetCreature(OTHER_PLAYER)->CreatureID = 0;
    // The last case left the window unstretched at 600 x 440; X() and Y() need the plain size
    // again.
    Preferences.NoStretching = NO_STRETCHING_OFF;
    Window.setSize(480, 352);
    EXPECT_EQ(Window.getCreatureAtPoint(X(10), Y(6)), MONSTER);
}

// The right click by ClassicControl and the held modifiers, on a field with an object, with a monster, and the
// player's own field.
TEST_F(TMapInputTest, ARightClickLooksUsesAttacksOrAsksForTheMenuByTheModifiers) {
    AppendMapObject(9, 6, 0, TObject(PLAIN));
    AppendMapObject(9, 7, 0, TObject(KEY));
    addCreature(MONSTER, 10, 6);
    // The byte after the object type is the stack slot: the ground is in slot 0 and an object put
    // on it in slot 1. On the player's own field the use goes to the ground in slot 0, past the
    // player's creature in slot 1.
    const TMessage LookAtPlain = Message(CLOOKATOBJECT, {FieldPosition(9, 6), Word(PLAIN), Byte(1)});
    const TMessage UsePlain = Message(CUSEOBJECT, {FieldPosition(9, 6), Word(PLAIN), Byte(1), Byte(0)});
    const TMessage UseOwnGround = Message(CUSEOBJECT, {FieldPosition(8, 6), Word(TILE), Byte(0), Byte(0)});
    const TMessage Attack = Message(CATTACK, {Quad(MONSTER), Quad(1)});
    // Shift looks in both control schemes. Ctrl uses the object in the normal scheme and asks for
    // the menu in the classic one; on field (9, 6) Alt does nothing in the normal scheme and uses
    // the object in the classic one. The key sends nothing yet, because its use needs a second
    // object, and posts START_USE_WITH instead.
    struct {
        const char* Case;
        bool Classic;
        int Flags, rx, ry;
        std::vector<TMessage> Sent;
        std::vector<int> Posted;
        std::uint32_t AttackTarget;
    } Cases[] = {
        {"plain", false, NONE, 9, 6, {}, {OBJECT_CONTEXT_MENU}, 0},
        {"look", false, KEY_SHIFT, 9, 6, {LookAtPlain}, {}, 0},
        {"use", false, KEY_CTRL, 9, 6, {UsePlain}, {}, 0},
        {"use with", false, KEY_CTRL, 9, 7, {}, {START_USE_WITH}, 0},
        {"attack", false, KEY_ALT, 10, 6, {Attack}, {}, MONSTER},
        {"attack nobody", false, KEY_ALT, 9, 6, {}, {}, 0},
        {"classic attack", true, NONE, 10, 6, {Attack}, {}, MONSTER},
        {"classic own field", true, NONE, 8, 6, {UseOwnGround}, {}, 0},
        {"classic look", true, KEY_SHIFT, 9, 6, {LookAtPlain}, {}, 0},
        {"classic menu", true, KEY_CTRL, 9, 6, {}, {OBJECT_CONTEXT_MENU}, 0},
        {"classic alt", true, KEY_ALT, 9, 6, {UsePlain}, {}, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Preferences.ClassicControl = Case.Classic;
        // An attack message carries this number after it has been raised by one, so it restarts at
        // 0 for each case to match the 1 in Attack.
        TargetSequenceNumber = 0;
        AttackTargetID = 0;
        // 7 is a marker: an attack must clear the follow target, and every other click must leave
        // it alone.
        FollowTargetID = 7;
        Sent.clear();
        EXPECT_TRUE(Window.handleRightButtonUp(X(Case.rx), Y(Case.ry), Case.Flags));
        EXPECT_EQ(Sent, Case.Sent);
        EXPECT_EQ(posted(), Case.Posted);
        EXPECT_EQ(AttackTargetID, Case.AttackTarget);
        EXPECT_EQ(FollowTargetID, Case.AttackTarget != 0 ? 0u : 7u);
    }
}

// Every right click that sees something fills the slots anew: the looked and used object and the creature.
TEST_F(TMapInputTest, ARightClickFillsTheSlotsTheMenuReads) {
    addCreature(MONSTER, 10, 6);
    // A leftover that the click has to replace. The monster is what is looked at, in slot 1, but
    // the object to use is the ground below it.
    LookedCreatureID = 99;
    Window.handleRightButtonUp(X(10), Y(6), NONE);
    int x = 0, y = 0, z = 0, Stack = 0;
    const TObject Looked = GetLookedObject(x, y, z, Stack);
    EXPECT_EQ(Looked.Type, CREATURE);
    EXPECT_EQ(Position(x, y, z), FieldPosition(10, 6));
    EXPECT_EQ(Stack, 1);
    EXPECT_EQ(GetUsedObject(x, y, z, Stack).Type, TILE);
    EXPECT_EQ(LookedCreatureID, MONSTER);

    Window.handleRightButtonUp(X(3), Y(3), NONE);
    EXPECT_EQ(GetLookedObject(x, y, z, Stack).Type, TILE);
    EXPECT_EQ(LookedCreatureID, 0u);
}

// With Alt held the left button attacks just as the right one does. The second click sends
// creature 0 with the next sequence number, 2, and that ends the attack.
TEST_F(TMapInputTest, ASecondAttackClickOnTheSameCreatureStopsTheAttack) {
    addCreature(MONSTER, 10, 6);
    TargetSequenceNumber = 0;
    Window.handleLeftButtonUp(X(10), Y(6), KEY_ALT);
    Window.handleLeftButtonUp(X(10), Y(6), KEY_ALT);
    EXPECT_EQ(Sent, (std::vector<TMessage>{Message(CATTACK, {Quad(MONSTER), Quad(1)}),
                                           Message(CATTACK, {Quad(0), Quad(2)})}));
    EXPECT_EQ(AttackTargetID, 0u);
}

// Outside the nine fields around the player a field without light gives the notice and nothing else.
TEST_F(TMapInputTest, ADarkFieldIsNoClickOnAnything) {
    AppendMapObject(10, 6, 0, TObject(PLAIN));
    AppendMapObject(9, 6, 0, TObject(PLAIN));
    // The light map is stored column by column, so field (rx, ry) is at rx * MAPSIZE_Y + ry.
    Window.LightMap[10 * MAPSIZE_Y + 6] = TColor(0, 0, 0);
    Window.LightMap[9 * MAPSIZE_Y + 6] = TColor(0, 0, 0);
    // Marks the slot, so that the check below can tell that a click on a dark field leaves it
    // untouched.
    SetLookedObject(TObject(CHEST), 1, 2, 3, 4);
    Window.handleRightButtonUp(X(10), Y(6), KEY_SHIFT);
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(talkboxes(), std::vector<std::string>{"You can't see anything."});
    EXPECT_EQ(GetTalkboxMode(1), TALK_INFO_MESSAGE);
    int x = 0, y = 0, z = 0, Stack = 0;
    EXPECT_EQ(GetLookedObject(x, y, z, Stack).Type, CHEST);
    EXPECT_FALSE(Window.handleHelp(X(10), Y(6)));

    // The player's neighbour is never dark; without light effects nothing is.
    Window.handleRightButtonUp(X(9), Y(6), KEY_SHIFT);
    Preferences.LightEffects = false;
    Window.handleRightButtonUp(X(10), Y(6), KEY_SHIFT);
    EXPECT_EQ(Sent, (std::vector<TMessage>{Message(CLOOKATOBJECT, {FieldPosition(9, 6), Word(PLAIN), Byte(1)}),
                                           Message(CLOOKATOBJECT, {FieldPosition(10, 6), Word(PLAIN), Byte(1)})}));
}

// A plain click walks to the field on the player's floor; a held modifier or both buttons make it a right click.
TEST_F(TMapInputTest, APlainClickWalksAndAModifiedOneActsAsARightClick) {
    SetActionState(ACTIONSTATE_LEFT);
    EXPECT_TRUE(Window.handleLeftButtonUp(X(10), Y(6), NONE));
    ASSERT_EQ(Sent.size(), 1u);
    // A path of two steps, each with direction 1: from field (8, 6) to (10, 6).
    EXPECT_EQ(Sent[0], (TMessage{CGOPATH, 2, 1, 1}));

    Sent.clear();
    AppendMapObject(9, 6, 0, TObject(PLAIN));
    SetActionState(ACTIONSTATE_BOTH_RIGHT_UP);
    Window.handleLeftButtonUp(X(9), Y(6), KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Message(CLOOKATOBJECT, {FieldPosition(9, 6), Word(PLAIN), Byte(1)})});
}

// A drop moves one object, a whole stack with Ctrl, one of it with Shift; otherwise the amount dialog asks.
TEST_F(TMapInputTest, ADropMovesByTheStackAndTheModifiers) {
    // The last byte of a move message is the amount: 1 for a single object, 5 for the whole stack,
    // 1 with Shift. A single object needs no question even without a modifier.
    struct {
        const char* Case;
        int Count, Flags;
        std::vector<TMessage> Sent;
        std::vector<int> Posted;
    } Cases[] = {
        {"one",
         1,
         NONE,
         {Message(CMOVEOBJECT, {FieldPosition(9, 6), Word(COINS), Byte(1), FieldPosition(11, 7), Byte(1)})},
         {}},
        {"whole stack",
         5,
         KEY_CTRL,
         {Message(CMOVEOBJECT, {FieldPosition(9, 6), Word(COINS), Byte(1), FieldPosition(11, 7), Byte(5)})},
         {}},
        {"one of the stack",
         5,
         KEY_SHIFT,
         {Message(CMOVEOBJECT, {FieldPosition(9, 6), Word(COINS), Byte(1), FieldPosition(11, 7), Byte(1)})},
         {}},
        {"ask", 5, NONE, {}, {MOVE_OBJECTS}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        // The field is rebuilt for each case with the ground first, which puts the coins in slot 1
        // as the messages expect.
        ClearMapField(9, 6, 0, false);
        AppendMapObject(9, 6, 0, TObject(TILE));
        AppendMapObject(9, 6, 0, TObject(COINS, Case.Count));
        Sent.clear();
        SetActionState(ACTIONSTATE_NONE);
        // The press records the object under the pointer as the drag source. No mouse movement
        // follows that could start the drag, so the state is set by hand before the release.
        Window.handleLeftButtonDown(X(9), Y(6), NONE);
        SetActionState(ACTIONSTATE_DRAG);
        Window.handleLeftButtonUp(X(11), Y(7), Case.Flags);
        EXPECT_EQ(Sent, Case.Sent);
        EXPECT_EQ(posted(), Case.Posted);
    }
    // The last case asked for the amount, and the target field waits in these globals until the
    // dialog is answered.
    EXPECT_EQ(Position(MoveTargetX, MoveTargetY, MoveTargetZ), FieldPosition(11, 7));

    Sent.clear();
    Window.handleLeftButtonUp(X(9), Y(6), KEY_CTRL);  // back onto its own field
    EXPECT_TRUE(Sent.empty());
    EXPECT_TRUE(posted().empty());
}

// Use-with on a monster names the creature; on anything else, a player too, the target's field and stack slot.
TEST_F(TMapInputTest, UseWithEndsOnTheTargetUnderThePointer) {
    addCreature(MONSTER, 10, 6);
    addCreature(OTHER_PLAYER, 10, 7);
    AppendMapObject(11, 6, 0, TObject(CHEST));
    // The byte after the source's type is normally its slot, here 3. For a source at x 0xFFFF and
    // y 0 it is the object's own second value instead, hence the 9 in the last case.
    struct {
        const char* Case;
        TObject SourceObject;
        int SourceX, SourceY, rx, ry;
        TMessage Sent;
    } Cases[] = {
        {"monster", TObject(KEY), 0xFFFF, 0x40, 10, 6,
         Message(CUSEONCREATURE, {Position(0xFFFF, 0x40, 2), Word(KEY), Byte(3), Quad(MONSTER)})},
        {"player", TObject(KEY), 0xFFFF, 0x40, 10, 7,
         Message(CUSETWOOBJECTS,
                 {Position(0xFFFF, 0x40, 2), Word(KEY), Byte(3), FieldPosition(10, 7), Word(CREATURE), Byte(1)})},
        {"object", TObject(KEY), 0xFFFF, 0x40, 11, 6,
         Message(CUSETWOOBJECTS,
                 {Position(0xFFFF, 0x40, 2), Word(KEY), Byte(3), FieldPosition(11, 6), Word(CHEST), Byte(1)})},
        {"chosen by type", TObject(KEY, 9), 0xFFFF, 0, 11, 6,
         Message(CUSETWOOBJECTS,
                 {Position(0xFFFF, 0, 2), Word(KEY), Byte(9), FieldPosition(11, 6), Word(CHEST), Byte(1)})},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Case);
        Sent.clear();
        SetUsedObject(Case.SourceObject, Case.SourceX, Case.SourceY, 2, 3);
        SetActionState(ACTIONSTATE_USE_WITH);
        Window.handleLeftButtonUp(X(Case.rx), Y(Case.ry), NONE);
        EXPECT_EQ(Sent, std::vector<TMessage>{Case.Sent});
    }
    // A creature cannot be the source of a use; the check stops before anything is sent.
    SetUsedObject(TObject(CREATURE, MONSTER), 0xFFFF, 0x40, 2, 3);
    EXPECT_FAILS_WITH(Window.handleLeftButtonUp(X(11), Y(6), NONE), "SrcObj.Type!=CREATURE");
}

// Only another player takes a trade; the slot of the traded object must hold one.
TEST_F(TMapInputTest, TradeGoesOnlyToAnotherPlayer) {
    addCreature(MONSTER, 10, 6);
    addCreature(OTHER_PLAYER, 10, 7);
    SetLookedObject(TObject(PLAIN), 0xFFFF, 3, 0, 0);
    // The state is set once for all three clicks, since releasing the button does not leave it.
    // The monster and the player himself are refused, so a single message goes out, and the text
    // checked at the end comes from the click on the player's own field.
    SetActionState(ACTIONSTATE_TRADE_WITH);
    for (int ry : {6, 7}) {
        SetStatusMessage(nullptr);
        Window.handleLeftButtonUp(X(10), Y(ry), NONE);
    }
    Window.handleLeftButtonUp(X(8), Y(6), NONE);
    EXPECT_STREQ(GetStatusMessage(), "Select a player to trade with.");
    EXPECT_EQ(Sent, std::vector<TMessage>{
                        Message(CTRADEOBJECT, {Position(0xFFFF, 3, 0), Word(PLAIN), Byte(0), Quad(OTHER_PLAYER)})});
    // An empty slot in this state breaks a precondition and fails the check instead of being
    // ignored.
    SetLookedObject(TObject(), 0, 0, 0, 0);
    EXPECT_FAILS_WITH(Window.handleLeftButtonUp(X(10), Y(7), NONE), "TradeObject!=0");

    SetActionState(ACTIONSTATE_HOTKEY_OBJECT);
    Window.handleLeftButtonUp(X(9), Y(6), NONE);
    EXPECT_STREQ(GetStatusMessage(), "Please select an object in your inventory.");
}

// The help lens names creatures, the player, objects with a help text and containers, over the field drawn.
TEST_F(TMapInputTest, HelpNamesWhatLiesOnTheFieldAndWhereItIsDrawn) {
    addCreature(MONSTER, 10, 6);
    AppendMapObject(9, 6, 0, TObject(SIGN));
    AppendMapObject(9, 7, 0, TObject(CHEST));
    AppendMapObject(9, 8, 0, TObject(PLAIN));
    struct {
        int rx, ry;
        bool Given;
        int Context;
    } Cases[] = {
        {10, 6, true, 1000}, {8, 6, true, 1001}, {9, 6, true, SIGN_HELP}, {9, 7, true, 1002}, {9, 8, false, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.rx << ", " << Case.ry);
        // Cleared before each case, so that a field without help is seen to request nothing.
        Requests->HelpRectangle = {};
        Requests->HelpContext = 0;
        EXPECT_EQ(Window.handleHelp(X(Case.rx), Y(Case.ry)), Case.Given);
        EXPECT_EQ(Requests->HelpContext, Case.Context);
        const TRectangle Field{(Case.rx - 1) * 32, (Case.ry - 1) * 32, 32, 32};
        EXPECT_EQ(Requests->HelpRectangle, Case.Given ? Field : TRectangle{});
    }
    // The rectangle is given in window pixels. Field (9, 6) starts at image pixel (256, 160):
    // doubled this is (512, 320) with a size of 64, and in the centred image it is (256 + 60, 160
    // + 44) = (316, 204) with the size still 32.
    struct {
        int NoStretching, Width, Height, x, y;
        TRectangle Help;
    } Places[] = {
        {NO_STRETCHING_OFF, 960, 704, 2 * X(9), 2 * Y(6), {512, 320, 64, 64}},
        {NO_STRETCHING_ON, 600, 440, X(9) + 60, Y(6) + 44, {316, 204, 32, 32}},
    };
    for (const auto& Place : Places) {
        SCOPED_TRACE(Place.NoStretching);
        Preferences.NoStretching = Place.NoStretching;
        Window.setSize(Place.Width, Place.Height);
        Requests->HelpRectangle = {};
        EXPECT_TRUE(Window.handleHelp(Place.x, Place.y));
        EXPECT_EQ(Requests->HelpRectangle, Place.Help);
    }
}

// Until the player's creature record is there, no pixel maps to a field: clicks and help do nothing.
TEST_F(TMapInputTest, WithoutThePlayersRecordClicksAndHelpDoNothing) {
    AppendMapObject(9, 6, 0, TObject(PLAIN));
    // PlayerID stays set but no longer leads to a record. The handlers still return true in each
    // state, so the click counts as handled, while handleHelp returns false.
    GetCreature(PLAYER)->CreatureID = 0;
    for (EActionState State : {ACTIONSTATE_LEFT, ACTIONSTATE_DRAG, ACTIONSTATE_USE_WITH, ACTIONSTATE_TRADE_WITH,
                               ACTIONSTATE_HOTKEY_OBJECT}) {
        SCOPED_TRACE(State);
        SetActionState(State);
        EXPECT_TRUE(Window.handleLeftButtonDown(X(9), Y(6), NONE));
        EXPECT_TRUE(Window.handleLeftButtonUp(X(9), Y(6), NONE));
        EXPECT_TRUE(Window.handleRightButtonUp(X(9), Y(6), KEY_SHIFT));
    }
    EXPECT_FALSE(Window.handleHelp(X(9), Y(6)));
    EXPECT_TRUE(Sent.empty());
    EXPECT_TRUE(posted().empty());
    // The trade and hotkey states would normally answer with a status text, so its absence shows
    // that they stopped early too.
    EXPECT_EQ(GetStatusMessageTicks(), 0);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
}

// The setting runs through three values and wraps: 1, 2, 0, 1. The talkbox that was added first
// goes first, and the third delete meets an empty list and must change nothing.
TEST_F(TMapInputTest, CtrlNCyclesTheCreatureInfoAndCtrlWDropsTheOldestTalkbox) {
    Preferences.CreatureInfo = 1;
    for (int Expected : {2, 0, 1}) {
        Window.handleEvent(MAP_EVENT_CYCLE_CREATURE_INFO);
        EXPECT_EQ(Preferences.CreatureInfo, Expected);
    }
    SetInfoTalkbox(TALK_EVENT_MESSAGE, "first");
    SetInfoTalkbox(TALK_INFO_MESSAGE, "second");
    Window.handleEvent(MAP_EVENT_DELETE_OLDEST_TALKBOX);
    EXPECT_EQ(talkboxes(), std::vector<std::string>{"second"});
    Window.handleEvent(MAP_EVENT_DELETE_OLDEST_TALKBOX);
    Window.handleEvent(MAP_EVENT_DELETE_OLDEST_TALKBOX);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
}
