// The four bitmap fonts cut from interface pictures: their metrics, and single-line text printing with
// alignment, clipping and the brace mark-up of highlighted words.
#pragma once
#include <memory>
#include <vector>

#include "foundation/color.h"
#include "graphics/surface.h"
#include "graphics/text_style.h"

class TFormattedText;

constexpr int NumberOfFonts = 4;
constexpr int NUMBER_OF_GLYPHS = 224;  // the codes 32 .. 255
constexpr int WHOLE_TEXT = 2147483647;
constexpr TColor HIGHLIGHT_COLOR{32, 160, 255};

// What GetGlyphIndex answers besides a glyph number.
enum : int { GLYPH_BLANK = -1, GLYPH_HIGHLIGHT_ON = -2, GLYPH_HIGHLIGHT_OFF = -3 };

struct TFont {
    int PictureNumber = 0;
    int GlyphsPerRow = 32;
    int CellWidth = 0;
    int CellHeight = 0;
    int CharWidth[NUMBER_OF_GLYPHS] = {};
    int CharHeight[NUMBER_OF_GLYPHS] = {};
    int Spacing = 0;  // may be negative
    int MaxHeight = 0;
    int LineHeight = 0;
};

// Fonts 1 .. 4 are entries 0 .. 3; null until built.
extern std::unique_ptr<TFont[]> Fonts;

// A picture the fonts are cut from, and how many tiles across and down their glyph cells cover.
struct TPictureNeed {
    int PictureNumber = 0;
    int TilesX = 0;
    int TilesY = 0;
};
std::vector<TPictureNeed> GetFontPictureNeeds();

// Needs the picture file and the system-memory caches.
void InitFonts();
void ExitFonts();

// Character as a byte 0 .. 255 of Latin-1.
int GetGlyphIndex(int Character, bool Highlight);

void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, bool Highlight, const char* Text, int Length,
               int Alignment, TRect Clip);
void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, const char* Text, int Alignment);
void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, const char* Text, int Alignment, TRect Clip);
void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text);
void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text, int Length);
void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text, TRect Clip);
void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const TFormattedText& Text, int Length);
void PrintFormattedText(int Surface, int X, int Y, int FontNumber, TColor DefaultColor, const TFormattedText& Text,
                        int Length, int Alignment, TRect Clip);

int GetTextWidth(int FontNumber, const char* Text, int Length, bool Highlight);
int GetNumberOfFittingCharacters(int FontNumber, const char* Text, int MaxWidth, bool Highlight);
int GetTextHeight(int FontNumber, const char* Text);
int GetFontHeight(int FontNumber);
// A number outside 1 .. NumberOfFonts gives the line height of font 3.
int GetFontLineHeight(int FontNumber);
int GetAlignmentOffset(int Width, const TTextStyle& Style);
void AlignTextPosition(int& OutX, int& OutY, int X, int Y, int Width, int Height, const TTextStyle& Style);
