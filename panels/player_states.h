// The row of the own character's condition icons (burning, poisoned, in a fight, skull and the rest) below the
// equipment: the conditions as the server last sent them, read at every drawing, with a tooltip for each icon.
#pragma once
#include "gui/component.h"

class CPlayerStates : public CGUIElement {
public:
    // Large: the full inventory's row of ten icons; else the small inventory's row of nine.
    explicit CPlayerStates(bool _Large);

    void draw(int Surface, int x, int y) override;
    void handleMouseIdle(int x, int y) override;
    bool handleHelp(int x, int y) override;

    // The active conditions, at most MaxStates.
    int getIconCount();
    // The skin of the Position-th active condition, 0 when fewer are active; Position lies in 0 .. MaxStates - 1.
    int getIconSkin(int Position);
    // Where the Position-th icon stands in the row.
    void getIconPosition(int Position, int& x, int& y);
    // The first shown icon whose square (both edges included) holds the point; -1 for none.
    int getIconAt(int x, int y);

    int getMaxStates() const { return MaxStates; }

private:
    bool Large = false;
    int MaxStates = 0;
};
