// A slider between a left and a right arrow button, the form owners create. The arrows move the value by the
// slider's ButtonRange and repeat while held.
#pragma once
#include <memory>

#include "gui/button.h"
#include "gui/composite.h"
#include "gui/slider.h"

class CGUIButtonSlider : public CGUIComposite {
public:
    CGUIButtonSlider(int X, int Y, int Width, int Height, int Min, int Max, int Value, int Step, int PageSize,
                     int _ButtonRange, CGUIComponent* Receiver, int Event);
    // Step 1, ButtonRange 1; the owner places it and gives it its size.
    CGUIButtonSlider(int Min, int Max, int Value, int PageSize, CGUIComponent* Receiver, int Event);

    // Always as high as a slider; the track takes the width between the arrows, at least a slider's least width.
    void setSize(int _Width, int _Height) override;
    int getMinimumWidth() override;
    int getMinimumHeight() override;
    // What no child takes goes to the slider: a notch over an arrow moves it too.
    bool handleMouseWheel(int x, int y, int Code) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    CGUISlider* Slider = nullptr;  // a child; owners read and set its value and range
    CGUIButton* LeftButton = nullptr;
    CGUIButton* RightButton = nullptr;

private:
    // The arrows first, then the slider, each at the front: the list reads slider, right, left.
    void addChildren(std::unique_ptr<CGUISlider> NewSlider);
};
