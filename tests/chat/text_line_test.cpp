/*
 * Checks a single chat line: how its display text is put together from time, speaker, level and
 * text, which marks it carries and which arguments its constructors refuse. The display text
 * depends on the global preferences at the moment it is asked for, not only on the line itself.
 * The fixture therefore resets the preferences before and after a test.
 */
#include "chat/text_line.h"

#include <string>

#include "appstate/preferences.h"
#include "chat/talk_mode.h"
#include "tests/support/support.h"

namespace {
class TextLine : public ::testing::Test {
protected:
    void SetUp() override { Preferences = TPreferences(); }
    void TearDown() override { Preferences = TPreferences(); }
};

// "hh:mm " of a line made now; its digits are whatever the local time is.
::testing::Matcher<std::string> StartsWithTime(const std::string& Rest) {
    // Rest is part of the pattern, so brackets and dots in it must be escaped by the caller. The
    // pattern has to match the whole string, so trailing text would fail.
    return ::testing::MatchesRegex("[0-2][0-9]:[0-5][0-9] " + Rest);
}
}  // namespace

TEST_F(TextLine, DisplayTextFollowsTheOptions) {
    CTextLine Statement(7, TALK_SAY, "Alice", 45, "hello");
    CTextLine Notice(0, TALK_HINT_MESSAGE, "Welcome.", 0);
    CTextLine Beginner(8, TALK_SAY, "Bob", 0, "hi");
    // The same three lines are asked again after the options change, and the last row repeats the
    // first, so a display text kept from an earlier setting would fail. A line without a speaker
    // has no name in front, and level 0 is left out even when levels are shown.
    struct {
        bool TimeStamps, Levels;
        std::string Statement, Notice, Beginner;
    } Cases[] = {
        {true, true, "Alice \\[45\\]: hello", "Welcome\\.", "Bob: hi"},
        {false, true, "Alice \\[45\\]: hello", "Welcome\\.", "Bob: hi"},
        {false, false, "Alice: hello", "Welcome\\.", "Bob: hi"},
        {true, false, "Alice: hello", "Welcome\\.", "Bob: hi"},
        {true, true, "Alice \\[45\\]: hello", "Welcome\\.", "Bob: hi"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.TimeStamps) + std::to_string(Case.Levels));
        Preferences.TimeStamps = Case.TimeStamps;
        Preferences.Levels = Case.Levels;
        const std::string Time = Case.TimeStamps ? "[0-2][0-9]:[0-5][0-9] " : "";
        EXPECT_THAT(Statement.getDisplayText(), ::testing::MatchesRegex(Time + Case.Statement));
        EXPECT_THAT(Notice.getDisplayText(), ::testing::MatchesRegex(Time + Case.Notice));
        EXPECT_THAT(Beginner.getDisplayText(), ::testing::MatchesRegex(Time + Case.Beginner));
    }
    // The display text always ends in the text itself, in the same allocation.
    const char* Display = Statement.getDisplayText();
    // This compares addresses, not contents, and 5 is the length of "hello". With time and level
    // shown the display text has 23 characters, so the text starts at offset 18.
    EXPECT_EQ(Statement.getText(), Display + std::string(Display).size() - 5);
}

TEST_F(TextLine, KeepsItsParts) {
    CTextLine Line(99, TALK_CHANNEL_MESSAGE, std::string(40, 'S').c_str(), 12, "text");
    EXPECT_EQ(Line.getStatementID(), 99u);
    EXPECT_EQ(Line.getMode(), TALK_CHANNEL_MESSAGE);
    // A speaker name keeps at most 29 characters; the rest of the 40 is cut without an error.
    EXPECT_EQ(Line.getSpeaker(), std::string(29, 'S'));
    EXPECT_EQ(Line.getSpeakerLevel(), 12);
    EXPECT_STREQ(Line.getText(), "text");
    EXPECT_THAT(Line.getDisplayText(), StartsWithTime(std::string(29, 'S') + " \\[12\\]: text"));

    // An empty text is allowed and shows just the time and the space after it.
    CTextLine Empty(0, TALK_STATUS_MESSAGE, "", 0);
    EXPECT_THAT(Empty.getDisplayText(), StartsWithTime(""));
}

TEST_F(TextLine, UnknownLocalTimeShowsQuestionMarks) {
    // Far beyond any year the calendar conversion can represent.
    CTextLine Line(0, TALK_HINT_MESSAGE, "later", INT64_MAX);
    EXPECT_STREQ(Line.getDisplayText(), "??:?? later");
    // Half the maximum fails as well, so the question marks are not tied to one special value.
    CTextLine Beyond(0, TALK_HINT_MESSAGE, "later", INT64_MAX / 2);
    EXPECT_STREQ(Beyond.getDisplayText(), "??:?? later");
}

TEST_F(TextLine, Marks) {
    CTextLine Line(1, TALK_SAY, "Alice", 1, "x");
    EXPECT_FALSE(Line.hasMark(0));
    // A new line carries no marks, at either end of the range 0 to 30.
    EXPECT_FALSE(Line.hasMark(30));
    Line.setMark(1);
    Line.setMark(30);
    EXPECT_FALSE(Line.hasMark(0));
    EXPECT_TRUE(Line.hasMark(1));
    EXPECT_TRUE(Line.hasMark(30));
    // Setting and asking both check the range, so 31 and -1 raise an error instead of being passed
    // over.
    EXPECT_FAILS_WITH(Line.setMark(31), "(TypeID = 31), reason:\nIn(TypeID,0,30)");
    EXPECT_FAILS_WITH(Line.hasMark(-1), "(TypeID = -1), reason:\nIn(TypeID,0,30)");
}

TEST_F(TextLine, RefusesBadArguments) {
    // There is one constructor without a speaker and one with speaker and level. Both check mode
    // and text; speaker and level are checked by the second alone.
    EXPECT_FAILS_WITH(CTextLine(5, 25, "x", 0), "(Mode = 25), reason:\n_Mode<TALK_MODE_BEYONDLAST");
    EXPECT_FAILS_WITH(CTextLine(5, TALK_SAY, nullptr, 0), "_Text!=NULL");
    EXPECT_FAILS_WITH(CTextLine(5, 30, "A", 1, "x"), "(Mode = 30), reason:\n_Mode<TALK_MODE_BEYONDLAST");
    EXPECT_FAILS_WITH(CTextLine(5, TALK_SAY, "A", 1, nullptr), "_Text!=NULL");
    EXPECT_FAILS_WITH(CTextLine(5, TALK_SAY, nullptr, 1, "x"), "_Speaker!=NULL");
    EXPECT_FAILS_WITH(CTextLine(5, TALK_SAY, "A", -1, "x"), "(SpeakerLevel = -1), reason:\n_SpeakerLevel>=0");
    // Errors name the line they were building.
    EXPECT_FAILS_WITH(CTextLine(5, TALK_SAY, "A", -1, "x"), "exception occurred (StatementID = 5) (Mode = 1)");
}
