/*
 * Keeps one line of text in a buffer of fixed size and turns keys, mouse input and clipboard
 * commands into changes of it. The selection is an anchor plus a signed length, so it can run to
 * either side of the anchor. Typing, pasting and deleting end in insertText or deleteText, which
 * shift the buffer, pull the cursor back into the text and drop the selection. The mouse handlers
 * turn points into text positions through getPositionAt, which measures from the scroll position
 * that draw settled last. Each edit also registers itself under a number, through which a posted
 * message finds it again.
 */
#include "gui/edit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "foundation/clipboard.h"
#include "foundation/error.h"
#include "foundation/numeric.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/focus_group.h"
#include "gui/gui_hooks.h"
#include "gui/layout.h"
#include "platform/clipboard.h"
#include "platform/key_codes.h"

namespace {

// Room in the drawing list for the frame, one entry for each of the four edges that buildFrame
// sets.
constexpr int FRAME_ENTRIES = 4;

// The cursor shows for this many ticks of the 100 ms timer, then hides for as many.
constexpr int CURSOR_BLINK_TICKS = 5;

// A failed position check that names the text's length as the expression it was measured with.
void CheckPosition(int Position, int Length, const char* Condition) {
    // A position equal to the length passes, since that is where text is appended.
    if (Position > Length)
        throw TMyException(__FILE__, __LINE__, "assertion failed", "Position", Position, "strlen(Text)", Length,
                           Condition);
}

// Every edit that exists, by its number.
std::unordered_map<int, CGUIEdit*>& LiveEdits() {
    // Created on first use and holding plain pointers: the constructor adds an edit and the
    // destructor takes it out, so the map owns nothing.
    static std::unordered_map<int, CGUIEdit*> Edits;
    return Edits;
}
int LastEditNumber = 0;

}  // namespace

CGUIEdit* CGUIEdit::find(int Number) {
    // Looked up without the index operator, which would leave a null entry behind for every number
    // that is gone.
    const auto Found = LiveEdits().find(Number);
    return Found != LiveEdits().end() ? Found->second : nullptr;
}

bool CGUIEdit::cursorPhaseShown() {
    const int Ticks = GetPictureTicks();
    // Names the tick at which the phase flips next. At tick 7 the phase is 7 / 5 = 1, which is
    // odd, so the cursor is hidden, and the next change is noted for tick 10.
    NotePictureChangeAtTick((Ticks / CURSOR_BLINK_TICKS + 1) * CURSOR_BLINK_TICKS);
    return Ticks / CURSOR_BLINK_TICKS % 2 == 0;
}

void CGUIEdit::fillOpaque(int Surface, int x, int y, int Width, int Height, TColor Color) {
    GetCurrentSurface()->fillRectangle(Surface, x, y, Width, Height, Color.R, Color.G, Color.B, 255);
}

CGUIEdit::CGUIEdit(int _MaxLength, bool _ReadOnly) {
    try {
        CHECK_AS(_MaxLength >= 0, "_MaxLength>=0", _MaxLength);
        // One byte more than the longest text, for the terminator. make_unique fills the array
        // with zeros, so a new edit already holds a valid empty string.
        Text = std::make_unique<char[]>(_MaxLength + 1);
        MaxLength = _MaxLength;
        ReadOnly = _ReadOnly;
        TextStyle = ReadOnly ? SkinProperties.Edit.ReadOnlyText : SkinProperties.Edit.Text;
        allocateDrawingList(FRAME_ENTRIES);
        // Registration comes last, so a failure further up leaves no entry: the destructor does
        // not run for an object whose constructor failed.
        Number = ++LastEditNumber;
        LiveEdits()[Number] = this;
    }
    PASS_ON(_MaxLength)
}

CGUIEdit::~CGUIEdit() { LiveEdits().erase(Number); }

// Once the delegated constructor has finished, the object counts as constructed. A failure in this
// body therefore runs the destructor, which takes the number out of the map again.
CGUIEdit::CGUIEdit(int _MaxLength, TRectangle Rectangle) : CGUIEdit(_MaxLength, false) {
    try {
        setOffset(Rectangle.x, Rectangle.y);
        setSize(Rectangle.width, Rectangle.height);
        update();
    }
    PASS_ON(_MaxLength)
}

void CGUIEdit::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

void CGUIEdit::update() try { buildFrame(); }
PASS_ON()

