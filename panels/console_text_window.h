// The framed text of the console's current channel: the scrolling text window beside its scroll bar, inside a
// border. It keeps the newest line in view unless the player scrolled away from it.
#pragma once
#include "gui/composite.h"

class CGUIButtonScrollbar;
class CGUITextWindow;
class CTextBuffer;

class CConsoleTextWindow : public CGUIComposite {
public:
    CConsoleTextWindow();

    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    // Places the children, lays the text out and sets the scroll range.
    void update() override;
    bool handleMouseWheel(int x, int y, int Code) override;

    CTextBuffer* getTextBuffer() const;
    CGUITextWindow* getTextWindow() const { return TextWindow; }
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

    bool ScrollToEnd = false;  // the next update shows the newest line whatever the scroll position

private:
    void placeChildren();
    void setScrollRange();
    void buildBorder();

    CGUITextWindow* TextWindow = nullptr;      // a child
    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child
};
