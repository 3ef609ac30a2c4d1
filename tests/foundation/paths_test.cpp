/*
 * Starts the path functions on real folders and compares the paths, files and messages that come
 * out. InitPaths settles the program, user and cache folders from the option path, the environment
 * and the current folder. The getters then read that process-wide state, so a test prepares
 * variables and files first, calls InitPaths, and only then asks for paths. An update travels from
 * the cache folder to the file in use: a test writes the update under GetFilePath(Type, true),
 * calls InstallTemporaryFile and reads GetFilePath(Type, false). Tests that change a shared
 * setting put it back, because later starts in the same process would see it.
 */
#include "foundation/paths.h"

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "foundation/program_error.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "tests/support/support.h"

namespace {
// A program folder as the current folder and desktop folders of its own, all inside one temporary folder.
class TPathsFixture : public ::testing::Test {
protected:
    // The cache folder with a trailing separator, which the folder functions strip.
    TPathsFixture() { setenv("XDG_CACHE_HOME", Folder.file("cache/").c_str(), 1); }
    // The list of data folders belongs to the process and not to the fixture. Left in place, it
    // would send the next test's start to a folder that is gone by then.
    ~TPathsFixture() override { SetDataFoldersBesideExecutable({}); }

    // Makes Installed the data folder beside this test's own executable, as an installation's share folder is.
    void InstallBesideTheExecutable(const std::string& Installed) {
        // The folders are given relative to the executable's folder, so an executable in /b/tests
        // and an installation in /t/share/olvek give "../../t/share/olvek". The first entry names
        // nothing, which makes every use of this helper also check that a missing candidate is
        // passed over.
        SetDataFoldersBesideExecutable({"no-such-folder", std::filesystem::relative(Installed, GetExecutableFolder())});
    }

    // The start, and the cache folder made as an update's transfer makes it.
    static void InitPathsWithCacheFolder() {
        // InitPaths comes first because it only settles the name of the cache folder;
        // MakeTemporaryFolder then makes the folder of that name.
        InitPaths("");
        std::string Reason;
        // A failed ASSERT leaves only this helper. The calling test goes on with the failure
        // recorded, and its writes into the cache folder then fail too.
        ASSERT_TRUE(MakeTemporaryFolder(Reason)) << Reason;
    }

    // The stream is a temporary, so the text is flushed and the file closed when the statement
    // ends. Old content is replaced, and the parent folder has to exist: a failed open is silent.
    static void WriteText(const std::string& Path, const std::string& Text) { std::ofstream(Path) << Text; }
    // A missing file reads as an empty text, so comparing the result with a non-empty text also
    // proves that the file exists.
    static std::string ReadText(const std::string& Path) {
        std::ifstream Stream(Path);
        return std::string(std::istreambuf_iterator<char>(Stream), {});
    }

    // As a member it is set up before the fixture's constructor body runs, so the cache variable
    // set there is the one that holds. It also outlives the destructor's body.
    TPrivateFolders Folder;
};
}  // namespace

TEST_F(TPathsFixture, StandardFoldersAreCreatedAndFillTheFileTable) {
    // An empty option path asks for the default user folder, which is "Olvek" inside
    // XDG_DATA_HOME.
    InitPaths("");
    const std::string Program = Folder.file("program"), User = Folder.file("data/Olvek"),
                      Temporary = Folder.file("cache/Olvek");
    EXPECT_TRUE(std::filesystem::is_directory(User + "/Automap"));
    // The cache folder waits for the first update that needs it.
    EXPECT_FALSE(std::filesystem::exists(Temporary));
    std::string Reason;
    ASSERT_TRUE(MakeTemporaryFolder(Reason)) << Reason;
    // The cache folder must be open to its owner alone, exactly 0700. The mask limits the
    // comparison to the read, write and execute bits of owner, group and others.
    EXPECT_EQ(std::filesystem::status(Temporary).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_all);
    // One row for each file type, with the path in use and the path an update is written to. Type
    // 2 has a real path only for its update and type 8 only for its use, the other side being the
    // impossible file. Type 9 has the same path on both sides. Types 7 and 4000000000 stand for
    // numbers outside the table; the latter would be -294967296 as a signed 32-bit index, so the
    // range check has to hold for it as well.
    struct {
        unsigned Type;
        std::string InUse, Update;
    } Cases[] = {
        {0, Program + "/Olvek.exe", Temporary + "/Olvek.bak"},
        {1, Program + "/Patch.exe", Temporary + "/Patch.bak"},
        {2, Temporary + "/impossible_file.txt", Temporary + "/Showerror.bak"},
        {3, Program + "/Olvek.dat", Temporary + "/Olvek_dat.bak"},
        {4, Program + "/Olvek.spr", Temporary + "/Olvek_spr.bak"},
        {5, Program + "/Olvek.pic", Temporary + "/Olvek_pic.bak"},
        {6, User + "/Olvek.cfg", User + "/Olvek.cfg.bak"},
        {7, Temporary + "/unknown_file.txt", Temporary + "/unknown_file.txt"},
        {8, User + "/Error.txt", Temporary + "/impossible_file.txt"},
        {9, User + "/Olvek.exp", User + "/Olvek.exp"},
        {4000000000u, Temporary + "/unknown_file.txt", Temporary + "/unknown_file.txt"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Type);
        // The expected side is a std::string, so the texts are compared and not the addresses of
        // the returned buffers.
        EXPECT_EQ(GetFilePath(Case.Type, false), Case.InUse);
        EXPECT_EQ(GetFilePath(Case.Type, true), Case.Update);
    }
    EXPECT_EQ(GetProgramFilePath("a.txt"), Program + "/a.txt");
    EXPECT_EQ(GetUserFilePath("a.txt"), User + "/a.txt");
    EXPECT_EQ(GetTemporaryFilePath("a.txt"), Temporary + "/a.txt");
    // The three numbers are padded with zeros to three, three and two digits: 125, 126, 7 gives
    // 12512607, and 3, 4, 0 gives 00300400. The fixed widths let the listing split a name back
    // into its numbers.
    EXPECT_EQ(GetAutomapFileName(125, 126, 7), User + "/Automap/12512607.map");
    EXPECT_EQ(GetAutomapFileName(3, 4, 0), User + "/Automap/00300400.map");
    EXPECT_FAILS_WITH(GetUserFilePath(nullptr), "FileName != NULL");
}

