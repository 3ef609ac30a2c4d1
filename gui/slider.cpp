#include "gui/slider.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/error.h"
#include "gui/layout.h"
#include "platform/key_codes.h"

namespace {

constexpr int RANGE_PAGE_SIZE = 11;  // whatever the constructor gave

// The whole steps that bring Distance (above 0) to 0 or below.
std::int64_t StepsOver(std::int64_t Distance, int Step) { return (Distance + Step - 1) / Step; }

void CheckRange(int _Min, int _Max, int Step) {
    CHECK_AS(_Min <= _Max, "_Min<=_Max", _Min, _Max);
    // A step of 0 would divide by zero, a negative one never reach the range.
    CHECK_AS(Step > 0, "Step>0", Step);
}

}  // namespace

void SnapToStep(int& Value, int Min, int Max, int Step) try {
    CHECK_AS(Step > 0, "Step>0", Step);
    std::int64_t Snapped = Value;
    const int Remainder = Value % Step;
    if (Remainder != 0) {
        Snapped -= Remainder;
        if (Remainder >= Step / 2) Snapped += Step;
    }
    // Whole steps, as many as one at a time would take.
    if (Snapped < Min) Snapped += StepsOver(Min - Snapped, Step) * Step;
    if (Snapped > Max) Snapped -= StepsOver(Snapped - Max, Step) * Step;
    Value = static_cast<int>(Snapped);
}
PASS_ON(Value, Step)

CGUISlider::CGUISlider(int X, int Y, int Width, int Height, int _Min, int _Max, int _Value, int Step, int PageSize,
                       CGUIComponent* Receiver, int Event)
    : CGUISlider(_Min, _Max, _Value, PageSize, Receiver, Event) {
    try {
        CheckRange(_Min, _Max, Step);
        this->Step = Step;
        setOffset(X, Y);
        setSize(Width, Height);
    }
    PASS_ON(_Min, _Max)
}

CGUISlider::CGUISlider(int _Min, int _Max, int _Value, int PageSize, CGUIComponent* Receiver, int Event)
    : CGUITrack({false, 203, 204, 205, 206, KEY_LEFT, KEY_RIGHT}), Target(Receiver, Event) {
    try {
        CheckRange(_Min, _Max, Step);
        if (!In(_Value, _Min, _Max))
            throw TMyException(__FILE__, __LINE__, "assertion failed", "_Value", _Value, "_Min", _Min,
                               "In(_Value,_Min,_Max)");
        this->_Min = _Min;
        this->_Max = _Max;
        this->_Value = _Value;
        Told = _Value;
        this->PageSize = PageSize;
        Enabled = _Min != _Max;
    }
    PASS_ON(_Min, _Max)
}

int CGUISlider::getMinimumWidth() { return SkinProperties.Scrollbars.SliderMinimumWidth; }
int CGUISlider::getMinimumHeight() { return SkinProperties.Scrollbars.SliderHeight; }

void CGUISlider::settle() {
    SnapToStep(_Value, _Min, _Max, Step);
    update();
    // Only a change is told: an owner that sets the value from its own handler would otherwise never stop.
    if (_Value == Told) return;
    Told = _Value;
    // Last: the receiver may delete this slider.
    Target.send();
}

int CGUISlider::draggedValue(int Along) {
    const double Scale = double(_Max - _Min + 1) / double(Width - Thumb.Length + 1);
    // Far beyond the track the value would leave the int range; snapping brings it back into the range anyway.
    const double Dragged = double(_Min) + std::trunc(double(Along) * Scale);
    return static_cast<int>(std::fmax(double(INT_MIN), std::fmin(double(INT_MAX), Dragged)));
}

void CGUISlider::setRange(int _Min, int _Max, int _Value, int Step) try {
    CheckRange(_Min, _Max, Step);
    this->_Min = _Min;
    this->_Max = _Max;
    this->Step = Step;
    Enabled = _Min != _Max;
    if (!Dragging) this->_Value = _Value;
    SnapToStep(this->_Value, _Min, _Max, Step);
    Told = this->_Value;
    PageSize = RANGE_PAGE_SIZE;
    update();
}
PASS_ON(_Min, _Max)

void CGUISlider::setValue(int _Value) try {
    if (!Dragging) this->_Value = _Value;
    settle();
}
PASS_ON(_Value)
