// What the player set up on purpose is the player's: a link of their own (a dotfile manager's configuration, an
// automap kept on another disk, a data copy), a client started under any umask, a user folder that every user may
// write into. Each start goes on and uses it; a link another user could have made stays refused, with the reason.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "app/control.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "tests/support/startup/shell_driver.h"
#include "world/automap.h"

namespace {
namespace fs = std::filesystem;

constexpr const char* PLAYERS_SETTINGS = "Version = 1098\r\nLightEffects = no\r\nAutomapZoom = 4\r\n";
constexpr uid_t OTHER_USER = 65534;  // nobody

std::string SetUpText(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

int FolderMode(const std::string& Path) {
    struct stat Status {};
    return stat(Path.c_str(), &Status) == 0 ? static_cast<int>(Status.st_mode & 07777) : -1;
}

// The boxes the start posted, caption and text, one after the other.
std::string TakeBoxes() {
    std::string Boxes;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        if (Message.Type == MESSAGE_BOX)
            Boxes += std::string(Message.Data1.pointer<const char>()) + ": " + Message.Data2.pointer<const char>() + "\n";
        Message.freeData();
    }
    return Boxes;
}

struct TStart {
    std::string Boxes;
    std::string Errors;  // what the error stream was told
    bool Started = false;
};

// The client's start and stop in the private folders, with the user folder Path ("" for the desktop's): the paths, the
// control layer's start (configuration, data files), a mark on the automap and the stop, which writes both back.
TStart StartAndStop(const std::string& Path) {
    TStart Start;
    Preferences = TPreferences();
    GetControlMessageQueue().clear();
    ::testing::internal::CaptureStderr();
    try {
        InitPaths(Path);
        InitControl(false);
        Start.Started = true;
    } catch (PROGRAM_ERROR Code) {
        Start.Boxes = "error code " + std::to_string(static_cast<int>(Code)) + "\n";
    }
    Start.Errors = ::testing::internal::GetCapturedStderr();
    if (!Start.Started) return Start;
    Start.Boxes += TakeBoxes();
    Preferences.AutomapZoom = 3;
    AddAutomapMark(32000, 32000, 7, "camp", 1);
    ExitControl();
    GetControlMessageQueue().clear();
    return Start;
}

void MakeLink(const std::string& Target, const std::string& At, bool OfAnotherUser = false) {
    fs::create_symlink(Target, At);
    if (OfAnotherUser) {
        ASSERT_EQ(lchown(At.c_str(), OTHER_USER, OTHER_USER), 0);
    }
}
}  // namespace

