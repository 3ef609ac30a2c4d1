// The menu of an edit field: cut, copy, paste, delete and select all, as far as the field and the clipboard allow.
#pragma once
#include "mapview/context_menu.h"

class CGUIEdit;

class CEditContextMenu : public CGUIContextMenu {
public:
    // The edit outlives the menu: its window stands while the menu is open, which ends before any window closes.
    CEditContextMenu(CGUIEdit* _Edit, int x, int y, int maxX, int maxY);

    // Hands the entry to the edit as its own command.
    void handleEvent(int Event) override;

private:
    CGUIEdit* Edit = nullptr;
};
