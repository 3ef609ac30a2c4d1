// The function-key hotkeys: 36 per named preset (F1..F12, with Shift, with Control), one preset active at a
// time, the default presets of the four vocations, and the configuration lines that carry them across runs.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

constexpr int HOTKEYS = 36;
constexpr int HOTKEY_LENGTH = 256;  // bytes of a text with its terminator

enum : int { HOTKEY_USE_WITH_CROSSHAIRS = 0, HOTKEY_USE_ON_TARGET = 1, HOTKEY_USE_ON_YOURSELF = 2, HOTKEY_EQUIP = 3 };

struct THotkey {
    THotkey() = default;
    // ObjectData 0. The text must not be null and shorter than HOTKEY_LENGTH.
    THotkey(const char* Text_, bool AutoSend_, std::int32_t ObjectType_, std::int32_t UseMode_);
    THotkey(const THotkey&) = default;
    THotkey& operator=(const THotkey&) = default;
    void set(const char* Text_, bool AutoSend_, std::int32_t ObjectType_, std::int32_t ObjectData_,
             std::int32_t UseMode_);
    bool isEmpty() const { return Text.empty() && ObjectType == 0; }

    std::string Text;
    bool AutoSend = false;
    std::int32_t ObjectType = 0;  // 0: a text hotkey
    std::int32_t ObjectData = 0;
    std::int32_t UseMode = HOTKEY_USE_WITH_CROSSHAIRS;
};

using THotkeyPreset = std::array<THotkey, HOTKEYS>;
// By byte order of the names.
using THotkeyPresetMap = std::map<std::string, THotkeyPreset>;

// The preset is created with empty hotkeys when it does not exist; Number 0..35.
THotkey& GetHotkey(const std::string& PresetName, int Number);
// The active name when such a preset exists, else "Default".
std::string GetActiveHotkeyPreset();
// Every preset's name in byte order, with the answer of GetActiveHotkeyPreset among them.
std::vector<std::string> GetHotkeyPresetNames();
// Nothing for the active name or a name without a preset; Report shows the switch on the status line.
void SwitchHotkeyPreset(const std::string& PresetName, bool Report);
void RemoveHotkeyPreset(const std::string& PresetName);
THotkeyPresetMap CopyHotkeyPresets();
// "Knight", "Paladin", "Sorcerer" and "Druid" get their starting hotkeys; other names an empty preset.
void CreateDefaultHotkeyPreset(const std::string& VocationName);
// The program clock's time of the hotkey's last use, for reading and changing.
std::int64_t& GetHotkeyUseTime(int Number);
// Every preset gone, "Default" active, use times 0.
void ClearHotkeys();

// The configuration lines HotkeyPreset, Hotkey (the older form of preset "Default") and HotkeyActivePreset;
// a missing file gives the four vocation presets with "Knight" active.
void RegisterHotkeyConfigSections();
