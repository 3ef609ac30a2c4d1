#include <cstdint>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "appstate/message_queue.h"
#include "chat/hotkeys.h"
#include "chat/status_line.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/clock.h"
#include "gui/edit.h"
#include "gui/rotate_button.h"
#include "net/account.h"
#include "net/client_messages.h"
#include "panels/console_factory.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "platform/key_codes.h"
#include "tests/panels/console_scene.h"
#include "tests/world/map_fixture.h"
#include "world/creature.h"
#include "world/inventory.h"
#include "world/player.h"

namespace {
using TMessages = std::vector<std::vector<std::uint8_t>>;

constexpr std::uint32_t ALICE = 0x10000001;
constexpr int PLAIN_OBJECT = 100, USE_WITH = 101;  // the object types of loadObjectTypes

}  // namespace

class ConsoleInput : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        Console.reset(static_cast<CConsoleWindow*>(CreateConsole()));
        Console->setSize(600, 200);
        tick(50);  // past the quiet time after the game entry: a tab opened is selected
        PlayerID = ALICE;
        std::strcpy(ReplaceCreature(0, ALICE)->Name, "Alice");
        TAccountManager::getInstance().setPassword("");
        ClearHotkeys();
        ForgetLastKey();
    }
    void TearDown() override {
        Console.reset();
        TAccountManager::getInstance().setPassword("");
        ClearHotkeys();
        ResetCreatures();
        PlayerID = 0;
        ConsoleScene::TearDown();
    }
    // What the builders make of the same talk, to compare with what the console sent.
    TMessages built(const std::function<void()>& Send) {
        TMessages Before;
        Before.swap(Sent);
        Send();
        TMessages Built;
        Built.swap(Sent);
        Sent = std::move(Before);
        return Built;
    }
    void type(const char* Line) {
        Console->getInput()->setText(Line);
        Console->handleKey(KEY_ENTER);
    }
    // A key as the control layer hands it on: a second equal key in a row counts as held down.
    void press(int Key) {
        HandleKey(Key);
        Console->handleKey(Key);
    }
    std::string input() { return Console->getInput()->getText(); }
    // A types file of two objects: PLAIN_OBJECT, and USE_WITH, which is used on something.
    void loadObjectTypes() {
        TObjectTypeFileWriter File;
        File.quad(0x12345678);
        File.word(USE_WITH);
        File.word(1);  // outfits
        File.word(1);  // effects
        File.word(1);  // missiles
        File.entry({});
        File.entry({{7}});
        File.byte(FLAGS);
        File.byte(0);    // an outfit without frame groups
        File.entry({});  // the effect
        File.entry({});  // the missile
        const std::string Types = UserFolder->file("types.dat");
        std::ofstream(Types, std::ios::binary)
            .write(File.Bytes.data(), static_cast<std::streamsize>(File.Bytes.size()));
        LoadObjectTypes(Types.c_str());
    }
    void selectTab(CTextBuffer* Buffer) { Console->openTab(Buffer, "tab"); }

    std::unique_ptr<CConsoleWindow> Console;
};

