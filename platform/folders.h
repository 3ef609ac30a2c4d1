// The user's data and cache folders as the desktop names them, the folder of the running program, and creating
// folders.
#pragma once
#include <string>

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute; empty when no home folder is known.
std::string GetUserDataHome();

// $XDG_CACHE_HOME, or ~/.cache when it is unset or not absolute; empty when no home folder is known.
std::string GetUserCacheHome();

// The folder that holds the running program's executable, without a trailing separator; empty when the system
// does not say.
std::string GetExecutableFolder();

// Why a folder could not be had: the folder that failed (Path or one of its parents) and the system's error
// number. Something other than a folder in its place is ENOTDIR; a link to nothing ENOENT, a loop of links ELOOP.
// Where it belongs to another user (EACCES), Refusal says so in the player's words.
struct TFolderFailure {
    std::string Folder;
    int Error = 0;
    std::string Refusal;
};

// Creates the folder and any missing parents, each the owner's alone whatever the umask. True when the folder exists
// afterwards; else Failure, when given, says where and why. One of another user's in a folder others may write into
// is not had. Run as root, the folders are walked and made as WalkFoldersAsRoot does: nothing is made or changed in
// another user's folder.
bool CreateFolder(const std::string& Path, TFolderFailure* Failure = nullptr);
