/*
 * Tests the global shortcut table by adding, replacing and removing keys and then dispatching
 * through HandleKeyShortcut. Probes stand in as targets and write the events they receive to a
 * shared log, so a test sees both the return value and who was called with which number.
 */
#include "gui/key_shortcut.h"

#include <string>

#include "tests/gui/probe.h"
#include "tests/support/support.h"

class KeyShortcut : public ::testing::Test {
protected:
    // The table is global and holds pointers to the fixture's probes, which die with each test; a
    // zero count keeps the next test from reaching them.
    void SetUp() override { NumberOfKeyShortcuts = 0; }

    TProbeLog Log;
    CProbe Receiver{Log, "R", {0, 0, 1, 1}};
    CProbe Other{Log, "O", {0, 0, 1, 1}};
};

TEST_F(KeyShortcut, FoundWithOrWithoutShiftAndInEitherCaseButOnlyWithItsCtrlAndAlt) {
    constexpr int CTRL_F = KEY_CTRL + 'F';
    AddKeyShortcut(CTRL_F, &Receiver, 5);
    AddKeyShortcut(KEY_ALT + 13, &Receiver, 6);
    struct {
        int Key;
        bool Found;
    } Cases[] = {
        {CTRL_F, true}, {KEY_CTRL + 'f' + KEY_SHIFT, true}, {KEY_CTRL + 'f', true}, {KEY_CTRL + KEY_ALT + 'F', false},
        {'F', false},   {KEY_ALT + 13 + KEY_SHIFT, true},   {0x10C, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Key);
        Log.clear();
        EXPECT_EQ(HandleKeyShortcut(Case.Key), Case.Found);
        EXPECT_EQ(Log.size(), Case.Found ? 1u : 0u);
    }
}

TEST_F(KeyShortcut, AddingAKeyAgainReplacesItsTargetAndRemovingMovesTheLastEntryIn) {
    AddKeyShortcut(0x441, &Receiver, 1);
    AddKeyShortcut(0x442, &Receiver, 2);
    AddKeyShortcut(0x443, &Receiver, 3);
    AddKeyShortcut(0x441, &Other, 9);
    EXPECT_EQ(NumberOfKeyShortcuts, 3);
    HandleKeyShortcut(0x441);
    EXPECT_EQ(Log, (TProbeLog{{"O event", 0, 0, 9}}));

    RemoveKeyShortcut(0x500);
    EXPECT_EQ(NumberOfKeyShortcuts, 3);
    RemoveKeyShortcut(0x441);
    EXPECT_EQ(NumberOfKeyShortcuts, 2);
    // The last entry fills the gap: {0x441, 0x442, 0x443} without its first becomes {0x443,
    // 0x442}, so removal does not keep the order.
    EXPECT_EQ(KeyShortcuts.at(0).Key, 0x443);
    EXPECT_EQ(KeyShortcuts.at(1).Key, 0x442);
    EXPECT_FALSE(HandleKeyShortcut(0x441));
}

TEST_F(KeyShortcut, TheTableGrowsPastItsFirstSize) {
    constexpr int COUNT = 52;
    for (int i = 0; i < COUNT; ++i) AddKeyShortcut(0x100 + i, &Receiver, i);
    EXPECT_EQ(NumberOfKeyShortcuts, COUNT);
    for (int i = 0; i < COUNT; ++i) {
        SCOPED_TRACE(i);
        Log.clear();
        EXPECT_TRUE(HandleKeyShortcut(0x100 + i));
        EXPECT_EQ(Log, (TProbeLog{{"R event", 0, 0, i}}));
    }
}

TEST_F(KeyShortcut, AFailingReceiverIsReportedWithTheKey) {
    AddKeyShortcut(0x441, &Receiver, 1);
    Receiver.OnEvent = [](int) { THROW_ERROR("receiver failed", ""); };
    // The message carries the key as pressed, 0x461 = 1121, not the 0x441 it was added under; i is
    // the entry's index.
    EXPECT_FAILS_WITH(HandleKeyShortcut(0x461), "exception occurred (Key = 1121) (i = 0)");
}