TEST_F(ConsoleInput, PrefixesAndAddresseesDecideHowALineIsSent) {
    struct TCase {
        const char* Typed;
        std::function<void()> Expected;
        const char* InputAfter;
    };
    const TCase Cases[] = {
        {"hello", [] { SendTalk(TALK_SAY, "hello"); }, ""},
        {"#w hello", [] { SendTalk(TALK_WHISPER, "hello"); }, ""},
        {"#whatever hello", [] { SendTalk(TALK_WHISPER, "hello"); }, ""},
        {"  #Y  loud", [] { SendTalk(TALK_YELL, "loud"); }, ""},
        {"#q hello", [] { SendTalk(TALK_SAY, "hello"); }, ""},
        {"#w *Bob* hi", [] { SendTalk(TALK_WHISPER, "*Bob* hi"); }, ""},
        {"*Bob* hi", [] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bob", "hi"); }, "*Bob* "},
        {"@Gm@ help", [] { SendPrivateTalk(TALK_GAMEMASTER_MESSAGE, "Gm", "help"); }, ""},
        {"*Bob hi", [] {}, ""},
        {"** hi", [] {}, ""},
        {"*Bob*", [] {}, "*Bob* "},
        {"   ", [] {}, ""},
        {"#i Carol", [] {}, ""},  // no own private channel: nothing at all
        {"*alice* note to self", [] {}, "*alice* "},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Typed);
        Sent.clear();
        type(Case.Typed);
        EXPECT_EQ(Sent, built(Case.Expected));
        EXPECT_EQ(input(), Case.InputAfter);
    }
    // Own private messages are echoed at once, also the one to oneself that is not sent.
    EXPECT_EQ(LastLine(GetDefaultTextBuffer()), "note to self");
}

