// The one door through which the program writes, makes, renames, removes and reads the files and folders of the user,
// and what the file streams need of the system beyond the C library. Nothing here follows a link planted in the
// user's folders, blocks on what stands in a file's place, throws or raises a signal: a failure comes back as the
// system's error number (0 is success) or a null stream with errno set, so that the caller can name the file and the
// reason.
//
// The user's folders are held as roots (TakeUserRoot): each is taken as it resolves when taken, through the links the
// player made (the desktop's own folders through any); every path beneath a root is then found from the root's own
// descriptor, a component at a time. A link there is followed only where nobody but the player could have made it: the
// link is the player's (or root's) and stands in a folder only the player (and root) may write into; its target is
// resolved from its own start by the same rule at each step, at most 40 links in all. Any other link fails with ELOOP
// (LinkRefusalReason says why in the player's words), and beneath a root others may write into no link is followed at
// all. Beneath a folder others may write into (by its mode: a shared folder such as /tmp, a user folder of mode 0777),
// a file or folder that belongs to neither the player nor root is neither read nor written: it fails with EACCES
// (AnotherUsersFileReason says whose it is); a disk that shows every file as the player's (FAT, NTFS) passes. A write
// through a link the player made replaces the content of the file it names, in that file's own folder, and the link
// stays. A root whose folder was removed, or whose path names another folder now, is taken anew when next
// used. A path beneath no root (the program's installation) is opened as named, its last component never followed where
// the door writes.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>

// Ignores SIGXFSZ, so that a write beyond the file-size limit (ulimit -f) fails with EFBIG instead of ending the
// process. Every program of ours that writes files calls it first thing in main.
void KeepFileSizeLimitFromKilling();

// The size in bytes of the open file, or -1 when it cannot be determined.
long long ReadFileSize(std::FILE* File);

// Up to Count bytes of the open file from Offset, past the stream's buffer and without moving its position; fewer
// only where the file ends. The count read, or -1 on an error.
int ReadFileAt(std::FILE* File, long long Offset, void* Buffer, int Count);

// What a root is, and how it is taken.
enum class EUserRoot {
    DESKTOP_FOLDER,  // a folder the desktop names for the user's data or cache: taken as it resolves now
    OWN_FOLDER,      // a folder of Olvek's own: taken as it resolves now, refused where another user may write
    OWN_FOLDER_MADE, // one made after the start: found beneath the roots taken before, then checked as OWN_FOLDER
    PLAYERS_FOLDER,  // the user folder: one of another user's (root aside) is refused; one of the player's that
                     // others may write into is taken all the same (a disk that shows every file as everyone's), and
                     // no link is followed beneath it
};

// What TakeUserRoot answers for a folder of Olvek's own that another user may write into.
constexpr int ROOT_SHARED = -1;

// Takes Folder as a root of the user's folders (see above): 0. Else the error number of opening it as a folder, or
// ROOT_SHARED where it is of Olvek's own and another user may write into it (owns it, or may write by its mode);
// Reason then says why in the player's words (the owner and the mend where the player may not open it). A
// PLAYERS_FOLDER is taken also then, and refused with EACCES where it belongs to another user (root aside). A folder
// of Olvek's own or the player's is opened from the system's root a folder at a time, a link on the way followed only
// where the player made it, the first time and when it is taken anew. A root taken again is replaced.
int TakeUserRoot(const std::string& Folder, EUserRoot Kind, std::string& Reason);

// Whether Folder is held as a root whose folder is still there (one gone is taken anew first).
bool HoldsLiveRoot(const std::string& Folder);

// Why the door's last call on this thread refused a link ("it was made by another user"), or null when it refused
// none.
const char* LinkRefusalReason();

// Why the door's last call on this thread refused a file or folder another user put in a folder others may write into
// ("it belongs to the user 'alice' and stands in a folder other users may write into, ..."), or null when it refused
// none.
const char* AnotherUsersFileReason();

