// The name prompt of a preset clone: the copied records are stored under the new name unless it is empty or taken.
#pragma once
#include <string>

#include "chat/hotkeys.h"
#include "gui/composite.h"

class CGUIEdit;

class CCloneHotkeyPresetDialog : public CGUIComposite {
public:
    explicit CCloneHotkeyPresetDialog(const THotkeyPreset& Hotkeys);
    // Enter and Escape are the frame's.
    void handleKey(int Key) override;
    void handleEvent(int Event) override;
    CGUIEdit* getEdit() const { return Edit; }

private:
    THotkeyPreset Hotkeys;
    CGUIEdit* Edit = nullptr;  // a child
};
