// Font pictures: the 224 glyphs of the codes 32 .. 255 rendered from a TrueType font into cells of a picture.
#pragma once
#include <string>

#include "tools/forge/image.h"

// A TrueType face and the Debian package that brings it, so a missing file can be reported with its remedy.
struct TFontFace {
    std::string File;
    std::string Package;
};

struct TGlyphStyle {
    TFontFace Face;
    int CellWidth = 8;
    int CellHeight = 16;
    int PointSize = 10;
    bool Outlined = false;   // a dark rim around every glyph, for text over the game field
    int FirstInkColumn = 0;  // where the ink of a glyph starts in its cell
};

// Glyph g sits in cell (g mod 32, g / 32), its baseline at the same row in every cell; ink is white to grey
// (the grey level sets the brightness of the text colour), the rest is the picture's key colour.
TImage RenderFontPicture(const TGlyphStyle& Style);

// One line of text, Colour over a dark rim, on the key colour; as wide and high as the text needs.
TImage RenderLine(const TFontFace& Face, int PointSize, const std::string& Text, TPixel Colour);
