// Formatted texts measured in the dialogs' font: built from a plain text, and broken into lines of a pixel width.
#pragma once
#include <string>
#include <vector>

#include "foundation/formatted_text.h"

// One section, the whole text in the drawer's default colour.
TFormattedText MakeFormattedText(const std::string& Text);

// Lines of at most Width pixels in font 4. Every word keeps its section's colour and carries one blank after it, so
// that a run of blanks survives as one-blank words; a line break ends a line, also an empty one. A word wider than
// the whole width stands alone on its line, uncut.
std::vector<TFormattedText> WrapFormattedText(const TFormattedText& Text, int Width);
