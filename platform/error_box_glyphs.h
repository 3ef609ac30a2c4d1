// The error box's own font, compiled into the program: the box must be readable when nothing else is at hand (no data
// files read yet, no font package, a broken installation).
#pragma once
#include "platform/error_box_window.h"

// Every glyph of the codes 32 .. 255 in cells of one width, so that a picture of the box's text can be read back
// cell by cell. Latin-1 letters with marks show as their letter without the mark, other codes above 126 as '?'.
const TErrorBoxFont& ErrorBoxOwnFont();
