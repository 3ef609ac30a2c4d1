// The icon of the Adventurer's Blessing beside the equipment: a gold star while the blessing protects the
// character, grey once it has expired, with the tooltip that says which. Clicks pass through it.
#pragma once
#include "gui/skin_display.h"

class CBlessingIcon : public CGUISkinDisplay {
public:
    CBlessingIcon(int X, int Y, bool _Blessed);

    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;

    // The owning panel sets it from the blessings at every frame.
    void setBlessed(bool _Blessed);
    bool isBlessed() const { return Blessed; }

private:
    bool Blessed = false;
};

// Whether the server's blessings hold the Adventurer's Blessing.
bool IsAdventurerBlessed();
