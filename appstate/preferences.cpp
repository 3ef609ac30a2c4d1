#include "appstate/preferences.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <iterator>
#include <limits>

#include "appstate/quest_log.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/script_file.h"
#include "platform/files.h"

TPreferences Preferences;

namespace {
std::string MessageOfTheDay;

// The lines whose data a layer above owns, and what the file holds for each while no owner has registered.
struct TSectionLine {
    const char* Key;      // as written
    const char* Default;  // written while nothing was read; null for a repeated line, which has no default line
    bool KeptByDefaults;  // the defaults leave what was read
};
constexpr TSectionLine SECTION_LINES[] = {
    {"HotkeyPreset", nullptr, true},   {"Hotkey", nullptr, false},
    {"HotkeyActivePreset", "\"Default\"", false}, {"BuddySortmethods", "(1,0,2)", true},
    {"BuddyHideOffline", "no", true},  {"White", "{}", true},
    {"Ignore", "{}", false},
};
constexpr int SECTIONS = static_cast<int>(std::size(SECTION_LINES));
// The registered owners, one per line; an empty entry keeps the line as read.
TConfigSection Sections[SECTIONS];

int SectionIndex(const char* Key) {
    for (int Index = 0; Index < SECTIONS; ++Index)
        if (std::strcmp(SECTION_LINES[Index].Key, Key) == 0) return Index;
    return -1;
}

// Byte for byte, through a new file renamed into place, so that a link planted under the copy's name is replaced
// rather than followed; a copy that cannot be made is left unreported and the target stays as it was. The source is
// read whole first: a configuration with long name lists runs to megabytes, and a string stream copied it twice more.
void CopyFileContent(const std::string& From, const std::string& To) {
    std::string Content;
    if (ReadFileContent(From, TReadScriptFile::MAX_FILE_BYTES, Content) != 0) return;
    ReplaceFileContent(To, Content.data(), Content.size());
}

// What the player must hear of a configuration that could not even be read; empty when it was read.
std::string UnreadableNote;
// The unread file could not be set aside either: it is not written over.
bool ConfigurationKeptUnread = false;

// The names a configuration the client could not load is kept under, the first one free taken: "Olvek.cfg.bad", then
// "Olvek.cfg.bad.2" and on. A copy kept for the player is never written over, and after these none is kept.
constexpr int KEPT_COPY_NAMES = 9;
std::string KeptCopyName(const std::string& Name, int Index) {
    return Name + ".bad" + (Index == 0 ? std::string() : "." + std::to_string(Index + 1));
}

// Content as a new file Copy, never over anything there: 0, or the error number (EEXIST where Copy is taken). A copy
// left half written is removed again.
int KeepContentAs(const std::string& Copy, const std::string& Content) {
    std::FILE* File = CreateNewFile(Copy);
    if (File == nullptr) return errno;
    errno = 0;
    int Failure = 0;
    if (!Content.empty() && std::fwrite(Content.data(), 1, Content.size(), File) != Content.size())
        Failure = errno != 0 ? errno : EIO;
    if (std::fclose(File) != 0 && Failure == 0) Failure = errno != 0 ? errno : EIO;
    if (Failure != 0) RemoveFile(Copy);
    return Failure;
}

// The first free name that Keep (copying or renaming to it) takes: the name, or empty where none could be had.
template <typename F>
std::string KeepUnderFreeName(const std::string& Name, F&& Keep) {
    for (int Index = 0; Index < KEPT_COPY_NAMES; ++Index) {
        const std::string Copy = KeptCopyName(Name, Index);
        const int Failure = Keep(Copy);
        if (Failure == 0) return Copy;
        if (Failure != EEXIST) break;
    }
    return {};
}

// Kept so that the defaults written later do not silently replace the player's settings, and the box names the copy,
// wherever it lies (beside the player's link, for a file the link names elsewhere). A file the client cannot read (no
// right to, a link it does not follow) cannot be copied: it is renamed, and where even that fails nothing is written
// over it this session. A link the player made is never renamed: nothing is written through it then. What another user
// put in a shared folder is neither read, renamed nor written over.
void KeepUnloadedConfiguration(const std::string& Name) {
    std::string Content;
    const int Failure = ReadFileContent(Name, TReadScriptFile::MAX_FILE_BYTES, Content);
    // Copied: the door's next call forgets them.
    const std::string Refusal = Failure == ELOOP && LinkRefusalReason() != nullptr ? LinkRefusalReason() : "";
    const std::string AnotherUsers = Failure == EACCES && AnotherUsersFileReason() != nullptr
                                         ? std::string(AnotherUsersFileReason())
                                         : std::string();
    const TReplacedFile Target = FindReplacedFile(Name);
    const std::string First = KeptCopyName(Name, 0);
    if (Failure == 0) {
        const std::string Kept =
            KeepUnderFreeName(Name, [&](const std::string& Copy) { return KeepContentAs(Copy, Content); });
        const std::string Yours = Target.ThroughLink
                                      ? "Your file '" + Target.Path + "', which your link '" + Name + "' names,"
                                      : "Your file '" + Name + "'";
        if (!Kept.empty()) {
            UnreadableNote = Yours + " is kept as '" + Kept + "'" +
                             (Kept == First ? std::string(".") : ", as '" + First + "' holds an earlier one.");
            return;
        }
        UnreadableNote = "No copy of '" + (Target.ThroughLink ? Target.Path : Name) +
                         "' could be kept, so it is left as it is, and the settings of this session will not be "
                         "saved over it.";
        ConfigurationKeptUnread = true;
        return;
    }
    const std::string Unread = Target.ThroughLink ? "your link leads to '" + Target.Path + "', which " : "it ";
    if (!AnotherUsers.empty()) {
        // The door's "it belongs to ..." for the file itself, "..., which belongs to ..." for the one the link names.
        const bool Subject = AnotherUsers.rfind("it ", 0) == 0;
        UnreadableNote = "'" + Name +
                         "' cannot be read: " + (Subject ? Unread + AnotherUsers.substr(3) : AnotherUsers) +
                         ".\nIt is left as it is, and the settings of this session will not be saved over it. Please "
                         "have it removed, or keep your configuration in a folder of your own.";
        ConfigurationKeptUnread = true;
        return;
    }
    UnreadableNote = "'" + Name + "' cannot be read: " +
                     (!Refusal.empty() ? "a link stands there that Olvek does not follow, as " + Refusal
                                       : std::string(std::strerror(Failure))) +
                     ".\n";
    if (Target.ThroughLink) {
        UnreadableNote +=
            "It is your link, left as it is, and the settings of this session will not be saved through it.";
        ConfigurationKeptUnread = true;
        return;
    }
    const std::string Kept =
        KeepUnderFreeName(Name, [&](const std::string& Copy) { return RenameFileKeeping(Name, Copy); });
    if (!Kept.empty()) {
        UnreadableNote += "It is kept as '" + Kept + "'" +
                          (Kept == First ? std::string(".") : ", as '" + First + "' holds an earlier one.");
        return;
    }
    UnreadableNote += "It is left as it is, and the settings of this session will not be saved over it.";
    ConfigurationKeptUnread = true;
}

// The player's link at Name whose file is not there (its dotfile repository moved, its disk not mounted): the link is
// kept, the defaults hold, and the save goes through the link where the folder it names is there.
void TellMissingLinkedConfiguration(const std::string& Name, const TReplacedFile& Target) {
    UnreadableNote = "'" + Name + "' is your link to '" + Target.Path + "', which is not there.\n";
    if (Target.FolderFailure == 0)
        UnreadableNote += "The link is kept: the settings of this session will be saved through it as that file.";
    else
        UnreadableNote += "The link is kept, but its folder cannot be reached either (" +
                          std::string(std::strerror(Target.FolderFailure)) +
                          "): the settings of this session are saved through it only once that folder is there.";
}

}  // namespace

