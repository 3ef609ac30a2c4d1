/*
 * Checks how long speech bubbles live, how their text is wrapped, and how they merge, queue and
 * replace one another in a fixed number of slots. Bubbles age only when ExpireTalkboxes runs, so
 * the tests move a driven clock in timer steps and call it after each. Shown bubbles are numbered
 * from 1 and their lines from 0; a waiting bubble takes up a slot but is not counted as shown.
 */
#include "chat/speech_bubble.h"

#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "tests/support/support.h"

namespace {
class Talkboxes : public ::testing::Test {
protected:
    void SetUp() override {
        Preferences = TPreferences();
        ClearTalkboxes();
        ExpireTalkboxes();  // notes the time from which the bubbles age
    }
    void TearDown() override { ClearTalkboxes(); }

    // Advances the driven clock in timer steps of 100 ms.
    void age(int Milliseconds) {
        // Expiry runs after every step, so a waiting bubble can take over in the middle of a
        // longer wait. A time that is no multiple of 100 is rounded up to the next step.
        for (int Done = 0; Done < Milliseconds; Done += 100) {
            Clock.advanceMilliseconds(100);
            ExpireTalkboxes();
        }
    }
    // The lines of the shown bubble Number.
    static std::vector<std::string> lines(int Number) {
        std::vector<std::string> Lines;
        for (int Line = 0; Line < GetTalkboxLineCount(Number); ++Line) Lines.push_back(GetTalkboxLine(Number, Line));
        return Lines;
    }
    static std::vector<std::string> shownFirstLines() {
        std::vector<std::string> Lines;
        for (int Number = 1; Number <= GetNumberOfTalkboxes(); ++Number) Lines.push_back(GetTalkboxLine(Number, 0));
        return Lines;
    }

    // As a member the clock exists before SetUp runs, so the first ExpireTalkboxes there already
    // goes by the driven time.
    TDrivenClock Clock;
};

using TLines = std::vector<std::string>;
}  // namespace

// A say bubble lives 3000 ms plus 100 ms for every two full characters: ten and eleven characters
// both give 3500. The speaker's header does not count. Standing alone, the admin and event texts
// last twice that, 7000 ms for ten characters and 6000 for none.
TEST_F(Talkboxes, LifetimeGrowsWithEveryTwoCharacters) {
    struct {
        int Mode;
        std::string Text;
        int Lifetime;
    } Cases[] = {
        {TALK_SAY, "0123456789", 3500},           {TALK_SAY, "0123456789a", 3500},
        {TALK_ADMIN_MESSAGE, "0123456789", 7000}, {TALK_EVENT_MESSAGE, "", 6000},
        {TALK_INFO_MESSAGE, "0123456789", 3500},  {TALK_ANIMAL_LOW, "Grrr", 3200},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Mode);
        ClearTalkboxes();
        // The choice of function rests on the admin, event and info modes being numbered from
        // TALK_ADMIN_MESSAGE upwards and the speech modes below it.
        if (Case.Mode >= TALK_ADMIN_MESSAGE)
            SetInfoTalkbox(Case.Mode, Case.Text.c_str());
        else
            SetTalkbox(Case.Mode, "Rat", 100, 100, 7, Case.Text.c_str());
        // One step before its end the bubble must still be there; the next step removes it.
        age(Case.Lifetime - 100);
        EXPECT_EQ(GetNumberOfTalkboxes(), 1);
        age(100);
        EXPECT_EQ(GetNumberOfTalkboxes(), 0);
    }
}

