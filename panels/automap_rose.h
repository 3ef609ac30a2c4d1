// The automap panel's direction rose: its arms scroll the automap, its centre brings it back to the player.
#pragma once
#include "gui/component.h"

class CAutomapWindow;

class CAutomapRose : public CGUIElement {
public:
    explicit CAutomapRose(CAutomapWindow* _Window);

    void draw(int Surface, int x, int y) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleMouseIdle(int x, int y) override;

    // The scroll direction of a click at (x, y); -1 for none.
    int getDirectionAt(int x, int y) const;

private:
    CAutomapWindow* Window = nullptr;  // the parent
    int RoseSkin = 66;
};
