/*
 * Builds a horizontal slider between a left and a right arrow, relying on CGUIArrowTrack for
 * layout and input. Both constructors go through addSlider, which keeps a typed pointer to the
 * slider and gives the object itself to the base. The longer constructor also sets the arrows'
 * step, the position and the size, while the shorter one leaves these to its caller.
 */
#include "gui/button_slider.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/layout.h"

namespace {
// Arrow skins up and pressed, and their events.
constexpr CGUIArrowTrack::TArrowLook BUTTON_SLIDER_ARROWS{false, 207, 208, 209, 210, 5, 6};
}  // namespace

CGUIButtonSlider::CGUIButtonSlider(int X, int Y, int Width, int Height, int Min, int Max, int Value, int Step,
                                   int PageSize, int _ButtonRange, CGUIComponent* Receiver, int Event)
    : CGUIArrowTrack(BUTTON_SLIDER_ARROWS) {
    try {
        CHECK_AS(_ButtonRange > 0, "_ButtonRange>0", _ButtonRange);
        // Narrower than both arrows, the track starts empty; setSize below gives it its least width.
        auto NewSlider = std::make_unique<CGUISlider>(0, 0, std::max(0, Width - arrowsLength()), Height, Min, Max,
                                                      Value, Step, PageSize, Receiver, Event);
        NewSlider->ButtonRange = _ButtonRange;
        addSlider(std::move(NewSlider));
        setOffset(X, Y);
        // Comes last because it lays out the children. If Width is 30 and the arrows take 32, the
        // track was made 0 wide and is widened here to its minimum.
        setSize(Width, Height);
    }
    PASS_ON(Min, Max)
}

CGUIButtonSlider::CGUIButtonSlider(int Min, int Max, int Value, int PageSize, CGUIComponent* Receiver, int Event)
    : CGUIArrowTrack(BUTTON_SLIDER_ARROWS) {
    try {
        addSlider(std::make_unique<CGUISlider>(Min, Max, Value, PageSize, Receiver, Event));
    }
    PASS_ON(Min, Max)
}

void CGUIButtonSlider::addSlider(std::unique_ptr<CGUISlider> NewSlider) {
    // Taken before the move, which leaves NewSlider empty.
    Slider = NewSlider.get();
    addChildren(std::move(NewSlider));
    // Set only now, as addChildren is what creates both arrows.
    LeftButton = BackButton;
    RightButton = ForwardButton;
}

int CGUIButtonSlider::getMinimumWidth() { return SkinProperties.Scrollbars.ButtonSliderMinimumWidth; }
int CGUIButtonSlider::getMinimumHeight() { return SkinProperties.Scrollbars.SliderHeight; }
