// The hotkey editor's list of presets: a double click renames a line in place, and a rename to an empty or a
// taken name is dropped.
#pragma once
#include "gui/listbox.h"

class CHotkeyOptionsDialog;

class CGUIPresetListbox : public CGUIListbox {
public:
    CGUIPresetListbox(CHotkeyOptionsDialog* Editor, int X, int Y, int Width, int Height, int SelectEvent);
    // Renames the working preset, or leaves the line as it was.
    void endEdit() override;

private:
    CHotkeyOptionsDialog* Editor;  // the owner
};