void CGUIEdit::buildFrame() { setEdgeFrame(FRAME_TOP_SKIN, FRAME_LEFT_SKIN, FRAME_RIGHT_SKIN, FRAME_BOTTOM_SKIN); }

int CGUIEdit::textLength() const { return static_cast<int>(std::strlen(Text.get())); }

// The length may be negative, so the lower end is whichever of anchor and anchor plus length is
// smaller: anchor 5 with length -3 gives 2 here and 5 in selectionHigh.
int CGUIEdit::selectionLow() const { return std::min(SelectionStart, SelectionStart + SelectionLength); }

int CGUIEdit::selectionHigh() const { return std::max(SelectionStart, SelectionStart + SelectionLength); }

void CGUIEdit::draw(int Surface, int x, int y) try {
    fillOpaque(Surface, x, y, Width, Height,
               Inactive ? SkinProperties.Edit.InactiveBackground : SkinProperties.Edit.Background);
    CGUIComposite::draw(Surface, x, y);
    // An inactive edit shows its background and frame, but neither text, selection nor cursor.
    if (Inactive) return;
    const int Margin = SkinProperties.Edit.Margin;
    const int Font = TextStyle.FontNumber;
    const int FieldWidth = Width - 2 * Margin;
    // The view moves only as far as the cursor needs.
    FirstVisible = std::min(FirstVisible, Cursor);
    // Scrolls right one character at a time until the cursor is within reach. With characters of
    // equal width, ten fitting and the cursor at 12, a view at 0 stops at 2. It ends at the latest
    // when FirstVisible equals Cursor.
    while (FirstVisible + GetNumberOfFittingCharacters(Font, Text.get() + FirstVisible, FieldWidth, false) < Cursor)
        ++FirstVisible;
    const int X = x + Margin, Y = y + Margin;
    const char* Visible = Text.get() + FirstVisible;
    const int Shown = GetNumberOfFittingCharacters(Font, Visible, FieldWidth, false);
    if (hasSelection()) {
        // The selection is cut to the visible part before it is measured. With FirstVisible 2, ten
        // characters shown and a selection from 0 to 5, the bar covers 2 to 5.
        const int A = std::max(selectionLow(), FirstVisible);
        const int B = std::min(selectionHigh(), FirstVisible + Shown);
        fillOpaque(Surface, X + GetTextWidth(Font, Visible, A - FirstVisible, false), Y,
                   GetTextWidth(Font, Text.get() + A, B - A, false), GetFontHeight(Font),
                   SkinProperties.Edit.SelectionColor);
    }
    // Printed after the selection bar, which would otherwise cover the text.
    PrintText(Surface, X, Y, TextStyle, Visible, Shown);
    if (Focused && cursorPhaseShown()) {
        const TColor Color = SkinProperties.Edit.CursorColor;
        GetCurrentSurface()->drawVerticalLine(Surface, X + GetTextWidth(Font, Visible, Cursor - FirstVisible, false), Y,
                                              GetFontHeight(Font), Color.R, Color.G, Color.B);
    }
}
PASS_ON(Surface)

int CGUIEdit::getPositionAt(int x, int y) try {
    const int Margin = SkinProperties.Edit.Margin;
    const int Length = textLength();
    x -= Margin;
    y -= Margin;
    // Left of or above the text area counts as the first visible character, while right of or
    // below it counts as the end of the text. A drag past the right edge therefore selects to the
    // end at once.
    if (x < 0 || y < 0) return FirstVisible;
    if (x > Width - 2 * Margin || y > Height - 2 * Margin) return Length;
    return std::min(
        FirstVisible + GetNumberOfFittingCharacters(TextStyle.FontNumber, Text.get() + FirstVisible, x, false), Length);
}
PASS_ON(x, y)

bool CGUIEdit::handleMouseMove(int x, int y) try {
    CGUIComposite::handleMouseMove(x, y);
    if (Dragging) {
        const int Position = getPositionAt(x, y);
        // Only the free end follows the mouse; the anchor stays where the button went down.
        setSelectionEnd(Position);
        setCursor(Position);
    }
    return true;
}
PASS_ON(x, y)

