// A column of lines in a sunken frame with a scroll bar: one line is selected by mouse, arrow keys or first
// letter; the owner hears of selections and double clicks, lines cut at the width show their whole text as a
// tooltip, and an editable list edits the selected line in place.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "foundation/formatted_text.h"
#include "graphics/text_style.h"
#include "gui/composite.h"
#include "gui/event_target.h"
#include "gui/listbox_line.h"

class CGUIButtonScrollbar;
class CGUIEdit;

class CGUIListbox : public CGUIComposite {
public:
    using TListboxTextLine = ::TListboxTextLine;

    CGUIListbox(int X, int Y, int _Width, int _Height, CGUIComponent* SelectReceiver, int SelectEvent,
                CGUIComponent* ActivateReceiver, int ActivateEvent, bool WithScrollbar);
    // With a scroll bar, unplaced and unsized: the owner places and sizes it.
    CGUIListbox(CGUIComponent* SelectReceiver, int SelectEvent, CGUIComponent* ActivateReceiver, int ActivateEvent);
    ~CGUIListbox() override;

    // Then update.
    void setSize(int _Width, int _Height) override;
    // The background, the frame and children, then the visible lines, each cut at the text width.
    void draw(int Surface, int x, int y) override;
    // Lays out the scroll bar and the frame and counts the visible lines; an unsized list computes nothing.
    void update() override;
    // Every mouse handler answers true.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // Opens the in-place edit on an editable list; the activate event goes in every case.
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleMouseIdle(int x, int y) override;
    // The select event goes after every key, also when nothing changed.
    void handleKey(int Key) override;

    virtual void setHeightInLines(unsigned Count);
    virtual int getLineHeight();
    // How far a line's text lies below the line's top.
    virtual int getTextOffset();
    // On the selected line; nothing while editing.
    virtual void beginEdit();
    // Writes the edit's text into the selected line in that line's style; sends nothing.
    virtual void endEdit();

    void addLine(const char* Text, const TTextStyle& Style);
    // As addLine, but a text wider than a line (a server's name at the column's edge) ends in "..." at the line's
    // width, and the whole text is then the line's tooltip.
    void addFittedLine(const char* Text, const TTextStyle& Style);
    // In the line style.
    void addTextLine(const TFormattedText& Text);
    // Appends the lines and lays the list out once: a list of tens of thousands of lines is filled at once.
    void addLines(std::vector<std::unique_ptr<TListboxLine>> NewLines);
    // Line n becomes what line Order[n] was, with its text, style, flags and tooltip; Order names every line once.
    // The selection keeps its number.
    void reorderLines(const std::vector<int>& Order);
    // The line's text, flags and tooltip stay.
    void setLineStyle(int Number, const TTextStyle& Style);
    // The line's flags and tooltip stay.
    void setLine(int Number, const char* Text, const TTextStyle& Style);
    std::string getLineText(int Number);
    // -1 when nothing or a line beyond the list is selected.
    int getSelectedLine() const;
    // Without an event; -1 clears the selection; an unselectable line leaves it as it was.
    void selectLine(int Number);
    // The selection keeps its number and comes back when the list is refilled that far.
    void clear();
    // -1 outside the visible lines.
    int getLineAt(int x, int y);

    int getNumberOfLines() const { return Lines; }
    int getVisibleLines() const { return VisibleLines; }
    int getTextWidth() const { return TextWidth; }
    // The first visible line.
    int getFirstLine() const;
    TListboxLine& getLine(int Number) { return *LineList.at(Number); }
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }
    CGUIEdit* getEdit() const { return Edit.get(); }
    bool isEditing() const { return Editing; }

    bool Editable = false;  // owners set it

protected:
    // Appends a line that has its content; takes ownership.
    void appendLine(std::unique_ptr<TListboxLine> Line);

    int Lines = 0;
    int TextWidth = 0;
    std::vector<std::unique_ptr<TListboxLine>> LineList;
    int Selected = -1;
    CGUIEventTarget SelectTarget;
    CGUIEventTarget ActivateTarget;
    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child, or null
    int VisibleLines = 0;
    bool Editing = false;
    // Always owned here; while editing it is also in the child list, and leaves it when the edit ends.
    std::unique_ptr<CGUIEdit> Edit;
    int EditScrollPosition = 0;

private:
    void construct(int X, int Y, int _Width, int _Height, bool WithScrollbar);
    void drawLine(int Surface, int x, int y, int Index, int Row);
    // Scrolls so that the selected line is in view.
    void showSelected();
};
