// A scroll bar between an up and a down arrow button, the form every owner creates. The arrows move the position
// by the bar's ButtonRange and repeat while held; a click beside the thumb moves a page.
#pragma once
#include <memory>

#include "gui/button.h"
#include "gui/composite.h"
#include "gui/scrollbar.h"

class CGUIButtonScrollbar : public CGUIComposite {
public:
    CGUIButtonScrollbar(int X, int Y, int Width, int Height, int _ButtonRange);

    // Always as wide as a scroll bar; the track takes the height between the arrows, at least a bar's least height.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // What no child takes goes to the bar: a notch over an arrow moves it too.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUIScrollbar* Scrollbar = nullptr;  // a child; owners read its value and set its range
    CGUIButton* UpButton = nullptr;
    CGUIButton* DownButton = nullptr;
};
