// The full inventory panel: the equipment with its displays, the combat block in the column beside it and the
// store strip at the bottom.
#pragma once
#include "panels/base_inventory_widget.h"

class CInventoryWindow;

class CBigInventoryWindow : public CBaseInventoryWidget {
public:
    // Receiver: the main window, which gets the minimise event and the combat block's "Stop".
    explicit CBigInventoryWindow(CGUIComponent* Receiver);

    CInventoryWindow* getInventoryWindow() { return InventoryWindow; }

private:
    CInventoryWindow* InventoryWindow = nullptr;  // a child
};
