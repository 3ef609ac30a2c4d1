// What the player set up on purpose is the player's: a link of their own (a dotfile manager's configuration, also one
// whose file is gone or kept read-only; an automap kept on another disk, a data copy), a client started under any
// umask, a user folder that every user may write into. Each start goes on and uses it, and a link of the player's is
// never undone; a link another user could have made, or a folder of theirs, stays refused, with the reason, and what
// another user put in a folder others may write into is neither read nor written. Accidents (an unreadable
// configuration twice, a merge conflict behind the player's link, a start as root with the player's home, also while
// its folders are swapped, a disk that cannot set modes) keep what is the player's, change nothing of root's and say
// how to mend them.
#include <dlfcn.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "app/control.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "foundation/paths.h"
#include "foundation/program_error.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"
#include "world/automap.h"
#include "world/world_hooks.h"

// Where set, every folder mode the client sets fails with this error number, as on a disk whose driver has no chmod
// (FAT through FUSE). The program's own calls reach this definition before the C library's.
namespace {
// Zero lets fchmod below pass its calls on. Any other value is the errno each call reports. It is
// one value for the whole process, so a case that sets it must set it back to 0, or the cases
// after it would run on the same crippled disk.
int FolderModeFailure = 0;
}  // namespace

// It has C linkage and the C library's exact signature, as the name alone makes callers reach it.
// A forced failure looks like a real one: -1 is returned, errno is set and the folder's mode stays
// as it was.
extern "C" int fchmod(int Descriptor, mode_t Mode) {
    if (FolderModeFailure != 0) {
        errno = FolderModeFailure;
        return -1;
    }
    // RTLD_NEXT asks for the next fchmod in the search order after this object. Calling fchmod by
    // name here would only call this function again, without end. The pointer is static, so it is
    // looked up once, at the first call that is passed on.
    static const auto Real = reinterpret_cast<int (*)(int, mode_t)>(dlsym(RTLD_NEXT, "fchmod"));
    return Real(Descriptor, Mode);
}

