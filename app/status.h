// The status globals of the control layer: their start with the command line's game-master flag, and their end.
#pragma once

// Takes the game-master flag, compiles the link pattern, empties the interaction slots and the tainted clipboard
// text, goes offline and leaves the mouse idle (no action state).
void InitStatus(bool GameMaster);
// Frees the stored error reports, the tainted clipboard text and the link pattern.
void ExitStatus();

// Masks the links in a received text: inside every web address (a host name ending in a known top-level domain)
// and every dotted IPv4 address found, each character outside the plain set (ASCII letters and digits, line feed,
// blank and "$&)+-./:;=?@_") becomes "?", so that an address built from look-alike letters shows broken. The text
// is changed in place; true when it holds a link.
bool CheckTextForLinks(char* Text);