std::string QuotedConfigText(const char* Text) {
    std::string Result = "\"";
    for (const char* Character = Text; *Character != '\0'; ++Character) {
        if (*Character == '\n') {
            Result += "\\n";
            continue;
        }
        if (*Character == '"' || *Character == '\\') Result += '\\';
        Result += *Character;
    }
    return Result + "\"";
}

namespace {

// How deep tuples and lists may nest in a kept value: far beyond what the writer produces, and a bound on the
// recursion that reads them, so that a hostile file cannot exhaust the stack.
constexpr int MAX_VALUE_NESTING = 64;

// The current token and, for a tuple or list, everything up to its closing bracket, in the writer's form.
std::string CaptureCurrent(TReadScriptFile& File, int Depth = 0) {
    switch (File.Token) {
        case TOKEN_IDENTIFIER:
            return File.String;
        case TOKEN_NUMBER:
            return std::to_string(File.Number);
        case TOKEN_STRING:
            return QuotedConfigText(File.String);
        case TOKEN_SPECIAL:
            break;
        case TOKEN_END:
            File.error("unexpected end of file");
        default:
            File.error("value expected");
    }
    const char Opening = File.Special;
    // A kept value is written back as text: a control character (a zero byte above all) would cut its line short
    // and leave a file that cannot be read again.
    if (static_cast<unsigned char>(Opening) < ' ') File.error("unexpected character");
    if (Opening == '-') {
        File.nextToken();
        if (File.Token != TOKEN_NUMBER) File.error("number expected");
        return "-" + std::to_string(File.Number);
    }
    if (Opening != '(' && Opening != '{') return std::string(1, Opening);
    if (Depth >= MAX_VALUE_NESTING) File.error("value nested too deeply");
    const char Closing = Opening == '(' ? ')' : '}';
    std::string Result(1, Opening);
    std::string Previous = ",";
    for (;;) {
        File.nextToken();
        if (File.Token == TOKEN_SPECIAL && File.Special == Closing) break;
        const std::string Element = CaptureCurrent(File, Depth + 1);
        // Two words written side by side would read back as one: elements not parted by a comma keep a space.
        if (Previous != "," && Element != ",") Result += ' ';
        Result += Element;
        Previous = Element;
    }
    return Result + Closing;
}

std::string CaptureValue(TReadScriptFile& File) {
    File.nextToken();
    return CaptureCurrent(File);
}

// A line of a section: its owner reads it, or the value is kept as read (a repeated line adds one).
void ReadSection(TReadScriptFile& File, const char* Key) {
    const int Index = SectionIndex(Key);
    if (Sections[Index].Read != nullptr) {
        Sections[Index].Read(File);
        return;
    }
    std::vector<std::string>& Values = Preferences.KeptLines[Key];
    if (SECTION_LINES[Index].Default != nullptr) Values.clear();
    Values.push_back(CaptureValue(File));
}

bool ReadYesNo(TReadScriptFile& File) { return std::strcmp(File.readIdentifier(), "yes") == 0; }

// A number outside Low..High leaves Setting as it was: the rest of the program relies on the range.
void ReadNumberIn(TReadScriptFile& File, int Low, int High, int& Setting) {
    const int Number = File.readNumber();
    if (Number >= Low && Number <= High) Setting = Number;
}

// Far beyond any screen, and small enough that a position plus a size cannot overflow.
constexpr int WINDOW_COORDINATE_LIMIT = 1000000;

// "{" numbers "}", commas skipped anywhere.
template <typename TAction>
void ReadNumberList(TReadScriptFile& File, TAction Action) {
    File.readSymbol('{');
    for (;;) {
        File.nextToken();
        if (File.Token == TOKEN_END) File.error("unexpected end of file");
        if (File.Token == TOKEN_SPECIAL && File.Special == ',') continue;
        if (File.Token == TOKEN_SPECIAL && File.Special == '}') return;
        int Number = 0;
        if (File.Token == TOKEN_SPECIAL && File.Special == '-') {
            File.nextToken();
            if (File.Token != TOKEN_NUMBER) File.error("number expected");
            Number = -File.Number;
        } else if (File.Token == TOKEN_NUMBER) {
            Number = File.Number;
        } else {
            File.error("number expected");
        }
        Action(Number);
    }
}

void ReadFullscreenMode(TReadScriptFile& File) {
    TDisplayMode Mode = Preferences.FullscreenMode;
    File.readSymbol('(');
    Mode.Width = File.readNumber();
    File.readSymbol(',');
    Mode.Height = File.readNumber();
    File.readSymbol(',');
    Mode.BitsPerPixel = File.readNumber();
    const char NextSymbol = File.readSpecial();
    if (NextSymbol == ',') {
        Mode.RefreshRate = File.readNumber();
        File.readSymbol(')');
    } else if (NextSymbol != ')') {
        throw TMyException(__FILE__, __LINE__, "Unexpected symbol in FullscreenMode", "NextSymbol", NextSymbol, "", 0,
                           std::string());
    }
    SetFullscreenMode(Mode);
}

// One setting; false for a key this program does not know.
bool ReadSetting(TReadScriptFile& File, const std::string& Key, int& Version) {
    TPreferences& P = Preferences;
    if (Key == "version") {
        Version = File.readNumber();
    } else if (Key == "testserver" || Key == "loginmessages" || Key == "shownewhints" || Key == "experiencebar") {
        File.readIdentifier();
    } else if (Key == "serveraddress") {
        File.readString();
    } else if (Key == "serverport") {
        File.readNumber();
    } else if (Key == "engine") {
        ReadNumberIn(File, -1, 2, P.Engine);
    } else if (Key == "fullscreenmode") {
        ReadFullscreenMode(File);
    } else if (Key == "basicbrightness") {
        SetBasicBrightness(File.readNumber());
    } else if (Key == "windowsmousepointer") {
        P.WindowsMousepointer = ReadYesNo(File);
    } else if (Key == "lighteffects") {
        P.LightEffects = ReadYesNo(File);
    } else if (Key == "textualeffects") {
        P.TextualEffects = ReadYesNo(File);
    } else if (Key == "creatureinfo") {
        ReadNumberIn(File, 0, 2, P.CreatureInfo);
    } else if (Key == "creaturemarks") {
        P.CreatureMarks = ReadYesNo(File);
    } else if (Key == "creatureicons") {
        P.CreatureIcons = ReadYesNo(File);
    } else if (Key == "creaturepvpframes") {
        P.CreaturePvPFrames = ReadYesNo(File);
    } else if (Key == "nostretching") {
        P.NoStretching = ReadYesNo(File) ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
    } else if (Key == "antialiasing") {
        P.Antialiasing = ReadYesNo(File);
    } else if (Key == "confineframerate") {
        P.ConfineFramerate = File.readNumber();
    } else if (Key == "hotkey") {
        ReadSection(File, "Hotkey");  // the older form without a preset name, never written
    } else if (Key == "hotkeypreset") {
        ReadSection(File, "HotkeyPreset");
    } else if (Key == "hotkeyactivepreset") {
        ReadSection(File, "HotkeyActivePreset");
    } else if (Key == "autoswitchpreset") {
        P.AutoSwitchPreset = ReadYesNo(File);
    } else if (Key == "windowedmode") {
        TWindowedMode Mode;
        File.readSymbol('(');
        Mode.x = File.readNumber();
        File.readSymbol(',');
        Mode.y = File.readNumber();
        File.readSymbol(',');
        Mode.Width = File.readNumber();
        File.readSymbol(',');
        Mode.Height = File.readNumber();
        File.readSymbol(',');
        Mode.Maximized = ReadYesNo(File);
        File.readSymbol(')');
        // A placement out of all reason is no placement: the frame is centred as with none stored.
        const auto Reasonable = [](int Value) {
            return Value >= -WINDOW_COORDINATE_LIMIT && Value <= WINDOW_COORDINATE_LIMIT;
        };
        if (Reasonable(Mode.x) && Reasonable(Mode.y) && Reasonable(Mode.Width) && Reasonable(Mode.Height)) {
            P.WindowedMode = Mode;
        } else {
            P.WindowedMode.Maximized = Mode.Maximized;
        }
    } else if (Key == "consoleheight") {
        P.ConsoleHeight = File.readNumber();
    } else if (Key == "automapzoom") {
        P.AutomapZoom = File.readNumber();
    } else if (Key == "contentwindow") {
        File.readSymbol('(');
        const int Kind = File.readNumber();
        File.readSymbol(',');
        const int Height = File.readNumber();
        File.readSymbol(')');
        P.ContentWindow.push_back({Kind, Height});
    } else if (Key == "buddysortmethods") {
        ReadSection(File, "BuddySortmethods");
    } else if (Key == "buddyhideoffline") {
        ReadSection(File, "BuddyHideOffline");
    } else if (Key == "opendialogs") {
        const int Identifier = File.readNumber();
        bool Present = false;
        for (const int Entry : P.OpenDialogs) Present = Present || Entry == Identifier;
        if (!Present) AddOpenDialog(Identifier);
    } else if (Key == "linkedauthenticator") {
        P.LinkedAuthenticator = ReadYesNo(File);
    } else if (Key == "stayloggeddefault") {
        P.StayLoggedDefault = ReadYesNo(File);
    } else if (Key == "lastmotd") {
        P.LastMotD = File.readNumber();
    } else if (Key == "cooldownbar") {
        P.CooldownBar = ReadYesNo(File);
    } else if (Key == "infomessages") {
        P.InfoMessages = ReadYesNo(File);
    } else if (Key == "eventmessages") {
        P.EventMessages = ReadYesNo(File);
    } else if (Key == "statusmessages") {
        P.StatusMessages = ReadYesNo(File);
    } else if (Key == "statusmsgofothers") {
        P.StatusMsgOfOthers = ReadYesNo(File);
    } else if (Key == "timestamps") {
        P.TimeStamps = ReadYesNo(File);
    } else if (Key == "levels") {
        P.Levels = ReadYesNo(File);
    } else if (Key == "privatemessages") {
        P.PrivateMessages = ReadYesNo(File);
    } else if (Key == "openchannel") {
        AddOpenChannel(File.readNumber());
    } else if (Key == "classiccontrol") {
        P.ClassicControl = ReadYesNo(File);
    } else if (Key == "autochaseoff") {
        P.AutoChaseOff = ReadYesNo(File);
    } else if (Key == "attackmode") {
        ReadNumberIn(File, 1, 3, P.AttackMode);
    } else if (Key == "chasemode") {
        const int Mode = File.readNumber();
        P.ChaseMode = Mode == 1 ? 1 : 0;
    } else if (Key == "securemode") {
        P.SecureMode = File.readNumber() == 1;
    } else if (Key == "buddy") {
        File.readSymbol('(');
        File.readNumber();
        File.readSymbol(',');
        File.readNumber();
        File.readSymbol(',');
        File.readString();
        File.readSymbol(',');
        File.readIdentifier();
        File.readSymbol(')');
    } else if (Key == "white") {
        ReadSection(File, "White");
    } else if (Key == "ignore") {
        ReadSection(File, "Ignore");
    } else if (Key == "knownhints") {
        File.readSymbol('{');
        do File.nextToken();
        while (File.Token != TOKEN_END && !(File.Token == TOKEN_SPECIAL && File.Special == '}'));
        if (File.Token == TOKEN_END) File.error("unexpected end of file");
    } else if (Key == "knowntutorialhints") {
        ReadNumberList(File, [](int Hint) {
            if (Hint >= 1 && Hint < TUTORIAL_HINT_SLOTS) Preferences.KnownTutorialHints[Hint] = 1;
        });
    } else if (Key == "levelbar") {
        P.LevelBar = ReadYesNo(File);
    } else if (Key == "staminabar") {
        P.StaminaBar = ReadYesNo(File);
    } else if (Key == "maglevelbar") {
        P.MagLevelBar = ReadYesNo(File);
    } else if (Key == "skillbars") {
        P.SkillBars.fill(0);
        ReadNumberList(File, [](int Skill) { SetSkillBarVisible(Skill, true); });
    } else if (Key == "offlinetrainingbar") {
        P.OfflineTrainingBar = ReadYesNo(File);
    } else if (Key == "sortorderbuy") {
        ReadNumberIn(File, 0, 2, P.SortOrderBuy);
    } else if (Key == "sortordersell") {
        ReadNumberIn(File, 0, 2, P.SortOrderSell);
    } else if (Key == "buywithbackpacks") {
        P.BuyWithBackpacks = ReadYesNo(File);
    } else if (Key == "ignorecapacity") {
        P.IgnoreCapacity = ReadYesNo(File);
    } else if (Key == "sellequipped") {
        P.SellEquipped = ReadYesNo(File);
    } else if (Key == "askbeforebuy") {
        P.AskBeforeBuy = ReadYesNo(File);
    } else if (Key == "shopimagesproxy") {
        P.ShopImagesProxy = File.readString();
        P.ShopImagesProxyRead = true;
    } else if (Key == "maxreconnectionattempts") {
        ReadNumberIn(File, 0, std::numeric_limits<int>::max(), P.MaxReconnectionAttempts);
    } else if (Key == "survey") {
        File.readSymbol('(');
        P.SurveyIdentifier = File.readNumber();
        File.readSymbol(',');
        P.SurveyState = File.readNumber();
        File.readSymbol(')');
    } else {
        return false;
    }
    return true;
}

// An unknown key leaves its value to be taken as the next key, which then fails.
void ReadSettings(TReadScriptFile& File, int& Version) {
    for (;;) {
        File.nextToken();
        if (File.Token == TOKEN_END) return;
        if (File.Token != TOKEN_IDENTIFIER) File.error("Identifier expected");
        const std::string Key = std::string(File.getIdentifier()).substr(0, 99);
        File.readSymbol('=');
        ReadSetting(File, Key, Version);
    }
}

void WriteKey(TWriteScriptFile& File, const char* Key) {
    File.writeText(Key);
    File.writeText(" = ");
}

void WriteLine(TWriteScriptFile& File, const char* Key, const std::string& Value) {
    WriteKey(File, Key);
    File.writeText(Value.c_str());
    File.writeLn();
}

void WriteYesNo(TWriteScriptFile& File, const char* Key, bool Value) { WriteLine(File, Key, Value ? "yes" : "no"); }

void WriteNumber(TWriteScriptFile& File, const char* Key, int Value) { WriteLine(File, Key, std::to_string(Value)); }

std::vector<std::string> SectionValues(int Index) {
    if (Sections[Index].Write != nullptr) return Sections[Index].Write();
    const TSectionLine& Line = SECTION_LINES[Index];
    const auto Kept = Preferences.KeptLines.find(Line.Key);
    if (Kept != Preferences.KeptLines.end()) return Kept->second;
    if (Line.Default == nullptr) return {};
    return {Line.Default};
}

void WriteSection(TWriteScriptFile& File, const char* Key) {
    for (const std::string& Value : SectionValues(SectionIndex(Key))) WriteLine(File, Key, Value);
}

void WriteSettings(TWriteScriptFile& File) {
    const TPreferences& P = Preferences;
    File.writeText("# Olvek - graphical Multi-User-Dungeon");
    File.writeLn();
    File.writeText("# DO NOT EDIT THIS FILE");
    File.writeLn();
    File.writeLn();
    WriteNumber(File, "Version", CONFIGURATION_VERSION);
    WriteNumber(File, "Engine", P.Engine);
    if (P.FullscreenMode.Width != 0) {
        const TDisplayMode& Mode = P.FullscreenMode;
        WriteLine(File, "FullscreenMode",
                  "(" + std::to_string(Mode.Width) + "," + std::to_string(Mode.Height) + "," +
                      std::to_string(Mode.BitsPerPixel) + "," + std::to_string(Mode.RefreshRate) + ")");
    }
    WriteNumber(File, "BasicBrightness", P.BasicBrightness);
    WriteYesNo(File, "WindowsMousepointer", P.WindowsMousepointer);
    WriteYesNo(File, "LightEffects", P.LightEffects);
    WriteYesNo(File, "TextualEffects", P.TextualEffects);
    WriteNumber(File, "CreatureInfo", P.CreatureInfo);
    WriteYesNo(File, "CreatureMarks", P.CreatureMarks == 1);
    WriteYesNo(File, "CreatureIcons", P.CreatureIcons == 1);
    WriteYesNo(File, "CreaturePvPFrames", P.CreaturePvPFrames == 1);
    WriteYesNo(File, "NoStretching", P.NoStretching == NO_STRETCHING_ON);
    WriteYesNo(File, "Antialiasing", P.Antialiasing);
    WriteNumber(File, "ConfineFramerate", P.ConfineFramerate);
    WriteSection(File, "HotkeyPreset");
    WriteSection(File, "HotkeyActivePreset");
    WriteYesNo(File, "AutoSwitchPreset", P.AutoSwitchPreset);
    const TWindowedMode& Mode = P.WindowedMode;
    WriteLine(File, "WindowedMode",
              "(" + std::to_string(Mode.x) + "," + std::to_string(Mode.y) + "," + std::to_string(Mode.Width) + "," +
                  std::to_string(Mode.Height) + "," + (Mode.Maximized ? "yes" : "no") + ")");
    WriteNumber(File, "ConsoleHeight", P.ConsoleHeight);
    WriteNumber(File, "AutomapZoom", P.AutomapZoom);
    for (const TPreferences::TContentWindowHeight& Entry : P.ContentWindow)
        WriteLine(File, "ContentWindow",
                  "(" + std::to_string(Entry.Identifier) + "," + std::to_string(Entry.Height) + ")");
    WriteSection(File, "BuddySortmethods");
    WriteSection(File, "BuddyHideOffline");
    for (const int Identifier : P.OpenDialogs) WriteNumber(File, "OpenDialogs", Identifier);
    WriteYesNo(File, "LinkedAuthenticator", P.LinkedAuthenticator);
    WriteYesNo(File, "StayLoggedDefault", P.StayLoggedDefault);
    WriteNumber(File, "LastMotD", P.LastMotD);
    WriteYesNo(File, "CooldownBar", P.CooldownBar);
    WriteYesNo(File, "InfoMessages", P.InfoMessages);
    WriteYesNo(File, "EventMessages", P.EventMessages);
    WriteYesNo(File, "StatusMessages", P.StatusMessages);
    WriteYesNo(File, "StatusMsgOfOthers", P.StatusMsgOfOthers);
    WriteYesNo(File, "TimeStamps", P.TimeStamps);
    WriteYesNo(File, "Levels", P.Levels);
    WriteYesNo(File, "PrivateMessages", P.PrivateMessages);
    for (const int Channel : P.OpenChannel) WriteNumber(File, "OpenChannel", Channel);
    WriteYesNo(File, "ClassicControl", P.ClassicControl);
    WriteYesNo(File, "AutoChaseOff", P.AutoChaseOff);
    WriteNumber(File, "AttackMode", P.AttackMode);
    WriteNumber(File, "ChaseMode", P.ChaseMode);
    WriteNumber(File, "SecureMode", P.SecureMode ? 1 : 0);
    WriteSection(File, "White");
    WriteSection(File, "Ignore");
    std::string Hints = "{";
    for (int Hint = 1; Hint < TUTORIAL_HINT_SLOTS; ++Hint) {
        if (P.KnownTutorialHints[Hint] == 0) continue;
        if (Hints.size() > 1) Hints += ",";
        Hints += std::to_string(Hint);
    }
    WriteLine(File, "KnownTutorialHints", Hints + "}");
    WriteYesNo(File, "LevelBar", P.LevelBar);
    WriteYesNo(File, "StaminaBar", P.StaminaBar);
    WriteYesNo(File, "MagLevelBar", P.MagLevelBar);
    std::string Bars = "{";
    for (int Skill = 0; Skill < SKILL_BARS; ++Skill) {
        if (P.SkillBars[Skill] == 0) continue;
        if (Skill != 0) Bars += ",";
        Bars += std::to_string(Skill);
    }
    WriteLine(File, "SkillBars", Bars + "}");
    WriteYesNo(File, "OfflineTrainingBar", P.OfflineTrainingBar);
    WriteNumber(File, "SortOrderBuy", P.SortOrderBuy);
    WriteNumber(File, "SortOrderSell", P.SortOrderSell);
    WriteYesNo(File, "BuyWithBackpacks", P.BuyWithBackpacks);
    WriteYesNo(File, "IgnoreCapacity", P.IgnoreCapacity);
    WriteYesNo(File, "SellEquipped", P.SellEquipped);
    WriteYesNo(File, "AskBeforeBuy", P.AskBeforeBuy);
    if (P.ShopImagesProxyRead) WriteLine(File, "ShopImagesProxy", QuotedConfigText(P.ShopImagesProxy.c_str()));
    if (P.SurveyIdentifier != 0) {
        WriteLine(File, "Survey", "(" + std::to_string(P.SurveyIdentifier) + "," + std::to_string(P.SurveyState) + ")");
    }
    WriteNumber(File, "MaxReconnectionAttempts", P.MaxReconnectionAttempts);
}
}  // namespace