TEST_F(TPathsFixture, PathOptionNamesAnExistingUserFolder) {
    std::filesystem::create_directories(Folder.file("mine"));
    // The slash and the quote at the end are stripped before the folder is looked up, so the user
    // folder reads ".../mine" and joined names get a single separator.
    InitPaths(Folder.file("mine") + "/\"");
    EXPECT_STREQ(GetUserDirectory(), Folder.file("mine").c_str());
    EXPECT_EQ(GetFilePath(6, false), Folder.file("mine/Olvek.cfg"));
    EXPECT_TRUE(std::filesystem::is_directory(Folder.file("mine/Automap")));
    // With a folder given, the default user folder is not made as a by-product.
    EXPECT_FALSE(std::filesystem::exists(Folder.file("data")));

    // A given folder must exist already: the start ends with an error, and the next check shows
    // that it did not make the folder.
    EXPECT_EQ(FatalCode([&] { InitPaths(Folder.file("missing")); }), FATAL_CANNOT_CREATE_USER_DIR);
    EXPECT_FALSE(std::filesystem::exists(Folder.file("missing")));
}

TEST_F(TPathsFixture, FoldersThatCannotBeMadeAreFatal) {
    // A regular file in the middle of a path stops every attempt to make a folder below it, even
    // for root, whom permissions would not stop.
    WriteText(Folder.file("blocker"), "a file where a folder should be");
    // Copied into a string, because the pointer from getenv may no longer be valid once setenv
    // changes the variable.
    const std::string Kept = std::getenv("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", Folder.file("blocker/data").c_str(), 1);
    // The folder that should hold the user folder cannot be made, which has a code of its own,
    // different from a failure at the user folder itself.
    EXPECT_EQ(FatalCode([] { InitPaths(""); }), FATAL_NO_USER_DIR);
    setenv("XDG_DATA_HOME", Kept.c_str(), 1);
    // Emptied so that the name "Olvek" is free for a file. The parent folder is now fine and only
    // the user folder is blocked, which leads to the other code.
    std::filesystem::remove_all(Folder.file("data"));
    std::filesystem::create_directories(Folder.file("data"));
    WriteText(Folder.file("data/Olvek"), "a file where the user folder should be");
    EXPECT_EQ(FatalCode([] { InitPaths(""); }), FATAL_CANNOT_CREATE_USER_DIR);
    // The path is kept after the failure, so a message can still name the folder.
    EXPECT_STREQ(GetUserDirectory(), Folder.file("data/Olvek").c_str());

    // Removing the current folder leaves the process without a path for it, so the program folder
    // cannot be found. This comes last because the process stays in the removed folder afterwards.
    std::filesystem::create_directories(Folder.file("gone"));
    std::filesystem::current_path(Folder.file("gone"));
    std::filesystem::remove(Folder.file("gone"));
    // The file at data/Olvek is still there and would stop the start as well. Getting this code
    // shows that the program folder is settled before the user folder.
    EXPECT_EQ(FatalCode([] { InitPaths(""); }), FATAL_NO_PROGRAM_DIR);
}

