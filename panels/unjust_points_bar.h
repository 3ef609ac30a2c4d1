// One bar of the unjustified-points panel: how far the player's unjustified kills of one time frame have come
// towards the skull, with the skull that a full bar brings at its right end.
#pragma once
#include <string>

#include "gui/component.h"

class CUnjustPointsBar : public CGUIElement {
public:
    // TimeFrame: 0 the last 24 hours, 1 the last 7 days, 2 the last 30 days.
    CUnjustPointsBar(TRectangle Rectangle, int _TimeFrame);

    // 0 green, 1 yellow, 2 red; "Invalid bar color" for any other.
    void setColor(int BarColor);
    // Kept between the minimum and the maximum.
    void setValue(int _Value);
    void setIcons(int _LeftIcon, int _RightIcon);
    void draw(int Surface, int x, int y) override;
    void handleMouseIdle(int x, int y) override;

    // The right skin may not be 0.
    void drawBar(int Surface, int x, int y, int w, int h, int LeftSkin, int RightSkin);
    std::string getTooltip() const;
    int getValue() const { return Value; }
    int getFillSkin() const { return FillSkin; }
    int getRightIcon() const { return RightIcon; }
    int getTimeFrame() const { return TimeFrame; }

private:
    int Minimum = 0;
    int Maximum = 100;
    int Value = 0;
    int TimeFrame = 0;
    int LeftIcon = 0;
    int RightIcon = 300;
    int FillSkin = 445;
    std::string Tooltip;  // kept while shown
};