void SetDefaultPreferences() {
    // What the defaults do not cover stays: the placement's numbers, the display mode beyond its width, the
    // game-master flag, and the lists a failed read has already added to.
    TPreferences Fresh;
    TPreferences& P = Preferences;
    Fresh.WindowedMode = P.WindowedMode;
    Fresh.WindowedMode.Maximized = false;
    Fresh.FullscreenMode = P.FullscreenMode;
    Fresh.FullscreenMode.Width = 0;
    Fresh.GameMaster = P.GameMaster;
    Fresh.ConfigurationRead = P.ConfigurationRead;
    Fresh.OpenChannel = P.OpenChannel;
    Fresh.KnownTutorialHints = P.KnownTutorialHints;
    Fresh.OpenDialogs = P.OpenDialogs;
    for (const TSectionLine& Line : SECTION_LINES) {
        const auto Kept = P.KeptLines.find(Line.Key);
        if (Line.KeptByDefaults && Kept != P.KeptLines.end()) Fresh.KeptLines.insert(*Kept);
    }
    P = std::move(Fresh);
    MessageOfTheDay.clear();
    ClearQuestLines();
    ClearQuestFlags();
    for (const TConfigSection& Section : Sections)
        if (Section.Reset != nullptr) Section.Reset();
}

void RegisterConfigSection(const TConfigSection& Section) try {
    CHECK_AS(Section.Key != nullptr, "Key != NULL");
    const int Index = SectionIndex(Section.Key);
    if (Index < 0) THROW_ERROR("unknown section", Section.Key);
    CHECK(Section.Read != nullptr && Section.Write != nullptr && Section.Reset != nullptr, Index);
    Sections[Index] = Section;
}
PASS_ON()

