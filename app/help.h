// The help lens: the help context under the pointer, the rectangle it refers to and the texts that explain it; and
// the about box's text.
#pragma once
#include "graphics/surface.h"

// Help context 1, not changed, no help rectangle; formats the about box's text and ends every tutorial highlight.
void InitHelp();
// The about box's text, formatted by InitHelp (or on first use before it).
const char* AboutText();
// The automap's text stands under context 0, which is also "no help" to the lens; the automap window asks for it by
// this number of its own.
constexpr int AUTOMAP_HELP_CONTEXT = 2000;

// 0: no help. A context other than the current one sets the help-changed flag, the same one keeps the flag as it
// was; answers the flag.
bool SetHelpContext(int Context);
int GetHelpContext();
// Answers whether the help changed since the last call, and clears the flag.
bool TakeHelpChanged();
// The help text of a context in the toolkit's mark-up, its format values filled in, in a buffer of its own that the
// next call overwrites; an unknown context fails.
const char* GetHelpContextText(int Handle);
// In the coordinates of the root that was asked for help.
TRectangle& HelpRectangle();
