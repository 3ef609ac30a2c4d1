/*
 * Wraps the lines of a chat buffer into display lines, draws them upwards from the current line at
 * the bottom and lets the mouse select text in them. update() rebuilds the whole layout in Lines,
 * whose entries point into the chat lines' own text; getLineFormat() gives them out only while the
 * buffer still calls that layout valid. The mouse handlers turn a point into a display line and a
 * character position through hitTest(). Two such pairs are the selection, which draw() marks and
 * getSelectedText() turns back into text.
 */
#include "panels/text_window.h"

#include <algorithm>
#include <cstring>

#include "appstate/message_queue.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/gui_hooks.h"

namespace {
constexpr int TEXT_FONT = 4;
constexpr int CONTINUATION_INDENT = 10;
constexpr TColor SELECTION_COLOR{128, 128, 128};
constexpr int TEXT_OPAQUE = 255;
enum : int { EVENT_COPY = 16, EVENT_CUT = 17, EVENT_PASTE = 18, EVENT_DELETE = 19, EVENT_SELECT_ALL = 20 };

// The server's own texts wrap flush with the left edge; talk indents its later lines.
int ContinuationIndent(int Mode) { return In(Mode, TALK_ADMIN_MESSAGE, TALK_INFO_MESSAGE) ? 0 : CONTINUATION_INDENT; }

// The height a line takes: the bottom line its font's height, the others the line distance.
int LineHeight(int FontNumber, bool BottomLine) {
    return BottomLine ? GetFontHeight(FontNumber) : GetFontLineHeight(FontNumber);
}
}  // namespace

CGUITextWindow::CGUITextWindow() = default;

CGUITextWindow::~CGUITextWindow() = default;

void CGUITextWindow::setTextBuffer(CTextBuffer* Buffer) {
    // Null is allowed: update() then finds no lines and leaves LastLineNumber at -1.
    TextBuffer = Buffer;
    update();
}

bool CGUITextWindow::isNPCBuffer() const {
    return TextBuffer != nullptr && TextBuffer->getReceiveTalkMode() == TALK_FROM_NPC;
}

void CGUITextWindow::layoutLines() try {
    int Count = 0;
    if (TextBuffer != nullptr) {
        for (CTextLine* Line = TextBuffer->getFirstLine(); Line != nullptr; Line = Line->Next)
            layoutChatLine(Line, Count);
        // The flag belongs to the buffer and is set once all its lines are laid out; when it
        // falls, isBufferFormatted() refuses this layout.
        TextBuffer->LayoutValid = true;
    }
    LastLineNumber = Count - 1;
    // The array only grows: what lies beyond this layout must not keep pointers into lines gone since.
    for (int Index = Count; Index <= Lines.high(); ++Index) Lines.at(Index) = TLineFormat();
}
PASS_ON()

void CGUITextWindow::layoutChatLine(CTextLine* TextLine, int& Count) {
    // Count is the next free display line and runs on from one chat line to the next, so the
    // numbers have no gaps. An empty text takes no display line.
    const int Mode = TextLine->getMode();
    const TColor Color = GetTalkModeColour(Mode);
    const bool Highlight = Mode == TALK_FROM_NPC;
    const char* Text = TextLine->getDisplayText();
    const int TextLength = static_cast<int>(std::strlen(Text));
    int Start = 0;
    int Indent = 0;
    while (Start < TextLength) {
        // A first character wider than the window still makes a line of its own, so the layout always advances.
        const int Fitting =
            std::max(1, GetNumberOfFittingCharacters(TEXT_FONT, Text + Start, Width - Indent, Highlight));
        // Scan passes over the characters that fit and remembers the last blank. With "hello big
        // world" and 11 fitting, Scan stops at 11 and LastBreak is 9: the line is "hello big" and
        // the next one starts at 10.
        int LastBreak = -1;
        bool EndOfParagraph = false;
        int Scan = Start;
        for (; Scan < Start + Fitting && Scan < TextLength; ++Scan) {
            if (!IsSpace(Text[Scan])) continue;
            LastBreak = Scan;
            if (Text[Scan] == '\n') {
                EndOfParagraph = true;
                break;
            }
        }
        int End = 0;
        int Next = 0;
        // A line feed stops Scan before the end, so reaching the end means that the whole rest
        // fits.
        if (Scan >= TextLength) {
            End = Next = TextLength;
            EndOfParagraph = true;
        } else if (LastBreak < 0) {
            // No blank among the characters that fit: the word is cut at the width and no
            // character is skipped.
            End = Next = Scan;
        } else {
            // The blank or line feed at the break is shown on neither line.
            End = LastBreak;
            Next = LastBreak + 1;
        }
        // A break right at Start gives an empty piece, which is not stored but still moves Start
        // on. With five characters fitting, "hello world" gives "hello", an empty piece for the
        // blank, then "world".
        if (End > Start)
            storeLine(Count, TLineFormat(TextLine, Text + Start, End - Start, Start, Indent, TEXT_FONT, Color,
                                         Highlight, EndOfParagraph));
        Start = Next;
        // Only the first display line of a chat line is sure to start at the left edge; an indent
        // also narrows the width the next round may fill.
        Indent = ContinuationIndent(Mode);
    }
}