bool CGUIEdit::handleLeftButtonDown(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDown(x, y, Flags) || Inactive) return true;
    if (FocusGroup != nullptr)
        FocusGroup->setFocus(this);
    else
        setFocused(true);
    const int Position = getPositionAt(x, y);
    // Sets the anchor and empties the selection, so a plain click leaves nothing selected until
    // the mouse moves to another position.
    setSelectionStart(Position);
    setCursor(Position);
    Dragging = true;
    // The edit and its ancestors hold the capture, so the drag goes on outside the box.
    setCapture(nullptr);
    return true;
}
PASS_ON(x, y)

bool CGUIEdit::handleLeftButtonUp(int x, int y, int Flags) try {
    CGUIComposite::handleLeftButtonUp(x, y, Flags);
    // Goes through the edit's own releaseCapture, which also resets Dragging.
    if (Dragging) releaseCapture(nullptr);
    return true;
}
PASS_ON(x, y)

bool CGUIEdit::handleLeftButtonDoubleClick(int x, int y, int Flags) try {
    if (CGUIComposite::handleLeftButtonDoubleClick(x, y, Flags) || Inactive) return true;
    const int Length = textLength();
    // Walks back to the start of the word, then forward from there. In "ab cde" a click at
    // position 4 gives 3 to 6. A click at 2, just before the blank, takes the word to its left, 0
    // to 2; between two blanks the selection stays empty.
    int Start = getPositionAt(x, y);
    while (Start > 0 && !IsSpace(Text[Start - 1])) --Start;
    int End = Start;
    while (End < Length && !IsSpace(Text[End])) ++End;
    // The anchor must be set first: setSelectionStart resets the length that setSelectionEnd then
    // computes from it.
    setSelectionStart(Start);
    setSelectionEnd(End);
    setCursor(End);
    return true;
}
PASS_ON(x, y)

bool CGUIEdit::handleRightButtonUp(int x, int y, int Flags) try {
    if (CGUIComposite::handleRightButtonUp(x, y, Flags) || Inactive) return true;
    const EActionState State = GetActionState();
    // The release that opened a dialog or a context menu must not open the edit's menu over it.
    if (State == ACTIONSTATE_DIALOG || State == ACTIONSTATE_CONTEXT_MENU) return true;
    // The message carries the number and not a pointer, so its receiver can ask find whether the
    // edit still exists.
    PostControlMessage(EDIT_CONTEXT_MENU, Number, 0);
    return true;
}
PASS_ON(x, y)

void CGUIEdit::releaseCapture(CGUIComponent* Component) try {
    Dragging = false;
    CGUIComposite::releaseCapture(Component);
}
PASS_ON()

void CGUIEdit::handleKey(int Key) try {
    const int Plain = plainKey(Key);
    // Handled before the test for Inactive, so Tab and Shift+Tab also lead out of an inactive
    // edit.
    if (FocusGroup != nullptr) {
        if (Key == KEY_TAB) FocusGroup->focusNext();
        if (Key == (KEY_TAB | KEY_SHIFT)) FocusGroup->focusPrevious();
    }
    if (Inactive) return;

    // The position before the move becomes the anchor if this key starts a selection.
    const int Before = Cursor;
    bool Moved = true;
    if (Plain == KEY_LEFT && Cursor > 0)
        setCursor(Cursor - 1);
    else if (Plain == KEY_RIGHT && Cursor < textLength())
        setCursor(Cursor + 1);
    else if (Plain == KEY_HOME)
        setCursor(0);
    else if (Plain == KEY_END)
        setCursor(textLength());
    else
        Moved = false;
    if (Moved) {
        // With the modifier, Right from 3 sets the anchor to 3 and the length to 1, and Left from
        // 3 gives length -1. Further moves keep the anchor. A SelectionModifier of 0 fails this
        // test for every key, so each move clears the selection.
        if ((Key & SelectionModifier) != 0) {
            if (!hasSelection()) setSelectionStart(Before);
            setSelectionEnd(Cursor);
        } else {
            clearSelection();
        }
    }

    if (Key == (KEY_INSERT | KEY_CTRL) || Key == (KEY_CTRL | 'c')) handleEvent(EDITEVENT_COPY);
    if (Key == (KEY_CTRL | 'a')) handleEvent(EDITEVENT_SELECT_ALL);
    // Moving, copying and selecting all are done by now; everything below changes the text.
    if (ReadOnly) return;

    if (Key == (KEY_INSERT | KEY_SHIFT) || Key == (KEY_CTRL | 'v')) handleEvent(EDITEVENT_PASTE);
    if (Key == (KEY_DELETE | KEY_SHIFT) || Key == (KEY_CTRL | 'x')) handleEvent(EDITEVENT_CUT);
    if (Key == (KEY_DELETE | KEY_CTRL)) handleEvent(EDITEVENT_DELETE);

    if (Plain == KEY_BACKSPACE) {
        if (hasSelection()) {
            setCursor(Cursor - 1);
            handleEvent(EDITEVENT_DELETE);
        } else if (Cursor > 0) {
            // The cursor steps back first, so the character deleted at its new place is the one
            // that stood to its left.
            setCursor(Cursor - 1);
            deleteCharacter(Cursor);
        }
    }
    if (Key == KEY_DELETE) {
        if (hasSelection())
            handleEvent(EDITEVENT_DELETE);
        else
            deleteCharacter(Cursor);
    }

    // Ctrl with Alt is AltGr, which types.
    if ((Key & (KEY_CTRL | KEY_ALT)) == KEY_CTRL) return;
    // A full edit drops the character, even where a selection would make room.
    if (In(Plain, 32, 255) && textLength() < MaxLength) {
        if (hasSelection()) handleEvent(EDITEVENT_DELETE);
        insertCharacter(Cursor, Plain);
        // insertCharacter leaves the cursor in place, so it is moved behind the new character
        // here.
        setCursor(Cursor + 1);
    }
}
PASS_ON(Key)

