/*
 * Fills the button's whole rectangle with its colour before the base class draws, because filling
 * afterwards would paint over the skin.
 */
#include "gui/colored_button.h"

#include "foundation/error.h"

CGUIColoredButton::CGUIColoredButton(int UpSkin, int DownSkin, const char* HelpText, bool Repeat, int X, int Y,
                                     CGUIComponent* Receiver, int Event, TColor Color)
    : CGUIButton(UpSkin, DownSkin, HelpText, Repeat, X, Y, Receiver, Event), Color(Color) {}

void CGUIColoredButton::draw(int Surface, int x, int y) try {
    constexpr int OPAQUE = 255;
    GetCurrentSurface()->fillRectangle(Surface, x, y, Width, Height, Color.R, Color.G, Color.B, OPAQUE);
    CGUIButton::draw(Surface, x, y);
}
PASS_ON(Surface)
