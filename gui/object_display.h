// One game object shown in a square element: an item with its count, liquid or animation.
#pragma once
#include "foundation/color.h"
#include "gui/component.h"
#include "world/object.h"

class CGUIObjectDisplay : public CGUIElement {
public:
    // Not sized: the owner gives it a square size.
    CGUIObjectDisplay(const TObject& _Object, TColor BackgroundColour);

    // The object fills a 32 x 32 box at the top left corner, clipped to the element, which must be square.
    void draw(int Surface, int x, int y) override;
    // Shares the new object's animation; the old object's reference is given up.
    void setObject(const TObject& _Object);

private:
    TObject Object;  // type 0 shows nothing
    TColor BackgroundColour;
};