// A folder the start cannot use is named in the box with the system's reason and the advice that fits; a folder
// given with "path" is never made, so the box says what is wrong with it rather than asking for write access.
TEST_F(TPathsFixture, AFolderTheStartCannotUseIsNamedWithItsReason) {
    const std::string Blocker = Folder.file("blocker"), Dangling = Folder.file("dangling"), Loop = Folder.file("loop");
    WriteText(Blocker, "a file where a folder should be");
    std::filesystem::create_symlink(Folder.file("nowhere"), Dangling);
    // A link that points to itself can never be resolved, so the system answers with "Too many
    // levels of symbolic links".
    std::filesystem::create_symlink(Loop, Loop);
    std::filesystem::create_directories(Folder.file("mine"));
    WriteText(Folder.file("mine/Automap"), "a file where the automap folder should be");
    // A user folder whose automap folder's path is longer than the system takes.
    std::string Long = Folder.path();
    while (Long.size() < 3900) Long += "/" + std::string(100, 'x');
    // Brings the path to exactly 4090 characters. A temporary folder of 20 characters grows by 101
    // a round to 3959, and then a slash and 130 letters follow. The folder itself can still be
    // made, but "/Automap" adds 8 and gives 4098, more than the 4096 bytes Linux takes. No single
    // name exceeds the usual 255 characters.
    Long += "/" + std::string(4090 - Long.size() - 1, 'y');
    std::filesystem::create_directories(Long);
    const std::string Kept = std::getenv("XDG_DATA_HOME"), KeptHome = std::getenv("HOME");
    const std::string OTHER_THAN_A_FOLDER =
        "cannot be made: something other than a folder stands there (Not a directory)";
    // Each row gives the settings of one start, the code it must end with and pieces of text its
    // hint must contain. The named path is the one in the way and not always the one asked for:
    // with XDG_DATA_HOME at a file, the hint names that file and not the "Olvek" folder below it.
    struct {
        const char* Situation;
        std::string Path, DataHome, Home;  // the option path; XDG_DATA_HOME and HOME, unset when empty
        int Code;
        std::vector<std::string> Said;
    } Cases[] = {
        {"path names nothing",
         Folder.file("missing"),
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"given with 'path'\n'" + Folder.file("missing") + "'\ndoes not exist.", "Olvek does not make this folder"}},
        {"path names a file",
         Blocker,
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"'" + Blocker + "'\nis not a folder."}},
        {"path names a link to nothing",
         Dangling,
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"'" + Dangling + "'\nis a link to something that does not exist."}},
        {"path names a loop of links",
         Loop,
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"'" + Loop + "'\ncannot be reached: Too many levels of symbolic links."}},
        {"a file in the automap folder's place",
         Folder.file("mine"),
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"'" + Folder.file("mine/Automap") + "'\n" + OTHER_THAN_A_FOLDER, "Please put a folder in its place"}},
        {"a path too long",
         Long,
         Kept,
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"'" + Long + "/Automap'\ncannot be made: File name too long.", "a shorter path"}},
        {"XDG_DATA_HOME names a file",
         "",
         Blocker,
         KeptHome,
         FATAL_NO_USER_DIR,
         {"The user data folder\n'" + Blocker + "'\n" + OTHER_THAN_A_FOLDER}},
        {"XDG_DATA_HOME names a link to nothing",
         "",
         Dangling,
         KeptHome,
         FATAL_NO_USER_DIR,
         {"'" + Dangling + "'\ncannot be made: it is a link to something that does not exist."}},
        {"XDG_DATA_HOME names a loop of links",
         "",
         Loop,
         KeptHome,
         FATAL_NO_USER_DIR,
         {"'" + Loop + "'\ncannot be made: Too many levels of symbolic links."}},
        {"HOME names a file", "", "", Blocker, FATAL_NO_USER_DIR, {"'" + Blocker + "'\n" + OTHER_THAN_A_FOLDER}},
        {"a file in the user folder's place",
         "",
         Folder.file("mine"),
         KeptHome,
         FATAL_CANNOT_CREATE_USER_DIR,
         {"The user folder\n'" + Folder.file("mine/Olvek") + "'\n"}},
    };
    // Used by the last row, where "mine" serves as XDG_DATA_HOME and this file blocks its "Olvek"
    // folder. The rows hold only paths, so the file may be written after the table.
    WriteText(Folder.file("mine/Olvek"), "a file where the user folder should be");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        // Both variables are set anew for each row, so nothing carries over from the row before.
        // An empty value unsets the variable: in the row about HOME this removes XDG_DATA_HOME,
        // and the start has to derive the data folder from HOME.
        for (const auto& [Variable, Value] : {std::pair{"XDG_DATA_HOME", Case.DataHome}, std::pair{"HOME", Case.Home}})
            Value.empty() ? unsetenv(Variable) : setenv(Variable, Value.c_str(), 1);
        EXPECT_EQ(FatalCode([&] { InitPaths(Case.Path); }), Case.Code);
        // The hint describes the latest start, so it is read before the next row calls InitPaths
        // again.
        const std::string Hint = GetProgramErrorHint(Case.Code);
        for (const std::string& Said : Case.Said) EXPECT_THAT(Hint, ::testing::HasSubstr(Said));
        // More rights would help in none of these situations, so the general advice about write
        // access must not appear.
        EXPECT_THAT(Hint, ::testing::Not(::testing::HasSubstr("write access")));
    }
    // Both variables are restored before the last start, which has to succeed for the check below
    // it.
    setenv("XDG_DATA_HOME", Kept.c_str(), 1);
    setenv("HOME", KeptHome.c_str(), 1);
    // A later start that goes through shows no detail of an earlier one.
    InitPaths("");
    // With no failure to describe, the hint falls back to its general text, the one that asks for
    // write access.
    EXPECT_THAT(GetProgramErrorHint(FATAL_CANNOT_CREATE_USER_DIR), ::testing::HasSubstr("write access"));
}

