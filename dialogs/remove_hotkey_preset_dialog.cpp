/*
 * Asks for a yes or no and removes the named preset on yes; the answer keys go through handleEvent
 * like any other event, so both answers close the dialog in one place.
 */
#include "dialogs/remove_hotkey_preset_dialog.h"

#include "appstate/action_state.h"
#include "chat/hotkeys.h"

namespace {
constexpr TTextStyle REMOVE_HOTKEY_PRESET_TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
enum : int { REMOVE_HOTKEY_PRESET_EVENT_YES = 12, REMOVE_HOTKEY_PRESET_EVENT_NO = 13 };
}  // namespace

// A null name is stored as an empty string, because a std::string cannot be built from null.
CRemoveHotkeyPresetDialog::CRemoveHotkeyPresetDialog(const char* PresetName)
    : CGUITextRectangle(REMOVE_HOTKEY_PRESET_TEXT_STYLE, "Do you really want to delete this hotkey preset?"),
      PresetName(PresetName != nullptr ? PresetName : "") {}

void CRemoveHotkeyPresetDialog::handleKey(int Key) {
    if (Key == 'Y' || Key == 'y') handleEvent(REMOVE_HOTKEY_PRESET_EVENT_YES);
    if (Key == 'N' || Key == 'n') handleEvent(REMOVE_HOTKEY_PRESET_EVENT_NO);
}

void CRemoveHotkeyPresetDialog::handleEvent(int Event) {
    // Removal comes before closing, because PresetName belongs to this dialog.
    if (Event == REMOVE_HOTKEY_PRESET_EVENT_YES) RemoveHotkeyPreset(PresetName);
    SetActionState(ACTIONSTATE_NONE);
}
