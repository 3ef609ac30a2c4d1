// What the file streams need of the system beyond the C library: file sizes and replacing a file atomically.
#pragma once
#include <cstdio>
#include <string>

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
