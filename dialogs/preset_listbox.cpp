/*
 * Lets a preset be renamed in its list line, with the hotkey editor deciding whether the new name
 * is accepted.
 */
#include "dialogs/preset_listbox.h"

#include <string>

#include "dialogs/hotkey_options_dialog.h"
#include "gui/edit.h"

CGUIPresetListbox::CGUIPresetListbox(CHotkeyOptionsDialog* Editor, int X, int Y, int Width, int Height,
                                     int SelectEvent)
    : CGUIListbox(X, Y, Width, Height, Editor, SelectEvent, nullptr, 0, true), Editor(Editor) {
    Editable = true;
}

void CGUIPresetListbox::endEdit() {
    if (!isEditing()) return;
    const std::string OldName = getLineText(getSelectedLine());
    const std::string NewName = getEdit()->getText();
    // After a refusal the old name must be back in the edit before the base class ends the
    // editing.
    if (!Editor->renamePreset(OldName, NewName)) getEdit()->setText(OldName.c_str());
    CGUIListbox::endEdit();
}
