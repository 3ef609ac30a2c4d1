/*
 * Draws a button and then a second skin over it, at the offset that the skin properties give; in
 * the other order the button's own skin would be painted over the picture.
 */
#include "gui/texture_button.h"

#include "foundation/error.h"
#include "gui/layout.h"
#include "gui/skin.h"

namespace {
constexpr int TEXTURE_BUTTON_UP = 29;
constexpr int TEXTURE_BUTTON_DOWN = 30;
}  // namespace

CGUITextureButton::CGUITextureButton(int X, int Y, int Texture, CGUIComponent* Receiver, int Event)
    : CGUIButton(TEXTURE_BUTTON_UP, TEXTURE_BUTTON_DOWN, nullptr, false, X, Y, Receiver, Event), Texture(Texture) {}

void CGUITextureButton::draw(int Surface, int x, int y) try {
    CGUIButton::draw(Surface, x, y);
    const TLayoutPosition Offset = SkinProperties.Buttons.Texture;
    // The sum is tested rather than x alone, because the offset counts too: x = 2 with an offset
    // of -3 raises the error.
    CHECK_AS(x + Offset.x >= 0, "x+SkinProperties.Buttons.Texture.x>=0", x);
    CHECK_AS(y + Offset.y >= 0, "y+SkinProperties.Buttons.Texture.y>=0", y);
    // The picture's size is read from the table, so its number must lie inside it.
    CHECK_AS(In(Texture, 0, NumberOfSkins - 1), "In(Texture,0,NumberOfSkins-1)", Texture);
    DrawSkin(Surface, x + Offset.x, y + Offset.y, Skins[Texture].width, Skins[Texture].height, Texture, 0, 0);
}
PASS_ON(Surface)
