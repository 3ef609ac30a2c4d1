// A link planted in the user folder under the name of a file the client writes: the client writes there, or fails,
// but never changes the file the link points to, nor makes one where a dangling link points.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "app/export_data.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/error.h"
#include "foundation/fault_report.h"
#include "foundation/paths.h"
#include "net/error_report.h"
#include "platform/single_instance.h"
#include "tests/support/support.h"
#include "world/automap.h"
#include "world/world_hooks.h"

namespace {
void PlantedWriteFile(const std::string& Path, const std::string& Text) { std::ofstream(Path, std::ios::binary) << Text; }

void ReadDamagedConfiguration() {
    PlantedWriteFile(GetFilePath(FILE_CONFIGURATION, false), "SkillBars = {13}");
    int Version = 0;
    ReadConfiguration(Version);
}

void ReadOldConfiguration() {
    PlantedWriteFile(GetFilePath(FILE_CONFIGURATION, false), "Version = 961\r\nEngine = 1\r\n");
    int Version = 0;
    ReadConfiguration(Version);
}

void ReportAnError() { AppendErrorReport(TMyException("dir/map.cpp", 42, "bad map", "", 0, "", 0, "")); }

// The handler ends the process it runs in: a child of its own faults.
void ReportAFault() {
    const std::string Path = GetFilePath(FILE_ERROR_REPORT, false);
    const pid_t Child = fork();
    if (Child == 0) {
        InstallFaultReport(Path, "10.98");
        volatile std::uintptr_t Address = 0x1C;
        _exit(*reinterpret_cast<volatile int*>(Address));
    }
    int Status = 0;
    waitpid(Child, &Status, 0);
}

void TakeTheLock() {
    std::string Reason;
    if (AcquireSingleInstanceLock(GetUserFilePath("OlvekPlayerMutex"), Reason) == ESingleInstanceLock::ACQUIRED)
        ReleaseSingleInstanceLock();
}

void Export() {
    InitMap();
    ExportData();
    GetControlMessageQueue().clear();
}
}  // namespace

TEST(TPlantedLinks, NoWriterChangesOrMakesAFileOutsideTheUserFolder) {
    const struct {
        const char* Name;  // in the user folder
        const char* Writer;
        bool Dangling;
        void (*Write)();
    } Cases[] = {
        {"Olvek.cfg.bad", "damaged configuration", false, ReadDamagedConfiguration},
        {"Olvek.cfg.bad", "damaged configuration", true, ReadDamagedConfiguration},
        {"Olvek.cfg.bak", "old configuration", false, ReadOldConfiguration},
        {"Olvek.cfg.bak", "old configuration", true, ReadOldConfiguration},
        {"Error.txt", "error report", false, ReportAnError},
        {"Error.txt", "error report", true, ReportAnError},
        {"Error.txt", "fault report", false, ReportAFault},
        {"Error.txt", "fault report", true, ReportAFault},
        {"OlvekPlayerMutex", "lock", false, TakeTheLock},
        {"OlvekPlayerMutex", "lock", true, TakeTheLock},
        {"Olvek.exp", "export", false, Export},
        {"Olvek.exp", "export", true, Export},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Writer) + ", " + Case.Name + (Case.Dangling ? ", dangling" : ""));
        TTemporaryFolder User;
        InitPaths(User.path());
        const TPlantedLink Link(User.file(Case.Name), Case.Dangling ? EPlanted::DANGLING : EPlanted::TO_FILE);
        Case.Write();
        EXPECT_TRUE(Link.outsideUnchanged());
    }
    Preferences = TPreferences();
}

namespace {
constexpr const char* OUTSIDE_BLOCK = "12512507.map";  // the block of the mark below
constexpr const char* OUTSIDE_BLOCK_CONTENT = "25 bytes of an outside fil";

// Walking leaves a mark, and leaving saves the automap: its block is read first, then written. A block that cannot be
// saved is told in a notice.
void WalkAndLeave() {
    const TWorldHooks Kept = WorldHooks();
    WorldHooks().ShowNotice = [](const char*) {};
    InitMap();
    AddAutomapMark(32000, 32000, 7, "camp", 1);
    ExitAutomap();
    GetControlMessageQueue().clear();
    WorldHooks() = Kept;
}
}  // namespace

// A link planted at a folder beneath the user folder, in the automap folder's place or at a folder the client made
// there: the client reads nothing through it and writes nothing through it, and a file of a block's name outside
// keeps its bytes.
TEST(TPlantedLinks, NoWriterFollowsALinkAtAFolderBeneathTheUserFolder) {
    const struct {
        const char* Folder;  // in the user folder
        const char* Writer;
        void (*Write)();
    } Cases[] = {
        {"Automap", "automap", WalkAndLeave},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Writer) + ", " + Case.Folder);
        TTemporaryFolder User;
        InitPaths(User.path());
        std::filesystem::remove_all(User.file(Case.Folder));
        const TPlantedLink Link(User.file(Case.Folder), EPlanted::TO_FOLDER);
        const std::string Block = Link.outsideFolder() + "/" + OUTSIDE_BLOCK;
        std::ofstream(Block, std::ios::binary) << OUTSIDE_BLOCK_CONTENT;
        Case.Write();
        std::ifstream Kept(Block, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(Kept), {}), OUTSIDE_BLOCK_CONTENT);
        std::filesystem::remove(Block);
        EXPECT_TRUE(Link.outsideUnchanged());
    }
    Preferences = TPreferences();
}
