/*
 * Stores hotkey presets in a map by name, beside the name of the active preset and one row of use
 * times that all presets share. The active name is held apart from the map and may name a preset
 * that does not exist, so readers go through `GetActiveHotkeyPreset`, which falls back to
 * "Default". `GetHotkey` creates a preset on first access, and the configuration reader relies on
 * this to build presets line by line. Hotkey contents are set through `THotkey::set`, which checks
 * the text length; the reader therefore cuts long texts beforehand.
 */
#include "chat/hotkeys.h"

#include <cstring>

#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "foundation/error.h"
#include "foundation/script_file.h"

namespace {
THotkeyPresetMap HotkeyPresets;
std::string ActiveHotkeyPreset = "Default";
// Indexed by hotkey number alone, so switching presets keeps the times.
std::array<std::int64_t, HOTKEYS> HotkeyUseTimes{};

void CheckNumber(int Number) {
    CHECK_AS(Number >= 0 && Number < HOTKEYS, "In(Number, 0, HOTKEYS - 1)", Number);
}

void CheckText(const char* Text) {
    // Comes before strlen, which must not be given a null pointer.
    CHECK_AS(Text != nullptr, "Text_ != NULL");
    const std::size_t Length = std::strlen(Text);
    // 255 bytes pass and 256 fail, as the terminator counts towards HOTKEY_LENGTH.
    CHECK_AS(Length < HOTKEY_LENGTH, "strlen(Text_) < HOTKEY_LENGTH", Length);
}

// The object types that `CreateDefaultHotkeyPreset` puts on hotkeys 0 and 1, both used on the
// player.
constexpr int FLASK_OF_HEALING = 7876;
constexpr int FLASK_OF_MANA = 268;

struct TVocationDefaults {
    const char* Name;
    // At most HOTKEYS - 2 = 34 texts fit, since the first two places are taken by the flasks.
    std::vector<const char*> Texts;  // hotkeys 2 and on
};
// The names double as preset names, and `CreateVocationPresets` counts on "Knight" being among
// them.
const TVocationDefaults VOCATION_DEFAULTS[] = {
    {"Knight", {"mend minor guard"}},
    {"Paladin", {"mend minor", "forge minor arrow"}},
    {"Sorcerer", {"mend minor", "strike minor spark", "wave minor flame"}},
    {"Druid", {"mend minor", "strike minor stone", "wave minor frost"}},
};

// A hotkey line after its key: ( [name ,] number , text [, type , data , mode] ).
void ReadHotkeyLine(TReadScriptFile& File, bool WithPresetName) {
    File.readSymbol('(');
    std::string PresetName = "Default";
    if (WithPresetName) {
        PresetName = File.readString();
        File.readSymbol(',');
    }
    const int Number = File.readNumber();
    if (Number < 0 || Number >= HOTKEYS) File.error("Illegal number");
    File.readSymbol(',');
    std::string Text = File.readString();
    // A text sent at once is written with a line feed after it; that line feed is looked for before the text is
    // cut, so that a full-length text keeps its flag through a write and a read.
    bool AutoSend = false;
    if (!Text.empty() && Text.back() == '\n') {
        Text.pop_back();
        AutoSend = true;
    }
    // Cuts to 255 bytes, the longest text that `THotkey::set` accepts.
    if (Text.size() > HOTKEY_LENGTH - 1) Text.resize(HOTKEY_LENGTH - 1);
    // Only the final line feed means sending at once; those inside become spaces. "a\nb\n" ends as
    // "a b" with AutoSend set.
    for (char& Character : Text)
        if (Character == '\n') Character = ' ';
    std::int32_t ObjectType = 0;
    std::int32_t ObjectData = 0;
    std::int32_t UseMode = 0;
    // A closing bracket here ends the short form, a text hotkey whose object fields stay 0; a
    // comma announces three more numbers.
    const char Symbol = File.readSpecial();
    if (Symbol == ',') {
        ObjectType = File.readNumber();
        File.readSymbol(',');
        ObjectData = File.readNumber();
        File.readSymbol(',');
        UseMode = File.readNumber();
        File.readSymbol(')');
    } else if (Symbol != ')') {
        File.close();
        throw TMyException(__FILE__, __LINE__, "closing bracket expected", "Script.getSpecial()",
                           std::string(1, Symbol), "", 0, std::string());
    }
    // Creates the preset if this is its first line. A later line with the same preset and number
    // replaces this one.
    GetHotkey(PresetName, Number).set(Text.c_str(), AutoSend, ObjectType, ObjectData, UseMode);
}

std::vector<std::string> WriteHotkeyLines() {
    std::vector<std::string> Lines;
    for (const auto& [Name, Preset] : HotkeyPresets) {
        for (int Number = 0; Number < HOTKEYS; ++Number) {
            const THotkey& Hotkey = Preset[Number];
            // Empty hotkeys are what a new preset starts with, so they need no line; a preset with
            // nothing but empty hotkeys is not written at all.
            if (Hotkey.isEmpty()) continue;
            // The line feed at the end carries AutoSend, and `ReadHotkeyLine` takes it off again.
            const std::string Text = Hotkey.AutoSend ? Hotkey.Text + "\n" : Hotkey.Text;
            Lines.push_back("(" + QuotedConfigText(Name.c_str()) + "," + std::to_string(Number) + "," +
                            QuotedConfigText(Text.c_str()) + "," + std::to_string(Hotkey.ObjectType) + "," +
                            std::to_string(Hotkey.ObjectData) + "," + std::to_string(Hotkey.UseMode) + ")");
        }
    }
    return Lines;
}

void CreateVocationPresets() {
    for (const TVocationDefaults& Vocation : VOCATION_DEFAULTS) CreateDefaultHotkeyPreset(Vocation.Name);
    // Must follow the creation, because a switch to a name without a preset is ignored. False
    // keeps the status line quiet.
    SwitchHotkeyPreset("Knight", false);
}
}  // namespace

