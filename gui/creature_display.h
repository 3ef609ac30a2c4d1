// A creature outfit shown at twice its size, looking south, in its four colours and with its add-ons.
#pragma once
#include "foundation/color.h"
#include "gui/component.h"

class CGUICreatureDisplay : public CGUIElement {
public:
    // ColorData: the colour numbers of head, primary, secondary and detail.
    CGUICreatureDisplay(int _Outfit, const int* ColorData, int _AddOns, TColor BackgroundColour);

    // The outfit's frame ends at the lower right corner of a 128 x 128 square centred in the element, which must
    // be square; moved up and left by the outfit's displacement.
    void draw(int Surface, int x, int y) override;
    // Pointer events go to whatever lies under the outfit; the wheel is taken.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;

    void setColorData(const int* _ColorData);
    // Mask 1 .. 4: head, primary, secondary, detail.
    void setColourMask(int Mask, int Value);
    // Bit 0 shows add-on 1, bit 1 add-on 2, bit 2 add-on 3.
    void setAddOns(int _AddOns);

    int Outfit = 0;  // 0 shows nothing; the owner pages through outfits by setting it

private:
    int ColorData[4] = {};
    int AddOns = 0;
    TColor BackgroundColour;
};
