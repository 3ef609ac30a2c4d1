// The user's settings that outlive a run, as one record the rest of the program reads and changes directly,
// the stored message of the day, and the configuration file "Olvek.cfg" that carries them across runs.
#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "appstate/display_mode.h"

enum : int { NO_STRETCHING_OFF = 0, NO_STRETCHING_ON = 1, NO_STRETCHING_UNDECIDED = 2 };

// The version this program writes; files up to BACKUP_VERSION are copied to "Olvek.cfg.bak" when read.
constexpr int CONFIGURATION_VERSION = 1098;
constexpr int BACKUP_VERSION = 961;
constexpr int SKILL_BARS = 13;           // one per skill number 0..12
constexpr int TUTORIAL_HINT_SLOTS = 40;  // hint numbers 1..39

// The frame window's place while windowed, in desktop coordinates with the client area's size; x and y are -1
// while no place is known.
struct TWindowedMode {
    int x = -1;
    int y = -1;
    int Width = 0;
    int Height = 0;
    bool Maximized = false;
};

class TReadScriptFile;

// A line of the configuration file whose data a layer above this one owns (the hotkey presets, the white list).
// The owner registers its section at start-up, before the file is read; the reader and the writer call it at the
// line's place in their one order of lines. Until an owner registers, the line is kept as it was read.
struct TConfigSection {
    const char* Key = nullptr;                      // as written: "White"
    void (*Read)(TReadScriptFile& File) = nullptr;  // one line's value; an error fails the whole read
    std::vector<std::string> (*Write)() = nullptr;  // the values in the file's form, one line each; none: no line
    void (*Reset)() = nullptr;                      // back to the defaults, whenever the preferences get theirs
    void (*Missing)() = nullptr;                    // optional: what a first start without any file begins with
};
// Keys: HotkeyPreset (a repeated line), Hotkey (its older form, read only), HotkeyActivePreset, BuddySortmethods,
// BuddyHideOffline, White, Ignore; any other fails with "unknown section".
void RegisterConfigSection(const TConfigSection& Section);
// Every line is kept as read again.
void ClearConfigSections();