void CGUITextWindow::storeLine(int& Count, const TLineFormat& Format) {
    Lines.at(Count) = Format;
    ++Count;
}

void CGUITextWindow::update() try {
    InvisibleLines = 0;
    LastLineNumber = -1;
    // Reset before the new layout, since the old number may lie past its end. The current line
    // stays at -1 until setCurrentLineNumber() is called with another.
    setCurrentLineNumber(-1);
    layoutLines();
    // Counts the display lines that do not fit while the last one stands at the bottom. With a
    // height of 50, a font height of 10 and a line distance of 12, Rest runs 40, 28, 16, 4, -8:
    // four lines fit, and of seven lines three are invisible.
    int Rest = Height;
    for (int Number = LastLineNumber; Number >= getFirstLineNumber(); --Number) {
        Rest -= LineHeight(Lines.at(Number).FontNumber, Number == LastLineNumber);
        if (Rest < 0) ++InvisibleLines;
    }
}
PASS_ON()

void CGUITextWindow::setCurrentLineNumber(int _CurrentLineNumber) try {
    CHECK_AS(In(_CurrentLineNumber, getFirstLineNumber(), getLastLineNumber()) || _CurrentLineNumber == -1,
             "In(_CurrentLineNumber, getFirstLineNumber(), getLastLineNumber()) || _CurrentLineNumber==-1",
             _CurrentLineNumber, getLastLineNumber());
    CurrentLineNumber = _CurrentLineNumber;
    // -1 leaves FollowLastLine alone, so update() does not lose whether the view stood at the end.
    if (CurrentLineNumber != -1) FollowLastLine = CurrentLineNumber == LastLineNumber;
}
PASS_ON(_CurrentLineNumber)

bool CGUITextWindow::isBufferFormatted() {
    if (TextBuffer == nullptr) return false;
    // Lines went since the layout: the display lines may point into freed text until the next update.
    if (!TextBuffer->LayoutValid) {
        TextBuffer->LinesChanged = false;
        return false;
    }
    return true;
}

bool CGUITextWindow::isLayoutValid() {
    // Stricter than isBufferFormatted(): an empty buffer can be formatted but has no display line
    // to give out.
    if (TextBuffer == nullptr || TextBuffer->getLineCount() == 0) return false;
    return isBufferFormatted();
}

const TLineFormat* CGUITextWindow::getLineFormat(int LineNumber) {
    // The upper bound is the end of the array, not LastLineNumber: a number between the two gives
    // a cleared entry, so a result other than null may still have no text.
    if (!isLayoutValid() || !In(LineNumber, getFirstLineNumber(), Lines.high())) return nullptr;
    return &Lines.at(LineNumber);
}

CTextLine* CGUITextWindow::getTextLine(int LineNumber) {
    const TLineFormat* Format = getLineFormat(LineNumber);
    return Format == nullptr ? nullptr : Format->TextLine;
}

