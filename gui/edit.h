// The single-line text input: a framed box with a blinking cursor, a selection, horizontal scrolling, keyboard
// editing, mouse placement and drag selection, word selection, clipboard commands and a context menu request.
#pragma once
#include <memory>

#include "graphics/text_style.h"
#include "gui/composite.h"

class CGUIFocusGroup;

// The edit's commands: the edit sends them to itself from keys, the edit context menu for its entries.
enum : int {
    EDITEVENT_COPY = 16,
    EDITEVENT_CUT = 17,
    EDITEVENT_PASTE = 18,
    EDITEVENT_DELETE = 19,
    EDITEVENT_SELECT_ALL = 20,
};

class CGUIEdit : public CGUIComposite {
public:
    // Unplaced and unsized: the owner places and sizes it afterwards.
    CGUIEdit(int _MaxLength, bool _ReadOnly);
    CGUIEdit(int _MaxLength, TRectangle Rectangle);
    ~CGUIEdit() override;
    CGUIEdit(const CGUIEdit&) = delete;
    CGUIEdit& operator=(const CGUIEdit&) = delete;

    // The edit with this number while it exists, null after: a message names an edit by its number, since the edit
    // may be gone by the time the message is worked off.
    static CGUIEdit* find(int Number);
    int getNumber() const { return Number; }

    // Then update.
    void setSize(int _Width, int _Height) override;
    void draw(int Surface, int x, int y) override;
    // Rebuilds the frame.
    void update() override;
    // Every mouse handler answers true.
    bool handleMouseMove(int x, int y) override;
    // Takes the focus, places the cursor and starts a drag selection that holds the capture.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Selects the run of non-blank characters around the point.
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    // Asks the control layer for the edit context menu, naming this edit by its number.
    bool handleRightButtonUp(int x, int y, int Flags) override;
    void handleKey(int Key) override;
    // The five commands; any other number fails "unknown event".
    void handleEvent(int Event) override;
    // Ends a drag.
    void releaseCapture(CGUIComponent* Component) override;

    // Longer texts are cut to MaxLength; the cursor goes to the end.
    virtual void setText(const char* _Text);
    virtual void clear();
    // Clears and overwrites the text's whole room with zeros: a line that must not linger in memory.
    void wipe();
    // Past the end of the text is cut off; nothing happens when nothing is left to remove.
    virtual void deleteText(int start, int length);
    virtual void deleteCharacter(int Position);
    // Inserts at Position, which is the cursor for every caller; the inserted characters win over the old end of
    // the text when the room runs out. Answers how many went in; the cursor stays.
    virtual int insertText(int Position, const char* Source, int insertlength);
    virtual void insertCharacter(int Position, int Character);
    virtual void setInactive(bool _Inactive);
    virtual bool isInactive();
    virtual void setTextStyle(int FontNumber, int Red, int Green, int Blue, int Alignment);
    // The text position under a point relative to the edit, with the scroll position of the last frame.
    virtual int getPositionAt(int x, int y);

    // False also clears the selection.
    void setFocused(bool _Focused);
    // Joins the group; it does not own the edit.
    void setFocusGroup(CGUIFocusGroup* _FocusGroup);
    bool hasSelection() const { return SelectionStart != -1 && SelectionLength != 0; }
    // Positions are clamped into the text.
    void setCursor(int Position);
    void clampCursor();
    void setSelectionStart(int Position);
    void setSelectionEnd(int Position);

    const char* getText() const { return Text.get(); }
    // The text's own room (MaxLength + 1 bytes), for a reader that cuts it in place.
    char* getTextRoom() { return Text.get(); }
    int getMaxLength() const { return MaxLength; }
    int getCursor() const { return Cursor; }
    int getSelectionStart() const { return SelectionStart; }
    int getSelectionLength() const { return SelectionLength; }
    bool isFocused() const { return Focused; }
    bool isReadOnly() const { return ReadOnly; }
    int getFirstVisible() const { return FirstVisible; }

    // Modifier bits (0x200 Shift, 0x400 Ctrl, 0x800 Alt) with which the cursor keys extend the selection; 0: never.
    int SelectionModifier = 0;

protected:
    // The frame's edge skins, each one pixel thick.
    enum : int { FRAME_BOTTOM_SKIN = 9, FRAME_TOP_SKIN = 10, FRAME_RIGHT_SKIN = 11, FRAME_LEFT_SKIN = 12 };

    // The key without Shift, Ctrl and Alt.
    static int plainKey(int Key) { return Key & 0x1FF; }
    // Whether the blinking cursor shows in this tick of the 100 ms timer; the frame is drawn again when it flips.
    static bool cursorPhaseShown();
    static void fillOpaque(int Surface, int x, int y, int Width, int Height, TColor Color);

    int textLength() const;
    int selectionLow() const;
    int selectionHigh() const;
    void clearSelection() { SelectionLength = 0; }
    // Removes the selection and puts the cursor where it began.
    void deleteSelection();
    // The four one-pixel edges around the box.
    void buildFrame();

    std::unique_ptr<char[]> Text;  // MaxLength + 1 bytes, always terminated
    int MaxLength = 0;
    int Cursor = 0;
    bool SingleLine = true;                // pasted line breaks become blanks
    CGUIFocusGroup* FocusGroup = nullptr;  // not owned; the dialog owns both
    TTextStyle TextStyle;
    int FirstVisible = 0;  // the horizontal scroll, settled while drawing
    bool Focused = false;
    int SelectionStart = -1;  // the anchor; -1: no selection was ever started
    int SelectionLength = 0;  // negative: to the left of the anchor
    bool Dragging = false;
    bool Inactive = false;
    bool ReadOnly = false;
    int Number = 0;  // unique in the run, from 1 on
};
