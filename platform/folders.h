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

// Creates the folder and any missing parents; Private ones are readable by their owner only. True when the
// folder exists afterwards.
bool CreateFolder(const std::string& Path, bool Private);