// The server may describe the player late, or give its record to another creature: own talk then goes out and is
// echoed under the name of the character logged in with.
TEST_F(ConsoleInput, WithoutThePlayersRecordOwnTalkTakesTheCharactersName) {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.clearCharacters();
    Account.addCharacter("Alice", "Ardor", 0, THostData());
    Account.selectCharacter(0);
    ReplaceCreature(ALICE, 0x40000001);  // the player's record now holds a monster
    ASSERT_EQ(GetCreature(ALICE), nullptr);
    type("*Bob* hi");
    EXPECT_EQ(Sent, built([] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bob", "hi"); }));
    Sent.clear();
    type("*alice* note to self");
    EXPECT_TRUE(Sent.empty());
    const CTextLine* Echo = GetDefaultTextBuffer()->getFirstLine();
    while (Echo->Next != nullptr) Echo = Echo->Next;
    EXPECT_STREQ(Echo->getSpeaker(), "Alice");
    EXPECT_STREQ(Echo->getText(), "note to self");
    Account.clearCharacters();
}

TEST_F(ConsoleInput, TheTalkModeButtonHoldsForOneLineOnly) {
    Console->handleEvent(208);  // yell, as the button sends it
    type("hello");
    type("again");
    EXPECT_EQ(Sent, built([] {
                  SendTalk(TALK_YELL, "hello");
                  SendTalk(TALK_SAY, "again");
              }));
    EXPECT_EQ(Console->getTalkModeButton()->getCurrentState(), 0);
}

TEST_F(ConsoleInput, TheTabGivesTheDefaultAndAChannelCallNeedsAChannel) {
    type("#c hello");
    EXPECT_TRUE(Sent.empty());
    EXPECT_STREQ(GetStatusMessage(), "This is not a chat channel.");

    CTextBuffer* Trade = Console->openChannel(TALK_CHANNEL_CALL, TALK_CHANNEL_CALL, nullptr, 5, "Trade");
    type("selling");
    type("#c all");
    EXPECT_EQ(Sent, built([] {
                  SendChannelTalk(TALK_CHANNEL_CALL, 5, "selling");
                  SendChannelTalk(TALK_GAMEMASTER_CHANNELCALL, 5, "all");
              }));
    (void)Trade;

    Sent.clear();
    CTextBuffer* Bob = Console->openChannel(TALK_PRIVATE_MESSAGE, TALK_PRIVATE_MESSAGE, "Bob", -1, "Bob");
    type("hi there");
    EXPECT_EQ(Sent, built([] { SendPrivateTalk(TALK_PRIVATE_MESSAGE, "Bob", "hi there"); }));
    EXPECT_EQ(input(), "");  // in Bob's own tab nothing is filled in
    EXPECT_EQ(LastLine(Bob), "hi there");

    Sent.clear();
    CTextBuffer* NPCs = Console->openChannel(TALK_FROM_NPC, TALK_TO_NPC, nullptr, NPC_CHANNEL_ID, "NPCs");
    type("trade");
    type("#c nope");
    type("#y help");
    EXPECT_EQ(Sent, built([] {
                  SendTalk(TALK_TO_NPC, "trade");
                  SendTalk(TALK_YELL, "help");
              }));
    EXPECT_EQ(LastLine(NPCs), "trade");
}

// The guard looks at the whole line first: prefix, addressee and text. Nothing is sent, echoed, kept or recalled.
TEST_F(ConsoleInput, ALineHoldingThePasswordIsDroppedWhole) {
    TAccountManager::getInstance().setPassword("s3cret");
    type("kept line");
    Sent.clear();
    const int EchoLines = GetDefaultTextBuffer()->getLineCount();
    for (const char* Typed : {"my pass is s3cret", "*s3cret* hi", "#s3cret hi", "@s3cret@ x", "xs3cretx"}) {
        SCOPED_TRACE(Typed);
        GetControlMessageQueue().clear();
        type(Typed);
        EXPECT_TRUE(Sent.empty());
        EXPECT_EQ(input(), "");
        ASSERT_EQ(GetControlMessageQueue().size(), 1);
        EXPECT_EQ(GetControlMessageQueue().peek().Type, ACCOUNT_DATA_WARNING);
        const char* Room = Console->getInput()->getText();
        EXPECT_EQ(std::string(Room, Room + std::strlen(Typed)), std::string(std::strlen(Typed), '\0'));
        Console->handleKey(KEY_UP);
        EXPECT_EQ(input(), "kept line");
        Console->handleKey(KEY_DOWN);
    }
    EXPECT_EQ(GetDefaultTextBuffer()->getLineCount(), EchoLines);
    // Nor does Down store a typed line with it.
    Console->getInput()->setText("s3cret");
    Console->handleKey(KEY_DOWN);
    Console->handleKey(KEY_UP);
    EXPECT_EQ(input(), "kept line");
    GetControlMessageQueue().clear();
}

TEST_F(ConsoleInput, TheHistoryIsWalkedWithUpAndDown) {
    for (const char* Line : {"one", "two", "three", "four", "four"}) type(Line);
    EXPECT_EQ(Console->getInputHistory()->getLineCount(), 4);  // the repeat of the newest is not stored
    type("two");
    EXPECT_EQ(Console->getInputHistory()->getLineCount(), 5);  // an older one is
    Console->handleKey(KEY_UP);
    Console->handleKey(KEY_UP);
    Console->handleKey(KEY_UP | KEY_SHIFT);
    EXPECT_EQ(input(), "three");
    for (int i = 0; i < 5; ++i) Console->handleKey(KEY_UP);
    EXPECT_EQ(input(), "one");
    for (int i = 0; i < 5; ++i) Console->handleKey(KEY_DOWN);
    EXPECT_EQ(input(), "");
    EXPECT_EQ(Console->getHistoryIndex(), -1);
    // Down with a typed line stores it and empties the input; Down again does nothing.
    Console->getInput()->setText("draft");
    Console->handleKey(KEY_DOWN);
    EXPECT_EQ(input(), "");
    Console->handleKey(KEY_DOWN);
    Console->handleKey(KEY_UP);
    EXPECT_EQ(input(), "draft");
}

TEST_F(ConsoleInput, FKeysPickTheirHotkeyByModifier) {
    const struct {
        int Key;
        int Number;
    } Cases[] = {{KEY_F1 + 4, 4},
                 {(KEY_F1 + 4) | KEY_SHIFT, 16},
                 {(KEY_F1 + 4) | KEY_SHIFT | KEY_CTRL, 16},
                 {(KEY_F1 + 4) | KEY_CTRL, 28},
                 {(KEY_F1 + 4) | KEY_ALT, 4},
                 {(KEY_F1 + 11) | KEY_CTRL | KEY_ALT, 35}};
    for (int Number : {4, 16, 28, 35}) GetHotkey(GetActiveHotkeyPreset(), Number).Text = std::to_string(Number);
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        Console->getInput()->clear();
        Console->handleKey(Case.Key);
        EXPECT_EQ(input(), std::to_string(Case.Number));
    }
    EXPECT_TRUE(Sent.empty());  // without send-automatically the text only fills the line
}

TEST_F(ConsoleInput, AHeldAutomaticHotkeySendsAtMostOnceASecond) {
    GetHotkey(GetActiveHotkeyPreset(), 0) = THotkey("heal me", true, 0, 0);
    const int F1 = KEY_F1;
    press(F1);  // the first press goes at once
    Clock->advanceMilliseconds(999);
    press(F1);
    Clock->advanceMilliseconds(1);
    press(F1);
    Clock->advanceMilliseconds(10);
    HandleKey(KEY_F1 + 1);  // another key in between: the next F1 is a new press
    press(F1);
    EXPECT_EQ(Sent, built([] {
                  SendTalk(TALK_SAY, "heal me");
                  SendTalk(TALK_SAY, "heal me");
                  SendTalk(TALK_SAY, "heal me");
              }));
}

TEST_F(ConsoleInput, CopyAndSelectAllGoToTheHolderOfTheSelection) {
    addLine(GetDefaultTextBuffer(), "shown line");
    Console->getCurrentConsole()->update();
    // An empty input line: Ctrl+A selects the console's text, which Ctrl+C then copies.
    Console->handleKey(KEY_CTRL | 'a');
    Console->handleKey(KEY_CTRL | 'c');
    ASSERT_EQ(Requests->Copied.size(), 1u);
    EXPECT_NE(Requests->Copied[0].find("shown line"), std::string::npos);
    // A typed line: Ctrl+A selects it instead, and cutting takes it out.
    Console->getInput()->setText("typed words");
    Console->handleKey(KEY_CTRL | 'a');
    Console->handleKey(KEY_CTRL | 'x');
    EXPECT_EQ(Requests->Copied.back(), "typed words");
    EXPECT_EQ(input(), "");
}

TEST_F(ConsoleInput, CtrlJWalksThePresetsInNameOrder) {
    GetHotkey("Beta", 0);
    GetHotkey("Alpha", 0);
    GetHotkey("Default", 0);
    // Names in byte order: "Alpha", "Beta", "Default"; after the last comes the first.
    for (const char* Name : {"Alpha", "Beta", "Default"}) {
        Console->handleEvent(52);
        EXPECT_EQ(GetActiveHotkeyPreset(), Name);
        EXPECT_EQ(GetStatusMessage(), "Switched to hotkey preset '" + std::string(Name) + "'.");
    }
}

// Object hotkeys by their use mode and the object's kind; the types file has a plain object and a use-with one.
TEST_F(ConsoleInput, ObjectHotkeysUseEquipOrStartUseWith) {
    loadObjectTypes();
    const std::string Preset = GetActiveHotkeyPreset();
    GetHotkey(Preset, 0) = THotkey("", false, PLAIN_OBJECT, HOTKEY_USE_WITH_CROSSHAIRS);
    GetHotkey(Preset, 1) = THotkey("", false, USE_WITH, HOTKEY_USE_ON_YOURSELF);
    GetHotkey(Preset, 2) = THotkey("", false, USE_WITH, HOTKEY_USE_ON_TARGET);
    GetHotkey(Preset, 3) = THotkey("", false, PLAIN_OBJECT, HOTKEY_EQUIP);
    AttackTargetID = 0x40000007;
    // Equipping needs the object among the player's belongings.
    Console->handleKey(KEY_F1 + 3);
    EXPECT_TRUE(Sent.empty());
    TInventoryStorage::getInstance()->Entries = {{PLAIN_OBJECT, 0, 1}};
    for (int Number = 0; Number < 4; ++Number) Console->handleKey(KEY_F1 + Number);
    EXPECT_EQ(Sent, built([] {
                  SendUseObject(0xFFFF, 0, 0, PLAIN_OBJECT, 0, 0);
                  SendUseOnCreature(0xFFFF, 0, 0, USE_WITH, 0, ALICE);
                  SendUseOnCreature(0xFFFF, 0, 0, USE_WITH, 0, 0x40000007);
                  SendEquipObject(PLAIN_OBJECT, 0);
              }));
    // Without a target the use-on-target hotkey takes up the crosshair.
    AttackTargetID = 0;
    Sent.clear();
    GetControlMessageQueue().clear();
    Console->handleKey(KEY_F1 + 2);
    EXPECT_TRUE(Sent.empty());
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, START_USE_WITH);
    int x = 0, y = 0, z = 0, Stack = 0;
    EXPECT_EQ(GetUsedObject(x, y, z, Stack).Type, USE_WITH);
    EXPECT_EQ(x, 0xFFFF);
    GetControlMessageQueue().clear();

    // Held down, a use-with hotkey waits for the server's cooldown as well as for its own half second.
    AttackTargetID = 0x40000007;
    MultiUseDelayEnd = GetMilliseconds() + 2000;
    Sent.clear();
    press(KEY_F1 + 2);  // a new press goes at once
    Clock->advanceMilliseconds(600);
    press(KEY_F1 + 2);  // held: the cooldown still runs
    Clock->advanceMilliseconds(1500);
    press(KEY_F1 + 2);
    EXPECT_EQ(Sent, built([] {
                  SendUseOnCreature(0xFFFF, 0, 0, USE_WITH, 0, 0x40000007);
                  SendUseOnCreature(0xFFFF, 0, 0, USE_WITH, 0, 0x40000007);
              }));
    MultiUseDelayEnd = 0;
    AttackTargetID = 0;
    TInventoryStorage::getInstance()->Entries.clear();
    FreeObjectTypes();
}