// Root writes into any folder whatever its permissions: a read-only home folder is made by a mount, in a mount
// namespace of this thread's own, where the system allows one.
TEST_F(TPathsFixture, AReadOnlyHomeIsNamedWithItsReason) {
    const std::string Home = Folder.file("home"), KeptHome = std::getenv("HOME");
    std::filesystem::create_directories(Home);
    // The order matters. The namespace comes first so that the mounts stay out of the rest of the
    // system, and marking the tree private stops them from spreading back. Binding the folder onto
    // itself turns it into a mount of its own, and only a second call can make that mount
    // read-only, since Linux ignores the read-only flag while binding.
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount(Home.c_str(), Home.c_str(), nullptr, MS_BIND, nullptr) != 0 ||
        mount(nullptr, Home.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) != 0) {
        // Skipping here leaves the test before either variable is changed.
        GTEST_SKIP() << "this system lets the test mount nothing";
    }
    // Without XDG_DATA_HOME the start works out the data folder from HOME, which is how the
    // read-only folder comes into play.
    unsetenv("XDG_DATA_HOME");
    setenv("HOME", Home.c_str(), 1);
    EXPECT_EQ(FatalCode([] { InitPaths(""); }), FATAL_NO_USER_DIR);
    setenv("HOME", KeptHome.c_str(), 1);
    // Unmounted before the check on the hint, which needs only the text recorded by the failed
    // start. The detach flag lets this succeed even if something still uses the mount.
    umount2(Home.c_str(), MNT_DETACH);
    // The hint names ".local", the first folder that had to be made below the home folder, and not
    // the full path of the user folder.
    EXPECT_THAT(GetProgramErrorHint(FATAL_NO_USER_DIR),
                ::testing::HasSubstr("'" + Home +
                                     "/.local'\ncannot be made: Read-only file system.\n\n"
                                     "Please make sure that you may write there"));
}

// The cache folder only holds updates in progress: whatever is wrong with it, the start goes on, and the first
// update that needs it makes it or names why it cannot.
TEST_F(TPathsFixture, ACacheFolderThatCannotBeMadeFailsOnlyTheUpdate) {
    WriteText(Folder.file("blocker"), "a file where a folder should be");
    std::filesystem::create_symlink(Folder.file("nowhere"), Folder.file("dangling"));
    // The first row puts a file and the second a dangling link where the parent of the cache
    // folder belongs. Each reason names that obstacle and not the "Olvek" folder below it.
    struct {
        const char* Situation;
        std::string CacheHome;
        std::string Reason;
    } Cases[] = {
        {"a file in its place", Folder.file("blocker"),
         "'" + Folder.file("blocker") + "' cannot be made: something other than a folder stands there"},
        {"a link to nothing in its parent's place", Folder.file("dangling"),
         "'" + Folder.file("dangling") + "' cannot be made: it is a link to something that does not exist"},
    };
    const std::string Kept = std::getenv("XDG_CACHE_HOME");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        setenv("XDG_CACHE_HOME", Case.CacheHome.c_str(), 1);
        // 0 means that the start ended without a fatal error, although its cache folder cannot be
        // made.
        EXPECT_EQ(FatalCode([] { InitPaths(""); }), 0);
        // The path is settled even though nothing exists there, so the later attempt to make the
        // folder knows what to try and what to name.
        EXPECT_STREQ(GetTemporaryDirectory(), (Case.CacheHome + "/Olvek").c_str());
        std::string Reason, Advice;
        EXPECT_FALSE(MakeTemporaryFolder(Reason, &Advice));
        EXPECT_THAT(Reason, ::testing::HasSubstr(Case.Reason));
        EXPECT_EQ(Advice, "Please put a folder in its place");
    }
    setenv("XDG_CACHE_HOME", Kept.c_str(), 1);
}

