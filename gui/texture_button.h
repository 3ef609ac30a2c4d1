// A button with a second skin, its picture, drawn on top; the picture does not move when the button is down.
#pragma once
#include "gui/button.h"

class CGUITextureButton : public CGUIButton {
public:
    CGUITextureButton(int X, int Y, int Texture, CGUIComponent* Receiver, int Event);

    void draw(int Surface, int x, int y) override;

private:
    int Texture = 0;  // a skin
};
