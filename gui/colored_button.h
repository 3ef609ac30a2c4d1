// A button over a field of one colour, for colour palettes.
#pragma once
#include "foundation/color.h"
#include "gui/button.h"

class CGUIColoredButton : public CGUIButton {
public:
    CGUIColoredButton(int UpSkin, int DownSkin, const char* HelpText, bool Repeat, int X, int Y,
                      CGUIComponent* Receiver, int Event, TColor Color);

    // The colour, opaque, under the button's skin.
    void draw(int Surface, int x, int y) override;

private:
    TColor Color;
};
