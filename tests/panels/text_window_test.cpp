/*
 * Checks the text window that wraps the lines of a text buffer and lets the user select and copy
 * from them. A test fills a buffer, hands it to the window, and then reads the line formats or
 * sends mouse positions and event numbers. Copied text arrives in the recorded requests. A
 * fixed-width font makes positions computable: at gives the x of a character and row the y of a
 * display line. The window works on a buffer it is given by pointer, so a buffer must outlive its
 * use there.
 */
#include "panels/text_window.h"

#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "graphics/font.h"
#include "tests/gui/fixed_font.h"
#include "tests/panels/console_scene.h"

namespace {
constexpr int COPY = 16, CUT = 17, SELECT_ALL = 20;
// The wrapping cases depend on this width: ten characters fit and the eleventh goes to the next
// line.
constexpr int TEN_CHARACTERS = FixedTextWidth(10);  // a window as wide as ten characters

// Holds a copy of one laid out line, because a TLineFormat gives its text as a pointer with a
// length.
struct TShownLine {
    std::string Text;
    int Indent;
    bool EndOfParagraph;
    bool operator==(const TShownLine&) const = default;
};
// Lets a failed comparison print the lines in readable form.
std::ostream& operator<<(std::ostream& Stream, const TShownLine& Line) {
    return Stream << "{\"" << Line.Text << "\" " << Line.Indent << (Line.EndOfParagraph ? " end}" : "}");
}
}  // namespace

class TextWindow : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        Window.setSize(TEN_CHARACTERS, 100);
    }
    void show(const std::vector<const char*>& Texts, int Mode = TALK_SAY) {
        for (const char* Text : Texts) addLine(&Buffer, Text, Mode);
        // The buffer comes first, since the number of the last line is known only after its text
        // is laid out. Making that line the current one puts it at the bottom, which row relies
        // on.
        Window.setTextBuffer(&Buffer);
        Window.setCurrentLineNumber(Window.getLastLineNumber());
    }
    std::vector<TShownLine> shownLines() {
        std::vector<TShownLine> Lines;
        // With no lines the last number is -1, so the loop does not run and the list stays empty.
        for (int Number = 0; Number <= Window.getLastLineNumber(); ++Number) {
            const TLineFormat* Format = Window.getLineFormat(Number);
            Lines.push_back(
                {std::string(Format->LineText, Format->LineLength), Format->Indent, Format->EndOfParagraph});
        }
        return Lines;
    }
    // Returns the latest text copied during the whole test, so an earlier copy still shows if a
    // later one adds nothing.
    std::string copied() {
        Window.handleEvent(COPY);
        return Requests->Copied.empty() ? std::string("(nothing)") : Requests->Copied.back();
    }
    // The x of the middle of character Position of a line without indent.
    static int at(int Position) { return FixedTextWidth(Position) + FIXED_SPACING + FIXED_GLYPH_WIDTH / 2; }
    // The y of the middle of display line Number when Last is at the bottom.
    int row(int Number, int Last) {
        // The last line ends at the window's lower edge, y 100 as set in SetUp, and each line
        // before it lies one line height further up.
        const int Bottom = 100 - (Last - Number) * GetFontLineHeight(4);
        return Bottom - GetFontHeight(4) / 2;
    }

    // Declared before the window, so that it is destroyed after the window that points to it.
    CTextBuffer Buffer{TALK_SAY};
    CGUITextWindow Window;
};

