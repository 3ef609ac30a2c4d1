/*
 * Holds an outfit number, four colours and an add-on mask, and passes them to the outfit drawing
 * on each draw. The setters check and store only, so a change shows at the next draw.
 */
#include "gui/creature_display.h"

#include "foundation/error.h"
#include "graphics/drawing.h"
#include "gui/layout.h"
#include "world/object_types.h"

namespace {

// The outfit at double size is centred in a square of this size.
constexpr int OUTFIT_AREA = 128;

}  // namespace

CGUICreatureDisplay::CGUICreatureDisplay(int _Outfit, const int* ColorData, int _AddOns, TColor BackgroundColour) try
    : Outfit(_Outfit), BackgroundColour(BackgroundColour) {
    // The parameter hides the member of the same name, so this passes the caller's array.
    setColorData(ColorData);
    setAddOns(_AddOns);
}
PASS_ON(_Outfit)

void CGUICreatureDisplay::draw(int Surface, int x, int y) try {
    if (Outfit == 0) return;
    CHECK_AS(Width == Height, "Width == Height", Width, Height);
    const int ExactSize = GetOutfitExactSize(Outfit);
    // The right margin and the doubled frame are taken off the width. For 200 and an exact size of
    // 32 this is 200 - 36 - 64 = 100, so the frame ends at 164.
    const int Offset = Width - (Width - OUTFIT_AREA) / 2 - 2 * ExactSize;
    DrawOutfit(Surface, x + Offset - GetOutfitDisplacementX(Outfit), y + Offset - GetOutfitDisplacementY(Outfit),
               2 * ExactSize, Outfit, ColorData, AddOns, BackgroundColour, {x, y, Width, Height},
               SkinProperties.ObjectCount);
}
PASS_ON(Surface)

bool CGUICreatureDisplay::handleMouseMove(int, int) { return false; }
bool CGUICreatureDisplay::handleLeftButtonDown(int, int, int) { return false; }
bool CGUICreatureDisplay::handleLeftButtonUp(int, int, int) { return false; }
bool CGUICreatureDisplay::handleRightButtonUp(int, int, int) { return false; }

void CGUICreatureDisplay::setColorData(const int* _ColorData) try {
    CHECK_AS(_ColorData != nullptr, "ColorData!=NULL");
    for (int Part = 0; Part < 4; ++Part) ColorData[Part] = _ColorData[Part];
}
PASS_ON()

void CGUICreatureDisplay::setColourMask(int Mask, int Value) try {
    // Mask counts from 1 but the array from 0; anything outside 1 to 4 would write beyond it.
    CHECK_AS(In(Mask, 1, 4), "In(Mask,1,4)", Mask);
    ColorData[Mask - 1] = Value;
}
PASS_ON(Mask, Value)

void CGUICreatureDisplay::setAddOns(int _AddOns) try {
    CHECK_AS(In(_AddOns, 0, 7), "In(_AddOns,0,7)", _AddOns);
    AddOns = _AddOns;
}
PASS_ON(_AddOns)