// A cache folder that another user may write into is not used: another user could change an update before it is
// installed. It fails only the update, with the folder named. A user folder of the player's that others may write into
// is used all the same, and no link is followed inside it, since others could have made it; one of another user's
// stops the start.
TEST_F(TPathsFixture, ACacheFolderAnotherUserMayWriteIntoIsRefusedAndAUserFolderUsedWithoutLinks) {
    // Every row is tried on the cache folder and on the user folder. The reason is checked only
    // for the cache folder, since a user folder is either used or stops the start.
    const struct {
        const char* Situation;
        mode_t Mode;
        bool OtherOwner;
        const char* Reason;
    } Cases[] = {
        {"writable by all", 0777, false, "every user may write into it"},
        {"another user's, writable by all", 0777, true, "it belongs to another user"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        if (Case.OtherOwner && geteuid() != 0) continue;  // only root may give a folder away
        // The cache folder's turn comes first, and its start also makes the default user folder.
        // The user folder's turn therefore finds the folder there and only changes its mode and
        // owner.
        for (const std::string& Shared : {Folder.file("cache/Olvek"), Folder.file("data/Olvek")}) {
            SCOPED_TRACE(Shared);
            std::filesystem::create_directories(Shared);
            // Set by an explicit chmod, because the process's umask would take the write bits for
            // others out of a newly made folder.
            ASSERT_EQ(chmod(Shared.c_str(), Case.Mode), 0);
            if (Case.OtherOwner) {
                ASSERT_EQ(chown(Shared.c_str(), 65534, 65534), 0);
            }
            const bool Cache = Shared == Folder.file("cache/Olvek");
            // The link is in place before the start, so the start itself also has to cope with a
            // link under the name of the configuration file.
            if (!Cache) std::filesystem::create_symlink(Folder.file("elsewhere"), Shared + "/Olvek.cfg");
            if (!Cache && Case.OtherOwner) {
                // Another user's folder is refused as the user folder whatever its mode allows.
                // The round ends here, as there is no started program to read the link with.
                EXPECT_EQ(FatalCode([] { InitPaths(""); }), FATAL_CANNOT_CREATE_USER_DIR);
                std::filesystem::remove_all(Shared);
                continue;
            }
            EXPECT_EQ(FatalCode([] { InitPaths(""); }), 0);
            if (Cache) {
                std::string Reason, Advice;
                EXPECT_FALSE(MakeTemporaryFolder(Reason, &Advice));
                EXPECT_THAT(Reason, ::testing::HasSubstr(Case.Reason));
                EXPECT_THAT(Advice, ::testing::HasSubstr("only you may write into"));
            } else {
                // The link's target must exist and be readable. Otherwise the read below could
                // fail for a missing file and would prove nothing about links.
                std::ofstream(Folder.file("elsewhere")) << "the player's";
                std::string Content;
                // ELOOP is what the system reports when a file is opened with links forbidden and
                // its last name is a link.
                EXPECT_EQ(ReadFileContent(Shared + "/Olvek.cfg", 100, Content), ELOOP);
                std::filesystem::remove(Folder.file("elsewhere"));
            }
            // Gives the next round a new folder with the normal owner and mode. The removal takes
            // away links themselves and does not follow them.
            std::filesystem::remove_all(Shared);
        }
    }
}

// The advice of an update not saved fits its reason: a file-size limit is no full disk, and something in the cache
// folder's place is no missing right to write.
TEST(UpdateFailureAdvice, FitsTheReason) {
    // Pairs of system error and advice. A full disk and a used-up quota share one advice because
    // making room helps with both, while a file-size limit remains however much room there is.
    const struct {
        int Error;
        const char* Advice;
    } Cases[] = {
        {ENOSPC, "Please make room on its disk"},
        {EDQUOT, "Please make room on its disk"},
        {EFBIG, "Please raise the limit on the size of files (ulimit -f) that Olvek is started with"},
        {EACCES, "Please allow writing into it"},
        {ENOTDIR, "Please put a folder in its place"},
        {ELOOP, "Please put a folder in its place"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Error);
        EXPECT_STREQ(UpdateFailureAdvice(Case.Error), Case.Advice);
    }
}

// Returned paths live in a ring of five buffers, so a pointer stays good through four further
// calls and the fifth overwrites it. Code that keeps a path longer has to copy it.
TEST_F(TPathsFixture, SixthPathReusesTheFirstBuffer) {
    InitPaths("");
    const char* First = GetUserFilePath("1");
    // A copy of the text, needed because First points into a buffer that later calls may change.
    const std::string FirstText = First;
    for (const char* Name : {"2", "3", "4", "5"}) GetUserFilePath(Name);
    EXPECT_EQ(First, FirstText);
    // Both sides are pointers, so this compares addresses: the sixth call hands out the first
    // buffer again. The next line shows that the old pointer now reads as the new path.
    EXPECT_EQ(GetUserFilePath("6"), First);
    EXPECT_EQ(std::string(First), Folder.file("data/Olvek/6"));
}

TEST_F(TPathsFixture, ChatLogNamesStayInsideTheUserFolder) {
    InitPaths("");
    const std::string User = Folder.file("data/Olvek/");
    // Letters, digits, spaces, hyphens, apostrophes and parentheses stay, while dots, both kinds
    // of slashes and control characters each become an underscore. The seven characters of
    // "../../." turn into seven underscores, so no name can climb out of the folder. An empty name
    // becomes a single underscore, and a name of 300 characters is cut to 64 before ".txt" is
    // added.
    struct {
        std::string ChatName, FileName;
    } Cases[] = {
        {"Game-Chat", "Game-Chat.txt"},
        {"Tom's Channel (2)", "Tom's Channel (2).txt"},
        {"../../.bashrc", "_______bashrc.txt"},
        {"a/b\\c", "a_b_c.txt"},
        {"line\nfeed\x7f", "line_feed_.txt"},
        {"", "_.txt"},
        {std::string(300, 'x'), std::string(64, 'x') + ".txt"},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.ChatName);
        EXPECT_EQ(GetChatLogFileName(Case.ChatName.c_str()), User + Case.FileName);
    }
    EXPECT_FAILS_WITH(GetChatLogFileName(nullptr), "ChatName != NULL");
}

