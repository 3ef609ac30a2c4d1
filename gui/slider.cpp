#include "gui/slider.h"

#include <climits>
#include <cmath>
#include <cstdint>

#include "foundation/error.h"
#include "gui/button.h"
#include "gui/key_codes.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {

constexpr int TRACK_SKIN = 203;
constexpr int THUMB_LEFT_SKIN = 204;
constexpr int THUMB_MIDDLE_SKIN = 205;
constexpr int THUMB_RIGHT_SKIN = 206;
constexpr int NUMBER_OF_PIECES = 4;
constexpr int RANGE_PAGE_SIZE = 11;  // whatever the constructor gave
constexpr int NOTCH_AWAY = 1;
constexpr int NOTCH_TOWARDS = 2;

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
    : _Value(_Value), _Min(_Min), _Max(_Max), PageSize(PageSize), Enabled(_Min != _Max), Target(Receiver, Event) {
    try {
        CheckRange(_Min, _Max, Step);
        if (!In(_Value, _Min, _Max))
            throw TMyException(__FILE__, __LINE__, "assertion failed", "_Value", _Value, "_Min", _Min,
                               "In(_Value,_Min,_Max)");
        allocateDrawingList(NUMBER_OF_PIECES);
    }
    PASS_ON(_Min, _Max)
}

void CGUISlider::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

int CGUISlider::getMinimumWidth() { return SkinProperties.Scrollbars.SliderMinimumWidth; }
int CGUISlider::getMinimumHeight() { return SkinProperties.Scrollbars.SliderHeight; }

void CGUISlider::update() {
    DrawingList[0] = {TRACK_SKIN, 0, 0, Width, Height};
    for (int Piece = 1; Piece < NUMBER_OF_PIECES; ++Piece) DrawingList[Piece] = {};
    if (!Enabled) return;
    const int Left = Skins[THUMB_LEFT_SKIN].width;
    const int Right = Skins[THUMB_RIGHT_SKIN].width;
    Thumb = PlaceThumb(Width, _Min, _Max, _Value, PageSize, Left + Right);
    DrawingList[1] = {THUMB_LEFT_SKIN, Thumb.Position, 0};
    DrawingList[2] = {THUMB_MIDDLE_SKIN, Thumb.Position + Left, 0, Thumb.Length - Left - Right, Height};
    DrawingList[3] = {THUMB_RIGHT_SKIN, Thumb.Position + Thumb.Length - Right, 0};
}

void CGUISlider::snapSendAndUpdate() {
    SnapToStep(_Value, _Min, _Max, Step);
    Target.send();
    update();
}

bool CGUISlider::inside(int x, int y) const { return In(x, 0, Width) && In(y, 0, Height); }

bool CGUISlider::handleLeftButtonDown(int x, int, int) try {
    if (!Enabled) return true;
    Pressed = true;
    setCapture(this);
    if (In(x, Thumb.Position, Thumb.Position + Thumb.Length)) {
        GrabOffset = x - Thumb.Position;
        Dragging = true;
    }
    return true;
}
PASS_ON(x)

bool CGUISlider::handleMouseMove(int x, int) try {
    if (!Enabled || !Dragging) return true;
    const double Scale = double(_Max - _Min + 1) / double(Width - Thumb.Length + 1);
    // Far beyond the track the value would leave the int range; snapping brings it back into the range anyway.
    const double Dragged = double(_Min) + std::trunc(double(x - GrabOffset) * Scale);
    _Value = static_cast<int>(std::fmax(double(INT_MIN), std::fmin(double(INT_MAX), Dragged)));
    snapSendAndUpdate();
    return true;
}
PASS_ON(x)

bool CGUISlider::handleLeftButtonUp(int x, int y, int) try {
    if (Pressed) releaseCapture(this);
    Pressed = false;
    if (Enabled && !Dragging && inside(x, y)) {
        _Value += PageStep(x, Thumb, PageClicks, PageSize);
        snapSendAndUpdate();
    }
    return true;
}
PASS_ON(x, y)

bool CGUISlider::handleMouseWheel(int x, int y, int Code) try {
    if (!Enabled) return true;
    if (Code == NOTCH_AWAY) _Value -= ButtonRange;
    if (Code == NOTCH_TOWARDS) _Value += ButtonRange;
    if (Code == HELD_BUTTON_REPEAT && Pressed && !Dragging && inside(x, y)) {
        _Value += PageStep(x, Thumb, PageClicks, PageSize);
        snapSendAndUpdate();
    }
    snapSendAndUpdate();
    return true;
}
PASS_ON(Code)

void CGUISlider::handleKey(int Key) try {
    if (!Enabled) return;
    if (Key == KEY_LEFT) _Value -= ButtonRange;
    if (Key == KEY_RIGHT) _Value += ButtonRange;
    snapSendAndUpdate();
}
PASS_ON(Key)

void CGUISlider::releaseCapture(CGUIComponent* Component) {
    Dragging = false;
    Pressed = false;
    CGUIElement::releaseCapture(Component);
}

void CGUISlider::setRange(int _Min, int _Max, int _Value, int Step) try {
    CheckRange(_Min, _Max, Step);
    this->_Min = _Min;
    this->_Max = _Max;
    this->Step = Step;
    Enabled = _Min != _Max;
    if (!Dragging) this->_Value = _Value;
    SnapToStep(this->_Value, _Min, _Max, Step);
    PageSize = RANGE_PAGE_SIZE;
    update();
}
PASS_ON(_Min, _Max)

void CGUISlider::setValue(int _Value) try {
    if (!Dragging) this->_Value = _Value;
    snapSendAndUpdate();
}
PASS_ON(_Value)
