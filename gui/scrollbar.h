// A vertical scroll bar holding the position of a view into something longer: the thumb's length shows the
// visible share, its place the position. It sends no event; its owner reads the value when it draws.
#pragma once
#include "gui/track.h"

class CGUIScrollbar : public CGUITrack {
public:
    // An empty bar (range 0 .. 0), placed, sized and drawn at once.
    CGUIScrollbar(int X, int Y, int Width, int Height);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    // A drag in progress keeps its position, clamped into the new range.
    void setRange(int _Min, int _Max, int _Value, int PageSize);
    // Clamped into the range.
    void setValue(int _Value) override;

private:
    // Clamps and redraws.
    void settle() override;
    int draggedValue(int Along) override;
};