bool CGUITextWindow::hasSelection() {
    if (!isBufferFormatted()) return false;
    // A single -1 means no selection. So do two equal ends, which is what a click without a drag
    // leaves.
    if (SelectionStartLine == -1 || SelectionStartPosition == -1 || SelectionEndLine == -1 ||
        SelectionEndPosition == -1)
        return false;
    return SelectionStartLine != SelectionEndLine || SelectionStartPosition != SelectionEndPosition;
}

bool CGUITextWindow::getSelectionEnd(bool Later, int& Line, int& Position) {
    if (!hasSelection()) return false;
    const bool StartFirst = SelectionStartLine < SelectionEndLine ||
                            (SelectionStartLine == SelectionEndLine && SelectionStartPosition <= SelectionEndPosition);
    const bool TakeStart = StartFirst != Later;
    Line = TakeStart ? SelectionStartLine : SelectionEndLine;
    Position = TakeStart ? SelectionStartPosition : SelectionEndPosition;
    const TLineFormat* Format = getLineFormat(Line);
    // A place that the present layout does not have, as can happen after a new wrapping, drops the
    // whole selection.
    if (Format == nullptr || Position > Format->LineLength) {
        clearSelection();
        return false;
    }
    return true;
}

bool CGUITextWindow::getSelectionStart(int& Line, int& Position) { return getSelectionEnd(false, Line, Position); }

bool CGUITextWindow::getSelectionEnd(int& Line, int& Position) { return getSelectionEnd(true, Line, Position); }

void CGUITextWindow::clearSelection() {
    SelectionStartLine = SelectionStartPosition = SelectionEndLine = SelectionEndPosition = -1;
}

bool CGUITextWindow::selectAll() {
    if (!isBufferFormatted()) return false;
    SelectionStartLine = 0;
    SelectionStartPosition = 0;
    // Without any line this becomes -1, which hasSelection() reads as nothing selected.
    SelectionEndLine = LastLineNumber;
    const TLineFormat* Last = getLineFormat(LastLineNumber);
    SelectionEndPosition = Last == nullptr ? 0 : Last->LineLength;
    return true;
}

// The text is built in RenderSelection, which the window owns: the pointer must not be freed by
// the caller and does not outlast the next successful call. Null when nothing is selected.
const char* CGUITextWindow::getSelectedText() try {
    if (!hasSelection()) return nullptr;
    RenderSelection.reset();
    int StartLine = 0, StartPosition = 0, EndLine = 0, EndPosition = 0;
    if (!getSelectionStart(StartLine, StartPosition) || !getSelectionEnd(EndLine, EndPosition)) return nullptr;
    // One for the final zero, then each line in full plus a separator, even where only a part is
    // copied. That is an upper bound: lines of 9 and 5 reserve 1 + 10 + 6 = 17, while copying both
    // takes 9 + 1 + 5 + 1 = 16.
    int RenderSize = 1;
    for (int Number = StartLine; Number <= EndLine; ++Number) {
        const TLineFormat* Format = getLineFormat(Number);
        if (Format != nullptr && Format->LineText != nullptr) RenderSize += Format->LineLength + 1;
    }
    if (RenderSize == 1) return nullptr;
    RenderSelection = std::make_unique<char[]>(RenderSize);
    char* Out = RenderSelection.get();
    int Used = 0;
    auto Append = [&](const char* Text, int Length) {
        std::memcpy(Out + Used, Text, Length);
        Used += Length;
    };
    if (StartLine == EndLine) {
        // Needs no test for null: with a single line, a RenderSize above 1 shows that this line
        // has text.
        const TLineFormat* Format = getLineFormat(StartLine);
        Append(Format->LineText + StartPosition, EndPosition - StartPosition);
    } else {
        for (int Number = StartLine; Number <= EndLine; ++Number) {
            const TLineFormat* Format = getLineFormat(Number);
            if (Format == nullptr || Format->LineText == nullptr) continue;
            if (Number == StartLine)
                Append(Format->LineText + StartPosition, Format->LineLength - StartPosition);
            else if (Number == EndLine)
                Append(Format->LineText, EndPosition);
            else
                Append(Format->LineText, Format->LineLength);
            // A line that was only wrapped is joined to the next by a blank, so copied text runs
            // on; a line feed appears just where a paragraph ended.
            if (Number != EndLine) Out[Used++] = Format->EndOfParagraph ? '\n' : ' ';
        }
    }
    Out[Used] = 0;
    CHECK_AS(static_cast<int>(std::strlen(Out)) < RenderSize, "(int) strlen(RenderSelection) < RenderSize",
             static_cast<int>(std::strlen(Out)), RenderSize);
    // Comes last because the positions used above count characters of the text as it was laid out.
    if (isNPCBuffer()) RemoveBraces(Out);
    return Out;
}
PASS_ON()

