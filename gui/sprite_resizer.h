// An object's sprite drawn scaled into the element, which must be square, over a background colour.
#pragma once
#include "foundation/color.h"
#include "gui/component.h"
#include "world/object.h"

class CGUISpriteResizer : public CGUIElement {
public:
    // A copy of the object; not sized (callers size it as a square).
    CGUISpriteResizer(const TObject& _Object, TColor _BackgroundColour);

    void draw(int Surface, int x, int y) override;
    void update() override;
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    // The wheel is taken here, so nothing under the sprite scrolls.
    bool handleMouseWheel(int x, int y, int Code) override;

private:
    TObject Object;
    TColor BackgroundColour;
};
