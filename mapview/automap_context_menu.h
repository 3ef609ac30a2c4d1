// The menu of the automap: set a mark on the clicked field, or edit or delete the mark under the pointer.
#pragma once
#include "mapview/context_menu.h"
#include "world/automap.h"

class CAutomapContextMenu : public CGUIContextMenu {
public:
    // Takes ownership of _Data: the menu keeps a copy and deletes the record.
    CAutomapContextMenu(TAutomapMenuData* _Data, int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;

private:
    bool hasMark() const { return Data.Mark.x != 0 || Data.Mark.y != 0; }

    TAutomapMenuData Data;
};