TEST_F(TPathsFixture, ListsOnlyWellFormedAutomapFiles) {
    InitPaths("");
    const std::string Automap = Folder.file("data/Olvek/Automap/");
    // Only the first two names are valid. 99900007 splits into 999, 0, 7 with the first number too
    // large, 00025600 has 256 as its second number and 00000016 has 16 as its third. The others
    // have letters, seven digits, an extra character or a further ending.
    for (const char* Name : {"12512607.map", "12512707.map", "notes.map", "99900007.map", "00025600.map",
                             "00000016.map", "1251260.map", "12512607x.map", "12512607.map.tmp"}) {
        WriteText(Automap + Name, "");
    }
    // A valid name is not enough: a folder called like an automap file must not be listed.
    std::filesystem::create_directories(Automap + "00000000.map");
    auto Blocks = ListAutomapFiles();
    // The system gives the entries of a folder in no fixed order. Sorting by y is enough because
    // the two expected blocks differ in nothing else.
    std::sort(Blocks.begin(), Blocks.end(), [](auto& a, auto& b) { return a.y < b.y; });
    EXPECT_EQ(Blocks, (std::vector<TAutomapBlockNumber>{{125, 126, 7}, {125, 127, 7}}));
}

TEST_F(TPathsFixture, InstallingReplacesTheFileInUseWholly) {
    InitPathsWithCacheFolder();
    WriteText(GetFilePath(3, false), "old data");
    // Without an update the install ends in a program failure that names the path where the update
    // was expected.
    EXPECT_FAILS_WITH(InstallTemporaryFile(3),
                      "temporary file does not exist, reason:\n" + std::string(GetFilePath(3, true)));
    WriteText(GetFilePath(3, true), "new data");
    // The opposite case: the update is there, but no file in use that it could replace.
    std::filesystem::remove(GetFilePath(3, false));
    EXPECT_FAILS_WITH(InstallTemporaryFile(3), "outdated file does not exist");

    WriteText(GetFilePath(3, false), "old data");
    {
        // Opened before the install and read after it. The old text still comes out because a
        // rename puts a new file under the name and leaves the opened one alone; overwriting in
        // place would change what this reader sees.
        std::ifstream InUse(GetFilePath(3, false));  // still readable by whoever holds it open
        EXPECT_TRUE(InstallTemporaryFile(3));
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(InUse), {}), "old data");
    }
    EXPECT_EQ(ReadText(GetFilePath(3, false)), "new data");
    // A finished install uses up the update and leaves no replacement file beside the file in use.
    EXPECT_FALSE(FileExists(GetFilePath(3, true)));
    EXPECT_FALSE(FileExists(GetFilePath(3, false) + std::string(".tmp")));

    // A file in use that cannot be replaced: both stay as they were.
    std::filesystem::create_directories(GetUserFilePath("Olvek.spr") + std::string("/inside"));
    // The user folder now holds a non-empty folder called Olvek.spr, and no file can be renamed
    // over that. This failure is returned as false and does not end the program, and the update
    // stays for another attempt.
    WriteText(GetFilePath(4, true), "new sprites");
    EXPECT_FALSE(InstallTemporaryFile(4));
    EXPECT_TRUE(std::filesystem::is_directory(GetFilePath(4, false) + std::string("/inside")));
    EXPECT_EQ(ReadText(GetFilePath(4, true)), "new sprites");

    WriteText(GetFilePath(9, false), "export");
    // For type 9 the file in use and the update are the same path, so there is nothing to move.
    // The file must survive the refused install.
    EXPECT_FAILS_WITH(InstallTemporaryFile(9), "cannot rename temporary file");
    EXPECT_EQ(ReadText(GetFilePath(9, false)), "export");
}

// Whatever stands where the replacement is written is taken away itself: what a link points to stays untouched.
TEST_F(TPathsFixture, AnInstallNeverWritesThroughWhatStandsAtTheReplacementsName) {
    const std::string Outside = Folder.file("outside.txt"), Nowhere = Folder.file("nowhere");
    struct {
        const char* Situation;
        bool Link;
        std::string Target;  // of the link, or the content of a leftover file
    } Cases[] = {
        {"a link to a file elsewhere", true, Outside},
        {"a link to nothing", true, Nowhere},
        {"a leftover of an earlier write", false, "half written"},
    };
    InitPathsWithCacheFolder();
    // Stored as a string because the returned buffer is reused by later calls. The name with
    // ".tmp" is where an install writes the new content before renaming it over the file in use.
    const std::string InUse = GetUserFilePath("Olvek.dat"), Replacement = InUse + ".tmp";
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        WriteText(Outside, "someone else's");
        // Written again in each round, since the round before has replaced it. Its place in the
        // user folder also makes it the copy that the install has to replace.
        WriteText(InUse, "old data");
        if (Case.Link)
            std::filesystem::create_symlink(Case.Target, Replacement);
        else
            WriteText(Replacement, Case.Target);
        WriteText(GetFilePath(FILE_OBJECT_TYPES, true), "new data");
        EXPECT_TRUE(InstallTemporaryFile(FILE_OBJECT_TYPES));
        EXPECT_EQ(ReadText(InUse), "new data");
        // If the install had written through the link and then renamed it, the file in use would
        // now be a link to the file outside.
        EXPECT_FALSE(std::filesystem::is_symlink(InUse));
        EXPECT_EQ(ReadText(Outside), "someone else's");
        // symlink_status looks at the name itself. Asking about the path alone would follow a
        // dangling link and report nothing there, so a leftover link would go unnoticed.
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Nowhere)));
        EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(Replacement)));
    }
}

