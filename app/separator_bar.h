// The bar between the map and the console on the game screen; dragging it with the left button changes the
// console's height.
#pragma once
#include "gui/component.h"

class CSeparatorBar : public CGUIElement {
public:
    CSeparatorBar();

    // Top edge, tiled middle and bottom edge across the bar's size.
    void update() override;
    // Asks for the north-south pointer; while dragging, the console follows the pointer.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void releaseCapture(CGUIComponent* Component) override;

private:
    bool Dragging = false;
    int DragX = 0;  // where the left button went down, in the bar's coordinates
    int DragY = 0;
};
