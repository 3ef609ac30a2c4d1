/*
 * Tests the single-line edit, its password variant and the focus group that passes the keyboard
 * between edits. Keys go straight to an edit, while mouse events go to the root, which finds the
 * edit by position. A selection is a start and a signed length with the cursor as its moving end,
 * so one made backwards has a negative length. The edits depend on state outside themselves,
 * namely the SDL clipboard, the control message queue, the action state and the timer ticks, which
 * tests set before relying on it.
 */
#include "gui/edit.h"

#include <SDL.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/timer_ticks.h"
#include "foundation/clipboard.h"
#include "graphics/font.h"
#include "gui/focus_group.h"
#include "gui/layout.h"
#include "gui/password_edit.h"
#include "platform/key_codes.h"
#include "tests/gui/edit_scene.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/skin_scene.h"

namespace {

constexpr int CTRL_V = KEY_CTRL | 'v';
constexpr int CTRL_X = KEY_CTRL | 'x';

// The x, relative to the edit, of the left edge of character Index when the view starts at the text's start.
constexpr int CharacterX(int Index) { return EDIT_MARGIN + Index * (FIXED_GLYPH_WIDTH + FIXED_SPACING); }

}  // namespace

// An empty subclass gives these tests a suite name of their own and leaves the setup to EditScene.
class Edit : public EditScene {};

TEST_F(Edit, PastingIntoAFullEditKeepsTheInsertedCharactersAndJoinsLines) {
    // Ten characters fit. Pasting "abc" at 5 into ten digits keeps the pasted part and drops 789
    // off the end. At 8 there is room for two of the six characters, at 10 for none. A carriage
    // return with its line feed gives one blank, and so does a final line feed: "a\r\nb\n" becomes
    // four characters and moves the cursor from 1 to 5.
    struct {
        const char* Text;
        int Cursor;
        const char* Clipboard;
        const char* Expected;
        int ExpectedCursor;
    } Cases[] = {
        {"0123456789", 5, "abc", "01234abc56", 8},
        {"01234567", 8, "abcdef", "01234567ab", 10},
        {"", 0, "a\nb", "a b", 3},
        {"xy", 1, "a\r\nb\n", "xa b y", 5},
        {"0123456789", 10, "abc", "0123456789", 10},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        CGUIEdit& Field = *add(new CGUIEdit(10, false));
        Field.setText(Case.Text);
        Field.setCursor(Case.Cursor);
        ASSERT_EQ(SDL_SetClipboardText(Case.Clipboard), 0);
        Field.handleKey(CTRL_V);
        EXPECT_STREQ(Field.getText(), Case.Expected);
        EXPECT_EQ(Field.getCursor(), Case.ExpectedCursor);
    }
}

TEST_F(Edit, TheSelectionModifierExtendsTheSelectionAndPlainCursorKeysClearIt) {
    CGUIEdit& Field = *add(new CGUIEdit(10, false));
    Field.SelectionModifier = KEY_SHIFT;
    Field.setText("abcde");
    EXPECT_EQ(Field.getSelectionStart(), -1);
    // The first step fixes the start at 5, where the cursor stood. The start stays while the
    // cursor goes on to 2, so the length is 2 - 5 = -3.
    keys(Field, {KEY_LEFT | KEY_SHIFT, KEY_LEFT | KEY_SHIFT, KEY_LEFT | KEY_SHIFT});
    EXPECT_EQ(Field.getSelectionStart(), 5);
    EXPECT_EQ(Field.getSelectionLength(), -3);
    EXPECT_EQ(Field.getCursor(), 2);
    // Right steps on from the cursor, 2 to 3, and does not jump to the selection's other end at 5.
    Field.handleKey(KEY_RIGHT);
    EXPECT_FALSE(Field.hasSelection());
    EXPECT_EQ(Field.getCursor(), 3);

    // Home with Shift selects back to the start; Left there applies no more and keeps the selection.
    Field.handleKey(KEY_HOME | KEY_SHIFT);
    EXPECT_EQ(Field.getSelectionLength(), -3);
    Field.handleKey(KEY_LEFT);
    EXPECT_TRUE(Field.hasSelection());
    EXPECT_EQ(Field.getCursor(), 0);

    // Without a modifier mask the cursor keys never select.
    CGUIEdit& Plain = *add(new CGUIEdit(10, false));
    Plain.setText("abcde");
    Plain.handleKey(KEY_LEFT | KEY_SHIFT);
    EXPECT_EQ(Plain.getCursor(), 4);
    EXPECT_FALSE(Plain.hasSelection());
}

