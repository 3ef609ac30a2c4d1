// The question before a hotkey preset is removed.
#pragma once
#include <string>

#include "gui/text_rectangle.h"

class CRemoveHotkeyPresetDialog : public CGUITextRectangle {
public:
    explicit CRemoveHotkeyPresetDialog(const char* PresetName);
    // Y and y answer yes, N and n no.
    void handleKey(int Key) override;
    // 12 removes the preset; every event closes.
    void handleEvent(int Event) override;

private:
    std::string PresetName;
};
