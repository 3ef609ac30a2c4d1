// A slider between a left and a right arrow button, the form owners create. The arrows move the value by the
// slider's ButtonRange and repeat while held.
#pragma once
#include "gui/arrow_track.h"
#include "gui/slider.h"

class CGUIButtonSlider : public CGUIArrowTrack {
public:
    CGUIButtonSlider(int X, int Y, int Width, int Height, int Min, int Max, int Value, int Step, int PageSize,
                     int _ButtonRange, CGUIComponent* Receiver, int Event);
    // Step 1, ButtonRange 1; the owner places it and gives it its size.
    CGUIButtonSlider(int Min, int Max, int Value, int PageSize, CGUIComponent* Receiver, int Event);

    int getMinimumWidth() override;
    int getMinimumHeight() override;

    CGUISlider* Slider = nullptr;  // a child; owners read and set its value and range
    CGUIButton* LeftButton = nullptr;
    CGUIButton* RightButton = nullptr;

private:
    void addSlider(std::unique_ptr<CGUISlider> NewSlider);
};
