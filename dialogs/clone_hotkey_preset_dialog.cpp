/*
 * Asks for a name and stores a set of hotkeys under it. The records are copied into the dialog
 * when it is built, so confirming does not look at the source preset again. An empty or taken name
 * stores nothing, and the dialog then closes without a message, just as it does on any other
 * event.
 */
#include "dialogs/clone_hotkey_preset_dialog.h"

#include "appstate/action_state.h"
#include "dialogs/dialog_styles.h"
#include "graphics/text_style.h"
#include "gui/edit.h"
#include "gui/text_rectangle.h"

namespace {
constexpr int CLONE_HOTKEY_PRESET_BODY_WIDTH = 200, CLONE_HOTKEY_PRESET_BODY_HEIGHT = 31;
constexpr int CLONE_HOTKEY_PRESET_EDIT_Y = 15, CLONE_HOTKEY_PRESET_EDIT_HEIGHT = 16,
              CLONE_HOTKEY_PRESET_NAME_LENGTH = 29;
enum : int { CLONE_HOTKEY_PRESET_EVENT_CLONE = 1 };

// The comparison is exact, so names that differ only in case count as two presets.
bool PresetExists(const std::string& Name) {
    for (const std::string& Known : GetHotkeyPresetNames())
        if (Known == Name) return true;
    return false;
}
}  // namespace

CCloneHotkeyPresetDialog::CCloneHotkeyPresetDialog(const THotkeyPreset& Hotkeys) : Hotkeys(Hotkeys) {
    setSize(CLONE_HOTKEY_PRESET_BODY_WIDTH, CLONE_HOTKEY_PRESET_BODY_HEIGHT);
    appendChild(new CGUITextRectangle(LABEL_STYLE, "Enter a name for the new preset:", 0, 0));
    Edit = new CGUIEdit(
        CLONE_HOTKEY_PRESET_NAME_LENGTH,
        TRectangle{0, CLONE_HOTKEY_PRESET_EDIT_Y, CLONE_HOTKEY_PRESET_BODY_WIDTH, CLONE_HOTKEY_PRESET_EDIT_HEIGHT});
    appendChild(Edit);
    Edit->setFocused(true);
}

void CCloneHotkeyPresetDialog::handleKey(int Key) { Edit->handleKey(Key); }

void CCloneHotkeyPresetDialog::handleEvent(int Event) {
    const std::string Name = Edit->getText();
    // The name is checked once, before the first record is written, so an existing preset is not
    // overwritten in part.
    if (Event == CLONE_HOTKEY_PRESET_EVENT_CLONE && !Name.empty() && !PresetExists(Name))
        for (int Number = 0; Number < HOTKEYS; ++Number) {
            const THotkey& Record = Hotkeys[Number];
            GetHotkey(Name, Number)
                .set(Record.Text.c_str(), Record.AutoSend, Record.ObjectType, Record.ObjectData, Record.UseMode);
        }
    SetActionState(ACTIONSTATE_NONE);
}