TEST_F(TextWindow, WrapsAtBlanksAndLineFeedsAndIndentsTalkButNotServerTexts) {
    // In the three-word case nine characters fit and the third word does not; the blank at the
    // break belongs to neither line. Further lines of talk are indented by 10, also after a line
    // feed, while two line feeds in a row leave no empty line. An empty text gives no line at all.
    struct {
        const char* Text;
        int Mode;
        std::vector<TShownLine> Expected;
    } Cases[] = {
        {"a\nb", TALK_SAY, {{"a", 0, true}, {"b", 10, true}}},
        {"a\n\nb", TALK_SAY, {{"a", 0, true}, {"b", 10, true}}},
        {"aaaa bbbb cccc", TALK_SAY, {{"aaaa bbbb", 0, false}, {"cccc", 10, true}}},
        {"aaaa bbbb cccc", TALK_ADMIN_MESSAGE, {{"aaaa bbbb", 0, false}, {"cccc", 0, true}}},
        {"aaaa bbbb cccc", TALK_INFO_MESSAGE, {{"aaaa bbbb", 0, false}, {"cccc", 0, true}}},
        {"aaaa bbbb cccc", TALK_CHANNEL_HIGHLIGHT, {{"aaaa bbbb", 0, false}, {"cccc", 10, true}}},
        {"aaaa bbbb cccc", TALK_STATUS_ONLY, {{"aaaa bbbb", 0, false}, {"cccc", 10, true}}},
        // A word longer than the line is cut where the room ends and goes on in the next line.
        {"abcdefghijklmnopq", TALK_INFO_MESSAGE, {{"abcdefghij", 0, false}, {"klmnopq", 0, true}}},
        {"", TALK_SAY, {}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        CTextBuffer Shown(TALK_SAY);
        addLine(&Shown, Case.Text, Case.Mode);
        Window.setTextBuffer(&Shown);
        std::vector<TShownLine> Lines;
        for (int Number = 0; Number <= Window.getLastLineNumber(); ++Number) {
            const TLineFormat* Format = Window.getLineFormat(Number);
            Lines.push_back(
                {std::string(Format->LineText, Format->LineLength), Format->Indent, Format->EndOfParagraph});
        }
        EXPECT_EQ(Lines, Case.Expected);
        // Shown ends with this round but the window lives on, so the window must let go of it
        // first.
        Window.setTextBuffer(nullptr);
    }
}

TEST_F(TextWindow, CopyingAcrossAWrapPutsOneBlankThereAndALineFeedAfterAChatLine) {
    show({"aaaa bbbb cccc", "dd"});
    // The first text takes two display lines and the second takes one, so the last number is 2.
    ASSERT_EQ(Window.getLastLineNumber(), 2);
    EXPECT_TRUE(Window.selectAll());
    EXPECT_EQ(copied(), "aaaa bbbb cccc\ndd");
    // From the middle of the first line to the middle of the second, either way round.
    const int Last = Window.getLastLineNumber();
    // Pressing at the later point and dragging back has to give the same text as dragging forward.
    // The blank between the two parts stands for the wrap.
    for (bool Backwards : {false, true}) {
        SCOPED_TRACE(Backwards);
        const int From[2] = {at(2), row(0, Last)}, To[2] = {at(2), row(1, Last)};
        const int* Start = Backwards ? To : From;
        const int* End = Backwards ? From : To;
        Window.handleLeftButtonDown(Start[0], Start[1], 0);
        Window.handleMouseMove(End[0], End[1]);
        Window.handleLeftButtonUp(End[0], End[1], 0);
        // The second line is indented by 10: its third character lies under at(1).
        EXPECT_EQ(copied(), "aa bbbb c");
    }
}

TEST_F(TextWindow, ADoubleClickSelectsTheWordButNothingOnABlank) {
    show({"one two"});
    const int Y = row(0, 0);
    // Position 5 is the w of the second word, which is selected as a whole. Position 3 is the
    // blank, where a double click also removes the selection made before.
    Window.handleLeftButtonDoubleClick(at(5), Y, 0);
    EXPECT_TRUE(Window.hasSelection());
    EXPECT_EQ(copied(), "two");
    Window.handleLeftButtonDoubleClick(at(3), Y, 0);
    EXPECT_FALSE(Window.hasSelection());
}

TEST_F(TextWindow, TheSelectionBandLiesBehindTheSelectedCharactersOfTheBottomLine) {
    show({"one two"});
    Window.handleLeftButtonDoubleClick(at(5), row(0, 0), 0);
    takeCalls();
    Window.draw(SCREEN_SURFACE, 50, 60);
    std::vector<TDrawCall> Fills;
    for (const TDrawCall& Call : Engine->Calls)
        if (Call.Kind == EDrawCall::FILL) Fills.push_back(Call);
    ASSERT_EQ(Fills.size(), 1u);
    // The word starts after four characters and is three wide. The band is placed from the drawing
    // position 50, 60 and ends at the window's lower edge, as the only line lies at the bottom.
    const TRectangle Band{50 + FixedTextWidth(4), 60 + 100 - GetFontHeight(4), FixedTextWidth(3), GetFontHeight(4)};
    EXPECT_EQ(Fills[0].Target, Band);
    EXPECT_EQ(Fills[0].Color, (TColor{128, 128, 128}));
}

TEST_F(TextWindow, DraggingAboveTheLinesSelectsFromTheStartOfTheFirst) {
    show({"one two"});
    Window.handleLeftButtonDown(at(5), row(0, 0), 0);
    // Above the lines the x no longer counts: the selection runs from the start of the line up to
    // the character pressed, so positions 0 to 4 are copied.
    Window.handleMouseMove(at(5), 2);  // the empty space above the only line
    Window.handleLeftButtonUp(at(5), 2, 0);
    EXPECT_EQ(copied(), "one t");
}

TEST_F(TextWindow, OnlyTheNPCBufferLosesTheBracesOfItsKeywords) {
    CTextBufferNPCsChannel NPCs;
    // The same text and mode go into both buffers, so the difference can only come from the kind
    // of buffer.
    for (CTextBuffer* Shown : {static_cast<CTextBuffer*>(&NPCs), &Buffer}) {
        addLine(Shown, "a {b}", TALK_FROM_NPC);
        Window.setTextBuffer(Shown);
        Window.selectAll();
        EXPECT_EQ(copied(), Shown == &Buffer ? "a {b}" : "a b");
    }
    Window.setTextBuffer(nullptr);
}

TEST_F(TextWindow, WithoutTextNothingIsHitOrCopiedAndUnknownEventsFail) {
    Window.setTextBuffer(&Buffer);
    // Without lines the last number is -1, and that is also the only current line number accepted,
    // as the final check shows.
    EXPECT_EQ(Window.getLastLineNumber(), -1);
    int Line = 0, Position = 0, Length = 0;
    EXPECT_FALSE(Window.hitTest(5, 5, Line, Position, Length));
    // Selecting all and cutting are known events that do nothing here, whereas 21 below is
    // rejected as unknown.
    Window.handleEvent(SELECT_ALL);
    Window.handleEvent(CUT);
    EXPECT_EQ(copied(), "(nothing)");
    EXPECT_FAILS_WITH(Window.handleEvent(21), "unknown event");
    EXPECT_FAILS_WITH(Window.setCurrentLineNumber(0), "_CurrentLineNumber==-1");
}

TEST_F(TextWindow, ARightClickOnALineAsksForTheConsoleMenuWithItsNumber) {
    show({"one", "two"});
    // The message carries the number of the line hit: row(0, 1) is the upper of the two, hence 0.
    Window.handleRightButtonUp(at(1), row(0, 1), 0);
    ASSERT_EQ(GetControlMessageQueue().size(), 1);
    EXPECT_EQ(PeekControlMessage().Type, CONSOLE_CONTEXT_MENU);
    EXPECT_EQ(PeekControlMessage().Data1.number(), 0);
}

TEST_F(TextWindow, ABufferThatDroppedALineShowsNothingUntilTheNextLayout) {
    show({"one", "two"});
    // Removing a line makes the layout invalid, and getLineFormat then gives null rather than a
    // line of the old layout. Callers have to allow for that until update lays the text out again,
    // when "two" moves up to number 0.
    Buffer.removeLineNumber(0);
    EXPECT_FALSE(Window.isLayoutValid());
    EXPECT_EQ(Window.getLineFormat(0), nullptr);
    Window.update();
    ASSERT_TRUE(Window.isLayoutValid());
    EXPECT_EQ(shownLines(), (std::vector<TShownLine>{{"two", 0, true}}));
}