void ClearConfigSections() {
    for (TConfigSection& Section : Sections) Section = TConfigSection();
}

void SetFullscreenMode(const TDisplayMode& Mode) {
    if (&Mode == &Preferences.FullscreenMode) return;
    Preferences.FullscreenMode = Mode;
}

void SetBasicBrightness(int Value) { Preferences.BasicBrightness = Value < 0 ? 0 : (Value > 128 ? 128 : Value); }

void SetWindowedMode(int x, int y, int Width, int Height, bool Maximized) {
    Preferences.WindowedMode = TWindowedMode{x, y, Width, Height, Maximized};
}

void AddOpenChannel(int Identifier) {
    CHECK_AS(Identifier >= 0, "Identifier>=0");
    Preferences.OpenChannel.push_back(Identifier);
}

bool GetSkillBarVisible(int SkillNumber) {
    CHECK_AS(SkillNumber >= 0 && SkillNumber < SKILL_BARS, "In(SkillNumber,0,SKILLS-1)");
    return Preferences.SkillBars[SkillNumber] != 0;
}

void SetSkillBarVisible(int SkillNumber, bool Visible) {
    CHECK_AS(SkillNumber >= 0 && SkillNumber < SKILL_BARS, "In(SkillNumber,0,SKILLS-1)");
    Preferences.SkillBars[SkillNumber] = Visible ? 1 : 0;
}

