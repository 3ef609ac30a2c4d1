#include "gui/button_slider.h"

#include <algorithm>

#include "foundation/error.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {
constexpr int LEFT_UP_SKIN = 207;
constexpr int LEFT_DOWN_SKIN = 208;
constexpr int RIGHT_UP_SKIN = 209;
constexpr int RIGHT_DOWN_SKIN = 210;
constexpr int LEFT_EVENT = 5;
constexpr int RIGHT_EVENT = 6;
}  // namespace

CGUIButtonSlider::CGUIButtonSlider(int X, int Y, int Width, int Height, int Min, int Max, int Value, int Step,
                                   int PageSize, int _ButtonRange, CGUIComponent* Receiver, int Event) {
    try {
        CHECK_AS(_ButtonRange > 0, "_ButtonRange>0", _ButtonRange);
        // Narrower than both arrows, the track starts empty; setSize below gives it its least width.
        const int TrackWidth = std::max(0, Width - Skins[LEFT_UP_SKIN].width - Skins[RIGHT_UP_SKIN].width);
        auto NewSlider =
            std::make_unique<CGUISlider>(0, 0, TrackWidth, Height, Min, Max, Value, Step, PageSize, Receiver, Event);
        NewSlider->ButtonRange = _ButtonRange;
        addChildren(std::move(NewSlider));
        setOffset(X, Y);
        setSize(Width, Height);
    }
    PASS_ON(Min, Max)
}

CGUIButtonSlider::CGUIButtonSlider(int Min, int Max, int Value, int PageSize, CGUIComponent* Receiver, int Event) {
    try {
        addChildren(std::make_unique<CGUISlider>(Min, Max, Value, PageSize, Receiver, Event));
    }
    PASS_ON(Min, Max)
}

void CGUIButtonSlider::addChildren(std::unique_ptr<CGUISlider> NewSlider) {
    auto Left = std::make_unique<CGUIButton>(LEFT_UP_SKIN, LEFT_DOWN_SKIN, nullptr, true, 0, 0, this, LEFT_EVENT);
    auto Right = std::make_unique<CGUIButton>(RIGHT_UP_SKIN, RIGHT_DOWN_SKIN, nullptr, true, 0, 0, this, RIGHT_EVENT);
    NewSlider->PageClicks = true;
    LeftButton = Left.get();
    addChild(Left.release());
    RightButton = Right.get();
    addChild(Right.release());
    Slider = NewSlider.get();
    addChild(NewSlider.release());
}

void CGUIButtonSlider::setSize(int _Width, int _Height) try {
    const int Height = SkinProperties.Scrollbars.SliderHeight;
    const int Arrows = LeftButton->getWidth() + RightButton->getWidth();
    const int TrackWidth = std::max(_Width - Arrows, Slider->getMinimumWidth());
    Slider->setSize(TrackWidth, Height);
    Slider->update();
    CGUIComponent::setSize(TrackWidth + Arrows, Height);
    LeftButton->setOffset(0, 0);
    Slider->setOffset(LeftButton->getWidth(), 0);
    RightButton->setOffset(LeftButton->getWidth() + TrackWidth, 0);
}
PASS_ON(_Width, _Height)

int CGUIButtonSlider::getMinimumWidth() { return SkinProperties.Scrollbars.ButtonSliderMinimumWidth; }
int CGUIButtonSlider::getMinimumHeight() { return SkinProperties.Scrollbars.SliderHeight; }

bool CGUIButtonSlider::handleMouseWheel(int x, int y, int Code) try {
    if (!CGUIComposite::handleMouseWheel(x, y, Code)) Slider->handleMouseWheel(x, y, Code);
    return true;
}
PASS_ON(Code)

void CGUIButtonSlider::handleKey(int Key) try { Slider->handleKey(Key); }
PASS_ON(Key)

void CGUIButtonSlider::handleEvent(int Event) try {
    if (Event == LEFT_EVENT) Slider->setValue(Slider->_Value - Slider->ButtonRange);
    if (Event == RIGHT_EVENT) Slider->setValue(Slider->_Value + Slider->ButtonRange);
}
PASS_ON(Event)