void CGUIEdit::deleteSelection() {
    // The cursor is placed while the selection is still known, since deleteText clears it.
    setCursor(selectionLow());
    deleteText(selectionLow(), std::abs(SelectionLength));
    clearSelection();
}

void CGUIEdit::handleEvent(int Event) {
    try {
        switch (Event) {
            case EDITEVENT_COPY:
                if (!hasSelection()) return;
                CHECK_AS(GuiHooks().CopyTextToClipboard != nullptr, "GuiHooks().CopyTextToClipboard!=NULL");
                GuiHooks().CopyTextToClipboard(Text.get() + selectionLow(), std::abs(SelectionLength));
                return;
            case EDITEVENT_CUT:
                if (ReadOnly || !hasSelection()) return;
                // The copy has to come first, because it reads the selection that deleteSelection
                // removes.
                handleEvent(EDITEVENT_COPY);
                deleteSelection();
                return;
            case EDITEVENT_PASTE: {
                if (ReadOnly || !ClipboardHasText()) return;
                const char* Pasted = GetClipboardText(SingleLine);
                // The clipboard text is fetched before the selection is removed, so a null result
                // leaves the edit unchanged.
                if (Pasted == nullptr) return;
                if (hasSelection()) deleteSelection();
                const int Inserted = insertText(Cursor, Pasted, static_cast<int>(std::strlen(Pasted)));
                // Advances by what really went in, which is less than the pasted length when the
                // room ran out.
                setCursor(Cursor + Inserted);
                return;
            }
            case EDITEVENT_DELETE:
                if (ReadOnly || !hasSelection()) return;
                deleteSelection();
                return;
            case EDITEVENT_SELECT_ALL:
                SelectionStart = 0;
                SelectionLength = textLength();
                setCursor(textLength());
                return;
            // Every known command returns from its case, so only an unknown number reaches the
            // error below the try block.
            default:
                break;
        }
    }
    PASS_ON(Event)
    THROW_ERROR("unknown event", "", Event);
}

void CGUIEdit::setText(const char* _Text) try {
    CHECK_AS(_Text != nullptr, "_Text!=NULL");
    // Looks at no more than MaxLength characters, which leaves the last byte of the buffer free
    // for the terminator.
    const std::size_t Copied = strnlen(_Text, static_cast<std::size_t>(MaxLength));
    std::memcpy(Text.get(), _Text, Copied);
    Text[Copied] = 0;
    Cursor = static_cast<int>(Copied);
    FirstVisible = 0;
    clearSelection();
    update();
}
PASS_ON()

void CGUIEdit::clear() try {
    Text[0] = 0;
    Cursor = 0;
    FirstVisible = 0;
    clearSelection();
    update();
}
PASS_ON()

