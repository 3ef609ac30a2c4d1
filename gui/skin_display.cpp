/*
 * Shows a skin by calling DrawSkin afresh at each draw, with no picture kept between draws. That
 * is why update has nothing to do and a new number from setSkin shows at the next draw.
 */
#include "gui/skin_display.h"

#include "foundation/error.h"
#include "gui/skin.h"

CGUISkinDisplay::CGUISkinDisplay(int _Skin) try : Skin(_Skin) {
    // NumberOfSkins is 0 until InitSkins has run, so this check also fails for every number before
    // the table exists, ahead of the reads below.
    CHECK_AS(_Skin >= 0 && _Skin < NumberOfSkins, "In(Skin,0,NumberOfSkins-1)", _Skin);
    setSize(Skins[Skin].width, Skins[Skin].height);
}
PASS_ON(_Skin)

CGUISkinDisplay::CGUISkinDisplay(int X, int Y, int _Skin) try : CGUISkinDisplay(_Skin) { setOffset(X, Y); }
PASS_ON(X, Y)

void CGUISkinDisplay::setSkin(int _Skin) try {
    CHECK_AS(_Skin >= 0 && _Skin < NumberOfSkins, "In(Skin,0,NumberOfSkins-1)", _Skin);
    Skin = _Skin;
}
PASS_ON(_Skin)

void CGUISkinDisplay::draw(int Surface, int x, int y) try {
    CHECK_AS(x >= 0, "x>=0", x);
    CHECK_AS(y >= 0, "y>=0", y);
    DrawSkin(Surface, x, y, Width, Height, Skin, 0, 0);
}
PASS_ON(Surface)

void CGUISkinDisplay::update() {}
bool CGUISkinDisplay::handleMouseMove(int, int) { return false; }
bool CGUISkinDisplay::handleLeftButtonDown(int, int, int) { return false; }
bool CGUISkinDisplay::handleLeftButtonUp(int, int, int) { return false; }
bool CGUISkinDisplay::handleRightButtonUp(int, int, int) { return false; }
bool CGUISkinDisplay::handleMouseWheel(int, int, int) { return false; }
