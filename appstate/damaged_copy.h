// A damaged user copy of a data file set aside, so that the installed file is read instead, with the box that says
// so: found at the start's check or where the copy is read.
#pragma once
#include <cstdint>

// The start's check of the user copy of the data file Type, which depends on Context besides the file (the object
// types a sprite file is checked against); a copy that fails it is set aside with the box. Nothing when Type uses
// no user copy.
void CheckUserCopy(unsigned Type, std::uint32_t Context, bool (*IsUsable)(const char* FileName));

// The data file Type found broken where it is read (the load of a file or the drawing from it). When the file in
// use is the user's copy, it is set aside with the box, and true says that the installed file is in use now;
// false leaves the installed file's own failure to its caller.
bool SetBrokenUserCopyAside(unsigned Type);

// The fatal error Code ends the session, for a copy of Type that was set aside but whose installed file cannot take
// its place at once (another version than the one in use): its box says so and that the next start reads the
// installed file, rather than asking for a re-install.
void TellBrokenCopySetAside(int Code, unsigned Type);
