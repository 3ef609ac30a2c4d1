// The multi-line edit: wraps its text into lines at word boundaries, takes Enter as a line break, moves the
// cursor by lines and pages, and scrolls vertically with a scroll bar of its own.
#pragma once
#include "foundation/container.h"
#include "gui/edit.h"

class CGUIButtonScrollbar;

class CGUIEditArea : public CGUIEdit {
public:
    // Unplaced and unsized: the owner places and sizes it afterwards, which wraps the text.
    CGUIEditArea(int _MaxLength, bool _ReadOnly);

    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // The visible lines; no cursor in a read-only area.
    void draw(int Surface, int x, int y) override;
    // Places the scroll bar inside the frame's right edge, wraps the text and sets the bar's range.
    void update() override;
    // Notches scroll by one line.
    bool handleMouseWheel(int x, int y, int Code) override;
    // A read-only area only scrolls and copies; an editable one edits by lines and keeps the cursor in view.
    void handleKey(int Key) override;
    int getPositionAt(int x, int y) override;

    // A read-only area never shows the focus.
    void setInputFocus(bool _Focused);
    // Without KeepScroll the cursor goes to the end and the last lines are shown; with it the first visible line
    // stays where it was, within the new range.
    void replaceText(const char* _Text, bool KeepScroll);

    int getLineCount() const { return LineCount; }
    // 0 .. LineCount; the entry at LineCount is the end of the text.
    int getLineStart(int Line) { return LineStarts.at(Line); }
    int getFirstLine() const;
    int getVisibleLines() const { return VisibleLines; }
    int getFieldWidth() const { return FieldWidth; }
    CGUIButtonScrollbar* getScrollBar() const { return ScrollBar; }

private:
    void wrapLines();
    // The last line that starts at or before the cursor.
    int cursorLine();
    // Where a cursor at pixel column Column of a line lands on line Target, before that line's break.
    int positionOnLine(int Target, int Column);
    // Home, End, Up, Down, Page Up and Page Down without modifiers.
    void moveByLines(int Plain);
    void scrollTo(int First);

    TDynamicArray<int> LineStarts{0, 9, 10, 0};
    CGUIButtonScrollbar* ScrollBar = nullptr;  // a child, deleted with the other children
    int LineCount = 0;
    int FieldWidth = 0;
    int FieldHeight = 0;
    int VisibleLines = 0;
};
