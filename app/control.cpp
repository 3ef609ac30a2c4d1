#include "app/control.h"

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

#include "app/help.h"
#include "app/input_routing.h"
#include "app/main_frame.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/damaged_copy.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "app/status.h"
#include "app/tooltip.h"
#include "chat/market_state.h"
#include "chat/talk.h"
#include "foundation/clipboard.h"
#include "foundation/error.h"
#include "foundation/paths.h"
#include "foundation/random.h"
#include "foundation/text.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "net/connection_events.h"
#include "net/packet_dispatch.h"
#include "net/player_socket.h"
#include "net/client_messages.h"
#include "platform/message_box.h"
#include "world/automap.h"
#include "world/inventory.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
constexpr const char* CONFIGURATION_FAILED_CAPTION = "Loading configuration failed";
constexpr const char* CONFIGURATION_FAILED_TEXT =
    "Olvek could not load the configuration file.\n\nAll settings in the options menu such as your\nhotkeys have "
    "been reset.";
constexpr const char* NEWER_CONFIGURATION_TEXT =
    "Olvek could not load the configuration file as it\nbelongs to an Olvek client newer than this one.\n\nAll "
    "settings in the options menu such as your\nhotkeys have been reset.";

// What the start brought up, so that the stop after a failed start tears down only that.
struct TStarted {
    bool Control = false;
    bool ObjectTypes = false;
    bool Sprites = false;
    bool Talk = false;
    bool Graphics = false;
    bool Network = false;
};
TStarted Started;
// From the configuration's reading to its writing at the stop, which a display lost meanwhile does instead.
bool ConfigurationPending = false;
CMainFrame* ControlFrame = nullptr;  // set while the frame's window exists; the frame clears it in ExitControl

// The sprites' check depends on the object types loaded too.
void SetDamagedUserCopyAside(unsigned Type, bool (*IsUsable)(const char* FileName)) {
    CheckUserCopy(Type, Type == FILE_SPRITES ? ObjectTypeFileSignature : 0, IsUsable);
}

// The box opens in the first game pass; it owns its copy of the text.
void ReportUnreadableConfiguration(int Version) {
    std::string Text =
        Version != 0 && Version > CONFIGURATION_VERSION ? NEWER_CONFIGURATION_TEXT : CONFIGURATION_FAILED_TEXT;
    // A file that could not even be read is named, with the reason and where the player's file is kept.
    if (!UnreadableConfigurationNote().empty()) Text += "\n\n" + UnreadableConfigurationNote();
    auto Copy = std::make_unique<char[]>(Text.size() + 1);
    std::strcpy(Copy.get(), Text.c_str());
    PostControlMessage(MESSAGE_BOX, CONFIGURATION_FAILED_CAPTION, Copy.release());  // the message owns the text
}

void StartControl(bool GameMaster) {
    Started.Control = true;
    AllocateClipboardBuffer();
    AddTimeEntropy();
    SetDamagedUserCopyAside(FILE_OBJECT_TYPES, ObjectTypeFileIsUsable);
    // Without the file the types come with the first login.
    if (FileExists(GetFilePath(FILE_OBJECT_TYPES, false))) {
        LoadObjectTypeFile();
        Started.ObjectTypes = true;
    }
    // The sprites are checked against the types just loaded.
    SetDamagedUserCopyAside(FILE_SPRITES, SpriteFileIsUsable);
    LoadSprites();
    Started.Sprites = true;
    InitMap();  // the map window and the automap's block cache
    ClearInventory();
    ResetCreatures();
    InitStatus(GameMaster);
    InitHelp();
    int Version = 0;
    if (!ReadConfiguration(Version)) ReportUnreadableConfiguration(Version);
    ConfigurationPending = true;
    InitTalk();
    Started.Talk = true;
    SetDamagedUserCopyAside(FILE_PICTURES, PictureFileIsUsable);
    InitGraphics();
    Started.Graphics = true;
    InitSkins();
    InitGUILayout();
    InitNetwork({HandleConnected, EventPacketReceived, HandleConnectionClosed, HandleHostLookupDone});
    Started.Network = true;
    InstallWalkMessageSender();
}

std::string FolderOfFile(const std::string& Path) {
    const auto Separator = Path.rfind('/');
    return Separator == std::string::npos ? Path : Path.substr(0, Separator);
}

// What the player can do about a save that failed for the reason Failure.
const char* UnsavedAdvice(int Failure) {
    switch (Failure) {
        case ENOSPC:
        case EDQUOT:
            return "Please make room on its disk.";
        case EACCES:
        case EPERM:
        case EROFS:
            return "Please allow writing into it.";
        case EFBIG:
            return "Please raise the limit on the size of files (ulimit -f) that Olvek is started with.";
        case ELOOP:
            return "A link stands there that Olvek does not follow: it follows only links you made, in folders only you\n"
                   "may write into. Please put the file or folder itself there, or make the link your own.";
        default:
            return "Please make room there or allow writing into it.";
    }
}