// Root writes into any folder whatever its permissions: a file size limit stands in for a full disk.
TEST_F(TPathsFixture, AnInstallThatCannotBeWrittenKeepsBothFilesAndSaysWhy) {
    struct {
        const char* Situation;
        bool Limited;
        const char* Reason;
    } Cases[] = {
        {"no room: a file size limit refuses the writes", true, "File too large"},
        {"a folder stands where the replacement is written", false, "Is a directory"},
    };
    InitPathsWithCacheFolder();
    const std::string InUse = GetUserFilePath("Olvek.dat");
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        WriteText(InUse, "old data");
        WriteText(GetFilePath(FILE_OBJECT_TYPES, true), std::string(100000, 'n'));
        // Clears what the round before left at the replacement's name, including a folder with
        // content.
        std::filesystem::remove_all(InUse + ".tmp");
        // The folder gets content because an empty one could simply be removed to make way for the
        // replacement.
        if (!Case.Limited) std::filesystem::create_directories(InUse + ".tmp/inside");
        // The limit holds for a whole process, so the install runs in a child and the test's own
        // writes stay unlimited. The update has 100000 bytes and the limit is 65536, so writing
        // the replacement fails before it is complete.
        const std::string Outcome = InProgramChildUnderFileSizeLimit(Case.Limited ? 64 * 1024 : 0, [&] {
            std::string Reason;
            EXPECT_FALSE(InstallTemporaryFile(FILE_OBJECT_TYPES, &Reason));
            EXPECT_EQ(Reason, Case.Reason);
        });
        // Failed expectations inside the child do not reach this process by themselves, so its
        // outcome has to be checked as a text.
        EXPECT_EQ(Outcome, "passed");
        EXPECT_EQ(ReadText(InUse), "old data");
        EXPECT_EQ(ReadText(GetFilePath(FILE_OBJECT_TYPES, true)).size(), 100000u);
        // The incomplete replacement is cleaned up in the first case, and the folder that was in
        // the way is left alone in the second.
        EXPECT_EQ(std::filesystem::is_directory(InUse + ".tmp"), !Case.Limited);
    }
}

// A damaged copy set aside leaves the installed file in use; one that cannot be renamed is passed over until an
// update takes its place.
TEST_F(TPathsFixture, AUserCopySetAsideLeavesTheInstalledFileInUse) {
    WriteText(Folder.file("program/Olvek.spr"), "installed");
    InitPathsWithCacheFolder();
    const std::string Copy = GetUserFilePath("Olvek.spr"), Installed = Folder.file("program/Olvek.spr");
    EXPECT_FALSE(UsesUserCopy(FILE_SPRITES));
    WriteText(Copy, "damaged");
    EXPECT_TRUE(UsesUserCopy(FILE_SPRITES));
    // The answer is given for each file type: a copy of the sprites says nothing about the
    // configuration.
    EXPECT_FALSE(UsesUserCopy(FILE_CONFIGURATION));
    std::string Reason;
    // Setting aside renames the copy to ".bad", which keeps its content, and the path in use falls
    // back to the installed file at once.
    EXPECT_TRUE(SetUserCopyAside(FILE_SPRITES, Reason));
    EXPECT_EQ(ReadText(Copy + ".bad"), "damaged");
    EXPECT_EQ(GetFilePath(FILE_SPRITES, false), Installed);

    WriteText(Copy, "damaged again");
    std::filesystem::remove(Copy + ".bad");
    // A file cannot be renamed onto a folder, so this second attempt to set the copy aside has to
    // fail.
    std::filesystem::create_directories(Copy + ".bad/inside");
    EXPECT_FALSE(SetUserCopyAside(FILE_SPRITES, Reason));
    EXPECT_EQ(Reason, "Is a directory");
    EXPECT_EQ(ReadText(Copy), "damaged again");
    // The copy is still on the disk under its usual name, so only a note kept by the running
    // program can make it passed over.
    EXPECT_FALSE(UsesUserCopy(FILE_SPRITES));
    EXPECT_EQ(GetFilePath(FILE_SPRITES, false), Installed);
    WriteText(GetFilePath(FILE_SPRITES, true), "updated");
    EXPECT_TRUE(InstallTemporaryFile(FILE_SPRITES));
    // The successful install replaced the damaged copy and also ended its being passed over.
    EXPECT_EQ(GetFilePath(FILE_SPRITES, false), Copy);
    EXPECT_EQ(ReadText(Copy), "updated");
}