namespace {
namespace fs = std::filesystem;

// The zoom of 4 is there to be told apart from the 3 that StartAndStop sets before each stop. A
// file that still equals this text was not written, and one with "AutomapZoom = 3" was.
// LightEffects is not touched by the test, so finding "no" in a saved file shows that the file was
// loaded first.
constexpr const char* PLAYERS_SETTINGS = "Version = 1098\r\nLightEffects = no\r\nAutomapZoom = 4\r\n";
// The expected messages call this user 'nobody', so the checks rely on the system's user list
// giving that name to this number.
constexpr uid_t OTHER_USER = 65534;  // nobody

// The read follows links and gives the bytes unchanged, with their \r\n. A file that cannot be
// opened gives an empty text, not an error. Comparing with a non-empty text therefore also checks
// that the file is there.
std::string SetUpText(const std::string& Path) {
    std::ifstream File(Path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(File), {});
}

// Follows links. The mask keeps the setuid, setgid and sticky bits too, so comparing with 0700
// also fails where one of these is set.
int FolderMode(const std::string& Path) {
    struct stat Status {};
    return stat(Path.c_str(), &Status) == 0 ? static_cast<int>(Status.st_mode & 07777) : -1;
}

// The boxes the start posted, caption and text, one after the other.
std::string TakeBoxes() {
    // Taking the boxes empties the whole queue. Messages of other types are dropped on the way,
    // and their data is freed like that of the boxes.
    std::string Boxes;
    CMessageQueue& Queue = GetControlMessageQueue();
    while (Queue.size() > 0) {
        auto Message = Queue.pop();
        if (Message.Type == MESSAGE_BOX)
            Boxes +=
                std::string(Message.Data1.pointer<const char>()) + ": " + Message.Data2.pointer<const char>() + "\n";
        // Comes after the texts were copied into Boxes, as the message's pointers must not be read
        // once its data is freed.
        Message.freeData();
    }
    return Boxes;
}

// Holds plain strings and one flag, so that a start made in a child process can be sent back
// through a pipe field by field. A new field needs a place in both loops of StartAndStopAsPlayer,
// or it stays empty for the player's steps.
struct TStart {
    // For a start that went on, one "caption: text" line for each box. For one that stopped, just
    // the error, such as "error code 23\n". An empty text therefore means that the client started
    // and had nothing to tell.
    std::string Boxes;
    std::string Errors;      // what the error stream was told at the start
    std::string StopErrors;  // and at the stop (the "Not saved" box's text)
    std::string Hint;        // the fatal error's hint, where the start stopped
    bool Started = false;
};

using TFolderStep = std::function<void(const TPrivateFolders&)>;

// The client's start and stop in the private folders, with the user folder Path ("" for the desktop's): the paths, the
// control layer's start (configuration, data files), a mark on the automap, InPlay when given, and the stop, which
// writes both back.
TStart StartAndStop(const std::string& Path, const TPrivateFolders& Folders, const TFolderStep& InPlay) {
    TStart Start;
    // Preferences and the message queue are global to the process. Without this reset a start
    // would begin with the settings and boxes of the step before it, and a check that a file was
    // not loaded would prove nothing.
    Preferences = TPreferences();
    GetControlMessageQueue().clear();
    ::testing::internal::CaptureStderr();
    // The paths come first, as the control layer finds its configuration and data files through
    // them. Either call may throw a PROGRAM_ERROR, which ends the start but not the test. The hint
    // is asked for at once, while it belongs to this error.
    try {
        InitPaths(Path);
        InitControl(false);
        Start.Started = true;
    } catch (PROGRAM_ERROR Code) {
        Start.Boxes = "error code " + std::to_string(static_cast<int>(Code)) + "\n";
        Start.Hint = GetProgramErrorHint(Code);
    }
    // Read on both ways out of the try block. GoogleTest allows one capture of the error stream at
    // a time, so a capture left open after a failed start would break the next one.
    Start.Errors = ::testing::internal::GetCapturedStderr();
    // A start that failed has nothing to stop. InPlay and ExitControl are skipped, so StopErrors
    // stays empty and nothing is saved.
    if (!Start.Started) return Start;
    Start.Boxes += TakeBoxes();
    // Must come after InitControl, which loads the configuration, and before ExitControl, which
    // saves it. The new value is what the checks look for in the saved file.
    Preferences.AutomapZoom = 3;
    // The checks expect the automap file 12512507.map, and this position fits that name: 32000 /
    // 256 = 125 for both coordinates, followed by 07. Whoever moves the mark must change the file
    // name in the checks as well.
    AddAutomapMark(32000, 32000, 7, "camp", 1);
    // Runs when the folders are already chosen and the session has something to save. A step can
    // thus change the disk between the start's look at it and the stop's writing.
    if (InPlay) InPlay(Folders);
    // An automap block that cannot be saved is told in a notice, which the game screen would show.
    const TWorldHooks Hooks = WorldHooks();
    // The hook is replaced for the stop alone, as no game screen is there to show a notice. The
    // whole table was copied before and is put back after ExitControl, so later steps find the
    // hooks they had.
    WorldHooks().ShowNotice = [](const char*) {};
    ::testing::internal::CaptureStderr();
    // Captured apart from the start, so that StopErrors holds only what the saving said. A check
    // can then tell a warning at the start from a failed save.
    ExitControl();
    Start.StopErrors = ::testing::internal::GetCapturedStderr();
    WorldHooks() = Hooks;
    // Messages that the stop left behind are thrown away. Boxes has only those of the start.
    GetControlMessageQueue().clear();
    return Start;
}

// The player of the rows that need one whom the system's permissions bind (root passes every one): a user of no other
// use, who owns what the row gives it.
constexpr uid_t PLAYER = 4242;

void GiveToPlayer(const std::string& Path) {
    // lchown changes a link itself and not what it leads to. A home that holds a link to a folder
    // of root's can be given away whole while that folder stays root's. The ASSERT is possible
    // because the function returns nothing. It leaves this function only, so the caller goes on
    // with the failure recorded.
    ASSERT_EQ(lchown(Path.c_str(), PLAYER, PLAYER), 0) << Path;
    // symlink_status looks at the entry itself, so a link to a folder ends here, like a plain
    // file. The walk below does not enter linked folders either, as that is the iterator's
    // default.
    if (!fs::is_directory(fs::symlink_status(Path))) return;
    for (const auto& Entry : fs::recursive_directory_iterator(Path))
        ASSERT_EQ(lchown(Entry.path().c_str(), PLAYER, PLAYER), 0) << Entry.path();
}

// Whether the player may reach Path: every folder above it lets others pass.
bool PlayerMayReach(const std::string& Path) {
    // Begins at the parent and stops before the root folder, which is not checked. For "/tmp/a/b"
    // it looks at "/tmp/a" and then "/tmp". For a folder, the execute bit for others means leave
    // to pass through it.
    for (fs::path Folder = fs::path(Path).parent_path(); Folder != Folder.root_path(); Folder = Folder.parent_path())
        if ((FolderMode(Folder.string()) & S_IXOTH) == 0) return false;
    return true;
}

// Each text goes as its length in four bytes followed by its characters, so that texts holding
// line breaks, or nothing at all, keep their borders. "error code 23\n" takes 4 + 14 = 18 bytes. A
// short write ends the child with _exit, which skips the exit handlers and stream buffers it
// inherited from the test.
void SendText(int Pipe, const std::string& Text) {
    const std::uint32_t Length = static_cast<std::uint32_t>(Text.size());
    if (write(Pipe, &Length, sizeof Length) != sizeof Length ||
        write(Pipe, Text.data(), Text.size()) != static_cast<ssize_t>(Text.size()))
        _exit(3);
}

// The counterpart of SendText. An empty text is a length of 0: the loop does not run and "" is
// returned. The words in angle brackets stand for a child that ended before the length or in the
// middle of a text, so a check shows that instead of a silent "".
std::string ReceiveText(int Pipe) {
    std::uint32_t Length = 0;
    if (read(Pipe, &Length, sizeof Length) != sizeof Length) return "<nothing>";
    std::string Text(Length, '\0');
    std::size_t Got = 0;
    while (Got < Length) {
        // A pipe may hand over fewer bytes than asked for, so the reading goes on behind what has
        // come so far. Zero means that the writing end is closed, and a negative result is an
        // error. Both end the loop, which would otherwise never finish.
        const ssize_t Part = read(Pipe, Text.data() + Got, Length - Got);
        if (Part <= 0) return "<cut>";
        Got += static_cast<std::size_t>(Part);
    }
    return Text;
}

// StartAndStop in a child that runs as the player; what it saw comes back for the checks, made here as root.
TStart StartAndStopAsPlayer(const std::string& Path, const TPrivateFolders& Folders, const TFolderStep& InPlay) {
    // Made before the child, which inherits both ends. The texts are read only after the child's
    // outcome is known, so they must all fit into the pipe's buffer. With more than that, the
    // child would wait in write for a reader that has not begun.
    int Told[2] = {-1, -1};
    if (pipe(Told) != 0) return {};
    // The start runs in the child's copy of the memory. What it does to Preferences or other
    // globals does not come back, so the check of a player's step can rely only on TStart and on
    // the disk.
    const std::string Outcome = InProgramChildUnderFileSizeLimit(0, [&] {
        close(Told[0]);
        // The order matters: the groups go first and the user last, as a process that is no longer
        // root may not change its groups. Real, effective and saved ids are all set, so the child
        // cannot return to root. A child that kept a right of root's would pass permissions that
        // the rows want to bind.
        if (setgroups(0, nullptr) != 0 || setresgid(PLAYER, PLAYER, PLAYER) != 0 ||
            setresuid(PLAYER, PLAYER, PLAYER) != 0)
            _exit(4);
        const TStart Start = StartAndStop(Path, Folders, InPlay);
        // Texts carry no names, so this order must be the same as in the reading loop below, with
        // the word for Started at the end.
        for (const std::string* Text : {&Start.Boxes, &Start.Errors, &Start.StopErrors, &Start.Hint})
            SendText(Told[1], *Text);
        SendText(Told[1], Start.Started ? "started" : "stopped");
        close(Told[1]);
    });
    // The parent's own copy of the writing end has to go before the first read. While it is open,
    // a child that ended early would not show as the end of the pipe, and the read would wait
    // forever.
    close(Told[1]);
    TStart Start;
    for (std::string* Text : {&Start.Boxes, &Start.Errors, &Start.StopErrors, &Start.Hint})
        *Text = ReceiveText(Told[0]);
    // Only the exact word counts as started. "stopped", "<nothing>" and "<cut>" all give false, so
    // a child that broke off is not taken for a good start.
    Start.Started = ReceiveText(Told[0]) == "started";
    close(Told[0]);
    // EXPECT and not ASSERT, as the function returns a value and ASSERT leaves with an empty
    // return.
    EXPECT_EQ(Outcome, "passed");
    return Start;
}

void MakeLink(const std::string& Target, const std::string& At, bool OfAnotherUser = false) {
    // The target is stored as written and need not exist. A relative one counts from the link's
    // own folder: at data/Olvek/Olvek.cfg, "../../dotfiles/olvek/Olvek.cfg" goes up past Olvek and
    // data and then down into dotfiles/olvek.
    fs::create_symlink(Target, At);
    if (OfAnotherUser) {
        // Changes the owner of the link and not of its target. Only root may do this, so a row
        // that asks for it must set NeedsRoot.
        ASSERT_EQ(lchown(At.c_str(), OTHER_USER, OTHER_USER), 0);
    }
}

// The names in Folder and beneath it, with each file's content: what another user's folder held must stay as it was.
std::string Listing(const std::string& Folder) {
    std::string Names;
    // The second argument is the end iterator, so the vector takes in the whole walk. Links to
    // folders are listed but not entered.
    std::vector<fs::path> Entries(fs::recursive_directory_iterator(Folder), {});
    // A folder's entries come in no fixed order. Without sorting, the fixed texts that the checks
    // compare with would match only by chance.
    std::sort(Entries.begin(), Entries.end());
    for (const fs::path& Entry : Entries)
        Names += Entry.lexically_relative(Folder).string() + "=" +
                 (fs::is_regular_file(fs::symlink_status(Entry)) ? SetUpText(Entry.string()) : "") + ";";
    return Names;
}

// Another user's settings and data copy, in a folder of theirs.
constexpr const char* THEIR_SETTINGS = "Version = 1098\r\nBasicBrightness = 99\r\nShopImagesProxy = \"their.host\"\r\n";

// Needs root for the change of owner. Each stream is a temporary that closes at the end of its
// statement, so the content is on disk before the owner changes.
void FillAnotherUsersFolder(const std::string& Folder, mode_t Mode) {
    fs::create_directories(Folder);
    std::ofstream(Folder + "/Olvek.cfg", std::ios::binary) << THEIR_SETTINGS;
    std::ofstream(Folder + "/Olvek.pic", std::ios::binary) << "their pictures";
    // The empty name stands for the folder itself, which has to be the other user's as well.
    for (const char* Name : {"", "/Olvek.cfg", "/Olvek.pic"})
        ASSERT_EQ(chown((Folder + Name).c_str(), OTHER_USER, OTHER_USER), 0);
    // chmod sets the mode exactly, while a mode given at creation would be cut by the umask. It
    // comes after chown, which may clear special bits of the mode.
    ASSERT_EQ(chmod(Folder.c_str(), Mode), 0);
}

// A folder of root's that stands for one of the system's (/usr/share, /etc) and what it holds: a start as root with
// another user's home must leave it as it was.
std::string SystemFolderState(const std::string& Folder) {
    struct stat Status {};
    // lstat, so that a link put in the folder's place would show as a changed owner or mode and
    // not pass for the folder it leads to.
    lstat(Folder.c_str(), &Status);
    // The mode is printed as a decimal number: 0755 gives 493. A folder of root's with one
    // subfolder and one file reads "0:493:lib=;lib/table=the system's;".
    return std::to_string(Status.st_uid) + ":" + std::to_string(Status.st_mode & 07777) + ":" + Listing(Folder);
}

// The player's home whose ~/.local is the player's link to a folder of root's, and a real ~/.local beside it to swap
// in: the desktop's data folder is named beneath ~/.local, as sudo -E keeps XDG_DATA_HOME.
void MakeHomeLinkingToSystemFolder(const TPrivateFolders& Folders) {
    fs::create_directories(Folders.file("system/lib"));
    std::ofstream(Folders.file("system/lib/table"), std::ios::binary) << "the system's";
    // The mode is part of the state that is compared later, so it must not depend on the umask the
    // test was started under.
    chmod(Folders.file("system").c_str(), 0755);
    fs::create_directories(Folders.file("home/.local-real/share"));
    // Made before the home is given away, so that the link becomes the player's too. The folder it
    // leads to lies outside the home and stays root's.
    MakeLink(Folders.file("system"), Folders.file("home/.local"));
    GiveToPlayer(Folders.file("home"));
    // A start with an empty user folder path takes the data folder from this variable. Its path
    // goes through ~/.local, which is the link here, so whatever a start made on the way would
    // land in the folder of root's.
    setenv("XDG_DATA_HOME", Folders.file("home/.local/share").c_str(), 1);
}

// What a start as root in that home must show: it stopped naming the home's owner and how to start as them, the
// folder of root's is as it was, and nothing in the home is root's.
void ExpectRootStartRefusedInPlayersHome(const TPrivateFolders& Folders, const TStart& Start) {
    EXPECT_FALSE(Start.Started);
    EXPECT_EQ(Start.Boxes, "error code 23\n");
    // The player's number has no name on the system, so the hint shows 4242 itself, and the
    // command uses sudo's form '#4242' for a user given by number.
    EXPECT_NE(Start.Hint.find("lies in\n'" + Folders.file("home") +
                              "', which\ncannot be used: it belongs to the user '4242', and Olvek runs as root: it "
                              "makes and changes nothing in another user's folders. To start Olvek as 4242, run it "
                              "without sudo, or as root run\n  sudo -u '#4242' olvek\ninstead."),
              std::string::npos)
        << Start.Hint;
    EXPECT_EQ(SystemFolderState(Folders.file("system")), "0:" + std::to_string(0755) + ":lib=;lib/table=the system's;");
    // The walk lists the link ~/.local but does not follow it. Files behind it are root's by
    // design and would fail this check. The swapped row may leave the link under either of the two
    // names, and the walk meets both.
    for (const auto& Entry : fs::recursive_directory_iterator(Folders.file("home"))) {
        struct stat Status {};
        lstat(Entry.path().c_str(), &Status);
        EXPECT_EQ(Status.st_uid, PLAYER) << Entry.path();
    }
}

// Starts as root (paths only, the lightest start) while ~/.local is swapped without pause between the player's folder
// and their link to root's folder, as the player could: how many of them were refused.
int RefusedRootStartsWhileSwapped(const TPrivateFolders& Folders, int Starts) {
    // Through this pipe the child tells that the swapping is under way. The result is -1 where it
    // could not begin, which no check takes for a number of refused starts.
    int Swapping[2] = {-1, -1};
    if (pipe(Swapping) != 0) return -1;
    const std::string Local = Folders.file("home/.local"), Real = Folders.file("home/.local-real");
    // The swapping needs a process of its own, so that it goes on while the parent is in the
    // middle of a start.
    const pid_t Swapper = fork();
    if (Swapper == 0) {
        close(Swapping[0]);
        for (bool Told = false;;) {
            // RENAME_EXCHANGE trades the two names in one step, so ~/.local exists at every
            // moment, once as the folder and once as the link. Two plain renames would leave a gap
            // in which a start finds nothing there. If it fails, the child ends and its end of the
            // pipe closes.
            if (renameat2(AT_FDCWD, Local.c_str(), AT_FDCWD, Real.c_str(), RENAME_EXCHANGE) != 0) _exit(5);
            // One byte is sent after the first exchange that worked. The loop then goes on without
            // writing, as nobody reads a second byte.
            if (!Told && write(Swapping[1], "s", 1) == 1) Told = true;
        }
    }
    // Closed here so that the read below returns 0, and does not wait forever, if the child ended
    // without its byte.
    close(Swapping[1]);
    // Made before the first return after the fork, so that both ways out of the function run its
    // destructor.
    const TReapedChild Reaped(Swapper);
    char Swapped = 0;
    const bool Started = read(Swapping[0], &Swapped, 1) == 1;
    close(Swapping[0]);
    if (!Started) return -1;
    int Refused = 0;
    for (int Start = 0; Start < Starts; ++Start) {
        try {
            // The empty path leads to the data folder from XDG_DATA_HOME, which
            // MakeHomeLinkingToSystemFolder has set to lie beneath the swapped name.
            InitPaths("");
        } catch (PROGRAM_ERROR Code) {
            // Only this error counts. A start that goes through, or stops with another error,
            // leaves the count below Starts, and the comparison in the row's check fails.
            if (Code == FATAL_CANNOT_CREATE_USER_DIR) ++Refused;
        }
    }
    return Refused;
}
// Carries the count from the row's Before to its Check, as a step hands over nothing else between
// them. -1 means that the starts were not made.
int SwappedStartsRefused = -1;
// A single start would meet only one moment of the swapping. Many of them give the exchange a
// chance to fall between different steps of InitPaths.
constexpr int SWAPPED_STARTS = 40;

// Another user's settings in a folder others may write into: the start goes on with the defaults, tells whose the
// file is, and neither reads nor writes it.
void ExpectAnotherUsersConfigurationUntouched(const std::string& Configuration, const TStart& Start) {
    EXPECT_TRUE(Start.Started) << Start.Hint;
    EXPECT_NE(Start.Boxes.find("'" + Configuration +
                               "' cannot be read: it belongs to the user 'nobody' and stands in a folder other users "
                               "may write into, where Olvek reads and writes nothing another user put there.\nIt is "
                               "left as it is"),
              std::string::npos)
        << Start.Boxes;
    EXPECT_EQ(SetUpText(Configuration), THEIR_SETTINGS);
    // symlink_status also sees a link whose target is gone, where a plain exists would say that
    // nothing is there.
    EXPECT_FALSE(fs::exists(fs::symlink_status(Configuration + ".bad")));
    struct stat Status {};
    lstat(Configuration.c_str(), &Status);
    // The text alone would not show a file that was replaced by one with the same content. The
    // owner does, as the start ran as the player and a new file would be theirs.
    EXPECT_EQ(Status.st_uid, OTHER_USER);
}

// Settings a merge left unparseable, in the player's dotfile repository behind their link.
constexpr const char* CONFLICTED_SETTINGS =
    "<<<<<<< HEAD\r\nLightEffects = no\r\n=======\r\nLightEffects = yes\r\n>>>>>>> laptop\r\n";

// The box names the copy the conflicted text is kept as beside the link (Suffix, with Rest of the sentence), the link
// stays and the session's settings are saved through it.
void ExpectConflictKeptAs(const TPrivateFolders& Folders, const TStart& Start, const std::string& Suffix,
                          const std::string& Rest) {
    const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
    // The box names the target by its full real path, while the link holds a relative one.
    // canonical works that path out, also where the test's folders lie behind a link, and the file
    // name is added by hand.
    const std::string Target = fs::canonical(Folders.file("dotfiles/olvek")).string() + "/Olvek.cfg";
    EXPECT_NE(Start.Boxes.find("Your file '" + Target + "', which your link '" + Configuration +
                               "' names, is kept as '" + Configuration + Suffix + "'" + Rest),
              std::string::npos)
        << Start.Boxes;
    // The copy must be the conflicted text byte for byte, as the stop then overwrites the target:
    // what the player still has to merge is only in this copy.
    EXPECT_EQ(SetUpText(Configuration + Suffix), CONFLICTED_SETTINGS);
    EXPECT_TRUE(fs::is_symlink(Configuration));
    // The target is read by its own path and not through the link, so this shows that the saving
    // went to the repository's file.
    EXPECT_NE(SetUpText(Target).find("AutomapZoom = 3"), std::string::npos);
}

// What the start must show where the user folder is another user's: it stopped with the earlier error 23, naming the
// owner, and nothing was read there or written there.
void ExpectRefusedAsTheirs(const std::string& Folder, const TStart& Start) {
    EXPECT_FALSE(Start.Started);
    EXPECT_EQ(Start.Boxes, "error code 23\n");
    // The hint prints the folder as it was given or found, between quotes and followed by a line
    // break, so the comparison includes both.
    EXPECT_NE(Start.Hint.find("'" + Folder + "'\ncannot be used: it belongs to the user 'nobody'"), std::string::npos)
        << Start.Hint;
    // The two names are in sorted order, as Listing gives them, and must match what
    // FillAnotherUsersFolder wrote. A file added there, even an empty one, changes the text.
    EXPECT_EQ(Listing(Folder), "Olvek.cfg=" + std::string(THEIR_SETTINGS) + ";Olvek.pic=their pictures;");
    // Their file says 99, and 32 is the default that StartAndStop set before the start, so 99 here
    // would mean that the file was loaded. This holds only for a start in the test's own process,
    // as a child's Preferences are not seen here.
    EXPECT_EQ(Preferences.BasicBrightness, 32);
}
}  // namespace