// A program run as root changes nothing on another user's behalf. For it, this walks Path (a relative one from the
// current folder) from the system's root a folder at a time: each is opened beneath the one before without following
// a link (a link root made in a folder only root may write into aside, its target walked by the same rule) and checked
// by its descriptor, so that nothing swapped in meanwhile counts; one that belongs to another user ends the walk. With
// Make the missing folders are made in the folders so checked, root's alone (0700 whatever the umask; left as made
// where the disk cannot set modes); without, the walk ends at the first one missing. 0, or the error number with
// Failed naming where the walk stopped, and where that belongs to another user (EACCES) Refusal saying so in the
// player's words with how to start Olvek as that user. For any other user it does nothing and returns 0.
int WalkFoldersAsRoot(const std::string& Path, bool Make, std::string& Failed, std::string& Refusal);

// Lets go of every root; paths are then opened as named until roots are taken again.
void ForgetUserRoots();

// Tests resolve level by level with openat also where the kernel offers openat2, so that both ways are tried.
void ResolveLevelByLevelForTests(bool LevelByLevel);

// Opens Name for reading in binary mode: a plain file only (a pipe, a device or a folder fails with EINVAL, and the
// open never waits for a writer), never through a link beneath a root, and at most MaxBytes long (EFBIG when
// longer). Null with errno on failure.
std::FILE* OpenForReading(const std::string& Name, long long MaxBytes);

// The whole content of Name, opened as OpenForReading does: 0, or the error number (Content is then empty).
int ReadFileContent(const std::string& Name, long long MaxBytes, std::string& Content);

// Whether anything stands at Path: beneath a root a link the player made counts as what it leads to (one whose file
// is gone as nothing), any other link counts itself; beneath none, as the system follows it.
bool PathExists(const std::string& Path);

// Where a replacement of Name is written (OpenReplacement): Name itself, or, where Name is a link the player made (or a
// chain of them), the file the last one names, there or not. FolderFailure is the error number where the folder that
// would hold that file cannot be reached (a disk not mounted), else 0.
struct TReplacedFile {
    std::string Path;
    bool ThroughLink = false;
    int FolderFailure = 0;
};
TReplacedFile FindReplacedFile(const std::string& Name);

// Why the player may not pass through, or make a folder in, Path or a folder above it, where that folder belongs to
// another user (root, after a start as root with the player's home): the folder, its owner and the command that gives
// it back, in the player's words. Empty where no such folder stands in the way.
std::string ForeignFolderReason(const std::string& Path);

// 0 when Path is a folder; else the error number: ENOTDIR for something else in its place, ELOOP for a link
// beneath a root (one beneath no root is followed), ENOENT when nothing is there.
int FolderStatus(const std::string& Path);

// The names of the plain files in the folder Folder, in the order the system lists them: 0, or the error number.
int ListPlainFiles(const std::string& Folder, std::vector<std::string>& Names);

// A folder held open: what is written in it after a slow step lands in the folder that was checked before it, even
// when the path names another folder by then.
class TFolderHandle {
public:
    TFolderHandle() = default;
    ~TFolderHandle();
    TFolderHandle(const TFolderHandle&) = delete;
    TFolderHandle& operator=(const TFolderHandle&) = delete;
    bool isOpen() const { return Descriptor >= 0; }

private:
    friend int OpenFolder(const std::string& Path, TFolderHandle& Folder);
    friend std::FILE* CreateNewFileIn(const TFolderHandle& Folder, const std::string& Name);
    friend int RenameFileIn(const TFolderHandle& Folder, const std::string& From, const std::string& To);
    friend int RemoveFileIn(const TFolderHandle& Folder, const std::string& Name);
    int Descriptor = -1;
};

