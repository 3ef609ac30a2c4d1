// The menu of the NPC trade's ware list: the sort order of the buy or the sell list and how buying and selling
// treat backpacks, capacity and equipped objects.
#pragma once
#include "mapview/context_menu.h"

class CWaresListContextMenu : public CGUIContextMenu {
public:
    CWaresListContextMenu(bool IsBuyList, int x, int y, int maxX, int maxY);

    // Changes the setting, then asks the trade window to show the list anew.
    void handleEvent(int Event) override;
};