// Each row sets up new folders once and then runs its steps in turn on them, so a second step
// finds what the first one left. A row runs only if the test has the rights it needs. All checks
// are made in the test's own process, also for steps that the player runs in a child.
TEST(PlayersSetUp, TheStartUsesWhatThePlayerSetUpAndRefusesWhatAnotherUserCouldHavePlanted) {
    const bool Root = geteuid() == 0;
    using TCheck = std::function<void(const TPrivateFolders&, const TStart&)>;
    // One start and stop: by the test's own user or by PLAYER, with what is done before it and during its play.
    struct TStep {
        // Asking for the player makes the whole row need root, as only root can become another
        // user. The row's set-up must then give the player the folders that the client has to
        // write into.
        bool AsPlayer;
        // Runs in the test's process with its rights, also for a player's step. InPlay runs where
        // the client does, which is in the child for a player's step.
        TFolderStep Before;  // each may be empty
        TFolderStep InPlay;
        TCheck Check;
    };
    const struct TCase {
        const char* Name;
        bool NeedsRoot;  // only root may give a link or a folder to another user
        bool NoUmask;    // started under umask 000, the desktop's data folder not there before
        std::function<std::string(const TPrivateFolders&)> SetUp;  // the user folder to start with
        // The steps share the row's folders and user folder path, and their order is part of the
        // row.
        std::vector<TStep> Steps;
    } Cases[] = {
        {"the configuration as the player's link, as a dotfile manager places it",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             // With an empty path the client uses the desktop's data folder, which is "data" in
             // the private folders. Its user folder is therefore data/Olvek.
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("dotfiles/olvek"));
             std::ofstream(Folders.file("dotfiles/olvek/Olvek.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink("../../dotfiles/olvek/Olvek.cfg", Folders.file("data/Olvek/Olvek.cfg"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.cfg")));
               const std::string Written = SetUpText(Folders.file("dotfiles/olvek/Olvek.cfg"));
               // Shows that the file was read through the link. Had the start taken the defaults
               // instead, the saved text would not carry the player's own value from before.
               EXPECT_NE(Written.find("LightEffects = no"), std::string::npos) << Written;
               EXPECT_NE(Written.find("AutomapZoom = 3"), std::string::npos) << Written;
               EXPECT_FALSE(fs::exists(Folders.file("data/Olvek/Olvek.cfg.bad")));
               // The repository must hold the one file and nothing more, so no temporary file or
               // copy may stay where the player's version control would pick it up.
               EXPECT_EQ(std::distance(fs::directory_iterator(Folders.file("dotfiles/olvek")), {}), 1);
           }}}},
        {"the configuration as the player's link to a file not there, in a folder that is",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("dotfiles/olvek"));
             MakeLink("../../dotfiles/olvek/Olvek.cfg", Folders.file("data/Olvek/Olvek.cfg"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // The path is worked out from the folder, as the file itself was not there before
               // the start.
               const std::string Target = fs::canonical(Folders.file("dotfiles/olvek")).string() + "/Olvek.cfg";
               EXPECT_NE(Start.Boxes.find("Loading configuration failed: Olvek could not load the configuration "
                                          "file."),
                         std::string::npos)
                   << Start.Boxes;
               EXPECT_NE(Start.Boxes.find("'" + Folders.file("data/Olvek/Olvek.cfg") + "' is your link to '" + Target +
                                          "', which is not there.\nThe link is kept: the settings of this session "
                                          "will be saved through it as that file."),
                         std::string::npos)
                   << Start.Boxes;
               // A link whose file is gone has no content worth keeping, so the box must not speak
               // of a copy, and the next checks want the link in its old place.
               EXPECT_EQ(Start.Boxes.find(".bad"), std::string::npos) << Start.Boxes;
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.cfg")));
               EXPECT_FALSE(fs::exists(fs::symlink_status(Folders.file("data/Olvek/Olvek.cfg.bad"))));
               EXPECT_NE(SetUpText(Target).find("AutomapZoom = 3"), std::string::npos);
               // The folder behind the link exists, so the stop can make the file there and has
               // nothing to complain about.
               EXPECT_EQ(Start.StopErrors, "");
           }}}},
        {"the configuration as the player's link into a folder not there (a disk not mounted)",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             MakeLink(Folders.file("unmounted/olvek/Olvek.cfg"), Folders.file("data/Olvek/Olvek.cfg"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
               EXPECT_NE(Start.Boxes.find("'" + Configuration + "' is your link to '" +
                                          Folders.file("unmounted/olvek/Olvek.cfg") +
                                          "', which is not there.\nThe link is kept, but its folder cannot be "
                                          "reached either"),
                         std::string::npos)
                   << Start.Boxes;
               EXPECT_TRUE(fs::is_symlink(Configuration));
               // The client must not make the link's folders itself. On a disk that is mounted
               // later, files put at the mount point before would be hidden beneath it.
               EXPECT_FALSE(fs::exists(Folders.file("unmounted")));
               // The last part is the system's text for ENOENT. The message names the folder, the
               // file and the link one by one, so that the player can see which part is not
               // reachable.
               EXPECT_NE(Start.StopErrors.find("Not saved\nThe settings of this session could not be saved in the "
                                               "folder\n'" +
                                               Folders.file("unmounted/olvek") +
                                               "'\nas the file 'Olvek.cfg' that your "
                                               "link\n'" +
                                               Configuration + "' names:\nNo such file or directory."),
                         std::string::npos)
                   << Start.StopErrors;
           }}}},
        {"the configuration as a link made by another user",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             std::ofstream(Folders.file("elsewhere.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink(Folders.file("elsewhere.cfg"), Folders.file("data/Olvek/Olvek.cfg"), true);
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
               EXPECT_NE(Start.Boxes.find("Loading configuration failed: "), std::string::npos) << Start.Boxes;
               EXPECT_NE(Start.Boxes.find("'" + Configuration +
                                          "' cannot be read: a link stands there that Olvek "
                                          "does not follow, as it was made by another user.\nIt is kept as '" +
                                          Configuration + ".bad'."),
                         std::string::npos)
                   << Start.Boxes;
               // Nothing was written through the link. The next checks show where the saving went
               // instead: the link itself was moved to the '.bad' name and a plain file took its
               // place.
               EXPECT_EQ(SetUpText(Folders.file("elsewhere.cfg")), PLAYERS_SETTINGS);
               EXPECT_TRUE(fs::is_symlink(Configuration + ".bad"));
               EXPECT_FALSE(fs::is_symlink(Configuration));
               EXPECT_NE(SetUpText(Configuration).find("AutomapZoom = 3"), std::string::npos);
           }}}},
        {"the configuration unreadable (mode 0000) at two starts",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             std::ofstream(Folders.file("data/Olvek/Olvek.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             // The start runs as the player, since mode 0000 does not keep root from reading. The
             // player must own the file and its folder to be able to rename it.
             GiveToPlayer(Folders.file("data"));
             return std::string();
         },
         {{true,
           [](const TPrivateFolders& Folders) { chmod(Folders.file("data/Olvek/Olvek.cfg").c_str(), 0); },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
               EXPECT_NE(
                   Start.Boxes.find("'" + Configuration + "' cannot be read: Permission denied.\nIt is kept as '" +
                                    Configuration + ".bad'."),
                   std::string::npos)
                   << Start.Boxes;
           }},
          {true,
           [](const TPrivateFolders& Folders) { chmod(Folders.file("data/Olvek/Olvek.cfg").c_str(), 0); },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               const std::string Configuration = Folders.file("data/Olvek/Olvek.cfg");
               EXPECT_NE(Start.Boxes.find("It is kept as '" + Configuration + ".bad.2', as '" + Configuration +
                                          ".bad' holds an earlier one."),
                         std::string::npos)
                   << Start.Boxes;
               // The first start's copy must survive the second. A fixed name for the copy would
               // lose the player's own settings at this point.
               EXPECT_EQ(SetUpText(Configuration + ".bad"), PLAYERS_SETTINGS);
               // The second copy holds what the first session saved. The first start moved the
               // unreadable file to '.bad', its stop wrote a new file with zoom 3, and the Before
               // of this step made that one unreadable too.
               EXPECT_NE(SetUpText(Configuration + ".bad.2").find("AutomapZoom = 3"), std::string::npos);
               EXPECT_NE(SetUpText(Configuration).find("AutomapZoom = 3"), std::string::npos);
           }}}},
        {"the configuration as the player's link to a file kept read-only",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("store"));
             std::ofstream(Folders.file("store/Olvek.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             chmod(Folders.file("store/Olvek.cfg").c_str(), 0444);
             // The folder is closed as well as the file, as replacing a file by renaming another
             // over it needs leave to write in the folder and not in the file. Both stay root's,
             // so the player cannot change the modes.
             chmod(Folders.file("store").c_str(), 0555);
             MakeLink(Folders.file("store/Olvek.cfg"), Folders.file("data/Olvek/Olvek.cfg"));
             GiveToPlayer(Folders.file("data"));
             return std::string();
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // Reading through the link works, so the start has nothing to tell. The trouble
               // shows only when the stop tries to save.
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_EQ(SetUpText(Folders.file("store/Olvek.cfg")), PLAYERS_SETTINGS);
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.cfg")));
               EXPECT_NE(Start.StopErrors.find("could not be saved in the folder\n'" + Folders.file("store") +
                                               "'\nas the file 'Olvek.cfg' that your link\n'" +
                                               Folders.file("data/Olvek/Olvek.cfg") + "' names:\nPermission denied.\n"),
                         std::string::npos)
                   << Start.StopErrors;
               EXPECT_NE(Start.StopErrors.find("Where that file is kept read-only on purpose"), std::string::npos)
                   << Start.StopErrors;
           }}}},
        {"the configuration as the player's link into a shared folder where another user made its '.tmp' first",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("shared"));
             // Sticky as /tmp: every user may add files, but only a file's owner, the folder's
             // owner or root may remove or rename it. The player thus cannot clear away the '.tmp'
             // that stands in the way.
             chmod(Folders.file("shared").c_str(), 01777);
             std::ofstream(Folders.file("shared/Olvek.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             std::ofstream(Folders.file("shared/Olvek.cfg.tmp"), std::ios::binary) << "squatted";
             chown(Folders.file("shared/Olvek.cfg.tmp").c_str(), OTHER_USER, OTHER_USER);
             MakeLink(Folders.file("shared/Olvek.cfg"), Folders.file("data/Olvek/Olvek.cfg"));
             GiveToPlayer(Folders.file("data"));
             // Only the configuration is given to the player. The shared folder stays root's and
             // the '.tmp' the other user's, which is what makes the name unusable.
             GiveToPlayer(Folders.file("shared/Olvek.cfg"));
             return std::string();
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_EQ(Start.StopErrors, "");
               EXPECT_NE(SetUpText(Folders.file("shared/Olvek.cfg")).find("AutomapZoom = 3"), std::string::npos);
               EXPECT_EQ(SetUpText(Folders.file("shared/Olvek.cfg.tmp")), "squatted");
               // Counts the configuration and the other user's '.tmp'. A temporary file of the
               // client's own under another name would make it three.
               EXPECT_EQ(std::distance(fs::directory_iterator(Folders.file("shared")), {}), 2);
           }}}},
        {"the automap folder as the player's link to another disk",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("maps"));
             MakeLink(Folders.file("maps"), Folders.file("data/Olvek/Automap"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Automap")));
               // Looked up in the folder behind the link, which shows that the block was written
               // through it.
               EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folders.file("maps/12512507.map"))));
           }}}},
        {"a data copy as the player's link",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             MakeLink(Folders.file("program/Olvek.dat"), Folders.file("data/Olvek/Olvek.dat"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.dat")));
               EXPECT_FALSE(fs::exists(fs::symlink_status(Folders.file("data/Olvek/Olvek.dat.bad"))));
               // Asks the running program itself which file it took. That works because this step
               // runs in the test's process.
               EXPECT_TRUE(UsesUserCopy(FILE_OBJECT_TYPES));
           }}}},
        {"a path folder every user may write into, with a link planted in it",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("shared"));
             // fs::permissions sets the mode whatever the umask is, so the folder is open to all
             // users on every system the test runs on.
             fs::permissions(Folders.file("shared"), fs::perms::all);
             std::ofstream(Folders.file("elsewhere.cfg"), std::ios::binary) << PLAYERS_SETTINGS;
             MakeLink(Folders.file("elsewhere.cfg"), Folders.file("shared/Olvek.cfg"));
             return Folders.file("shared");
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_NE(Start.Boxes.find("a link stands there that Olvek does not follow, as it stands in a folder "
                                          "other users may write into"),
                         std::string::npos)
                   << Start.Boxes;
               EXPECT_EQ(SetUpText(Folders.file("elsewhere.cfg")), PLAYERS_SETTINGS);
               const std::string Said = "the user folder '" + Folders.file("shared") +
                                        "' is used, but every user may write into it: Olvek follows no link inside it";
               EXPECT_NE(Start.Errors.find(Said), std::string::npos) << Start.Errors;
               // The first and the last place where the text is found are the same, so the warning
               // was given once and not again for each file in the folder.
               EXPECT_EQ(Start.Errors.find(Said), Start.Errors.rfind(Said));
               // The folder itself is still used: the automap folder inside it is made by the
               // client and holds a real file.
               EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(Folders.file("shared/Automap/12512507.map"))));
           }}}},
        {"a path folder of another user's that every user may write into",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             FillAnotherUsersFolder(Folders.file("theirs"), 0777);
             return Folders.file("theirs");
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectRefusedAsTheirs(Folders.file("theirs"), Start);
           }}}},
        {"a path folder of another user's, sticky as /tmp",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             // The sticky bit keeps users from removing each other's files, but the folder's owner
             // may still remove or rename any of them. The owner is what decides here, as in the
             // row before.
             FillAnotherUsersFolder(Folders.file("theirs"), 01777);
             return Folders.file("theirs");
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectRefusedAsTheirs(Folders.file("theirs"), Start);
           }}}},
        {"the desktop's Olvek folder made first by another user in a shared data folder",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data"));
             // The data folder is open to all users, so someone else can be the first to make
             // Olvek in it. The user folder is refused although the player did not name it.
             chmod(Folders.file("data").c_str(), 01777);
             FillAnotherUsersFolder(Folders.file("data/Olvek"), 0777);
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectRefusedAsTheirs(Folders.file("data/Olvek"), Start);
           }}}},
        {"the user folder swapped during play for another user's link",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             FillAnotherUsersFolder(Folders.file("theirs"), 0777);
             return std::string();
         },
         {{false,
           {},
           [](const TPrivateFolders& Folders) {
               // The start has accepted the real folder by now. It is moved away and the name is
               // given to a link of another user's, so the stop meets a different thing under the
               // path it knows.
               fs::rename(Folders.file("data/Olvek"), Folders.file("data/Moved"));
               MakeLink(Folders.file("theirs"), Folders.file("data/Olvek"), true);
           },
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_TRUE(Start.Started);
               EXPECT_EQ(Listing(Folders.file("theirs")),
                         "Olvek.cfg=" + std::string(THEIR_SETTINGS) + ";Olvek.pic=their pictures;");
               // The last part is the system's text for ELOOP, which an open that must not follow
               // links gives when it meets one.
               EXPECT_NE(Start.StopErrors.find("Not saved\nThe settings of this session could not be saved in the "
                                               "folder\n'" +
                                               Folders.file("data/Olvek") +
                                               "':\nToo many levels of "
                                               "symbolic links."),
                         std::string::npos)
                   << Start.StopErrors;
           }}}},
        {"a start as root with the player's home, then the player's start",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("home"));
             GiveToPlayer(Folders.file("home"));
             setenv("XDG_DATA_HOME", Folders.file("home/.local/share").c_str(), 1);
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "error code 23\n");
               EXPECT_NE(Start.Hint.find("cannot be used: it belongs to the user '4242', and Olvek runs as root"),
                         std::string::npos)
                   << Start.Hint;
               // If the start as root had made even one folder on the way to the home's data
               // folder, it would be found here as root's, and the player's own start in the next
               // step could not write into it.
               for (const auto& Entry : fs::recursive_directory_iterator(Folders.file("home"))) {
                   struct stat Status {};
                   lstat(Entry.path().c_str(), &Status);
                   EXPECT_EQ(Status.st_uid, PLAYER) << Entry.path();
               }
           }},
          {true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_TRUE(Start.Started) << Start.Boxes << Start.Hint;
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_NE(SetUpText(Folders.file("home/.local/share/Olvek/Olvek.cfg")).find("AutomapZoom = 3"),
                         std::string::npos);
           }}}},
        {"the player's home after an earlier start as root made its folders root's",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("home/.local/share"));
             GiveToPlayer(Folders.file("home"));
             for (const char* Folder : {"home/.local", "home/.local/share"}) {
                 // Only these two are handed back to root, after the whole home was given to the
                 // player. With mode 0700 the player cannot even look into them, as after a start
                 // that made them as root.
                 chown(Folders.file(Folder).c_str(), 0, 0);
                 chmod(Folders.file(Folder).c_str(), 0700);
             }
             setenv("XDG_DATA_HOME", Folders.file("home/.local/share").c_str(), 1);
             return std::string();
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "error code 22\n");
               // The hint names the uppermost folder that is root's. One chown -R there mends the
               // folders beneath it as well, so the player need not be sent from one to the next.
               EXPECT_NE(Start.Hint.find("'" + Folders.file("home/.local") +
                                         "' belongs to root, not to you (4242), as a start of Olvek as root with your "
                                         "home (sudo -E olvek) leaves its folders. To give it back to you, run\n  "
                                         "sudo chown -R 4242: '" +
                                         Folders.file("home/.local") + "'\nand start Olvek again"),
                         std::string::npos)
                   << Start.Boxes << Start.Hint;
           }},
          {true,
           [](const TPrivateFolders& Folders) { GiveToPlayer(Folders.file("home/.local")); },
           {},
           [](const TPrivateFolders&, const TStart& Start) {
               // The Before of this step did what the hint tells the player to do, so this shows
               // that the advice is enough.
               EXPECT_TRUE(Start.Started) << Start.Boxes << Start.Hint;
               EXPECT_EQ(Start.Boxes, "");
           }}}},
        {"the player's user folder left root's alone by an earlier start as root",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("home/.local/share/Olvek"));
             GiveToPlayer(Folders.file("home"));
             // Here the folders above are the player's and only the last one is root's. The start
             // gets as far as the user folder itself, so the error is 23 and not the 22 of the row
             // before.
             chown(Folders.file("home/.local/share/Olvek").c_str(), 0, 0);
             chmod(Folders.file("home/.local/share/Olvek").c_str(), 0700);
             setenv("XDG_DATA_HOME", Folders.file("home/.local/share").c_str(), 1);
             return std::string();
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               const std::string User = Folders.file("home/.local/share/Olvek");
               EXPECT_EQ(Start.Boxes, "error code 23\n");
               EXPECT_NE(Start.Hint.find("'" + User + "'\ncannot be used: '" + User +
                                         "' belongs to root, not to you (4242), as a start of Olvek as root with your "
                                         "home (sudo -E olvek) leaves its folders. To give it back to you, run\n  "
                                         "sudo chown -R 4242: '" +
                                         User + "'\nand start Olvek again"),
                         std::string::npos)
                   << Start.Boxes << Start.Hint;
           }}}},
        {"a start as root with the player's home whose ~/.local is the player's link to a folder of root's",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             MakeHomeLinkingToSystemFolder(Folders);
             return std::string();
         },
         {{false, {}, {}, ExpectRootStartRefusedInPlayersHome}}},
        {"starts as root with the player's home while the player swaps ~/.local for their link to root's folder",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             MakeHomeLinkingToSystemFolder(Folders);
             return std::string();
         },
         {{false,
           [](const TPrivateFolders& Folders) {
               SwappedStartsRefused = RefusedRootStartsWhileSwapped(Folders, SWAPPED_STARTS);
           },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // Every start must have been refused, whichever of the two stood at ~/.local at
               // that moment. The real folder lies in the player's home as well, so there is no
               // moment at which root may go on.
               EXPECT_EQ(SwappedStartsRefused, SWAPPED_STARTS);
               ExpectRootStartRefusedInPlayersHome(Folders, Start);
           }}}},
        {"another user's configuration in the player's path folder that every user may write into",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("shared"));
             // Given away while it is still empty. Later, GiveToPlayer would walk into the folder
             // and take the other user's file along.
             GiveToPlayer(Folders.file("shared"));
             chmod(Folders.file("shared").c_str(), 0777);
             std::ofstream(Folders.file("shared/Olvek.cfg"), std::ios::binary) << THEIR_SETTINGS;
             chown(Folders.file("shared/Olvek.cfg").c_str(), OTHER_USER, OTHER_USER);
             return Folders.file("shared");
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectAnotherUsersConfigurationUntouched(Folders.file("shared/Olvek.cfg"), Start);
           }}}},
        {"another user's configuration in a path folder of root's, sticky as /tmp",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("sticky"));
             // The folder is not given to the player, so it belongs neither to the player nor to
             // the file's owner. Root's sticky folder may be used, but another user's file in it
             // is still left alone.
             chmod(Folders.file("sticky").c_str(), 01777);
             std::ofstream(Folders.file("sticky/Olvek.cfg"), std::ios::binary) << THEIR_SETTINGS;
             chown(Folders.file("sticky/Olvek.cfg").c_str(), OTHER_USER, OTHER_USER);
             return Folders.file("sticky");
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectAnotherUsersConfigurationUntouched(Folders.file("sticky/Olvek.cfg"), Start);
           }}}},
        {"another user's automap folder in the player's path folder that every user may write into",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("shared"));
             // Given before the Automap folder is made, so that the other user's folder and file
             // are not handed to the player with it.
             GiveToPlayer(Folders.file("shared"));
             chmod(Folders.file("shared").c_str(), 0777);
             fs::create_directories(Folders.file("shared/Automap"));
             std::ofstream(Folders.file("shared/Automap/12512507.map"), std::ios::binary) << "their map";
             for (const char* Name : {"shared/Automap", "shared/Automap/12512507.map"})
                 chown(Folders.file(Name).c_str(), OTHER_USER, OTHER_USER);
             chmod(Folders.file("shared/Automap").c_str(), 0777);
             return Folders.file("shared");
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // Unlike a configuration that cannot be read, for which the defaults can stand in,
               // an automap folder that cannot be used stops the start.
               EXPECT_FALSE(Start.Started);
               EXPECT_EQ(Start.Boxes, "error code 23\n");
               EXPECT_NE(Start.Hint.find("'" + Folders.file("shared/Automap") +
                                         "'\ncannot be made: it belongs to the user 'nobody' and stands in a folder "
                                         "other users may write into"),
                         std::string::npos)
                   << Start.Hint;
               EXPECT_EQ(Listing(Folders.file("shared/Automap")), "12512507.map=their map;");
           }}}},
        {"the configuration as the player's link into a sticky folder, whose file another user put there",
         true,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("sticky"));
             chmod(Folders.file("sticky").c_str(), 01777);
             std::ofstream(Folders.file("sticky/Olvek.cfg"), std::ios::binary) << THEIR_SETTINGS;
             chown(Folders.file("sticky/Olvek.cfg").c_str(), OTHER_USER, OTHER_USER);
             MakeLink(Folders.file("sticky/Olvek.cfg"), Folders.file("data/Olvek/Olvek.cfg"));
             // Gives the player the link and its folder, but not the sticky folder or the file in
             // it. The link is therefore one that the client follows, and the refusal comes from
             // what stands at its end.
             GiveToPlayer(Folders.file("data"));
             return std::string();
         },
         {{true,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_TRUE(Start.Started);
               EXPECT_NE(Start.Boxes.find("'" + Folders.file("data/Olvek/Olvek.cfg") +
                                          "' cannot be read: your link "
                                          "leads to '" +
                                          Folders.file("sticky/Olvek.cfg") +
                                          "', which belongs to the user 'nobody' and stands in a folder other users "
                                          "may write into"),
                         std::string::npos)
                   << Start.Boxes;
               EXPECT_TRUE(fs::is_symlink(Folders.file("data/Olvek/Olvek.cfg")));
               EXPECT_EQ(SetUpText(Folders.file("sticky/Olvek.cfg")), THEIR_SETTINGS);
               // The other user's file is the only entry, so neither a copy nor a temporary file
               // was left beside it.
               EXPECT_EQ(std::distance(fs::directory_iterator(Folders.file("sticky")), {}), 1);
           }}}},
        {"the configuration as the player's link to a file that cannot be parsed (a merge conflict), twice",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             fs::create_directories(Folders.file("data/Olvek"));
             fs::create_directories(Folders.file("dotfiles/olvek"));
             MakeLink("../../dotfiles/olvek/Olvek.cfg", Folders.file("data/Olvek/Olvek.cfg"));
             return std::string();
         },
         {{false,
           [](const TPrivateFolders& Folders) {
               // Written before each step and not once in the set-up, as the first session saves
               // good settings over the conflict. Without a second writing the second start would
               // have nothing to complain about.
               std::ofstream(Folders.file("dotfiles/olvek/Olvek.cfg"), std::ios::binary) << CONFLICTED_SETTINGS;
           },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               ExpectConflictKeptAs(Folders, Start, ".bad", ".");
           }},
          {false,
           [](const TPrivateFolders& Folders) {
               std::ofstream(Folders.file("dotfiles/olvek/Olvek.cfg"), std::ios::binary) << CONFLICTED_SETTINGS;
           },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // The name '.bad' is taken by the first step's copy, so the second conflict goes to
               // '.bad.2' and the box says why.
               ExpectConflictKeptAs(Folders, Start, ".bad.2",
                                    ", as '" + Folders.file("data/Olvek/Olvek.cfg.bad") + "' holds an earlier one.");
           }}}},
        {"folders made on a disk whose driver cannot set modes",
         false,
         false,
         [](const TPrivateFolders& Folders) {
             // The client must make the folders itself here, as it sets modes only on the way to a
             // new folder tree. In the set-up's ready folder the failure might not be met.
             fs::remove_all(Folders.file("data"));
             return std::string();
         },
         {{false,
           [](const TPrivateFolders&) { FolderModeFailure = ENOSYS; },
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               // Set back before anything else, so that the following rows get the real fchmod
               // again whatever the checks below find.
               FolderModeFailure = 0;
               EXPECT_TRUE(Start.Started) << Start.Hint;
               EXPECT_EQ(Start.Boxes, "");
               EXPECT_TRUE(fs::is_regular_file(Folders.file("data/Olvek/Automap/12512507.map")));
           }}}},
        {"umask 000",
         false,
         true,
         [](const TPrivateFolders& Folders) {
             fs::remove_all(Folders.file("data"));
             return std::string();
         },
         {{false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               // Under umask 000 a folder made with mode 0777 would be open to all users. The
               // modes have to be 0700 by the client's own doing, for the data folder as well as
               // for those beneath it.
               for (const char* Folder : {"data", "data/Olvek", "data/Olvek/Automap"})
                   EXPECT_EQ(FolderMode(Folders.file(Folder)), 0700) << Folder;
           }},
          {false,
           {},
           {},
           [](const TPrivateFolders& Folders, const TStart& Start) {
               EXPECT_EQ(Start.Boxes, "");
               // The second start finds the folders already there and must leave them as closed as
               // the first one made them.
               for (const char* Folder : {"data", "data/Olvek", "data/Olvek/Automap"})
                   EXPECT_EQ(FolderMode(Folders.file(Folder)), 0700) << Folder;
           }}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        const bool ByPlayer =
            std::any_of(Case.Steps.begin(), Case.Steps.end(), [](const TStep& Step) { return Step.AsPlayer; });
        // Another user is made only by root; the player is another user than the test's.
        if ((Case.NeedsRoot || ByPlayer) && !Root) continue;
        // New for each row, so that no row sees the files of another. It is destroyed at the end
        // of the row's turn.
        TPrivateFolders Folders;
        // The player's child has to pass through each folder above the test's. Where one is
        // closed, the starts would fail for a reason that has nothing to do with the row, so the
        // row is skipped with a line that says so.
        if (ByPlayer && !PlayerMayReach(Folders.path())) {
            std::printf("skipped '%s': a folder above the test's folders lets no other user pass\n", Case.Name);
            continue;
        }
        // Comes before the row's SetUp, which may add its own links and folders to those made
        // here.
        TShellDriver::linkDataFiles(Folders);
        const std::string UserFolder = Case.SetUp(Folders);
        // umask can only be read by setting it, so it is set to 0 and put back at once unless the
        // row wants 000. SetUp has already run under the usual one. A child inherits the value, so
        // it also holds for the player's steps.
        const mode_t Kept = umask(0);
        if (!Case.NoUmask) umask(Kept);
        for (const TStep& Step : Case.Steps) {
            if (Step.Before) Step.Before(Folders);
            const TStart Start = Step.AsPlayer ? StartAndStopAsPlayer(UserFolder, Folders, Step.InPlay)
                                               : StartAndStop(UserFolder, Folders, Step.InPlay);
            // The checks use EXPECT, so a failed one does not end the row and the umask below is
            // still put back.
            Step.Check(Folders, Start);
        }
        umask(Kept);
    }
    // Leaves the global settings at their defaults for tests that run later in the same process.
    Preferences = TPreferences();
}
