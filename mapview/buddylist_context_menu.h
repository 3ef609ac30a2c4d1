// The menu of the VIP list: the entry under the pointer (edit, remove, message, invite, reports, copy) and the
// list itself (add, sort, show or hide the offline entries).
#pragma once
#include <cstdint>

#include "mapview/context_menu.h"

class CBuddylistContextMenu : public CGUIContextMenu {
public:
    // BuddyID: the entry under the pointer, 0 for none.
    CBuddylistContextMenu(std::uint32_t BuddyID, int x, int y, int maxX, int maxY);

    void handleEvent(int Event) override;

private:
    std::uint32_t BuddyID = 0;
};
