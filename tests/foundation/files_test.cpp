#include "platform/files.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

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
        EXPECT_EQ(MakeFolder(User.file(Case.Name)), Case.Expected);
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

namespace {
int DoorMakeFolder(const std::string& Path) { return MakeFolder(Path); }

int DoorRemove(const std::string& Path) { return RemoveFile(Path); }

int DoorRenameInto(const std::string& Path) {
    const std::string Source = Path.substr(0, Path.find("/Linked/")) + "/source";
    std::ofstream(Source) << "new";
    return RenameFile(Source, Path);
}

int DoorRead(const std::string& Path) {
    std::string Content;
    return ReadFileContent(Path, 100, Content);
}

int DoorList(const std::string& Path) {
    std::vector<std::string> Names;
    return ListPlainFiles(Path.substr(0, Path.rfind('/')), Names);
}

int DoorHoldFolder(const std::string& Path) {
    TFolderHandle Folder;
    return OpenFolder(Path.substr(0, Path.rfind('/')), Folder);
}

// A root of the test's own, let go again when it ends.
class TDoorRoot {
public:
    explicit TDoorRoot(const std::string& Folder) {
        std::string Reason;
        Taken = TakeUserRoot(Folder, EUserRoot::OWN_FOLDER, Reason) == 0;
    }
    ~TDoorRoot() {
        ForgetUserRoots();
        ResolveLevelByLevelForTests(false);
    }
    TDoorRoot(const TDoorRoot&) = delete;
    TDoorRoot& operator=(const TDoorRoot&) = delete;
    bool Taken = false;
};
}  // namespace

// A link another user planted at a folder beneath a root, at the first level or deeper, is followed by no way through
// the door, whether the kernel resolves the path (openat2) or the door opens it level by level.
TEST(Files, NoWayThroughTheDoorFollowsALinkAtAFolderBeneathARoot) {
    if (!TPlantedLink::isAnotherUsers()) GTEST_SKIP() << "only root may make a link of another user";
    const TDoorOpening Ways[] = {
        {"OpenForAppend", DoorAppendStream}, {"AppendToFile", DoorAppendText}, {"OpenLockFile", DoorLock},
        {"CreateNewFile", DoorCreateNew},    {"ReplaceFileContent", DoorReplace}, {"MakeFolder", DoorMakeFolder},
        {"RemoveFile", DoorRemove},          {"RenameFile", DoorRenameInto},     {"ReadFileContent", DoorRead},
        {"ListPlainFiles", DoorList},        {"OpenFolder", DoorHoldFolder},
    };
    for (const bool LevelByLevel : {false, true}) {
        for (const char* Below : {"Linked/planted", "Real/Linked/planted"}) {
            for (const TDoorOpening& Way : Ways) {
                SCOPED_TRACE(std::string(Way.Name) + " at " + Below + (LevelByLevel ? ", level by level" : ""));
                TTemporaryFolder User;
                std::filesystem::create_directory(User.file("Real"));
                const std::string Path = User.file(Below);
                const TPlantedLink Link(Path.substr(0, Path.rfind('/')), EPlanted::TO_FOLDER);
                // The outside folder holds a file of the name, as an automap block's would stand there.
                std::ofstream(Link.outsideFolder() + "/planted") << "outside";
                const TDoorRoot Root(User.path());
                ASSERT_TRUE(Root.Taken);
                ResolveLevelByLevelForTests(LevelByLevel);
                const int Failure = Way.Open(Path);
                EXPECT_TRUE(Failure == ELOOP || Failure == ENOTDIR) << std::strerror(Failure);
                EXPECT_EQ(DoorFileText(Link.outsideFolder() + "/planted"), "outside");
                std::filesystem::remove(Link.outsideFolder() + "/planted");
                EXPECT_TRUE(Link.outsideUnchanged());
            }
        }
    }
}

// A folder held open before a slow step takes the write after it, though its path has been swapped for a link to an
// outside folder meanwhile.
TEST(Files, AHeldFolderTakesTheWriteAfterItsPathWasSwappedForALink) {
    TTemporaryFolder User;
    const std::string Folder = User.file("ImageCache");
    std::filesystem::create_directory(Folder);
    const TDoorRoot Root(User.path());
    TFolderHandle Held;
    ASSERT_EQ(OpenFolder(Folder, Held), 0);
    std::filesystem::rename(Folder, User.file("Moved"));
    const TPlantedLink Link(Folder, EPlanted::TO_FOLDER);
    std::FILE* File = CreateNewFileIn(Held, ".partial");
    ASSERT_NE(File, nullptr);
    std::fputs("picture", File);
    std::fclose(File);
    EXPECT_EQ(RenameFileIn(Held, ".partial", "1"), 0);
    EXPECT_EQ(DoorFileText(User.file("Moved/1")), "picture");
    EXPECT_TRUE(Link.outsideUnchanged());
    EXPECT_EQ(CreateNewFileIn(Held, "../escape"), nullptr);
}