// A hotkey may hold a type that the data files lack (the configuration keeps what it reads): whatever its use mode,
// and whether the player carries such a thing or not, it stands for no object, and the status line says why.
TEST_F(ConsoleInput, AHotkeyOfAnUnknownObjectTypeDoesNothingAndSaysWhy) {
    loadObjectTypes();
    const std::string Preset = GetActiveHotkeyPreset();
    AttackTargetID = 0x40000007;
    for (const int Type : {USE_WITH + 1, 999999, 99, -5}) {
        TInventoryStorage::getInstance()->Entries = {{Type, 0, 1}};
        for (const int Mode : {HOTKEY_USE_WITH_CROSSHAIRS, HOTKEY_USE_ON_TARGET, HOTKEY_USE_ON_YOURSELF, HOTKEY_EQUIP}) {
            SCOPED_TRACE(std::to_string(Type) + " in mode " + std::to_string(Mode));
            GetHotkey(Preset, 5) = THotkey("", false, Type, Mode);
            SetStatusMessage(nullptr);
            Console->handleKey(KEY_F1 + 5);
            EXPECT_TRUE(Sent.empty());
            EXPECT_EQ(GetControlMessageQueue().size(), 0);
            EXPECT_STREQ(GetStatusMessage(), "The object of this hotkey is unknown.");
        }
    }
    // Without any data files every object is unknown.
    FreeObjectTypes();
    GetHotkey(Preset, 5) = THotkey("", false, PLAIN_OBJECT, HOTKEY_USE_ON_YOURSELF);
    SetStatusMessage(nullptr);
    Console->handleKey(KEY_F1 + 5);
    EXPECT_TRUE(Sent.empty());
    EXPECT_STREQ(GetStatusMessage(), "The object of this hotkey is unknown.");
    AttackTargetID = 0;
    TInventoryStorage::getInstance()->Entries.clear();
    SetStatusMessage(nullptr);
}