THotkey::THotkey(const char* Text_, bool AutoSend_, std::int32_t ObjectType_, std::int32_t UseMode_) {
    set(Text_, AutoSend_, ObjectType_, 0, UseMode_);
}

void THotkey::set(const char* Text_, bool AutoSend_, std::int32_t ObjectType_, std::int32_t ObjectData_,
                  std::int32_t UseMode_) {
    // Checked before any field changes, so a rejected text leaves the hotkey as it was.
    CheckText(Text_);
    Text = Text_;
    AutoSend = AutoSend_;
    ObjectType = ObjectType_;
    ObjectData = ObjectData_;
    UseMode = UseMode_;
}

THotkey& GetHotkey(const std::string& PresetName, int Number) try {
    // Comes before the map access, so that a bad number does not create a preset.
    CheckNumber(Number);
    // The map's operator[] adds a missing preset with 36 empty hotkeys. The reference holds until
    // that preset is erased, even if others are added.
    return HotkeyPresets[PresetName][Number];
}
PASS_ON(PresetName, Number)

std::string GetActiveHotkeyPreset() {
    return HotkeyPresets.contains(ActiveHotkeyPreset) ? ActiveHotkeyPreset : std::string("Default");
}

std::vector<std::string> GetHotkeyPresetNames() {
    std::vector<std::string> Names;
    for (const auto& Entry : HotkeyPresets) Names.push_back(Entry.first);
    const std::string Active = GetActiveHotkeyPreset();
    // Happens only when the answer is the fallback "Default" and no such preset exists. The name
    // is listed without creating the preset.
    if (!HotkeyPresets.contains(Active)) {
        // Finds the first name that is not smaller, which keeps the byte order: "Default" goes
        // between "Alt" and "Knight".
        auto Place = Names.begin();
        while (Place != Names.end() && *Place < Active) ++Place;
        Names.insert(Place, Active);
    }
    return Names;
}

void SwitchHotkeyPreset(const std::string& PresetName, bool Report) try {
    // Compares with the stored name, not the fallback, so a switch to an existing "Default" still
    // takes effect when the stored name has no preset.
    if (PresetName == ActiveHotkeyPreset || !HotkeyPresets.contains(PresetName)) return;
    ActiveHotkeyPreset = PresetName;
    if (Report) SetStatusMessage(("Switched to hotkey preset '" + PresetName + "'.").c_str());
}
PASS_ON(PresetName)

void RemoveHotkeyPreset(const std::string& PresetName) { HotkeyPresets.erase(PresetName); }

THotkeyPresetMap CopyHotkeyPresets() {
    THotkeyPresetMap Copy;
    // The names are a separate copy, so creating a preset inside the loop does not disturb the
    // walk.
    for (const std::string& Name : GetHotkeyPresetNames()) {
        GetHotkey(Name, 0);  // creates a missing preset in the store first
        Copy[Name] = HotkeyPresets[Name];
    }
    return Copy;
}

void CreateDefaultHotkeyPreset(const std::string& VocationName) try {
    // An existing preset is kept with whatever the player has put in it.
    if (HotkeyPresets.contains(VocationName)) return;
    // Made before the search, so a name that is no vocation still gets its empty preset.
    THotkeyPreset& Preset = HotkeyPresets[VocationName];
    for (const TVocationDefaults& Vocation : VOCATION_DEFAULTS) {
        if (VocationName != Vocation.Name) continue;
        Preset[0] = THotkey("", false, FLASK_OF_HEALING, HOTKEY_USE_ON_YOURSELF);
        Preset[1] = THotkey("", false, FLASK_OF_MANA, HOTKEY_USE_ON_YOURSELF);
        int Number = 2;
        // Sent at once and without an object. The Sorcerer's three texts land on hotkeys 2, 3 and
        // 4, the Knight's one on 2.
        for (const char* Text : Vocation.Texts) Preset[Number++] = THotkey(Text, true, 0, 0);
    }
}
PASS_ON(VocationName)

std::int64_t& GetHotkeyUseTime(int Number) try {
    CheckNumber(Number);
    // Gives a reference so that the caller can store the new time through it.
    return HotkeyUseTimes[Number];
}
PASS_ON(Number)

void ClearHotkeys() {
    HotkeyPresets.clear();
    ActiveHotkeyPreset = "Default";
    HotkeyUseTimes.fill(0);
}

void RegisterHotkeyConfigSections() {
    // The presets outlive a reset of the preferences, which only makes "Default" active again.
    RegisterConfigSection({"HotkeyPreset", [](TReadScriptFile& File) { ReadHotkeyLine(File, true); },
                           WriteHotkeyLines, [] {}, CreateVocationPresets});
    // Read but not written: these hotkeys land in "Default", and `WriteHotkeyLines` saves them as
    // HotkeyPreset lines.
    RegisterConfigSection({"Hotkey", [](TReadScriptFile& File) { ReadHotkeyLine(File, false); },
                           [] { return std::vector<std::string>(); }, [] {}});
    // The name is stored without a check, so this line may come before those of its preset. What
    // is written is the resolved name, "Default" if the preset is gone.
    RegisterConfigSection({"HotkeyActivePreset", [](TReadScriptFile& File) { ActiveHotkeyPreset = File.readString(); },
                           [] { return std::vector<std::string>{QuotedConfigText(GetActiveHotkeyPreset().c_str())}; },
                           [] { ActiveHotkeyPreset = "Default"; }});
}
