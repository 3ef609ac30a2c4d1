// The help lens: the help context under the pointer and the rectangle it refers to.
#pragma once
#include "graphics/surface.h"

// No help context and no help rectangle; formats the about box's text.
void InitHelp();
// The about box's text, formatted by InitHelp (or on first use before it).
const char* AboutText();
// 0: no help. A context other than the one before sets the help-changed flag.
void SetHelpContext(int Context);
int GetHelpContext();
// Answers whether the help changed since the last call, and clears the flag.
bool TakeHelpChanged();
// The help text of a context in the toolkit's mark-up, its format values filled in; an unknown context fails.
const char* GetHelpContextText(int Context);
// In the coordinates of the root that was asked for help.
TRectangle& HelpRectangle();
