// The body of the "Unjustified Points" side panel: the player's open PvP situations, the three bars of
// unjustified kills (24 hours, 7 days, 30 days) and, while the player bears a red or black skull, that skull with
// its remaining days.
#pragma once
#include "gui/content_window.h"

class CGUISkinDisplay;
class CGUITextRectangle;
class CUnjustPointsBar;

class CUnjustPointsWindowBody : public CGUIContentBody {
public:
    CUnjustPointsWindowBody();

    int getMinimumHeight() override;
    void draw(int Surface, int x, int y) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;
    // From the last unjustified-points and PvP-situations messages; nothing before the player's record exists.
    void update() override;

    void setOpenSituations(int Count);
    // Skin 0: no skull and no days.
    void setSkull(int Skin, int Days);

    CUnjustPointsBar* getBar(int TimeFrame) { return Bars[TimeFrame]; }
    CGUITextRectangle* getOpenSituationsText() { return OpenSituations; }
    CGUISkinDisplay* getSkull() { return Skull; }
    int getSkullSkin() const { return SkullSkin; }
    CGUITextRectangle* getSkullDaysText() { return SkullDays; }

private:
    CGUISkinDisplay* Skull = nullptr;             // a child, or none
    int SkullSkin = 0;                            // what it shows
    CGUITextRectangle* SkullDays = nullptr;       // a child, or none
    CGUITextRectangle* OpenSituations = nullptr;  // a child
    CUnjustPointsBar* Bars[3] = {};               // children
};