TEST_F(Edit, TypingDeletingAndTheClipboardKeys) {
    // The limit is 8. In the second case a, b and c fill the edit and d is dropped; z is dropped
    // too although it would replace the whole selection, so a full edit refuses a character before
    // the selection is considered. In "Xy\xE4hello" the escape ends before the h, which is no hex
    // digit.
    struct {
        const char* Name;
        std::initializer_list<int> Keys;
        const char* Expected;
        int ExpectedCursor;
        const char* Clipboard;  // after the keys
    } Cases[] = {
        // "hello", cursor at the end, clipboard "old" before every case.
        {"typed characters go in at the cursor", {KEY_HOME, 'X', 'y' | KEY_SHIFT, 0xE4}, "Xy\xE4hello", 3, "old"},
        {"a full edit drops characters, even with a selection",
         {'a', 'b', 'c', 'd', CTRL_A, 'z'},
         "helloabc",
         8,
         "old"},
        {"a character replaces the selection", {KEY_HOME | KEY_SHIFT, 'Z'}, "Z", 1, "old"},
        {"Ctrl with a letter types nothing", {KEY_CTRL | 'q'}, "hello", 5, "old"},
        {"Ctrl with Alt types", {KEY_CTRL | KEY_ALT | 'q'}, "helloq", 6, "old"},
        {"Backspace", {KEY_BACKSPACE, KEY_BACKSPACE | KEY_SHIFT}, "hel", 3, "old"},
        {"Backspace with a selection deletes it",
         {KEY_LEFT | KEY_SHIFT, KEY_LEFT | KEY_SHIFT, KEY_BACKSPACE},
         "hel",
         3,
         "old"},
        {"Delete at the end does nothing", {KEY_DELETE}, "hello", 5, "old"},
        {"Delete", {KEY_HOME, KEY_DELETE}, "ello", 0, "old"},
        {"Delete with a selection", {KEY_HOME, KEY_RIGHT | KEY_SHIFT, KEY_DELETE}, "ello", 0, "old"},
        {"Ctrl+C copies the selection", {KEY_LEFT | KEY_SHIFT, KEY_LEFT | KEY_SHIFT, CTRL_C}, "hello", 3, "lo"},
        {"Ctrl+Insert copies", {CTRL_A, KEY_INSERT | KEY_CTRL}, "hello", 5, "hello"},
        {"Ctrl+X cuts", {KEY_HOME, KEY_RIGHT | KEY_SHIFT, CTRL_X}, "ello", 0, "h"},
        {"Shift+Delete cuts", {KEY_HOME | KEY_SHIFT, KEY_DELETE | KEY_SHIFT}, "", 0, "hello"},
        {"Ctrl+Delete deletes the selection", {KEY_LEFT | KEY_SHIFT, KEY_DELETE | KEY_CTRL}, "hell", 4, "old"},
        {"Shift+Insert pastes over the selection", {KEY_HOME | KEY_SHIFT, KEY_INSERT | KEY_SHIFT}, "old", 3, "old"},
        {"copying without a selection keeps the clipboard", {CTRL_C, CTRL_X}, "hello", 5, "old"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // A new edit keeps cursor and selection from carrying over between cases. The clipboard is
        // shared by them all, so it is set again as well.
        CGUIEdit& Field = *add(new CGUIEdit(8, false));
        Field.SelectionModifier = KEY_SHIFT;
        Field.setText("hello");
        ASSERT_EQ(SDL_SetClipboardText("old"), 0);
        keys(Field, Case.Keys);
        EXPECT_STREQ(Field.getText(), Case.Expected);
        EXPECT_EQ(Field.getCursor(), Case.ExpectedCursor);
        // Checked after the deleting cases too, so that a Backspace or Delete that wrote to the
        // clipboard would show.
        EXPECT_EQ(ClipboardUtf8(), Case.Clipboard);
    }
}

TEST_F(Edit, CommandsAndReadOnlyEdits) {
    CGUIEdit& Field = *add(new CGUIEdit(20, false));
    Field.setText("one two");
    // Starting from 2 shows that selecting all also moves the cursor, to the end at 7.
    Field.setCursor(2);
    Field.handleEvent(EDITEVENT_SELECT_ALL);
    EXPECT_EQ(Field.getSelectionStart(), 0);
    EXPECT_EQ(Field.getSelectionLength(), 7);
    EXPECT_EQ(Field.getCursor(), 7);
    EXPECT_FAILS_WITH(Field.handleEvent(21), "unknown event (Event = 21)");

    CGUIEdit& Fixed = *add(new CGUIEdit(20, true));
    EXPECT_EQ(Fixed.isReadOnly(), true);
    Fixed.setText("read me");
    ASSERT_EQ(SDL_SetClipboardText("pasted"), 0);
    Fixed.SelectionModifier = KEY_SHIFT;
    // Home and two steps with Shift select "re". The keys after that must change neither text nor
    // clipboard; Ctrl+X does not even copy, so "pasted" stays.
    keys(Fixed, {KEY_HOME, KEY_RIGHT | KEY_SHIFT, KEY_RIGHT | KEY_SHIFT, 'x', KEY_BACKSPACE, KEY_DELETE, CTRL_V, CTRL_X,
                 KEY_DELETE | KEY_CTRL});
    Fixed.handleEvent(EDITEVENT_PASTE);
    Fixed.handleEvent(EDITEVENT_CUT);
    Fixed.handleEvent(EDITEVENT_DELETE);
    EXPECT_STREQ(Fixed.getText(), "read me");
    EXPECT_EQ(Fixed.getCursor(), 2);
    EXPECT_EQ(ClipboardUtf8(), "pasted");
    // Copying does work on a read-only edit, and "re" shows that the selection outlived the
    // refused keys and events.
    Fixed.handleKey(CTRL_C);
    EXPECT_EQ(ClipboardUtf8(), "re");
    Fixed.handleKey(CTRL_A);
    EXPECT_EQ(Fixed.getSelectionLength(), 7);
}

TEST_F(Edit, TextOperationsKeepTheLimitAndCheckTheirArguments) {
    CGUIEdit& Field = *add(new CGUIEdit(4, false));
    Field.setText("abcdefg");
    EXPECT_STREQ(Field.getText(), "abcd");
    EXPECT_EQ(Field.getCursor(), 4);
    EXPECT_EQ(Field.getFirstVisible(), 0);
    // A count past the end is cut to what is there: three characters go, and the cursor comes back
    // from 4 to 1.
    Field.deleteText(1, 100);
    EXPECT_STREQ(Field.getText(), "a");
    EXPECT_EQ(Field.getCursor(), 1);
    // With one character in the text, 1 is the last position to insert at. Both ways of inserting
    // check this.
    EXPECT_FAILS_WITH(Field.insertText(2, "x", 1),
                      "(Position = 2) (strlen(Text) = 1), reason:\nPosition <= (int)strlen(Text)");
    EXPECT_FAILS_WITH(Field.insertCharacter(5, 'x'), "Position<=(int)strlen(Text)");
    EXPECT_FAILS_WITH(Field.setText(nullptr), "_Text!=NULL");
    EXPECT_FAILS_WITH(Field.setFocusGroup(nullptr), "_FocusGroup!=NULL");
    EXPECT_FAILS_WITH(CGUIEdit(-1, false), "assertion failed (_MaxLength = -1), reason:\n_MaxLength>=0");
    Field.clear();
    EXPECT_STREQ(Field.getText(), "");
    // A limit of 0 is allowed where -1 is not, and gives an edit that takes no characters.
    CGUIEdit Empty(0, false);
    Empty.handleKey('a');
    EXPECT_STREQ(Empty.getText(), "");
}

TEST_F(Edit, ClicksPlaceTheCursorDragsSelectAndDoubleClicksTakeAWord) {
    CGUIEdit& Field = *add(new CGUIEdit(30, false), {10, 10, 200, 16});
    Field.setText("one two");
    // Turns a character index into an x on the root: 100 for the window, 10 for the edit, then the
    // x within the edit. The y of 115 used below is inside the edit, which spans 110 to 126.
    const auto At = [](int Index) { return 100 + 10 + CharacterX(Index); };
    // A press on the left part of character 5 puts the cursor before it and takes the focus.
    Root.handleLeftButtonDown(At(5) + 2, 115, 0);
    EXPECT_TRUE(Field.isFocused());
    EXPECT_EQ(Field.getCursor(), 5);
    // The drag goes on outside the box while the capture holds.
    Root.handleMouseMove(At(1) + 1, 115);
    // This point is both left of and below the edit, and left decides: the cursor goes to 0, not
    // to the end. With the start at 5 the length is -5.
    Root.handleMouseMove(50, 300);
    EXPECT_EQ(Field.getCursor(), 0);
    EXPECT_EQ(Field.getSelectionLength(), -5);
    // The release ends the capture, so the move after it leaves the cursor at 0.
    Root.handleLeftButtonUp(50, 300, 0);
    EXPECT_EQ(Root.getCapture(), nullptr);
    Root.handleMouseMove(At(3), 115);
    EXPECT_EQ(Field.getCursor(), 0);

    // The words of "one two" are 0 to 3 and 4 to 7. A double click on the blank at 3 takes the
    // word before it, and one behind the last character, at 7, takes the last word.
    struct {
        int Index;
        int Start, End;
    } Words[] = {{5, 4, 7}, {3, 0, 3}, {0, 0, 3}, {7, 4, 7}};
    for (const auto& Word : Words) {
        SCOPED_TRACE(Word.Index);
        Root.handleLeftButtonDoubleClick(At(Word.Index) + 1, 115, 0);
        EXPECT_EQ(Field.getSelectionStart(), Word.Start);
        EXPECT_EQ(Field.getSelectionLength(), Word.End - Word.Start);
        EXPECT_EQ(Field.getCursor(), Word.End);
    }

    // Left of the text area gives the first visible position, right of or below it the end.
    EXPECT_EQ(Field.getPositionAt(1, 8), 0);
    // The edit is 200 by 16 with margins of 3, so its text area ends at 197 and 13: x = 198 is
    // right of it and y = 15 below it.
    EXPECT_EQ(Field.getPositionAt(198, 8), 7);
    EXPECT_EQ(Field.getPositionAt(20, 15), 7);
    EXPECT_EQ(Field.getPositionAt(CharacterX(2) + 4, 8), 2);

    // The last double click left the cursor at 7. An inactive edit neither moves it on a click nor
    // takes the capture.
    Field.setInactive(true);
    Root.handleLeftButtonDown(At(2), 115, 0);
    EXPECT_EQ(Field.getCursor(), 7);
    EXPECT_EQ(Root.getCapture(), nullptr);
}

TEST_F(Edit, ARightButtonReleaseAsksForTheContextMenuUnlessAWindowJustOpened) {
    CGUIEdit& Field = *add(new CGUIEdit(10, false));
    add(new CGUIPasswordEdit(10), {10, 40, 100, 16});
    CMessageQueue& Queue = GetControlMessageQueue();
    EXPECT_TRUE(Root.handleRightButtonUp(115, 115, 0));
    ASSERT_EQ(Queue.size(), 1);
    // Taking the message out leaves the queue empty, which the size checks further down count on.
    const CMessageQueue::TMessageData Message = Queue.pop();
    EXPECT_EQ(Message.Type, 84);
    // The edit by its number, which finds it only while it exists.
    EXPECT_EQ(CGUIEdit::find(static_cast<int>(Message.Data1.number())), &Field);
    EXPECT_EQ(Message.Data2.number(), 0);
    int Gone = 0;
    {
        // An edit can be found from its construction on, even outside a window, until the end of
        // the block destroys it. A message handled late then gets nullptr instead of a dangling
        // pointer.
        const CGUIEdit Passing(10, false);
        Gone = Passing.getNumber();
        EXPECT_EQ(CGUIEdit::find(Gone), &Passing);
    }
    EXPECT_EQ(CGUIEdit::find(Gone), nullptr);

    // This point is on the password edit, which spans 140 to 156 and asks for no menu.
    Root.handleRightButtonUp(115, 145, 0);
    EXPECT_EQ(Queue.size(), 0);
    for (EActionState State : {ACTIONSTATE_DIALOG, ACTIONSTATE_CONTEXT_MENU}) {
        SetActionState(State);
        Root.handleRightButtonUp(115, 115, 0);
        EXPECT_EQ(Queue.size(), 0);
    }
    // Back to the state that lets the message through, so that the inactive flag alone has to stop
    // it.
    SetActionState(ACTIONSTATE_NONE);
    Field.setInactive(true);
    Root.handleRightButtonUp(115, 115, 0);
    EXPECT_EQ(Queue.size(), 0);
}

TEST_F(Edit, DrawingScrollsToTheCursorAndBlinksIt) {
    // CharacterX(10) contains one margin, which is taken off again, so the text area is exactly
    // ten character steps wide.
    CGUIEdit& Field = *add(new CGUIEdit(40, false), {0, 0, 2 * EDIT_MARGIN + CharacterX(10) - EDIT_MARGIN, 16});
    Field.setText("abcdefghijklmnopqrst");
    // The cursor shows just in a focused edit, and the clock is moved on to a multiple of ten,
    // where its visible half begins.
    Field.setFocused(true);
    while (GetTimerTicks() % 10 != 0) CountTimerTick();
    // Ten characters fit: the view starts at 10 so that the cursor stands after the last one.
    const int AtEnd = drawnCursorX(Field);
    // Read after a drawing, because drawing is what moves the view. The cursor stands right behind
    // the tenth glyph, without the spacing that would follow it.
    EXPECT_EQ(Field.getFirstVisible(), 10);
    EXPECT_EQ(AtEnd, CharacterX(10) - FIXED_SPACING);
    Field.handleKey(KEY_HOME);
    EXPECT_EQ(drawnCursorX(Field), EDIT_MARGIN);
    EXPECT_EQ(Field.getFirstVisible(), 0);

    // Each drawing names the tick on which the cursor flips next, so that the frame is drawn again then.
    const int First = GetTimerTicks();
    std::vector<bool> Shown;
    std::vector<int> Flips;
    // The tick is counted after the body, so the first sample is taken at First itself. Ticks 0 to
    // 4 show the cursor and name 5, ticks 5 to 9 hide it and name 10, and tick 10 shows it again
    // and names 15.
    for (int Tick = 0; Tick < 11; ++Tick, CountTimerTick()) {
        BeginTickWatch();
        Shown.push_back(drawnCursorX(Field) != -1);
        Flips.push_back(EndTickWatch() - First);
    }
    EXPECT_EQ(Shown, (std::vector<bool>{true, true, true, true, true, false, false, false, false, false, true}));
    EXPECT_EQ(Flips, (std::vector<int>{5, 5, 5, 5, 5, 10, 10, 10, 10, 10, 15}));
    // Without focus nothing blinks, so the drawing names no tick and the watch ends at INT_MAX.
    Field.setFocused(false);
    BeginTickWatch();
    EXPECT_EQ(drawnCursorX(Field), -1);
    EXPECT_EQ(EndTickWatch(), INT_MAX);

    // The selection is filled behind the visible part of the text only.
    Field.setSelectionStart(2);
    // The view shows characters 0 to 10, so of the selection from 2 to 15 the part from 2 to 10 is
    // filled, 8 characters wide.
    Field.setSelectionEnd(15);
    takeCalls();
    Field.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_GE(Calls.size(), 2u);
    EXPECT_EQ(Calls[0].Kind, EDrawCall::FILL);
    EXPECT_EQ(Calls[0].Color, SkinProperties.Edit.Background);
    // Starts behind the first call, because the background is a fill as well and would be found
    // instead.
    const auto Selection = std::find_if(Calls.begin() + 1, Calls.end(),
                                        [](const TDrawCall& Call) { return Call.Kind == EDrawCall::FILL; });
    ASSERT_NE(Selection, Calls.end());
    EXPECT_EQ(Selection->Color, SkinProperties.Edit.SelectionColor);
    EXPECT_EQ(Selection->Target,
              (TRectangle{EDIT_MARGIN + FixedTextWidth(2), EDIT_MARGIN, FixedTextWidth(8), FIXED_FONT_HEIGHT}));
}

TEST_F(Edit, APasswordEditLetsNothingOut) {
    CGUIPasswordEdit& Secret = *add(new CGUIPasswordEdit(10));
    Secret.setText("hello");
    ASSERT_EQ(SDL_SetClipboardText("old"), 0);
    Secret.handleEvent(EDITEVENT_SELECT_ALL);
    EXPECT_FALSE(Secret.hasSelection());
    // A selection from a double click cannot be copied, cut or deleted either.
    Root.handleLeftButtonDoubleClick(115, 115, 0);
    // The double click does select, "hello" being one word, which gives the keys below something
    // to act on.
    EXPECT_EQ(Secret.getSelectionLength(), 5);
    keys(Secret, {CTRL_C, KEY_INSERT | KEY_CTRL, CTRL_X, KEY_DELETE | KEY_SHIFT, KEY_DELETE | KEY_CTRL, CTRL_A});
    EXPECT_EQ(ClipboardUtf8(), "old");
    EXPECT_STREQ(Secret.getText(), "hello");
    // Delete with a selection does nothing; Backspace only moves the cursor.
    Secret.handleKey(KEY_DELETE);
    // The cursor steps from 5 to 4 while the text stays whole.
    Secret.handleKey(KEY_BACKSPACE);
    EXPECT_STREQ(Secret.getText(), "hello");
    EXPECT_EQ(Secret.getCursor(), 4);

    // Pasting works, over the selection, with line breaks as blanks.
    ASSERT_EQ(SDL_SetClipboardText("a\nb"), 0);
    // The selection is still there after Backspace: the paste replaces all five characters, where
    // otherwise parts of "hello" would remain.
    Secret.handleKey(CTRL_V);
    EXPECT_STREQ(Secret.getText(), "a b");
    EXPECT_EQ(Secret.getCursor(), 3);

    // Dragging selects nothing.
    Root.handleLeftButtonDown(115, 115, 0);
    Root.handleMouseMove(180, 115);
    Root.handleLeftButtonUp(180, 115, 0);
    EXPECT_FALSE(Secret.hasSelection());
}

// Drawn with the real fonts, a password edit looks exactly like an edit holding as many asterisks.
class PasswordDrawing : public SkinScene {
protected:
    // Leaves out ApplyFixedFontMetrics(), so that the fonts keep their own glyph widths.
    void SetUp() override {
        SkinScene::SetUp();
        InitFonts();
        InitGUILayout();
    }
    // Gives the edits the same box, focus and position, so that their calls can differ by the text
    // alone. The first takeCalls() drops what was recorded before.
    std::vector<TDrawCall> drawn(CGUIEdit& Field) {
        Field.setOffset(0, 0);
        Field.setSize(100, 18);
        Field.setFocused(true);
        takeCalls();
        Field.draw(SCREEN_SURFACE, 20, 30);
        return takeCalls();
    }
};

TEST_F(PasswordDrawing, DrawsOneAsteriskPerCharacter) {
    CGUIPasswordEdit Secret(10);
    Secret.setText("hello");
    CGUIEdit Masked(10, false);
    Masked.setText("*****");
    // No tick is counted between the drawings, so the blinking cursor is in the same state in
    // each.
    const std::vector<TDrawCall> Expected = drawn(Masked);
    EXPECT_EQ(drawn(Secret), Expected);
    // Guards the comparison above: if five letters were drawn like five asterisks, it would prove
    // nothing.
    CGUIEdit Plain(10, false);
    Plain.setText("hello");
    EXPECT_NE(drawn(Plain), Expected);
    EXPECT_STREQ(Secret.getText(), "hello");
}

TEST_F(Edit, TheFocusGroupGoesRoundItsMembers) {
    CGUIFocusGroup Group;
    CGUIEdit* A = add(new CGUIEdit(10, false), {10, 10, 100, 16});
    CGUIEdit* B = add(new CGUIPasswordEdit(10), {10, 30, 100, 16});
    CGUIEdit* C = add(new CGUIEdit(10, false), {10, 50, 100, 16});
    // Joining sets the order of the round: A, B and C become members 0, 1 and 2. It focuses none
    // of them, so Tab fails until setFocus() has been called.
    for (CGUIEdit* Member : {A, B, C}) Member->setFocusGroup(&Group);
    EXPECT_FAILS_WITH(A->handleKey(KEY_TAB), "Active!=NULL");

    // Tab goes from B to C and round to A; Shift+Tab goes from A back round to C.
    Group.setFocus(B);
    B->handleKey(KEY_TAB);
    EXPECT_EQ(Group.getActive(), C);
    C->handleKey(KEY_TAB);
    EXPECT_EQ(Group.getActive(), A);
    A->handleKey(KEY_TAB | KEY_SHIFT);
    EXPECT_EQ(Group.getActive(), C);
    EXPECT_TRUE(C->isFocused());
    EXPECT_FALSE(A->isFocused());
    // Tab moves the focus and is not typed into the edits.
    EXPECT_STREQ(A->getText(), "");
    EXPECT_STREQ(C->getText(), "");

    // Losing the focus clears the selection; a click focuses the member under it.
    C->setText("abc");
    C->handleEvent(EDITEVENT_SELECT_ALL);
    Root.handleLeftButtonDown(115, 115, 0);
    Root.handleLeftButtonUp(115, 115, 0);
    EXPECT_EQ(Group.getActive(), A);
    EXPECT_FALSE(C->hasSelection());

    // setFocusGroup() has added both already. A second entry is refused, with i as the place where
    // the member was found, and the count stays at 3.
    EXPECT_FAILS_WITH(Group.addMember(C), "(i = 2), reason:\nMemberList(i) != Member");
    EXPECT_FAILS_WITH(Group.addMember(A), "(i = 0), reason:\nMemberList(i) != Member");
    EXPECT_FAILS_WITH(Group.addMember(nullptr), "Member!=NULL");
    EXPECT_EQ(Group.getNumberOfMembers(), 3);

    CGUIEdit* Outsider = add(new CGUIEdit(10, false), {10, 70, 100, 16});
    // An edit outside the group can become active, but it has no place in the member list to step
    // from. Both directions fail and leave it active.
    Group.setFocus(Outsider);
    EXPECT_TRUE(Outsider->isFocused());
    EXPECT_FAILS_WITH(Group.focusNext(), "Next != -1");
    EXPECT_FAILS_WITH(Group.focusPrevious(), "Next != -1");
    EXPECT_EQ(Group.getActive(), Outsider);
}