void CGUITextWindow::draw(int Surface, int x, int y) try {
    if (!isLayoutValid()) {
        if (TextBuffer != nullptr) {
            const bool Changed = TextBuffer->LinesChanged;
            TextBuffer->LinesChanged = false;
            if (Changed) update();
        }
        // Without a buffer, without lines or with a layout that has lapsed nothing is drawn and no
        // entry is touched.
        if (!isLayoutValid()) return;
    }
    int StartLine = 0, StartPosition = 0, EndLine = 0, EndPosition = 0;
    const bool Selected =
        hasSelection() && getSelectionStart(StartLine, StartPosition) && getSelectionEnd(EndLine, EndPosition);
    // Rest is the top edge of the line being drawn, moving up from the bottom. A line that would
    // stick out at the top is left out whole.
    int Rest = Height;
    for (int CurrentLine = CurrentLineNumber; CurrentLine >= getFirstLineNumber(); --CurrentLine) {
        const TLineFormat* Format = getLineFormat(CurrentLine);
        CHECK_AS(Format != nullptr, "Format!=NULL", getFirstLineNumber(), CurrentLine);
        CHECK_AS(Format->LineText != nullptr, "Format->LineText!=NULL", getFirstLineNumber(), CurrentLine);
        Rest -= LineHeight(Format->FontNumber, CurrentLine == CurrentLineNumber);
        if (Rest < 0) break;
        // The band is filled before the text is printed over it. It starts at StartPosition in the
        // first selected line, ends at EndPosition in the last and covers the full text of those
        // between.
        if (Selected && In(CurrentLine, StartLine, EndLine)) {
            const int Left = CurrentLine == StartLine ? StartPosition : 0;
            const int Right = CurrentLine == EndLine ? EndPosition : Format->LineLength;
            const int From = GetTextWidth(Format->FontNumber, Format->LineText, Left, Format->Highlight);
            const int Across =
                GetTextWidth(Format->FontNumber, Format->LineText + Left, Right - Left, Format->Highlight);
            // Upper bands take the whole line distance so that they meet; the last takes only the
            // font's height.
            const int BandHeight = LineHeight(Format->FontNumber, CurrentLine == EndLine);
            GetCurrentSurface()->fillRectangle(Surface, {x + Format->Indent + From, y + Rest, Across, BandHeight},
                                               SELECTION_COLOR, TEXT_OPAQUE);
        }
        PrintText(Surface, x + Format->Indent, y + Rest, Format->FontNumber, Format->Color, Format->Highlight,
                  Format->LineText, Format->LineLength, LEFT_ALIGN, UNLIMITED_CLIP);
    }
}
PASS_ON(Surface)

bool CGUITextWindow::hitTest(int x, int y, int& Line, int& Position, int& Length) try {
    if (!isLayoutValid()) return false;
    // With the mouse captured a drag can leave the window; clamping makes it select up to the
    // nearest edge.
    x = std::clamp(x, 0, Width);
    y = std::clamp(y, 0, Height);
    int Bottom = Height;
    bool BottomLine = true;
    int Hit = -1;
    for (int Number = CurrentLineNumber; Number >= getFirstLineNumber(); --Number) {
        const TLineFormat* Format = getLineFormat(Number);
        if (Format == nullptr || Format->LineText == nullptr) continue;
        if (Bottom < 0) break;
        const int Span = LineHeight(Format->FontNumber, BottomLine);
        BottomLine = false;
        // Steps upwards with the same heights as draw(). Both edges count, and a shared edge goes
        // to the lower line, which is tested first: with a height of 50, a font height of 10 and a
        // distance of 12, y = 40 hits the bottom line.
        if (y >= Bottom - Span && y <= Bottom) {
            Hit = Number;
            break;
        }
        Bottom -= Span;
    }
    if (Hit < 0) {
        // Above every line, or past the top: the first line, at its start.
        Hit = getFirstLineNumber();
        x = 0;
    }
    const TLineFormat* Format = getLineFormat(Hit);
    if (Format == nullptr || Format->LineText == nullptr) return false;
    Line = Hit;
    // A point within the indent leaves no room and gives position 0. Position is a gap between
    // characters, from 0 to the line's length.
    const int Room = std::max(0, x - Format->Indent);
    Position = std::min(Format->LineLength,
                        GetNumberOfFittingCharacters(Format->FontNumber, Format->LineText, Room, isNPCBuffer()));
    Length = Format->LineLength;
    return true;
}
PASS_ON(x, y)