TEST_F(Talkboxes, HeaderLineNamesSpeakerAndVerb) {
    struct {
        int Mode;
        std::string Header;
    } Cases[] = {
        {TALK_SAY, "Alice says:"}, {TALK_WHISPER, "Alice whispers:"}, {TALK_YELL, "Alice yells:"},
        {TALK_FROM_NPC, "Alice:"}, {TALK_PRIVATE_MESSAGE, "Alice:"},  {TALK_GAMEMASTER_MESSAGE, "Alice:"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Mode);
        ClearTalkboxes();
        SetTalkbox(Case.Mode, "Alice", 100, 100, 7, "hi");
        EXPECT_EQ(lines(1), (TLines{Case.Header, "hi"}));
        EXPECT_EQ(GetTalkboxMode(1), Case.Mode);
        EXPECT_EQ(GetTalkboxColour(1), GetTalkModeColour(Case.Mode));
    }
    ClearTalkboxes();
    // A line holds 39 characters. The header is cut there and not wrapped, so the verb behind the
    // 50-character name is lost.
    SetTalkbox(TALK_SAY, std::string(50, 'N').c_str(), 1, 1, 7, "x");
    EXPECT_EQ(GetTalkboxLine(1, 0), std::string(39, 'N'));
    SetTalkbox(TALK_ANIMAL_LOUD, "Rat", 2, 2, 7, "Meep!");
    EXPECT_EQ(lines(2), TLines{"Meep!"});
}

TEST_F(Talkboxes, WrapsAtLastBlankLineFeedOrWithHyphen) {
    const std::string Long60(60, 'a');
    const std::string Blank30 = std::string(30, 'b') + " " + std::string(20, 'c');
    std::string TwentyFeeds;
    for (int i = 0; i < 20; ++i) TwentyFeeds += std::to_string(i) + "\n";
    // Text of up to 39 characters stays on one line. A longer one breaks at its last blank, which
    // is dropped, and without a blank after 38 characters plus a hyphen: 40 letters become 38 and
    // 2. The character \xA0 counts as a blank too, and a double line feed leaves an empty line.
    struct {
        std::string Text;
        TLines Lines;
    } Cases[] = {
        {Long60, {std::string(38, 'a') + "-", std::string(22, 'a')}},
        {Blank30, {std::string(30, 'b'), std::string(20, 'c')}},
        {std::string(39, 'd'), {std::string(39, 'd')}},
        {std::string(40, 'e'), {std::string(38, 'e') + "-", "ee"}},
        {"one\ntwo\n\nthree", {"one", "two", "", "three"}},
        {"a b\xA0" + std::string(38, 'f'), {"a b", std::string(38, 'f')}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        ClearTalkboxes();
        SetInfoTalkbox(TALK_INFO_MESSAGE, Case.Text.c_str());
        EXPECT_EQ(lines(1), Case.Lines);
    }
    ClearTalkboxes();
    SetInfoTalkbox(TALK_INFO_MESSAGE, TwentyFeeds.c_str());
    // Of the twenty lines fifteen are kept, so the last shown is "14". With a speaker the header
    // takes one of the fifteen places and the text ends at "13".
    EXPECT_EQ(GetTalkboxLineCount(1), 15);
    EXPECT_EQ(GetTalkboxLine(1, 14), std::string("14"));
    SetTalkbox(TALK_SAY, "Bob", 1, 1, 7, TwentyFeeds.c_str());
    EXPECT_EQ(GetTalkboxLineCount(2), 15);
    EXPECT_EQ(GetTalkboxLine(2, 14), std::string("13"));
}

TEST_F(Talkboxes, SameSpeakerMergesAndSuccessorKeepsOwnText) {
    SetTalkbox(TALK_SAY, "Alice", 100, 100, 7, "first");
    age(1000);
    SetTalkbox(TALK_SAY, "Alice", 100, 100, 7, "second");
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    // While the first bubble is shown, the second text is added to it under the same header. The
    // second bubble keeps its own text and lifetime, and takes over when the first one ends.
    EXPECT_EQ(lines(1), (TLines{"Alice says:", "first", "second"}));

    // The first lives 3200 ms; the second, made 1000 ms later, 3300 ms.
    age(2200);
    EXPECT_EQ(lines(1), (TLines{"Alice says:", "second"}));
    age(1000);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    age(100);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
}

TEST_F(Talkboxes, DifferentModeSpeakerOrPlaceStandsAlone) {
    // Each bubble after the first differs from it in mode, speaker or place. One difference is
    // enough to prevent a merge.
    SetTalkbox(TALK_YELL, "Alice", 100, 100, 7, "HEY");
    SetTalkbox(TALK_SAY, "Alice", 100, 100, 7, "hi");
    SetTalkbox(TALK_SAY, "Bob", 100, 100, 7, "hi");
    SetTalkbox(TALK_SAY, "Alice", 101, 100, 7, "hi");
    EXPECT_EQ(GetNumberOfTalkboxes(), 4);
    // Animals merge by place whatever their loudness, with all their lines.
    SetTalkbox(TALK_ANIMAL_LOW, "Rat", 5, 5, 7, "Meep");
    SetTalkbox(TALK_ANIMAL_LOUD, "Cat", 5, 5, 7, "MIAU");
    EXPECT_EQ(GetNumberOfTalkboxes(), 5);
    EXPECT_EQ(lines(5), (TLines{"Meep", "MIAU"}));
}

TEST_F(Talkboxes, MergedLinesStopAtFifteen) {
    // The header and twelve lines make thirteen, so only two of the four new lines fit and the
    // last one is "14".
    SetTalkbox(TALK_SAY, "Alice", 1, 1, 7, "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12");
    SetTalkbox(TALK_SAY, "Alice", 1, 1, 7, "13\n14\n15\n16");
    EXPECT_EQ(GetTalkboxLineCount(1), 15);
    EXPECT_EQ(GetTalkboxLine(1, 14), std::string("14"));
}

TEST_F(Talkboxes, ServerTextsQueueBehindLongestLived) {
    SetInfoTalkbox(TALK_ADMIN_MESSAGE, "0123456789");  // 7000 ms
    age(1000);
    SetInfoTalkbox(TALK_ADMIN_MESSAGE, "0123456789");  // waits: 3500 + 6000 ms
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    // The first text ends now, 7000 ms after it was set, and the waiting one takes its place, so
    // the count stays at 1. The second ends 9500 ms after it was set.
    age(6000);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    age(3400);
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
    age(100);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);

    // Game-master texts queue with admin texts; private messages only among themselves.
    SetInfoTalkbox(TALK_EVENT_MESSAGE, "event");
    // The broadcast waits behind the event text and Carol's message behind Bob's, so one bubble of
    // each kind is shown.
    SetTalkbox(TALK_GAMEMASTER_BROADCAST, "GM", 0, 0, 0, "broadcast");
    SetTalkbox(TALK_PRIVATE_MESSAGE, "Bob", 0, 0, 0, "psst");
    SetTalkbox(TALK_PRIVATE_MESSAGE, "Carol", 0, 0, 0, "psst");
    EXPECT_EQ(shownFirstLines(), (TLines{"event", "Bob:"}));
}