void CGUIEdit::wipe() try {
    // Writing through volatile keeps the compiler from dropping stores whose values are not read
    // again. The loop includes index MaxLength, the terminator's byte, whereas clear on its own
    // zeroes just the first one.
    volatile char* Room = Text.get();
    for (int Index = 0; Index <= MaxLength; ++Index) Room[Index] = 0;
    clear();
}
PASS_ON()

void CGUIEdit::deleteText(int start, int length) try {
    // Expects start and length not to be negative; only the upper end is cut to the text.
    const int Length = textLength();
    start = std::min(start, Length);
    if (start + length > Length) length = Length - start;
    if (length == 0) return;
    // The + 1 moves the terminator along. Removing 2 characters at 1 from "abcdef" moves 6 - 1 - 2
    // + 1 = 4 bytes, "def" and its zero, and gives "adef". The ranges may overlap, hence memmove.
    std::memmove(Text.get() + start, Text.get() + start + length, Length - start - length + 1);
    clampCursor();
    clearSelection();
    update();
}
PASS_ON(start, length)

void CGUIEdit::deleteCharacter(int Position) try { deleteText(Position, 1); }
PASS_ON(Position)

int CGUIEdit::insertText(int Position, const char* Source, int insertlength) try {
    const int Length = textLength();
    CheckPosition(Position, Length, "Position <= (int)strlen(Text)");
    int appendlength = Length - Position;
    // The inserted part is cut only where it alone would pass MaxLength; then the old end gives up
    // the rest. With MaxLength 10, length 8 and position 6, inserting 3 keeps all 3 and one of the
    // 2 old characters. Inserting 6 puts in 4 and keeps none.
    if (Length + insertlength > MaxLength) {
        if (Position + insertlength > MaxLength) insertlength = MaxLength - Position;
        if (Position + insertlength + appendlength > MaxLength) appendlength = MaxLength - Position - insertlength;
    }
    const int Sum = Position + insertlength + appendlength;
    CHECK_AS(Sum <= MaxLength, "Cursor+insertlength+appendlength<=MaxLength", Sum);
    // The old end moves out of the way before the new characters are written over its place. The
    // terminator is not moved with it, so it is written at Sum afterwards.
    std::memmove(Text.get() + Position + insertlength, Text.get() + Position, appendlength);
    std::memcpy(Text.get() + Position, Source, insertlength);
    Text[Sum] = 0;
    clampCursor();
    clearSelection();
    update();
    return insertlength;
}
PASS_ON(Position, insertlength)

void CGUIEdit::insertCharacter(int Position, int Character) try {
    const int Length = textLength();
    CheckPosition(Position, Length, "Position<=(int)strlen(Text)");
    const char Single = static_cast<char>(Character);
    // Single has no terminator; insertText copies by the given length and does not need one.
    insertText(Position, &Single, 1);
    update();
}
PASS_ON(Position)

void CGUIEdit::setInactive(bool _Inactive) { Inactive = _Inactive; }

bool CGUIEdit::isInactive() { return Inactive; }

void CGUIEdit::setTextStyle(int FontNumber, int Red, int Green, int Blue, int Alignment) {
    TextStyle = TTextStyle(FontNumber, TColor(Red, Green, Blue), Alignment);
}

void CGUIEdit::setFocused(bool _Focused) {
    Focused = _Focused;
    if (!Focused) clearSelection();
}

void CGUIEdit::setFocusGroup(CGUIFocusGroup* _FocusGroup) try {
    CHECK_AS(_FocusGroup != nullptr, "_FocusGroup!=NULL");
    // The pointer is stored only after the group has accepted the edit, so a failure here leaves
    // the former FocusGroup in place.
    _FocusGroup->addMember(this);
    FocusGroup = _FocusGroup;
}
PASS_ON()

void CGUIEdit::setCursor(int Position) {
    Cursor = Position;
    clampCursor();
}

void CGUIEdit::clampCursor() { Clamp(Cursor, 0, textLength()); }

void CGUIEdit::setSelectionStart(int Position) {
    Clamp(Position, 0, textLength());
    SelectionStart = Position;
    SelectionLength = 0;
}

void CGUIEdit::setSelectionEnd(int Position) {
    Clamp(Position, 0, textLength());
    // Measured from the anchor, so setSelectionStart has to come first. Anchor 5 and position 2
    // give -3, and a position equal to the anchor means no selection.
    SelectionLength = Position - SelectionStart;
}