// Opens the folder Path as the door resolves it (a link fails): 0 or the error number.
int OpenFolder(const std::string& Path, TFolderHandle& Folder);
// As CreateNewFile, RenameFile and RemoveFile for the plain names Name, From and To in the held folder.
std::FILE* CreateNewFileIn(const TFolderHandle& Folder, const std::string& Name);
int RenameFileIn(const TFolderHandle& Folder, const std::string& From, const std::string& To);
int RemoveFileIn(const TFolderHandle& Folder, const std::string& Name);

// Makes a new file for writing in binary mode beside the file Name (through the player's link, beside the file it
// names), never through a link. In a folder only the player may write into it is "<Name>.tmp", and whatever stands
// under that name (a leftover, a link) is removed first, itself and not what it points to; where others may write,
// its name ends in characters nobody can foresee, so that nobody can take it first. Null when that fails, with errno
// telling why. The file named Name is not touched until CommitReplacement.
std::FILE* OpenReplacement(const std::string& Name);

// Flushes the replacement to the disk, closes it and renames it over Name. On any failure the replacement is
// removed, Name keeps its old content, and the result is false with errno telling why (the first step that
// failed). File is closed in either case.
bool CommitReplacement(std::FILE* File, const std::string& Name);

// Closes and removes the replacement, leaving errno as it was; Name keeps its old content.
void AbandonReplacement(std::FILE* File, const std::string& Name);

// Replaces Name by Size bytes of Data through OpenReplacement and CommitReplacement: 0, or the error number of the
// step that failed, with Name's old content kept.
int ReplaceFileContent(const std::string& Name, const void* Data, std::size_t Size);

// Makes Name new for writing in binary mode; fails with EEXIST when anything, a link included, stands there. Null
// with errno on failure.
std::FILE* CreateNewFile(const std::string& Name);

// Opens Name for appending in text mode, made with owner-only rights when missing. A link under that name fails
// with ELOOP and anything but a plain file (a folder, a pipe) with EINVAL or the open's own error. Null with errno on
// failure.
std::FILE* OpenForAppend(const std::string& Name);

// Appends Text to the file Name as OpenForAppend opens it: 0, or the error number of the step that failed.
int AppendToFile(const std::string& Name, const std::string& Text);

// Appends Length bytes of Data to the file Path as OpenForAppend would open it: 0, or the error number. Safe to call
// from a signal handler (only open, fstat, write and close), so the fault report uses it.
int AppendToFileFromSignal(const char* Path, const char* Data, std::size_t Length);

// Opens Name for reading and writing, made with owner-only rights when missing, never through a link (a dangling
// link's target is not made) and only when it is a plain file: the descriptor, or -1 with errno.
int OpenLockFile(const std::string& Name);

// Makes the folder Path (one level; its parent must exist), the player's alone (mode 0700 whatever the umask; where the
// disk's driver cannot set modes, as made). A folder already there is success, also through a link the player made,
// but one of another user's in a folder others may write into fails with EACCES; another link or anything else in its
// place fails with EEXIST. 0 or the error number.
int MakeFolder(const std::string& Path);

// Removes the file Path, a link itself and not what it points to; a folder is refused. 0 (also when nothing was
// there) or the error number.
int RemoveFile(const std::string& Path);

// Renames From to To, replacing a file or link named To (never following it). 0 or the error number.
int RenameFile(const std::string& From, const std::string& To);
// As RenameFile, but never replaces: EEXIST where anything, a link included, stands at To.
int RenameFileKeeping(const std::string& From, const std::string& To);

// Memory of Bytes bytes that another process can map, a file in no folder (made with memfd_create; where the system
// refuses that call, a file without a name in XDG_RUNTIME_DIR, else a shared memory object unlinked at once): its
// descriptor, closed on exec, or -1 with errno. A display server takes such a descriptor to read a window's pixels.
int MakeSharedMemory(std::size_t Bytes);
// From now on MakeSharedMemory fails with Error (EPERM, ENOSYS), as where the system refuses memfd_create and offers
// neither of the other ways; 0 gives it back.
void RefuseSharedMemoryForTests(int Error);
