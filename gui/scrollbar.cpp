/*
 * Supplies the vertical bar's part of CGUITrack: its skins and keys, the mapping from a thumb
 * position to a value, and settle, which brings the value into the range before redrawing.
 */
#include "gui/scrollbar.h"

#include "foundation/error.h"
#include "foundation/numeric.h"
#include "gui/layout.h"
#include "platform/key_codes.h"

CGUIScrollbar::CGUIScrollbar(int X, int Y, int Width, int Height)
    : CGUITrack({true, 195, 196, 197, 198, KEY_UP, KEY_DOWN}) {
    try {
        setOffset(X, Y);
        setSize(Width, Height);
    }
    // Caught inside the body because _Min and _Max are members here; the handler of a
    // constructor's function-try-block may not read them.
    PASS_ON(_Min, _Max)
}

int CGUIScrollbar::getMinimumWidth() { return SkinProperties.Scrollbars.ScrollbarWidth; }
int CGUIScrollbar::getMinimumHeight() { return SkinProperties.Scrollbars.ScrollbarMinimumHeight; }

void CGUIScrollbar::settle() {
    Clamp(_Value, _Min, _Max);
    update();
}

int CGUIScrollbar::draggedValue(int Along) {
    // A bar shorter than its shortest thumb leaves the thumb no way to go.
    const int Way = Height - Thumb.Length + 1;
    if (Way <= 0) return _Value;
    // With range 0 .. 9, Height 100 and a thumb of 21, Way is 80: Along 40 gives 40 * 10 / 80 = 5,
    // and the last place, 79, gives 9.
    return _Min + (Along * (_Max - _Min + 1)) / Way;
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
    settle();
}
PASS_ON(_Value)