bool CGUITextWindow::handleLeftButtonDown(int x, int y, int) try {
    Selecting = true;
    // The capture brings moves and the release here even outside the window.
    setCapture(this);
    int Line = 0, Position = 0, Length = 0;
    if (hitTest(x, y, Line, Position, Length)) {
        // Both ends at one place ends the old selection; handleMouseMove() then moves only the
        // end.
        SelectionStartLine = SelectionEndLine = Line;
        SelectionStartPosition = SelectionEndPosition = Position;
    }
    return true;
}
PASS_ON(x, y)

bool CGUITextWindow::handleMouseMove(int x, int y) try {
    if (!Selecting) return true;
    int Line = 0, Position = 0, Length = 0;
    if (hitTest(x, y, Line, Position, Length)) {
        SelectionEndLine = Line;
        SelectionEndPosition = std::min(Position, Length);
    }
    return true;
}
PASS_ON(x, y)

bool CGUITextWindow::handleLeftButtonUp(int x, int y, int) try {
    if (Selecting) releaseCapture(this);
    return true;
}
PASS_ON(x, y)

void CGUITextWindow::releaseCapture(CGUIComponent* Component) {
    // Falls together with the capture, so a later move no longer changes the selection.
    Selecting = false;
    CGUIElement::releaseCapture(Component);
}

bool CGUITextWindow::handleLeftButtonDoubleClick(int x, int y, int) try {
    int Line = 0, Position = 0, Length = 0;
    if (!hitTest(x, y, Line, Position, Length)) return true;
    const char* Text = getLineFormat(Line)->LineText;
    // In "hello big" position 7 widens to 6 and 9, which selects "big". Position 9, the end of the
    // line, counts as part of the last word and gives the same.
    int Start = Position;
    int End = Position;
    // On a blank there is no word: start and end stay together.
    if (Position >= Length || !IsSpace(Text[Position])) {
        while (Start > 0 && !IsSpace(Text[Start - 1])) --Start;
        End = Start;
        while (End < Length && !IsSpace(Text[End])) ++End;
    }
    SelectionStartLine = SelectionEndLine = Line;
    SelectionStartPosition = Start;
    SelectionEndPosition = End;
    return true;
}
PASS_ON(x, y)

bool CGUITextWindow::handleRightButtonUp(int x, int y, int) try {
    int Line = 0, Position = 0, Length = 0;
    // The message carries the display line's number; getTextLine() finds the chat line behind it
    // while the layout holds.
    if (hitTest(x, y, Line, Position, Length)) PostControlMessage(CONSOLE_CONTEXT_MENU, Line, 0);
    return true;
}
PASS_ON(x, y)

void CGUITextWindow::handleEvent(int Event) try {
    switch (Event) {
        case EVENT_COPY:
            if (const char* Text = getSelectedText(); Text != nullptr)
                GuiHooks().CopyTextToClipboard(Text, static_cast<int>(std::strlen(Text)));
            return;
        // The text cannot be edited here: these events are accepted without effect, while without
        // their cases they would end in the error below.
        case EVENT_CUT:
        case EVENT_PASTE:
        case EVENT_DELETE:
            return;
        case EVENT_SELECT_ALL:
            selectAll();
            return;
        default:
            THROW_ERROR("unknown event", "", Event);
    }
}
PASS_ON(Event)
