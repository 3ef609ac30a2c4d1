// The automap panel's picture: the automap colours around the shown position, the player's cross and the marks,
// built on the engine's automap surface and rebuilt only when something changed.
#pragma once
#include "gui/component.h"
#include "world/automap.h"

class CAutomapWindow;

constexpr int AUTOMAP_DISPLAY_SIZE = 106;

class CAutomapDisplay : public CGUIElement {
public:
    explicit CAutomapDisplay(CAutomapWindow* _Window);

    void draw(int Surface, int x, int y) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleMouseWheel(int x, int y, int Code) override;
    // A copy of the mark drawn under (x, y), or a mark at X and Y 0.
    virtual TAutomapMark getMarkAt(int x, int y);

    // The field under the display's point (x, y) on the shown floor.
    void getFieldAt(int x, int y, int& FieldX, int& FieldY, int& FieldZ);
    // Writes the picture of the position (X, Y, Z) at the window's zoom into the automap surface, with the cross
    // of the player at P and the marks.
    void buildPicture(int X, int Y, int Z, int PlayerX, int PlayerY, int PlayerZ);

private:
    CAutomapWindow* Window = nullptr;  // the parent
    bool BlinkShown = false;
};
