#include "gui/scrollbar.h"

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "gui/button.h"
#include "gui/key_codes.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {
constexpr int TRACK_SKIN = 195;
constexpr int THUMB_TOP_SKIN = 196;
constexpr int THUMB_MIDDLE_SKIN = 197;
constexpr int THUMB_BOTTOM_SKIN = 198;
constexpr int NUMBER_OF_PIECES = 4;
constexpr int NOTCH_AWAY = 1;
constexpr int NOTCH_TOWARDS = 2;
}  // namespace

CGUIScrollbar::CGUIScrollbar(int X, int Y, int Width, int Height) {
    try {
        allocateDrawingList(NUMBER_OF_PIECES);
        setOffset(X, Y);
        setSize(Width, Height);
    }
    PASS_ON(_Min, _Max)
}

void CGUIScrollbar::setSize(int _Width, int _Height) try {
    CGUIComponent::setSize(_Width, _Height);
    update();
}
PASS_ON(_Width, _Height)

int CGUIScrollbar::getMinimumWidth() { return SkinProperties.Scrollbars.ScrollbarWidth; }
int CGUIScrollbar::getMinimumHeight() { return SkinProperties.Scrollbars.ScrollbarMinimumHeight; }

void CGUIScrollbar::update() {
    DrawingList[0] = {TRACK_SKIN, 0, 0, Width, Height};
    for (int Piece = 1; Piece < NUMBER_OF_PIECES; ++Piece) DrawingList[Piece] = {};
    if (!Enabled) return;
    const int Top = Skins[THUMB_TOP_SKIN].height;
    const int Bottom = Skins[THUMB_BOTTOM_SKIN].height;
    Thumb = PlaceThumb(Height, _Min, _Max, _Value, PageSize, Top + Bottom);
    DrawingList[1] = {THUMB_TOP_SKIN, 0, Thumb.Position};
    DrawingList[2] = {THUMB_MIDDLE_SKIN, 0, Thumb.Position + Top, Width, Thumb.Length - Bottom - Top};
    DrawingList[3] = {THUMB_BOTTOM_SKIN, 0, Thumb.Position + Thumb.Length - Bottom};
}

void CGUIScrollbar::clampAndUpdate() {
    Clamp(_Value, _Min, _Max);
    update();
}

bool CGUIScrollbar::inside(int x, int y) const { return In(x, 0, Width) && In(y, 0, Height); }

bool CGUIScrollbar::handleLeftButtonDown(int, int y, int) try {
    if (!Enabled) return true;
    Pressed = true;
    setCapture(this);
    if (In(y, Thumb.Position, Thumb.Position + Thumb.Length)) {
        GrabOffset = y - Thumb.Position;
        Dragging = true;
    }
    return true;
}
PASS_ON(y)

bool CGUIScrollbar::handleMouseMove(int, int y) try {
    if (!Enabled || !Dragging) return true;
    _Value = _Min + ((y - GrabOffset) * (_Max - _Min + 1)) / (Height - Thumb.Length + 1);
    clampAndUpdate();
    return true;
}
PASS_ON(y)

bool CGUIScrollbar::handleLeftButtonUp(int x, int y, int) try {
    if (Pressed) releaseCapture(this);
    Pressed = false;
    if (Enabled && !Dragging && inside(x, y)) {
        _Value += PageStep(y, Thumb, PageClicks, PageSize);
        clampAndUpdate();
    }
    return true;
}
PASS_ON(x, y)

bool CGUIScrollbar::handleMouseWheel(int x, int y, int Code) try {
    if (!Enabled) return true;
    if (Code == NOTCH_AWAY) _Value -= ButtonRange;
    if (Code == NOTCH_TOWARDS) _Value += ButtonRange;
    if (Code == HELD_BUTTON_REPEAT && Pressed && !Dragging && inside(x, y))
        _Value += PageStep(y, Thumb, PageClicks, PageSize);
    clampAndUpdate();
    return true;
}
PASS_ON(x, y)

void CGUIScrollbar::handleKey(int Key) try {
    if (!Enabled) return;
    if (Key == KEY_UP) _Value -= ButtonRange;
    if (Key == KEY_DOWN) _Value += ButtonRange;
    clampAndUpdate();
}
PASS_ON(Key)

void CGUIScrollbar::releaseCapture(CGUIComponent* Component) {
    Dragging = false;
    Pressed = false;
    CGUIElement::releaseCapture(Component);
}

void CGUIScrollbar::setRange(int _Min, int _Max, int _Value, int PageSize) try {
    CHECK_AS(_Min <= _Max, "_Min<=_Max", _Min, _Max);
    this->_Min = _Min;
    this->_Max = _Max;
    Enabled = _Min != _Max;
    if (!Dragging) this->_Value = _Value;
    Clamp(this->_Value, _Min, _Max);
    this->PageSize = PageSize;
    update();
}
PASS_ON(_Min, _Max)

void CGUIScrollbar::setValue(int _Value) try {
    if (!Dragging) this->_Value = _Value;
    clampAndUpdate();
}
PASS_ON(_Value)
