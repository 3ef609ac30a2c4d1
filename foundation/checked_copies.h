// The user copies of the data files last found sound, remembered in a small file of the user folder, so that a
// start checks a copy only after it changed: reading all of a large data file is a good part of the start's work.
#pragma once
#include <cstdint>
#include <string>

// Whether the copy at Path (in the user folder) is sound. Answered from the record when the copy is the very file
// last found sound under the same Context (size, modification time, change time and file number unchanged); else IsUsable reads
// it, and a yes is remembered. Context names what else the check depends on, such as the object types a sprite file
// is checked against. A record that is missing, damaged or cannot be written only means that the copy is read.
bool CheckedCopyIsUsable(const std::string& Path, std::uint32_t Context, bool (*IsUsable)(const char* FileName));
