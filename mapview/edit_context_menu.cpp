/*
 * Offers the commands an edit field can carry out at the moment and passes the chosen one back to
 * that field. The constructor picks the entries once, from the field's state and the clipboard,
 * and handleEvent translates an entry's event through EDIT_EVENTS. Between the two steps the edit
 * is held by its number, not by pointer, because it may vanish while the menu is open.
 */
#include "mapview/edit_context_menu.h"

#include "foundation/error.h"
#include "gui/edit.h"
#include "platform/clipboard.h"

namespace {
struct TEditEntry {
    int Event;
    int EditEvent;
};

constexpr int MENU_PASTE = 10200;
constexpr int MENU_CUT = 10201;
constexpr int MENU_DELETE = 10202;
constexpr int MENU_COPY = 10203;
constexpr int MENU_SELECT_ALL = 10206;

constexpr TEditEntry EDIT_EVENTS[] = {
    {MENU_COPY, EDITEVENT_COPY},
    {MENU_CUT, EDITEVENT_CUT},
    {MENU_PASTE, EDITEVENT_PASTE},
    {MENU_DELETE, EDITEVENT_DELETE},
    {MENU_SELECT_ALL, EDITEVENT_SELECT_ALL},
};
}  // namespace

CEditContextMenu::CEditContextMenu(CGUIEdit* _Edit, int x, int y, int maxX, int maxY) try {
    CHECK_AS(_Edit != nullptr, "_Edit!=NULL");
    EditNumber = _Edit->getNumber();
    const bool ReadOnly = _Edit->isReadOnly();
    const bool Selection = _Edit->hasSelection();
    if (Selection) {
        if (!ReadOnly) AddEntry(MENU_CUT, "Cut");
        AddEntry(MENU_COPY, "Copy");
    }
    if (!ReadOnly && ClipboardHasText()) AddEntry(MENU_PASTE, "Paste");
    SeparatorPending = true;
    if (Selection && !ReadOnly) {
        AddEntry(MENU_DELETE, "Delete");
        SeparatorPending = true;
    }
    AddEntry(MENU_SELECT_ALL, "Select All");
    arrange(x, y, maxX, maxY);
}
PASS_ON(x, y)

void CEditContextMenu::handleEvent(int Event) try {
    for (const TEditEntry& Entry : EDIT_EVENTS) {
        if (Entry.Event != Event) continue;
        if (CGUIEdit* Edit = CGUIEdit::find(EditNumber); Edit != nullptr) Edit->handleEvent(Entry.EditEvent);
        // A known event ends here even when its edit is gone, so the failing check below is
        // reached just by events outside the table.
        return;
    }
    CHECK_AS(false, "unknown event", Event);
}
PASS_ON(Event)
