// "Cap:" and the free carrying capacity of the own character in whole ounces, read at every drawing.
#pragma once
#include "gui/component.h"

class CCapacity : public CGUIElement {
public:
    // Large: the full inventory's box; else the small inventory's. The parent places and sizes it.
    explicit CCapacity(bool _Large);

    void draw(int Surface, int x, int y) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;

    // The shown number: the free capacity, sent in hundredths, to the nearest ounce with halves rounded up.
    static int getShownCapacity();

private:
    bool Large = false;
};