struct TPreferences {
    int Engine = -1;  // -1: none chosen yet
    TDisplayMode FullscreenMode;
    int BasicBrightness = 32;
    bool WindowsMousepointer = true;  // the desktop's pointer; off, the game draws its own
    bool LightEffects = true;
    bool TextualEffects = true;
    int CreatureInfo = 2;
    int CreatureMarks = 1;
    int CreatureIcons = 1;
    int CreaturePvPFrames = 1;
    int NoStretching = NO_STRETCHING_UNDECIDED;
    bool Antialiasing = true;
    int ConfineFramerate = 50;
    TWindowedMode WindowedMode;
    int ConsoleHeight = 0;
    int AutomapZoom = 2;
    bool LinkedAuthenticator = false;  // the login form offers the token field
    bool StayLoggedDefault = true;     // the login form's "Stay logged in for session" choice
    int LastMotD = 0;
    bool CooldownBar = true;
    bool InfoMessages = true;
    bool EventMessages = true;
    bool StatusMessages = true;
    bool StatusMsgOfOthers = true;
    bool TimeStamps = true;       // a console line shows its time
    bool Levels = true;           // a console line shows the speaker's level
    bool PrivateMessages = true;  // speech bubbles for private and NPC messages
    std::vector<int> OpenChannel;
    bool AutoSwitchPreset = false;  // entering the game makes the preset named after the character active
    bool ClassicControl = false;
    bool AutoChaseOff = true;
    // Combat settings: 1 offensive, 2 balanced, 3 defensive; chase 0 stand, 1 chase.
    int AttackMode = 2;
    int ChaseMode = 0;
    bool SecureMode = true;
    // The side-panel windows that were open when the main window last collected them, column by column, top
    // to bottom; identifiers 0 and above.
    std::vector<int> OpenDialogs;
    // The body height kept for a kind of side-panel window, one entry per kind.
    struct TContentWindowHeight {
        int Identifier = 0;
        int Height = 0;
    };
    std::vector<TContentWindowHeight> ContentWindow;
    std::array<std::uint8_t, TUTORIAL_HINT_SLOTS> KnownTutorialHints{};
    bool LevelBar = true;
    bool StaminaBar = true;
    bool MagLevelBar = true;
    std::array<std::uint8_t, SKILL_BARS> SkillBars{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    bool OfflineTrainingBar = true;
    int SortOrderBuy = 0;
    int SortOrderSell = 2;
    bool BuyWithBackpacks = false;
    bool IgnoreCapacity = false;
    bool SellEquipped = false;
    bool AskBeforeBuy = true;
    std::string ShopImagesProxy;
    bool ShopImagesProxyRead = false;
    int SurveyIdentifier = 0;
    int SurveyState = 2;  // 1 ask later, 2 answered
    int MaxReconnectionAttempts = 10;
    // The values of the section lines whose owner has not registered, as read, by key as written; a line that was
    // not read is written with its default.
    std::map<std::string, std::vector<std::string>> KeptLines;

    // Not stored in the file.
    int ViewMode = WINDOWED_MODE;
    bool GameMaster = false;  // command-line option gamemaster
    bool ConfigurationRead = false;
};
extern TPreferences Preferences;

// Also clears the stored quest log.
void SetDefaultPreferences();
void SetFullscreenMode(const TDisplayMode& Mode);
void SetBasicBrightness(int Value);
void SetWindowedMode(int x, int y, int Width, int Height, bool Maximized);
void AddOpenChannel(int Identifier);
bool GetSkillBarVisible(int SkillNumber);
void SetSkillBarVisible(int SkillNumber, bool Visible);
std::string GetShopImagesProxy();

// Settles an undecided NoStretching: on when the engine cannot scale copies in hardware.
void DecideNoStretching(bool NoHardwareStretching);

// Appends without looking for duplicates; a negative identifier fails.
void AddOpenDialog(int Identifier);
void ClearOpenDialogs();
// Replaces the entry of the identifier or appends one.
void SetContentWindowHeight(int Identifier, int Height);
// 0 when none is kept.
int GetContentWindowHeight(int Identifier);

// Text: a decimal number, a line feed and the message. Without a line feed nothing is stored and the answer
// is false; otherwise the number and the message are stored, and the answer is whether the number changed.
bool SetMessageOfTheDay(const char* Text);
// Empty while none is stored.
const std::string& GetMessageOfTheDay();
// Drops the stored message; the number of the last one stays.
void FreeMessageOfTheDay();

// A text in the file's form: in double quotes, with '"', '\\' and line feeds escaped.
std::string QuotedConfigText(const char* Text);

// Fills the preferences from the user folder's "Olvek.cfg". Version gets the file's version (unchanged without
// a Version line; 1098 without a file). False when the file could not be read: the defaults then hold, and the
// unreadable file is kept as "Olvek.cfg.bad" (the first free one of "Olvek.cfg.bad.2" and on where an earlier copy
// is there; a copy is never written over) so the next write loses nothing. Also false where "Olvek.cfg" is the
// player's link to a file that is not there: the link is kept, and the defaults hold.
bool ReadConfiguration(int& Version);
// What the player must hear beside the box's words, else empty: a file that could not even be read (no right to it, a
// link the file door does not follow) named with the reason and where it is kept; a copy kept under another name than
// "Olvek.cfg.bad"; the player's link to nothing. An unreadable file is renamed, or, where that fails or it is the
// player's link, never written over this session.
const std::string& UnreadableConfigurationNote();
// The file WriteConfiguration replaces: "Olvek.cfg", or, where that is the player's link, the file it names;
// ThroughLink tells which.
std::string ConfigurationWriteTarget(bool& ThroughLink);
// Writes the whole file once ReadConfiguration has run; the old file is replaced only by a complete new one.
// Nothing is thrown: the result is the system's error number of a failure (EIO where none is known), else 0.
int WriteConfiguration();
