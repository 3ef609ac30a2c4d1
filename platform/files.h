// The one door through which the program writes, makes, renames or removes files and folders, and what the file
// streams need of the system beyond the C library. Nothing here follows a link planted in the user's folders, throws
// or raises a signal: a failure comes back as the system's error number (0 is success) or a null stream with errno
// set, so that the caller can name the file and the reason.
#pragma once
#include <cstddef>
#include <cstdio>
#include <string>

// Ignores SIGXFSZ, so that a write beyond the file-size limit (ulimit -f) fails with EFBIG instead of ending the
// process. Every program of ours that writes files calls it first thing in main.
void KeepFileSizeLimitFromKilling();

// The size in bytes of the open file, or -1 when it cannot be determined.
long long ReadFileSize(std::FILE* File);

// Up to Count bytes of the open file from Offset, past the stream's buffer and without moving its position; fewer
// only where the file ends. The count read, or -1 on an error.
int ReadFileAt(std::FILE* File, long long Offset, void* Buffer, int Count);

// Makes "<Name>.tmp" new for writing in binary mode, never through a link: whatever stands under that name (a
// leftover, a link) is removed first, itself and not what it points to. Null when that fails, with errno telling
// why. The file named Name is not touched until CommitReplacement.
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

// Makes the folder Path (one level; its parent must exist). A plain folder already there is success; a link or
// anything else in its place fails with EEXIST, a link is never followed. 0 or the error number.
int MakeFolder(const std::string& Path, bool Private);

// Removes the file Path, a link itself and not what it points to; a folder is refused. 0 (also when nothing was
// there) or the error number.
int RemoveFile(const std::string& Path);

// Renames From to To, replacing a file or link named To (never following it). 0 or the error number.
int RenameFile(const std::string& From, const std::string& To);