std::string GetShopImagesProxy() { return Preferences.ShopImagesProxy; }

void DecideNoStretching(bool NoHardwareStretching) {
    if (Preferences.NoStretching != NO_STRETCHING_UNDECIDED) return;
    Preferences.NoStretching = NoHardwareStretching ? NO_STRETCHING_ON : NO_STRETCHING_OFF;
}

void AddOpenDialog(int Identifier) try {
    CHECK_AS(Identifier >= 0, "Identifier>=0", Identifier);
    Preferences.OpenDialogs.push_back(Identifier);
}
PASS_ON(Identifier)

void ClearOpenDialogs() { Preferences.OpenDialogs.clear(); }

void SetContentWindowHeight(int Identifier, int Height) {
    for (TPreferences::TContentWindowHeight& Entry : Preferences.ContentWindow)
        if (Entry.Identifier == Identifier) {
            Entry.Height = Height;
            return;
        }
    Preferences.ContentWindow.push_back({Identifier, Height});
}

int GetContentWindowHeight(int Identifier) {
    for (const TPreferences::TContentWindowHeight& Entry : Preferences.ContentWindow)
        if (Entry.Identifier == Identifier) return Entry.Height;
    return 0;
}

bool SetMessageOfTheDay(const char* Text) try {
    CHECK_AS(Text != nullptr, "Text != NULL");
    const char* LineFeed = std::strchr(Text, '\n');
    if (LineFeed == nullptr) return false;
    const int Number = std::atoi(std::string(Text, LineFeed).c_str());
    const bool Changed = Number != Preferences.LastMotD;
    Preferences.LastMotD = Number;
    MessageOfTheDay = LineFeed + 1;
    return Changed;
}
PASS_ON()

