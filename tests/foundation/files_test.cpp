#include "platform/files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "tests/support/support.h"

namespace {
std::string DoorFileText(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

// Each way of opening a named file that may already stand in the user folder, with its error number (0 on success).
int DoorAppendStream(const std::string& Path) {
    std::FILE* File = OpenForAppend(Path);
    if (File == nullptr) return errno;
    std::fputs("new", File);
    std::fclose(File);
    return 0;
}

int DoorAppendText(const std::string& Path) { return AppendToFile(Path, "new"); }

int DoorAppendFromSignal(const std::string& Path) { return AppendToFileFromSignal(Path.c_str(), "new", 3); }

int DoorLock(const std::string& Path) {
    const int File = OpenLockFile(Path);
    if (File < 0) return errno;
    close(File);
    return 0;
}

int DoorReplace(const std::string& Path) { return ReplaceFileContent(Path, "new", 3); }

int DoorCreateNew(const std::string& Path) {
    std::FILE* File = CreateNewFile(Path);
    if (File == nullptr) return errno;
    std::fclose(File);
    return 0;
}

struct TDoorOpening {
    const char* Name;
    int (*Open)(const std::string& Path);
};
constexpr TDoorOpening DOOR_OPENINGS[] = {
    {"OpenForAppend", DoorAppendStream},
    {"AppendToFile", DoorAppendText},
    {"AppendToFileFromSignal", DoorAppendFromSignal},
    {"OpenLockFile", DoorLock},
    {"CreateNewFile", DoorCreateNew},
};
}  // namespace

TEST(Files, NoOpeningWritesThroughALinkOrIntoSomethingButAPlainFile) {
    enum EDoorPlanted { LINK, DANGLING_LINK, PIPE, FOLDER };
    const struct {
        const char* Name;
        EDoorPlanted Planted;
    } Cases[] = {{"a link to a file outside", LINK},
                 {"a dangling link", DANGLING_LINK},
                 {"a pipe nobody reads", PIPE},
                 {"a folder", FOLDER}};
    for (const TDoorOpening& Opening : DOOR_OPENINGS) {
        for (const auto& Case : Cases) {
            SCOPED_TRACE(std::string(Opening.Name) + " on " + Case.Name);
            TTemporaryFolder User;
            const std::string Path = User.file("Error.txt");
            std::unique_ptr<TPlantedLink> Link;
            if (Case.Planted == LINK || Case.Planted == DANGLING_LINK)
                Link =
                    std::make_unique<TPlantedLink>(Path, Case.Planted == LINK ? EPlanted::TO_FILE : EPlanted::DANGLING);
            if (Case.Planted == PIPE) {
                ASSERT_EQ(mkfifo(Path.c_str(), 0600), 0);
            }
            if (Case.Planted == FOLDER) std::filesystem::create_directory(Path);
            // A pipe must fail at once rather than hold the writer until a reader comes.
            EXPECT_NE(Opening.Open(Path), 0);
            if (Link) {
                EXPECT_TRUE(Link->outsideUnchanged());
            }
        }
    }
}

TEST(Files, WritersMakeAMissingFileAndAppendToAPlainOne) {
    for (const TDoorOpening& Opening : DOOR_OPENINGS) {
        SCOPED_TRACE(Opening.Name);
        TTemporaryFolder User;
        const std::string Path = User.file("Error.txt");
        EXPECT_EQ(Opening.Open(Path), 0);
        if (Opening.Open == DoorCreateNew) {
            EXPECT_EQ(Opening.Open(Path), EEXIST);
            continue;
        }
        const std::string Made = DoorFileText(Path);
        EXPECT_EQ(Opening.Open(Path), 0);
        if (Opening.Open != DoorLock) {
            EXPECT_EQ(DoorFileText(Path), Made + "new");
        }
        struct stat Status {};
        ASSERT_EQ(stat(Path.c_str(), &Status), 0);
        EXPECT_EQ(Status.st_mode & 0077, 0u);
    }
}

TEST(Files, AReplacementReplacesALinkItselfAndNeverItsTarget) {
    TTemporaryFolder User;
    const std::string Path = User.file("Olvek.cfg.bak");
    const TPlantedLink Link(Path, EPlanted::TO_FILE);
    EXPECT_EQ(DoorReplace(Path), 0);
    EXPECT_TRUE(Link.outsideUnchanged());
    EXPECT_FALSE(std::filesystem::is_symlink(Path));
    EXPECT_EQ(DoorFileText(Path), "new");
}

TEST(Files, AFolderIsMadeButNeverThroughALinkOrOverAFile) {
    TTemporaryFolder User;
    const std::string Linked = User.file("ImageCache");
    const TPlantedLink Link(Linked, EPlanted::TO_FOLDER);
    std::ofstream(User.file("Automap")) << "a file in the folder's place";
    const struct {
        const char* Name;
        int Expected;
    } Cases[] = {{"New", 0}, {"New", 0}, {"ImageCache", EEXIST}, {"Automap", EEXIST}, {"Missing/Below", ENOENT}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        EXPECT_EQ(MakeFolder(User.file(Case.Name), true), Case.Expected);
    }
    EXPECT_TRUE(std::filesystem::is_directory(User.file("New")));
    EXPECT_TRUE(Link.outsideUnchanged());
}

TEST(Files, RemovingTakesTheLinkAwayAndLeavesItsTarget) {
    TTemporaryFolder User;
    const std::string Path = User.file("OlvekPlayerMutex");
    const TPlantedLink Link(Path, EPlanted::TO_FILE);
    EXPECT_EQ(RemoveFile(Path), 0);
    EXPECT_EQ(RemoveFile(Path), 0);  // nothing there is as good as removed
    EXPECT_FALSE(std::filesystem::is_symlink(Path));
    EXPECT_TRUE(Link.outsideUnchanged());
    std::filesystem::create_directory(User.file("Folder"));
    EXPECT_NE(RemoveFile(User.file("Folder")), 0);
    EXPECT_EQ(RenameFile(User.file("Missing"), User.file("Other")), ENOENT);
}

// The program starts by keeping the file size limit from ending it: a write beyond the limit fails with EFBIG, and
// the file it was to replace keeps its bytes.
TEST(Files, AWriteBeyondTheFileSizeLimitFailsWithItsReasonAndKeepsTheOldFile) {
    TTemporaryFolder User;
    const std::string Replaced = User.file("Olvek.cfg"), Extended = User.file("Error.txt");
    std::ofstream(Replaced) << "old settings";
    const std::string Large(4096, 'x');
    const std::string Outcome = InProgramChildUnderFileSizeLimit(1024, [&] {
        EXPECT_EQ(ReplaceFileContent(Replaced, Large.data(), Large.size()), EFBIG);
        EXPECT_EQ(AppendToFile(Extended, Large), EFBIG);
    });
    EXPECT_EQ(Outcome, "passed");
    EXPECT_EQ(DoorFileText(Replaced), "old settings");
    EXPECT_FALSE(std::filesystem::exists(Replaced + ".tmp"));
}