TEST_F(TPathsFixture, TheProgramFolderIsTheFirstThatHoldsTheDataFiles) {
    const std::string Installed = Folder.file("share/olvek"), Current = Folder.file("program");
    constexpr const char* NAMES[] = {"Olvek.dat", "Olvek.spr", "Olvek.pic"};
    // Differs from 0, which makes an installed folder that exists but is empty of data files.
    constexpr int NO_FOLDER = -1;
    struct {
        const char* Situation;
        bool Beside;
        int InstalledFiles, CurrentFiles;  // how many of the three each folder holds
        std::string Expected;
    } Cases[] = {
        {"tests and tools name no folder beside them", false, 3, 3, Current},
        {"the installation comes first", true, 3, 3, Installed},
        {"an installation short of a file", true, 2, 3, Current},
        {"none holds them: the installation names what it lacks", true, 1, 0, Installed},
        {"nothing installed", true, NO_FOLDER, 0, Current},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Situation);
        std::filesystem::remove_all(Installed);
        if (Case.InstalledFiles != NO_FOLDER) std::filesystem::create_directories(Installed);
        // A folder gets the first files of the list up to its count, so 2 means Olvek.dat and
        // Olvek.spr without Olvek.pic. A folder one file short does not count as holding the data.
        // Files in the current folder are removed first because it outlives the round.
        for (int File = 0; File < 3; ++File) {
            std::filesystem::remove(Current + "/" + NAMES[File]);
            if (File < Case.InstalledFiles) WriteText(Installed + "/" + NAMES[File], "installed");
            if (File < Case.CurrentFiles) WriteText(Current + "/" + NAMES[File], "current");
        }
        // Works for the row without an installation too, since a relative path can be computed to
        // a folder that does not exist.
        if (Case.Beside) InstallBesideTheExecutable(Installed);
        InitPaths("");
        EXPECT_EQ(GetProgramFilePath("x"), Case.Expected + "/x");
        // In the last two rows the sprites may be missing altogether. The path still points into
        // the chosen folder, so a message can name the file that is lacking.
        EXPECT_EQ(GetFilePath(FILE_SPRITES, false), Case.Expected + "/Olvek.spr");
        SetDataFoldersBesideExecutable({});
    }
}

// The installed folder may belong to the system; here one whose files cannot be replaced in place (a folder stands
// where the replacement would be written), as for a user who may not write there.
TEST_F(TPathsFixture, AnUpdateGoesToTheUserFolderAndIsReadThereFromThenOn) {
    const std::string Installed = Folder.file("share/olvek"), User = Folder.file("data/Olvek");
    // This call makes the installed folder as well as the obstacle in it. Only Olvek.dat is
    // blocked, so the other two files stay replaceable.
    std::filesystem::create_directories(Installed + "/Olvek.dat.tmp");
    for (const char* Name : {"Olvek.dat", "Olvek.spr", "Olvek.pic"}) WriteText(Installed + "/" + Name, "installed");
    InstallBesideTheExecutable(Installed);
    InitPathsWithCacheFolder();
    EXPECT_EQ(GetFilePath(FILE_OBJECT_TYPES, false), Installed + "/Olvek.dat");

    WriteText(GetFilePath(FILE_OBJECT_TYPES, true), "updated");
    // The install succeeds although the installed folder refuses the replacement, because the user
    // folder takes the new file instead.
    EXPECT_TRUE(InstallTemporaryFile(FILE_OBJECT_TYPES));
    EXPECT_EQ(ReadText(Installed + "/Olvek.dat"), "installed");
    EXPECT_EQ(ReadText(User + "/Olvek.dat"), "updated");
    // Read from the user folder in this run and at the next start; the other files stay the installed ones.
    for (int Start = 0; Start < 2; ++Start) {
        SCOPED_TRACE(Start);
        // The second round starts again, which shows that the copy is found from the files on the
        // disk and not merely remembered from the install.
        if (Start == 1) InitPaths("");
        EXPECT_EQ(GetFilePath(FILE_OBJECT_TYPES, false), User + "/Olvek.dat");
        EXPECT_EQ(GetFilePath(FILE_SPRITES, false), Installed + "/Olvek.spr");
    }
}

TEST(StripTrailingSeparators, RemovesQuotesAndSeparatorsAtTheEnd) {
    struct {
        // Quotes and both kinds of separators are removed in any mix until another character is
        // reached, so a quote followed by a backslash goes entirely. Spaces inside stay, and a
        // text of separators alone becomes empty.
        std::string Text, Expected;
    } Cases[] = {{"D:\\Data\\", "D:\\Data"}, {"/a/b\"\\", "/a/b"}, {"", ""}, {"/a/b c", "/a/b c"}, {"//", ""}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        std::string Text = Case.Text;
        // The text is shortened in place by an earlier terminator. The string object keeps its old
        // size, so the check compares the texts up to the terminator.
        StripTrailingSeparators(Text.data());
        EXPECT_STREQ(Text.c_str(), Case.Expected.c_str());
    }
    // A null pointer must be accepted and ignored; the test passes by not crashing here.
    StripTrailingSeparators(nullptr);
}
