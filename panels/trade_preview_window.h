// The two offers of a player trade side by side, own left and partner right, each a grid of two columns that
// scrolls with the rows; a click on an offered object looks at it.
#pragma once
#include "gui/composite.h"

class CGUIButtonScrollbar;
class CGUIDecorateLine;

class CTradePreviewWindow : public CGUIComposite {
public:
    CTradePreviewWindow();

    void setSize(int _Width, int _Height) override;
    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;

    // The height that shows every row of the longer offer.
    int getContentHeight();
    // The offered object under a point of the grids: Side 0 own, 1 partner; both -1 for none.
    void getObjectAt(int x, int y, int& Side, int& Position);
    CGUIButtonScrollbar* getScrollbar() const { return Scrollbar; }

private:
    int scroll();
    void drawSide(int Surface, int x, int y, int Left, bool Own);
    // Looks at the object under the point, unless an object or a target is being chosen.
    void look(int x, int y);

    CGUIButtonScrollbar* Scrollbar = nullptr;  // a child
    CGUIDecorateLine* Separator = nullptr;     // a child
};
