// A grip that resizes another component while the left button is dragged from it; it follows the pointer in
// height only.
#pragma once
#include "gui/component.h"

class CGUIResizer : public CGUIElement {
public:
    // ToResize is not owned and must outlive the grip (as a rule it is the grip's own parent). NoSkin: invisible.
    CGUIResizer(CGUIComponent* _ToResize, bool NoSkin);

    void setSize(int _Width, int _Height) override;
    void update() override;
    // Asks for the north-south pointer; while dragging, resizes the target by the pointer's way from the press.
    bool handleMouseMove(int x, int y) override;
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    // Ends the drag too, also when the capture is dropped from outside.
    void releaseCapture(CGUIComponent* Component) override;

    bool isDragging() const { return Dragging; }

private:
    void resizeTarget(int x, int y);

    CGUIComponent* ToResize = nullptr;  // not owned
    bool Dragging = false;
    int StartX = 0;  // the press, relative to the grip
    int StartY = 0;
    bool ResizeX = false;
    bool ResizeY = true;
    bool NoSkin = false;
};
