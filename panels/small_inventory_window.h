// The small inventory panel that stands in the full one's place: a drop area that puts objects into the inventory,
// the capacity, soul and condition displays, the blessing icon, the combat block in its small form with the toggle
// of the expert PvP settings, which only a server allowing expert PvP enables, and the store strip.
#pragma once
#include "panels/base_inventory_widget.h"

class CBlessingIcon;
class CGUITextButton;

class CSmallInventoryWindow : public CBaseInventoryWidget {
public:
    // Receiver: the main window, which gets the maximise event and the combat block's "Stop".
    explicit CSmallInventoryWindow(CGUIComponent* Receiver);
    // Deletes the blessing icon while it is not a child.
    ~CSmallInventoryWindow() override;

    void draw(int Surface, int x, int y) override;
    // After the children: a drag released on the drop area moves the object into the inventory.
    bool handleLeftButtonUp(int x, int y, int Flags) override;
    bool handleHelp(int x, int y) override;

    CGUITextButton* getExpertPvPToggle() const { return ExpertPvPToggle; }
    CBlessingIcon* getBlessingIcon() const { return BlessingIcon; }

private:
    CGUITextButton* ExpertPvPToggle = nullptr;  // a child
    CBlessingIcon* BlessingIcon = nullptr;      // owned; a child only while the blessing holds
};