TEST(PlayersSetUp, TheStartUsesWhatThePlayerSetUpAndRefusesWhatAnotherUserCouldHavePlanted) {
    const bool Root = geteuid() == 0;
    const struct TCase {
        const char* Name;
        bool NeedsRoot;  // only root may give a link to another user
        bool NoUmask;    // started twice under umask 000, the desktop's data folder not there before
        std::function<std::string(const TPrivateFolders&)> SetUp;  // the user folder to start with
        std::function<void(const TPrivateFolders&, const TStart&)> Check;
    } Cases[] = {
        {"the configuration as the player's link, as a dotfile manager places it", false, false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("dotfiles/olvek"));
             std::ofstream(Folders.file("dotfiles/olvek/Olvek.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink("../../dotfiles/olvek/Olvek.cfg", Folders.file("data/Olvek/Olvek.cfg"));
             return std::string();
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             EXPECT_EQ(Start.Boxes, "");
             EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.cfg")));
             const std::string Written = SetUpText(Folders.file("dotfiles/olvek/Olvek.cfg"));
             EXPECT_NE(Written.find("LightEffects = no"), std::string::npos) << Written;
             EXPECT_NE(Written.find("AutomapZoom = 3"), std::string::npos) << Written;
             EXPECT_FALSE(fs::exists(Folders.file("data/Olvek/Olvek.cfg.bad")));
             EXPECT_EQ(std::distance(fs::directory_iterator(Folders.file("dotfiles/olvek")), {}), 1);
         }},
        {"the configuration as a link made by another user", true, false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             std::ofstream(Folders.file("elsewhere.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink(Folders.file("elsewhere.cfg"), Folders.file("data/Olvek/Olvek.cfg"), true);
             return std::string();
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
             EXPECT_NE(Start.Boxes.find("Loading configuration failed: "), std::string::npos) << Start.Boxes;
             EXPECT_NE(Start.Boxes.find("'" + Configuration + "' cannot be read: a link stands there that Olvek "
                                        "does not follow, as it was made by another user.\nIt is kept as '" +
                                        Configuration + ".bad'."),
                       std::string::npos)
                 << Start.Boxes;
             EXPECT_EQ(SetUpText(Folders.file("elsewhere.cfg")), PLAYERS_SETTINGS);
             EXPECT_TRUE(fs::is_symlink(Configuration + ".bad"));
             EXPECT_FALSE(fs::is_symlink(Configuration));
             EXPECT_NE(SetUpText(Configuration).find("AutomapZoom = 3"), std::string::npos);
         }},
        {"the automap folder as the player's link to another disk", false, false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("maps"));
             MakeLink(Folders.file("maps"), Folders.file("data/Olvek/Automap"));
             return std::string();
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             EXPECT_EQ(Start.Boxes, "");
             EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Automap")));
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folders.file("maps/12512507.map"))));
         }},
        {"a data copy as the player's link", false, false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             MakeLink(Folders.file("program/Olvek.dat"), Folders.file("data/Olvek/Olvek.dat"));
             return std::string();
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             EXPECT_EQ(Start.Boxes, "");
             EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.dat")));
             EXPECT_FALSE(fs::exists(fs::symlink_status(Folders.file("data/Olvek/Olvek.dat.bad"))));
             EXPECT_TRUE(UsesUserCopy(FILE_OBJECT_TYPES));
         }},
        {"a path folder every user may write into, with a link planted in it", false, false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("shared"));
             fs::permissions(Folders.file("shared"), fs::perms::all);
             std::ofstream(Folders.file("elsewhere.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink(Folders.file("elsewhere.cfg"), Folders.file("shared/Olvek.cfg"));
             return Folders.file("shared");
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             EXPECT_NE(Start.Boxes.find("a link stands there that Olvek does not follow, as it stands in a folder "
                                        "other users may write into"),
                       std::string::npos)
                 << Start.Boxes;
             EXPECT_EQ(SetUpText(Folders.file("elsewhere.cfg")), PLAYERS_SETTINGS);
             const std::string Said = "the user folder '" + Folders.file("shared") +
                                      "' is used, but every user may write into it: Olvek follows no link inside it";
             EXPECT_NE(Start.Errors.find(Said), std::string::npos) << Start.Errors;
             EXPECT_EQ(Start.Errors.find(Said), Start.Errors.rfind(Said));
             EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folders.file("shared/Automap/12512507.map"))));
         }},
        {"umask 000", false, true,
         [](const TPrivateFolders& Folders) {
             fs::remove_all(Folders.file("data"));
             return std::string();
         },
         [](const TPrivateFolders& Folders, const TStart& Start) {
             EXPECT_EQ(Start.Boxes, "");
             for (const char* Folder : {"data", "data/Olvek", "data/Olvek/Automap"})
                 EXPECT_EQ(FolderMode(Folders.file(Folder)), 0700) << Folder;
         }},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        if (Case.NeedsRoot && !Root) continue;
        TPrivateFolders Folders;
        TShellDriver::linkDataFiles(Folders);
        const std::string UserFolder = Case.SetUp(Folders);
        const mode_t Kept = umask(0);
        if (!Case.NoUmask) umask(Kept);
        for (int Again = 0; Again < (Case.NoUmask ? 2 : 1); ++Again) {
            const TStart Start = StartAndStop(UserFolder);
            EXPECT_TRUE(Start.Started) << Start.Boxes << Start.Errors;
            if (Start.Started) Case.Check(Folders, Start);
        }
        umask(Kept);
    }
    Preferences = TPreferences();
}
