#include "dialogs/remove_hotkey_preset_dialog.h"

#include "appstate/action_state.h"
#include "chat/hotkeys.h"

namespace {
constexpr TTextStyle TEXT_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
enum : int { EVENT_YES = 12, EVENT_NO = 13 };
}  // namespace

CRemoveHotkeyPresetDialog::CRemoveHotkeyPresetDialog(const char* PresetName)
    : CGUITextRectangle(TEXT_STYLE, "Do you really want to delete this hotkey preset?"),
      PresetName(PresetName != nullptr ? PresetName : "") {}

void CRemoveHotkeyPresetDialog::handleKey(int Key) {
    if (Key == 'Y' || Key == 'y') handleEvent(EVENT_YES);
    if (Key == 'N' || Key == 'n') handleEvent(EVENT_NO);
}

void CRemoveHotkeyPresetDialog::handleEvent(int Event) {
    if (Event == EVENT_YES) RemoveHotkeyPreset(PresetName);
    SetActionState(ACTIONSTATE_NONE);
}