// A folder of Olvek's own that another user may write into could have an update changed before it is installed: it is
// refused with the reason; the desktop's folders (a shared /tmp as the cache home) are taken as they are.
TEST(Files, ARootAnotherUserMayWriteIntoIsRefused) {
    const struct {
        const char* Situation;
        mode_t Mode;
        bool OtherOwner;
        const char* Reason;  // null: taken
    } Cases[] = {
        {"private", 0700, false, nullptr},
        {"readable by all", 0755, false, nullptr},
        {"writable by all", 0777, false, "every user may write into it"},
        {"another user's, writable by all", 0777, true, "it belongs to another user"},
        {"another user's, private", 0700, true, "it belongs to another user"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        if (Case.OtherOwner && geteuid() != 0) continue;  // only root may give a folder away
        TTemporaryFolder User;
        const std::string Folder = User.file("Olvek");
        std::filesystem::create_directory(Folder);
        ASSERT_EQ(chmod(Folder.c_str(), Case.Mode), 0);
        if (Case.OtherOwner) {
            ASSERT_EQ(chown(Folder.c_str(), 65534, 65534), 0);
        }
        std::string Reason;
        EXPECT_EQ(TakeUserRoot(Folder, EUserRoot::OWN_FOLDER, Reason), Case.Reason == nullptr ? 0 : ROOT_SHARED);
        if (Case.Reason != nullptr) {
            EXPECT_THAT(Reason, ::testing::HasSubstr(Case.Reason));
        }
        EXPECT_EQ(TakeUserRoot(Folder, EUserRoot::DESKTOP_FOLDER, Reason), 0);
        ForgetUserRoots();
    }
}

// What is read from the user's folders is a plain file of a bounded size, opened without waiting: a pipe with no
// writer, a device (also through the player's own link), a folder, another user's link or a file beyond the bound
// fails at once with its reason; the player's own link is read where it leads.
TEST(Files, ReadingTakesOnlyAPlainFileWithinItsBound) {
    TTemporaryFolder User;
    const TDoorRoot Root(User.path());
    std::ofstream(User.file("record")) << "0123456789";
    ASSERT_EQ(mkfifo(User.file("pipe").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", User.file("zero"));
    std::filesystem::create_symlink(User.file("record"), User.file("link"));
    std::filesystem::create_symlink(User.file("record"), User.file("planted"));
    const bool Planted = TPlantedLink::isAnotherUsers() && lchown(User.file("planted").c_str(), 65534, 65534) == 0;
    std::filesystem::create_directory(User.file("folder"));
    const struct {
        const char* Name;
        long long Bound;
        int Expected;
    } Cases[] = {
        {"record", 10, 0},   {"record", 9, EFBIG},      {"pipe", 100, EINVAL},   {"zero", 100, EINVAL},
        {"link", 100, 0},    {"link", 9, EFBIG},        {"planted", 100, ELOOP}, {"folder", 100, EINVAL},
        {"missing", 100, ENOENT},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::string(Case.Name) + " within " + std::to_string(Case.Bound));
        if (std::string(Case.Name) == "planted" && !Planted) continue;
        std::string Content = "left over";
        EXPECT_EQ(ReadFileContent(User.file(Case.Name), Case.Bound, Content), Case.Expected);
        EXPECT_EQ(Content, Case.Expected == 0 ? "0123456789" : "");
        std::FILE* File = OpenForReading(User.file(Case.Name), Case.Bound);
        EXPECT_EQ(File == nullptr ? errno : 0, Case.Expected);
        if (File != nullptr) std::fclose(File);
    }
    // A device beneath no root, named as it is, is no plain file either.
    std::string Content;
    EXPECT_EQ(ReadFileContent("/dev/zero", 100, Content), EINVAL);
}

// Memory for a display server: of the size asked, in no folder, and not handed to the programs the client starts.
TEST(Files, SharedMemoryHasItsSizeAndStaysOutOfStartedPrograms) {
    const int Memory = MakeSharedMemory(3 * 4096 + 5);
    ASSERT_GE(Memory, 0) << std::strerror(errno);
    struct stat Status {};
    ASSERT_EQ(fstat(Memory, &Status), 0);
    EXPECT_EQ(Status.st_size, 3 * 4096 + 5);
    EXPECT_EQ(Status.st_nlink, 0u);
    EXPECT_NE(fcntl(Memory, F_GETFD) & FD_CLOEXEC, 0);
    close(Memory);
}

// Where the system refuses memfd_create (run so by tests/app/memfd_refused, which names the refusal), the memory comes
// as a file without a name in the runtime folder, and where that folder is not named or not there, as a shared memory
// object whose name is gone at once: either way of the size asked, linked nowhere, and nothing left behind.
TEST(Files, WhereMemfdIsRefusedSharedMemoryComesFromTheRuntimeFolderOrAnUnlinkedObject) {
    const char* Refusal = std::getenv("OLVEK_TEST_MEMFD_REFUSED");
    if (Refusal == nullptr) GTEST_SKIP() << "memfd_create is not refused here (tests/app/memfd_refused)";
    ASSERT_LT(memfd_create("trial", MFD_CLOEXEC), 0) << "the launcher named a refusal the system does not make";
    ASSERT_EQ(errno, std::string(Refusal) == "EPERM" ? EPERM : ENOSYS);
    const char* Was = std::getenv("XDG_RUNTIME_DIR");
    const std::string Kept = Was != nullptr ? Was : "";
    TTemporaryFolder Runtime;
    struct stat Folder {}, ObjectFolder {};
    ASSERT_EQ(stat(Runtime.path().c_str(), &Folder), 0);
    ASSERT_EQ(stat("/dev/shm", &ObjectFolder), 0);
    const auto Objects = [] {
        int Count = 0;
        for (const auto& Entry : std::filesystem::directory_iterator("/dev/shm"))
            Count += Entry.path().filename().string().rfind("olvek-frame", 0) == 0;
        return Count;
    };
    const int ObjectsBefore = Objects();
    const struct {
        const char* Situation;
        const char* Folder;  // XDG_RUNTIME_DIR; null: not named
        dev_t Device;        // of the file system the memory lies on
    } Cases[] = {
        {"the runtime folder", Runtime.path().c_str(), Folder.st_dev},
        {"no runtime folder named", nullptr, ObjectFolder.st_dev},
        {"a runtime folder that is not there", "/nonexistent/runtime", ObjectFolder.st_dev},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        if (Case.Folder != nullptr)
            setenv("XDG_RUNTIME_DIR", Case.Folder, 1);
        else
            unsetenv("XDG_RUNTIME_DIR");
        const int Memory = MakeSharedMemory(2 * 4096 + 7);
        ASSERT_GE(Memory, 0) << std::strerror(errno);
        struct stat Status {};
        ASSERT_EQ(fstat(Memory, &Status), 0);
        EXPECT_EQ(Status.st_size, 2 * 4096 + 7);
        EXPECT_EQ(Status.st_nlink, 0u);
        EXPECT_EQ(Status.st_dev, Case.Device);
        EXPECT_EQ(Status.st_mode & 0777, 0600u);
        EXPECT_NE(fcntl(Memory, F_GETFD) & FD_CLOEXEC, 0);
        close(Memory);
        EXPECT_TRUE(std::filesystem::is_empty(Runtime.path()));
        EXPECT_EQ(Objects(), ObjectsBefore);
    }
    if (Was != nullptr)
        setenv("XDG_RUNTIME_DIR", Kept.c_str(), 1);
    else
        unsetenv("XDG_RUNTIME_DIR");
}

// A write through a link the player made replaces the content of the file it names, in that file's own folder, and the
// link stays; a link to a pipe or device is never replaced, a loop of links ends, and another user's link is replaced
// itself while its target keeps its bytes.
TEST(Files, AReplacementThroughThePlayersLinkReplacesTheFileItNamesAndKeepsTheLink) {
    const struct {
        const char* Situation;
        const char* Link;  // the link's target; null: another user's link to "elsewhere/file"
        int Expected;
        const char* Landed;  // the file that holds "new" afterwards, beneath the test's folder
    } Cases[] = {
        {"to a file", "../elsewhere/file", 0, "elsewhere/file"},
        {"to a missing file", "../elsewhere/missing", 0, "elsewhere/missing"},
        {"through a second link", "../elsewhere/link", 0, "elsewhere/file"},
        {"to a pipe", "../elsewhere/pipe", EINVAL, nullptr},
        {"to itself", "name", ELOOP, nullptr},
        {"of another user", nullptr, 0, "user/name"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        if (Case.Link == nullptr && !TPlantedLink::isAnotherUsers()) continue;  // only root may give a link away
        TTemporaryFolder Folder;
        std::filesystem::create_directories(Folder.file("user"));
        std::filesystem::create_directories(Folder.file("elsewhere"));
        std::ofstream(Folder.file("elsewhere/file")) << "old";
        ASSERT_EQ(mkfifo(Folder.file("elsewhere/pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink("file", Folder.file("elsewhere/link"));
        const std::string Name = Folder.file("user/name");
        std::filesystem::create_symlink(Case.Link != nullptr ? Case.Link : Folder.file("elsewhere/file"), Name);
        if (Case.Link == nullptr) {
            ASSERT_EQ(lchown(Name.c_str(), 65534, 65534), 0);
        }
        const TDoorRoot Root(Folder.file("user"));
        ASSERT_TRUE(Root.Taken);
        EXPECT_EQ(DoorReplace(Name), Case.Expected);
        EXPECT_EQ(std::filesystem::is_symlink(Name), Case.Link != nullptr);
        if (Case.Landed != nullptr) {
            EXPECT_EQ(DoorFileText(Folder.file(Case.Landed)), "new");
        }
        EXPECT_EQ(DoorFileText(Folder.file("elsewhere/file")), Case.Link == nullptr || Case.Landed == nullptr ||
                                                                       std::string(Case.Landed) != "elsewhere/file"
                                                                   ? "old"
                                                                   : "new");
        EXPECT_EQ(std::filesystem::status(Folder.file("elsewhere/pipe")).type(), std::filesystem::file_type::fifo);
        for (const char* Left : {"user/name.tmp", "elsewhere/file.tmp", "elsewhere/missing.tmp"})
            EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Folder.file(Left)))) << Left;
    }
}
