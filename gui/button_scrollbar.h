// A scroll bar between an up and a down arrow button, the form every owner creates. The arrows move the position
// by the bar's ButtonRange and repeat while held; a click beside the thumb moves a page.
#pragma once
#include "gui/arrow_track.h"
#include "gui/scrollbar.h"

class CGUIButtonScrollbar : public CGUIArrowTrack {
public:
    CGUIButtonScrollbar(int X, int Y, int Width, int Height, int _ButtonRange);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    CGUIScrollbar* Scrollbar = nullptr;  // a child; owners read its value and set its range
    CGUIButton* UpButton = nullptr;
    CGUIButton* DownButton = nullptr;
};
