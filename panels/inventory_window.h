// The ten equipment slots of the own character with the capacity, soul and condition displays below them and the
// blessing icon: it shows the inventory as the server last set it and turns clicks and drags on a slot into looks,
// uses and moves.
#pragma once
#include "gui/composite.h"

class CBlessingIcon;

class CInventoryWindow : public CGUIComposite {
public:
    // Receiver: where the "Minimise inventory" button sends its event (the main window).
    explicit CInventoryWindow(CGUIComponent* Receiver);
    // Deletes the blessing icon while it is not a child.
    ~CInventoryWindow() override;

    void draw(int Surface, int x, int y) override;
    // A point on no slot, and no child, is not handled, so another component under it may take it.
    bool handleLeftButtonDown(int x, int y, int Flags) override;
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleRightButtonUp(int x, int y, int Flags) override;
    bool handleHelp(int x, int y) override;

    // The body position (1 to 10) whose frame holds the point, both edges included; 0 for none.
    int getSlotAt(int x, int y);
    CBlessingIcon* getBlessingIcon() { return BlessingIcon; }

private:
    void drawSlot(int Surface, int x, int y, int Slot);
    void dropOn(int Position, int Flags);

    CBlessingIcon* BlessingIcon = nullptr;  // owned; a child only while the blessing holds
};

// Makes Icon a child of Panel while the Adventurer's Blessing holds, and takes it out otherwise; the two inventory
// panels call it at every frame.
void ShowBlessingIcon(CGUIComposite* Panel, CBlessingIcon* Icon);