TEST_F(Talkboxes, NewInfoMessageReplacesShownOne) {
    SetInfoTalkbox(TALK_INFO_MESSAGE, "You can't see anything.");
    SetInfoTalkbox(TALK_ADMIN_MESSAGE, "admin");
    // The new info text takes the slot of the old one, which puts it ahead of the admin text
    // although it came later.
    SetInfoTalkbox(TALK_INFO_MESSAGE, "Thank you");
    EXPECT_EQ(shownFirstLines(), (TLines{"Thank you", "admin"}));
}

TEST_F(Talkboxes, EleventhBubbleRemovesOldestShownOrWaiting) {
    SetTalkbox(TALK_SAY, "Alice", 1, 1, 7, "shown");
    SetTalkbox(TALK_SAY, "Alice", 1, 1, 7, "waiting");  // merged into the first, waits
    // Eight more speakers fill the ten slots. Nine bubbles are shown, because the second one from
    // Alice is waiting.
    for (int i = 2; i < TALKBOXES; ++i) SetTalkbox(TALK_SAY, ("Bob" + std::to_string(i)).c_str(), i, 1, 7, "x");
    EXPECT_EQ(GetNumberOfTalkboxes(), 9);
    // The oldest goes; its waiting successor shows with its own text.
    SetTalkbox(TALK_SAY, "Carol", 20, 1, 7, "eleventh");
    EXPECT_EQ(GetNumberOfTalkboxes(), 10);
    // Carol gets the slot that was freed, the first, and is therefore number 1. Numbers follow the
    // slots and not the age of the bubbles.
    EXPECT_EQ(GetTalkboxLine(1, 0), std::string("Carol says:"));
    EXPECT_EQ(lines(2), (TLines{"Alice says:", "waiting"}));
    // Now the former waiting one is the oldest.
    SetTalkbox(TALK_SAY, "Dave", 21, 1, 7, "twelfth");
    EXPECT_EQ(GetNumberOfTalkboxes(), 10);
    EXPECT_EQ(GetTalkboxLine(2, 0), std::string("Dave says:"));
}