const std::string& GetMessageOfTheDay() { return MessageOfTheDay; }

void FreeMessageOfTheDay() { std::string().swap(MessageOfTheDay); }

bool ReadConfiguration(int& Version) {
    SetDefaultPreferences();
    UnreadableNote.clear();
    ConfigurationKeptUnread = false;
    const std::string Name = GetFilePath(FILE_CONFIGURATION, false);
    // A folder in the file's place would take no save: the player hears of it now rather than losing every change.
    if (FolderStatus(Name) == 0) {
        SetDefaultPreferences();
        Preferences.ConfigurationRead = true;
        return false;
    }
    if (!FileExists(Name)) {
        for (const TConfigSection& Section : Sections)
            if (Section.Missing != nullptr) Section.Missing();
        Preferences.ConfigurationRead = true;
        // A link of the player's that leads to nothing: the defaults of a first start, and the player is told.
        if (const TReplacedFile Target = FindReplacedFile(Name); Target.ThroughLink) {
            TellMissingLinkedConfiguration(Name, Target);
            return false;
        }
        Version = CONFIGURATION_VERSION;
        return true;
    }
    try {
        TReadScriptFile File;
        File.open(Name);
        ReadSettings(File, Version);
        File.close();
    } catch (const TMyException&) {
        KeepUnloadedConfiguration(Name);
        SetDefaultPreferences();
        Preferences.ConfigurationRead = true;
        return false;
    } catch (const std::exception&) {
        KeepUnloadedConfiguration(Name);
        SetDefaultPreferences();
        Preferences.ConfigurationRead = true;
        return false;
    }
    if (Version <= BACKUP_VERSION) CopyFileContent(Name, GetFilePath(FILE_CONFIGURATION, true));
    Preferences.ConfigurationRead = true;
    return true;
}

const std::string& UnreadableConfigurationNote() { return UnreadableNote; }

std::string ConfigurationWriteTarget(bool& ThroughLink) {
    const TReplacedFile Target = FindReplacedFile(GetFilePath(FILE_CONFIGURATION, false));
    ThroughLink = Target.ThroughLink;
    return Target.Path;
}

int WriteConfiguration() {
    if (!Preferences.ConfigurationRead || ConfigurationKeptUnread) return 0;
    TWriteScriptFile File;
    try {
        File.open(GetFilePath(FILE_CONFIGURATION, false));
        WriteSettings(File);
        File.close();
        return 0;
    } catch (const TMyException&) {
    } catch (const std::exception&) {
    }
    return File.failure() != 0 ? File.failure() : EIO;
}
