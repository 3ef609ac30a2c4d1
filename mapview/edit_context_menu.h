// The menu of an edit field: cut, copy, paste, delete and select all, as far as the field and the clipboard allow.
#pragma once
#include "mapview/context_menu.h"

class CGUIEdit;

class CEditContextMenu : public CGUIContextMenu {
public:
    CEditContextMenu(CGUIEdit* _Edit, int x, int y, int maxX, int maxY);

    // Hands the entry to the edit as its own command; an edit that has gone meanwhile gets nothing.
    void handleEvent(int Event) override;

private:
    int EditNumber = 0;  // the edit is looked up by it for each event
};