TEST_F(Talkboxes, PrivateBubblesNeedTheirOption) {
    Preferences.PrivateMessages = false;
    // Lowered by hand so that the check below shows that a bubble left out does not ask for a new
    // layout.
    TalkboxLayoutDirty = false;
    // The option covers NPC speech as well as private messages. The result is the slot of the new
    // bubble, counted from 0, or -1 when none was made.
    EXPECT_EQ(SetTalkbox(TALK_PRIVATE_MESSAGE, "Bob", 0, 0, 0, "psst"), -1);
    EXPECT_EQ(SetTalkbox(TALK_FROM_NPC, "Sam", 3, 3, 7, "Hello"), -1);
    EXPECT_EQ(GetNumberOfTalkboxes(), 0);
    EXPECT_FALSE(TalkboxLayoutDirty);

    Preferences.PrivateMessages = true;
    EXPECT_EQ(SetTalkbox(TALK_PRIVATE_MESSAGE, "Bob", 4, 5, 6, "psst"), 0);
    EXPECT_TRUE(TalkboxLayoutDirty);
}

TEST_F(Talkboxes, PositionAndPlacement) {
    SetTalkbox(TALK_PRIVATE_MESSAGE, "Bob", 4, 5, 6, "psst");
    SetTalkbox(TALK_SAY, "Alice", 100, 200, 7, "hi");
    int X = -1, Y = -1, Z = -1;
    // A private message reports 0, 0, 0 whatever position was passed in, while spoken text keeps
    // its place.
    GetTalkboxPosition(1, X, Y, Z);
    EXPECT_EQ((std::vector<int>{X, Y, Z}), (std::vector<int>{0, 0, 0}));
    GetTalkboxPosition(2, X, Y, Z);
    EXPECT_EQ((std::vector<int>{X, Y, Z}), (std::vector<int>{100, 200, 7}));

    SetTalkboxPlacement(2, 10, 20, 2, 3);
    int Alignment = 0, Pinned = 0;
    GetTalkboxPlacement(2, X, Y, Alignment, Pinned);
    EXPECT_EQ((std::vector<int>{X, Y, Alignment, Pinned}), (std::vector<int>{10, 20, 2, 3}));
}

TEST_F(Talkboxes, RefusesBadArguments) {
    EXPECT_FAILS_WITH(SetTalkbox(TALK_CHANNEL_MESSAGE, "A", 0, 0, 0, "x"), "(Mode = 9), reason:\nMode==TALK_SAY ||");
    EXPECT_FAILS_WITH(SetTalkbox(TALK_SAY, nullptr, 0, 0, 0, "x"), "Speaker!=NULL");
    EXPECT_FAILS_WITH(SetTalkbox(TALK_SAY, "A", 0, 0, 0, nullptr), "Text!=NULL");
    EXPECT_FAILS_WITH(SetInfoTalkbox(TALK_SAY, "x"),
                      "(Mode = 1), reason:\nMode==TALK_INFO_MESSAGE || Mode==TALK_EVENT_MESSAGE || "
                      "Mode==TALK_ADMIN_MESSAGE");
    EXPECT_FAILS_WITH(SetInfoTalkbox(TALK_INFO_MESSAGE, nullptr), "Text!=NULL");
    // Positions count slots from 0 to 9, while numbers count shown bubbles from 1. With no bubble
    // shown no number is valid, so even 1 is refused.
    EXPECT_FAILS_WITH(RemoveTalkbox(10), "(Position = 10), reason:\nIn(Position,0,TALKBOXES-1)");
    EXPECT_FAILS_WITH(GetTalkboxMode(1),
                      "(Number = 1) (GetNumberOfTalkboxes() = 0), reason:\n"
                      "In(Number,1,GetNumberOfTalkboxes())");
    SetTalkbox(TALK_SAY, "A", 0, 0, 0, "x");
    EXPECT_FAILS_WITH(GetTalkboxLine(1, 2), "(Line = 2)");
    EXPECT_EQ(GetNumberOfTalkboxes(), 1);
}
