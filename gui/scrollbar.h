// A vertical scroll bar holding the position of a view into something longer: the thumb's length shows the
// visible share, its place the position. It sends no event; its owner reads the value when it draws.
#pragma once
#include "gui/component.h"
#include "gui/thumb.h"

class CGUIScrollbar : public CGUIElement {
public:
    // An empty bar (range 0 .. 0), placed, sized and drawn at once.
    CGUIScrollbar(int X, int Y, int Width, int Height);

    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    void update() override;
    // While the thumb is dragged the position follows the pointer, wherever it is.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    // A release inside the bar and not ending a drag moves a page towards the pointer.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Notches move by ButtonRange; the held-button repeat pages towards the pointer.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    void releaseCapture(CGUIComponent* Component) override;

    // A drag in progress keeps its position, clamped into the new range.
    void setRange(int _Min, int _Max, int _Value, int PageSize);
    // Clamped into the range.
    void setValue(int _Value);

    int getMinimum() const { return _Min; }
    int getMaximum() const { return _Max; }
    int getPageSize() const { return PageSize; }
    const TThumb& getThumb() const { return Thumb; }

    int ButtonRange = 1;  // one notch, one key, one arrow-button event
    int _Value = 0;       // owners read it
    bool PageClicks = false;

private:
    void clampAndUpdate();
    bool inside(int x, int y) const;

    int _Min = 0;
    int _Max = 0;
    int PageSize = 0;
    bool Pressed = false;
    bool Dragging = false;
    int GrabOffset = 0;
    TThumb Thumb;
    bool Enabled = false;  // there is something to scroll
};
