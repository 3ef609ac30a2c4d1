// The hotkey editor: the 36 hotkeys of a preset as texts or objects, and the presets themselves (add, clone,
// rename, remove, activate), all on a working copy that Ok applies to the preferences.
#pragma once
#include <array>
#include <string>

#include "chat/hotkeys.h"
#include "graphics/text_style.h"
#include "gui/button.h"
#include "gui/composite.h"

class CGUICheckbox;
class CGUIEdit;
class CGUIListbox;
class CGUIObjectDisplay;
class CGUIPresetListbox;
class CGUITextButton;

class CHotkeyOptionsDialog : public CGUIComposite {
public:
    // An object picked for the waiting hotkey: its type (0 none) and data.
    CHotkeyOptionsDialog(int ObjectType, int ObjectData);
    ~CHotkeyOptionsDialog() override;

    bool handleLeftButtonUp(int x, int y, int Flags) override;
    void handleKey(int Key) override;
    void handleEvent(int Event) override;

    // The working preset renamed; false, and nothing changed, for an empty or a taken name.
    bool renamePreset(const std::string& OldName, const std::string& NewName);

    const THotkeyPresetMap& getWorkingPresets() const { return Presets; }
    const std::string& getWorkingActiveName() const { return ActiveName; }
    CGUIPresetListbox* getPresetList() const { return PresetList; }
    CGUIListbox* getHotkeyList() const { return HotkeyList; }
    CGUIEdit* getEdit() const { return Edit; }
    CGUICheckbox* getSendAutomatically() const { return SendAutomatically; }
    // 0 "Use on yourself", 1 "Use on target", 2 "With crosshairs", 3 "Equip".
    CGUITextButton* getModeButton(int Number) const { return ModeButtons[Number]; }
    CGUIButton* getPressedModeButton() const { return ModeGroup.Selected; }
    int getSelectedHotkey() const { return CurrentHotkey; }

    // The name of the preset the next editor selects; survives the editor.
    static std::string& RememberedPreset();
    // The hotkey that waits for an object picked in the game; survives the editor.
    static int& WaitingHotkey();

    // The line of hotkey Number and its style.
    static std::string HotkeyLine(int Number, const THotkey& Hotkey, TTextStyle& Style);

private:
    THotkey& current();
    void fillPresetList();
    // The hotkey that received the object, or -1.
    int fillHotkeyList(int ObjectType, int ObjectData);
    void formatLine(int Number);
    void selectionChanged();
    void storeSendAutomatically();
    void applyPresets();
    void ok();
    void close();

    THotkeyPresetMap Presets;
    std::string ActiveName;
    std::string SelectedName;
    int SelectedPresetLine = -1;
    int CurrentHotkey = -1;
    CGUIComponent* FocusedList = nullptr;

    CGUIPresetListbox* PresetList = nullptr;  // children, all of them
    CGUIListbox* HotkeyList = nullptr;
    CGUIEdit* Edit = nullptr;
    CGUICheckbox* SendAutomatically = nullptr;
    CGUIObjectDisplay* ObjectDisplay = nullptr;
    std::array<CGUITextButton*, 4> ModeButtons{};
    TRadioButtonGroup ModeGroup;
};
