// The program's three folders, decided once at start-up, and every file path built in them: the data files,
// the user's files, the automap files, chat logs, and the updater's table of files with their temporary names.
#pragma once
#include <string>
#include <vector>

constexpr char PATH_SEPARATOR = '/';
// Linux's own limit; a path that would not fit is an error rather than being cut to another name.
constexpr int PATH_LENGTH = 4096;

// The updater's file table: each type has the file in use and the temporary name of its update.
enum : unsigned {
    FILE_PROGRAM = 0,
    FILE_PATCHER = 1,
    FILE_ERROR_DISPLAY = 2,
    FILE_OBJECT_TYPES = 3,
    FILE_SPRITES = 4,
    FILE_PICTURES = 5,
    FILE_CONFIGURATION = 6,
    FILE_ERROR_REPORT = 8,
    FILE_EXPORT = 9,
};

struct TAutomapBlockNumber {
    int x = 0, y = 0, z = 0;
    bool operator==(const TAutomapBlockNumber&) const = default;
};

// The folders, relative to the folder of the program's own executable, where the program looks for its data files
// (Olvek.dat, Olvek.spr, Olvek.pic) before the current folder: where an installation puts them and where the build
// forges them. The program names them before InitPaths; tests and tools name none.
void SetDataFoldersBesideExecutable(std::vector<std::string> Folders);

// Program folder: the first folder beside the executable that holds the three data files, else the current folder
// when it holds them, else the first folder beside the executable that exists, else the current folder.
// User folder: Path when given, else the desktop's data folder with "Olvek" (created when missing). Temporary
// folder: a private "Olvek" folder in the desktop's cache folder, made when an update needs it (see
// MakeTemporaryFolder). The automap folder is created in the user folder. The desktop's folders and Olvek's own are
// taken as roots of the file door (platform/files.h) as they resolve now; a user folder another user may write into
// is refused. Throws the fatal codes 20, 22 and 23; for 22 and 23 the error's detail (foundation/program_error.h)
// names the folder and the reason.
void InitPaths(const std::string& Path);

// Each path function returns one of five buffers used in turn: a path stays valid until five more are made.
const char* GetProgramFilePath(const char* FileName);
const char* GetUserFilePath(const char* FileName);
const char* GetTemporaryFilePath(const char* FileName);
// A data file in use is the user folder's copy when there is one (a server's update put it there), else the
// program folder's.
const char* GetFilePath(unsigned Type, bool Temporary);
const char* GetAutomapFileName(int x, int y, int z);
// ChatName may come from the server: characters that could leave the user folder or name a hidden or
// strange file are replaced, and the name is cut to a bounded length.
const char* GetChatLogFileName(const char* ChatName);
const char* GetUserDirectory();
// The folder of updates in progress; empty when the system names no cache folder.
const char* GetTemporaryDirectory();
// Makes the temporary folder, private to its owner, unless it exists (the start does not make it): an update makes
// it before its first file. False when it cannot be had or another user may write into it, with Reason naming why
// ("Permission denied") and Advice, when given, what the player can do (UpdateFailureAdvice).
bool MakeTemporaryFolder(std::string& Reason, std::string* Advice = nullptr);
// What the player can do about an update that could not be saved in the cache folder for the system's reason Error;
// 0 for a cache folder that another user may write into. No full stop at the end.
const char* UpdateFailureAdvice(int Error);

// The blocks whose automap files exist, in the order the folder lists them; only names the program writes
// ("%03d%03d%02d.map") within x, y 0..255 and z 0..15 count.
std::vector<TAutomapBlockNumber> ListAutomapFiles();

// Replaces the file in use of Type by its temporary file; a data file's update becomes the user folder's copy,
// and the program folder's file stays as it is. False when the file cannot be replaced; both files are then
// unchanged, and Reason, when given, holds the system's words for why ("No space left on device"), and Error its
// error number.
bool InstallTemporaryFile(unsigned Type, std::string* Reason = nullptr, int* Error = nullptr);

// Whether the data file in use of Type is the user folder's copy.
bool UsesUserCopy(unsigned Type);
// Sets the user folder's copy of the data file Type aside as "<Name>.bad" (over an older one), so that the program
// folder's file is read from now on; true when renamed. A copy that cannot be renamed is passed over instead until
// an update of Type is installed; false then, with Reason holding the system's words for why. Only for a data file
// whose user copy is in use.
bool SetUserCopyAside(unsigned Type, std::string& Reason);

// Whether anything stands at Path; in the user's folders a link counts itself and is never followed
// (platform/files.h: PathExists).
bool FileExists(const std::string& Path);

// Removes double quotes, slashes and backslashes from the end of Text, in place; null is left alone.
void StripTrailingSeparators(char* Text);