std::string UnsavedPart(const char* What, const std::string& Folder, int Failure) {
    return std::string("The ") + What + " of this session could not be saved in the folder\n'" + Folder + "':\n" +
           std::strerror(Failure) + ".\n";
}

// Where the configuration is the player's link (a dotfile manager's), the write failed at the file it names, in that
// file's folder: those are named, with advice for a file kept elsewhere.
struct TUnsavedSettings {
    std::string Part;
    const char* Advice = nullptr;
};

TUnsavedSettings UnsavedSettings(int Failure) {
    bool ThroughLink = false;
    const std::string Target = ConfigurationWriteTarget(ThroughLink);
    if (!ThroughLink)
        return {UnsavedPart("settings", FolderOfFile(GetFilePath(FILE_CONFIGURATION, false)), Failure),
                UnsavedAdvice(Failure)};
    TUnsavedSettings Settings;
    Settings.Part = "The settings of this session could not be saved in the folder\n'" + FolderOfFile(Target) +
                    "'\nas the file '" + Target.substr(Target.rfind('/') + 1) + "' that your link\n'" +
                    GetFilePath(FILE_CONFIGURATION, false) + "' names:\n" + std::strerror(Failure) + ".\n";
    switch (Failure) {
        case EACCES:
        case EPERM:
        case EROFS:
            Settings.Advice =
                "Where that file is kept read-only on purpose (a read-only disk, a store of dotfiles\nsuch as "
                "home-manager's), change the settings where it is made, or put a file of\nyour own in the link's "
                "place; else allow writing into its folder.";
            break;
        case ENOENT:
        case ENOTDIR:
            Settings.Advice =
                "Please put that folder back (mount its disk), or put a file of your own in the link's\nplace.";
            break;
        default:
            Settings.Advice = UnsavedAdvice(Failure);
    }
    return Settings;
}

// The files of the last save stay whole when the exit's save fails; the player must still hear that this session's
// changes are lost, and the window is gone by now, so the platform's box says it.
void TellUnsavedSession(int SettingsFailure, int AutomapFailure) {
    if (SettingsFailure == 0 && AutomapFailure == 0) return;
    std::string Text;
    TUnsavedSettings Settings;
    if (SettingsFailure != 0) {
        Settings = UnsavedSettings(SettingsFailure);
        Text += Settings.Part;
    }
    if (AutomapFailure != 0)
        Text += UnsavedPart("automap", FolderOfFile(GetAutomapFileName(0, 0, 0)), AutomapFailure);
    Text += "\nThe files there are those of the last save. ";
    Text += Settings.Advice != nullptr ? Settings.Advice : UnsavedAdvice(AutomapFailure);
    if (SettingsFailure != 0 && AutomapFailure != 0 && Settings.Advice != UnsavedAdvice(AutomapFailure))
        Text += std::string("\n") + UnsavedAdvice(AutomapFailure);
    ShowErrorMessageBox("Not saved", Text.c_str());
}
}  // namespace

void InitControl(bool GameMaster) try {
    try {
        StartControl(GameMaster);
    } catch (PROGRAM_ERROR) {
        try {
            ExitControl();
        } catch (...) {
            // The start's own error is the one to report.
        }
        throw;
    }
}
PASS_ON(GameMaster)

// Also in the middle of ExitControl, whose release of the engine may be where the loss is found.
void ExitControlWithoutDisplay() {
    if (Started.Network) ExitNetwork();
    if (!ConfigurationPending) return;
    ConfigurationPending = false;
    const int SettingsFailure = WriteConfiguration();
    TellUnsavedSession(SettingsFailure, SaveAutomap());
}

void RegisterFrameCallbacks(CMainFrame& Frame) {
    ControlFrame = &Frame;
    ClearPacketTypes();
    SetDefaultCursorKind(CURSOR_ARROW);
}

void ReleaseGraphics() {
    if (!HasCurrentSurface()) return;
    try {
        GetCurrentSurface()->ExitSurfaces();
    } catch (...) {
        // The engine goes in any case.
    }
    SurfaceExitInstance();
}

void ExitControl() {
    if (!Started.Control) return;
    const TStarted Was = Started;
    Started = TStarted();
    ControlFrame = nullptr;
    MainWindow = nullptr;
    RemoveModalWindow();
    DeleteRetiredWindows();
    SetActionState(ACTIONSTATE_NONE);
    if (Was.Network) ExitNetwork();
    Skins.reset();
    NumberOfSkins = 0;
    if (Was.Graphics) ExitGraphics();
    if (Was.Sprites) FreeSpriteFile();
    ReleaseGraphics();
    FreeMessageOfTheDay();
    ConfigurationPending = false;
    const int SettingsFailure = WriteConfiguration();
    if (Was.Talk) ExitTalk();
    ExitMarket();
    ExitStatus();
    const int AutomapFailure = SaveAutomap();
    if (Was.ObjectTypes) FreeObjectTypes();
    ReleaseClipboardBuffer();
    SetTooltipText(nullptr);
    GetControlMessageQueue().clear();
    TellUnsavedSession(SettingsFailure, AutomapFailure);
}
