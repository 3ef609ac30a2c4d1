// An engraved separator line, two one-pixel skins side by side, stretched over the element's width or height.
#pragma once
#include "gui/component.h"

class CGUIDecorateLine : public CGUIElement {
public:
    // Not sized: the caller sets the size next, which builds the pieces.
    explicit CGUIDecorateLine(bool Horizontal);

    void setSize(int _Width, int _Height) override;
    void update() override;

private:
    bool Horizontal = true;  // false: a vertical line two skins wide
};
