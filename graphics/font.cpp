/*
 * Cuts glyphs out of system pictures, measures their ink once, and uses those measurements to
 * place, align and size text. InitFonts has to run first, with the pictures loadable, since it
 * fills the shared Fonts table that printing and measuring read. Each character goes through
 * GetGlyphIndex, which gives a glyph number or a negative marker, and then through Advance, which
 * says how far the pen moves; printing and width measuring share both, so they agree on positions.
 * Drawing takes coloured tiles from the sprite cache and copies one cell per glyph. Line heights
 * and picture needs come from the constant layout table and work without Fonts.
 */
#include "graphics/font.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>

#include "foundation/error.h"
#include "foundation/formatted_text.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "platform/error_box_window.h"

std::unique_ptr<TFont[]> Fonts;

namespace {

struct TFontLayout {
    int PictureNumber, CellWidth, CellHeight, Spacing, LineHeight;
};
constexpr TFontLayout FONT_TABLE[NumberOfFonts] = {
    {4, 8, 16, 1, 12},
    {6, 16, 16, -1, 15},
    {7, 8, 8, 0, 10},
    {9, 8, 16, 1, 14},
};

constexpr int FIRST_CODE = 32;
constexpr int UNPRINTABLE_GLYPH = 95;  // the glyph of code 127
// ',' is code 44, and 44 - 32 = 12. The blank's own cell has no ink to measure, so it borrows this
// width.
constexpr int BLANK_WIDTH_GLYPH = 12;  // ','

// Fills one table entry, finding each glyph's extent by scanning its cell inward from the right
// and from the bottom until a pixel differs from the picture's key colour.
void BuildFont(TFont& Font, const TFontLayout& Layout) {
    Font.PictureNumber = Layout.PictureNumber;
    Font.GlyphsPerRow = 32;
    Font.CellWidth = Layout.CellWidth;
    Font.CellHeight = Layout.CellHeight;
    Font.Spacing = Layout.Spacing;
    Font.LineHeight = Layout.LineHeight;
    Font.MaxHeight = 0;
    const TColor Key = GetPicture(Font.PictureNumber).ColorKey;
    for (int Glyph = 0; Glyph < NUMBER_OF_GLYPHS; ++Glyph) {
        // Glyphs lie row by row in the picture. With 8 by 16 cells, glyph 33 ('A') is at column 1,
        // row 1, so X0 = 8 and Y0 = 16.
        const int X0 = Font.CellWidth * (Glyph % Font.GlyphsPerRow);
        const int Y0 = Font.CellHeight * (Glyph / Font.GlyphsPerRow);
        const std::uint8_t* Pixels = GetSystemPictureTile(Font.PictureNumber, X0 / TILE_SIZE, Y0 / TILE_SIZE).Data;
        auto Ink = [&](int Column, int Row) {
            // Tile data is three bytes per pixel in rows of TILE_SIZE pixels. Only one tile is
            // fetched per glyph, so a cell must lie wholly inside a tile.
            const std::uint8_t* Pixel = Pixels + 3 * ((Y0 % TILE_SIZE + Row) * TILE_SIZE + X0 % TILE_SIZE + Column);
            return TColor(Pixel[0], Pixel[1], Pixel[2]) != Key;
        };
        // The full cell width stands unless ink is found in column 1 or beyond. With the rightmost
        // ink in column 5 the width becomes 6.
        Font.CharWidth[Glyph] = Font.CellWidth;
        for (int Column = Font.CellWidth - 1; Column >= 1; --Column) {
            bool Found = false;
            for (int Row = 0; Row < Font.CellHeight && !Found; ++Row) Found = Ink(Column, Row);
            if (Found) {
                Font.CharWidth[Glyph] = Column + 1;
                break;
            }
        }
        // Height is counted from the top of the cell down to the lowest inked row, so it includes
        // empty rows above the glyph. It is at least 1.
        Font.CharHeight[Glyph] = 1;
        for (int Row = Font.CellHeight - 1; Row >= 1; --Row) {
            bool Found = false;
            for (int Column = 0; Column < Font.CellWidth && !Found; ++Column) Found = Ink(Column, Row);
            if (Found) {
                Font.CharHeight[Glyph] = Row + 1;
                break;
            }
        }
        Font.MaxHeight = std::max(Font.MaxHeight, Font.CharHeight[Glyph]);
    }
}

// Font numbers start at 1 and table entries at 0. Nothing is tested here: callers check the
// number, and Fonts must be built.
const TFont& FontOf(int FontNumber) { return Fonts[FontNumber - 1]; }

int Advance(const TFont& Font, int Glyph) {
    // GLYPH_BLANK is itself negative, so it must be handled before the next test, which gives the
    // highlight markers no width.
    if (Glyph == GLYPH_BLANK) return Font.Spacing + Font.CharWidth[BLANK_WIDTH_GLYPH];
    if (Glyph < 0) return 0;
    return Font.CharWidth[Glyph] + Font.Spacing;
}

void CheckAlignment(int Alignment) {
    CHECK_AS(Alignment == LEFT_ALIGN || Alignment == CENTER_ALIGN || Alignment == RIGHT_ALIGN,
             "Alignment==LEFT_ALIGN || Alignment==CENTER_ALIGN || Alignment==RIGHT_ALIGN [bug0000845]", Alignment);
}

// Turns an anchor into the left edge of the text. For X = 100 and a width of 15, centring gives 93
// and right alignment 85.
int Aligned(int X, int Alignment, int Width) {
    if (Alignment == CENTER_ALIGN) return X - Width / 2;
    if (Alignment == RIGHT_ALIGN) return X - Width;
    return X;
}

// Glyph must be a real glyph number, not one of the negative markers. The tile comes from the
// cache already in the wanted colour.
void DrawGlyph(int Surface, int X, int Y, int FontNumber, int Glyph, TColor Color, TRect Clip) {
    const TFont& Font = FontOf(FontNumber);
    const int PX = Font.CellWidth * (Glyph % Font.GlyphsPerRow);
    const int PY = Font.CellHeight * (Glyph / Font.GlyphsPerRow);
    const TVideoCacheItem& Tile = GetVideoFontTile(FontNumber, PX / TILE_SIZE, PY / TILE_SIZE, Color);
    const TRect Source{Tile.X + PX % TILE_SIZE, Tile.Y + PY % TILE_SIZE, Font.CellWidth, Font.CellHeight};
    // The whole cell is copied even though the pen moves by less, so neighbouring cells can
    // overlap; leaving out the key colour keeps the earlier glyph's ink visible.
    GetCurrentSurface()->copyRectangleTransparentClipped(Surface, X, Y, SPRITE_SURFACE + Tile.Surface, Source,
                                                         GetPicture(Font.PictureNumber).ColorKey, Clip);
}

// The error box that stands in for the desktop's where that cannot be shown draws with the dialogs' font: its glyphs
// are handed down while the pictures are at hand, since the box may be needed when nothing else works any more.
void HandFontToErrorBox(const TFont& Font) {
    TErrorBoxFont Box;
    Box.CellWidth = Font.CellWidth;
    Box.CellHeight = Font.CellHeight;
    Box.Spacing = Font.Spacing;
    Box.LineHeight = Font.LineHeight;
    Box.Widths.assign(Font.CharWidth, Font.CharWidth + NUMBER_OF_GLYPHS);
    Box.Widths[0] = Font.CharWidth[BLANK_WIDTH_GLYPH];  // the blank's cell holds no ink to measure
    // One byte per pixel, ordered by glyph, row and column: a pixel's index is (Glyph * CellHeight
    // + Row) * CellWidth + Column. The loops below must keep that order, as they only step a
    // pointer forward.
    Box.Ink.resize(static_cast<std::size_t>(NUMBER_OF_GLYPHS) * Font.CellWidth * Font.CellHeight);
    const TColor Key = GetPicture(Font.PictureNumber).ColorKey;
    std::uint8_t* Ink = Box.Ink.data();
    for (int Glyph = 0; Glyph < NUMBER_OF_GLYPHS; ++Glyph) {
        const int X0 = Font.CellWidth * (Glyph % Font.GlyphsPerRow);
        const int Y0 = Font.CellHeight * (Glyph / Font.GlyphsPerRow);
        const std::uint8_t* Pixels = GetSystemPictureTile(Font.PictureNumber, X0 / TILE_SIZE, Y0 / TILE_SIZE).Data;
        for (int Row = 0; Row < Font.CellHeight; ++Row)
            for (int Column = 0; Column < Font.CellWidth; ++Column) {
                const std::uint8_t* Pixel =
                    Pixels + 3 * ((Y0 % TILE_SIZE + Row) * TILE_SIZE + X0 % TILE_SIZE + Column);
                *Ink++ = TColor(Pixel[0], Pixel[1], Pixel[2]) != Key ? 1 : 0;
            }
    }
    SetErrorBoxFont(std::move(Box));
}

// Clamps a requested length to the text: for "abc", 5 gives 3, -1 gives 0 and WHOLE_TEXT gives 3.
// The result therefore passes the length check in GetTextWidth.
int TextLength(const char* Text, int Length) {
    const std::size_t Whole = std::strlen(Text);
    return int(std::min<std::size_t>(Whole, std::size_t(std::max(0, Length))));
}

}  // namespace

void InitFonts() try {
    // Built in a local table and published last, so an exception on the way leaves Fonts as it
    // was.
    auto Table = std::make_unique<TFont[]>(NumberOfFonts);
    for (int Font = 0; Font < NumberOfFonts; ++Font) BuildFont(Table[Font], FONT_TABLE[Font]);
    HandFontToErrorBox(Table[TTextStyle().FontNumber - 1]);
    Fonts = std::move(Table);
}
PASS_ON()

void ExitFonts() { Fonts.reset(); }

std::vector<TPictureNeed> GetFontPictureNeeds() {
    constexpr int GLYPHS_PER_ROW = 32;
    // Rounds up to whole rows: (224 + 31) / 32 = 7. The row length of 32 must match the one
    // BuildFont sets.
    constexpr int GLYPH_ROWS = (NUMBER_OF_GLYPHS + GLYPHS_PER_ROW - 1) / GLYPHS_PER_ROW;
    std::vector<TPictureNeed> Needs;
    for (const TFontLayout& Layout : FONT_TABLE) {
        Needs.push_back({Layout.PictureNumber, (GLYPHS_PER_ROW * Layout.CellWidth + TILE_SIZE - 1) / TILE_SIZE,
                         (GLYPH_ROWS * Layout.CellHeight + TILE_SIZE - 1) / TILE_SIZE});
    }
    return Needs;
}

int GetGlyphIndex(int Character, bool Highlight) {
    // Keeps the low byte, so a negative char value also lands in 0 .. 255: -28 becomes 228, which
    // is glyph 196.
    const int Code = Character & 0xFF;
    if (Highlight && Code == '{') return GLYPH_HIGHLIGHT_ON;
    if (Highlight && Code == '}') return GLYPH_HIGHLIGHT_OFF;
    // Must come before the control code test, or a line feed would be drawn as the unprintable
    // glyph. It also means glyph 0 is not returned for a blank.
    if (Code == ' ' || Code == '\n') return GLYPH_BLANK;
    if (Code < FIRST_CODE) return UNPRINTABLE_GLYPH;
    return Code - FIRST_CODE;
}

void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, bool Highlight, const char* Text, int Length,
               int Alignment, TRect Clip) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    CHECK_AS(Text != nullptr, "Text!=NULL");
    CheckAlignment(Alignment);
    CHECK_AS(Fonts != nullptr, "Fonts!=NULL");
    const int Count = TextLength(Text, Length);
    if (Alignment != LEFT_ALIGN) X = Aligned(X, Alignment, GetTextWidth(FontNumber, Text, Count, false));
    const TFont& Font = FontOf(FontNumber);
    bool Highlighted = false;
    for (int Index = 0; Index < Count; ++Index) {
        const int Glyph = GetGlyphIndex(static_cast<unsigned char>(Text[Index]), Highlight);
        if (Glyph == GLYPH_HIGHLIGHT_ON || Glyph == GLYPH_HIGHLIGHT_OFF) {
            // Markers only switch the colour; they draw nothing and do not move the pen. A second
            // '{' changes nothing, and one '}' ends the highlight.
            Highlighted = Glyph == GLYPH_HIGHLIGHT_ON;
            continue;
        }
        if (Glyph != GLYPH_BLANK)
            DrawGlyph(Surface, X, Y, FontNumber, Glyph, Highlighted ? HIGHLIGHT_COLOR : Color, Clip);
        X += Advance(Font, Glyph);
    }
}
PASS_ON(Surface, FontNumber)

void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, const char* Text, int Alignment) {
    PrintText(Surface, X, Y, FontNumber, Color, false, Text, WHOLE_TEXT, Alignment, UNLIMITED_CLIP);
}

void PrintText(int Surface, int X, int Y, int FontNumber, TColor Color, const char* Text, int Alignment, TRect Clip) {
    PrintText(Surface, X, Y, FontNumber, Color, false, Text, WHOLE_TEXT, Alignment, Clip);
}

void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text) {
    PrintText(Surface, X, Y, Style.FontNumber, Style.Color, false, Text, WHOLE_TEXT, Style.Alignment, UNLIMITED_CLIP);
}

void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text, int Length) {
    PrintText(Surface, X, Y, Style.FontNumber, Style.Color, false, Text, Length, Style.Alignment, UNLIMITED_CLIP);
}

void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const char* Text, TRect Clip) {
    PrintText(Surface, X, Y, Style.FontNumber, Style.Color, false, Text, WHOLE_TEXT, Style.Alignment, Clip);
}

// Sections bring their own colours here, and braces are printed as ordinary characters.
void PrintText(int Surface, int X, int Y, const TTextStyle& Style, const TFormattedText& Text, int Length) {
    PrintFormattedText(Surface, X, Y, Style.FontNumber, Style.Color, Text, Length, Style.Alignment, UNLIMITED_CLIP);
}

void PrintFormattedText(int Surface, int X, int Y, int FontNumber, TColor DefaultColor, const TFormattedText& Text,
                        int Length, int Alignment, TRect Clip) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber, 1, NumberOfFonts)", FontNumber);
    CHECK_AS(Text.getSections().size() != 0, "Text.getSections().size() != 0");
    CHECK_AS(Alignment == LEFT_ALIGN || Alignment == CENTER_ALIGN || Alignment == RIGHT_ALIGN,
             "Alignment == LEFT_ALIGN || Alignment == CENTER_ALIGN || Alignment == RIGHT_ALIGN [bug0000845]",
             Alignment);
    CHECK_AS(Fonts != nullptr, "Fonts != NULL");
    const std::string Joined = JoinTextSections(Text);
    // Length counts across all sections, and alignment uses the width of the joined text. With
    // sections "ab" and "cd" and Length 3, a, b and c are drawn.
    int Remaining = TextLength(Joined.c_str(), Length);
    if (Alignment != LEFT_ALIGN) X = Aligned(X, Alignment, GetTextWidth(FontNumber, Joined.c_str(), Remaining, false));
    const TFont& Font = FontOf(FontNumber);
    for (const TTextSection& Section : Text.getSections()) {
        const TColor Color = Section.HasColor ? Section.Color : DefaultColor;
        for (char Character : Section.Text) {
            if (Remaining-- <= 0) return;
            const int Glyph = GetGlyphIndex(static_cast<unsigned char>(Character), false);
            if (Glyph != GLYPH_BLANK) DrawGlyph(Surface, X, Y, FontNumber, Glyph, Color, Clip);
            X += Advance(Font, Glyph);
        }
    }
}
PASS_ON(Surface, FontNumber)

int GetTextWidth(int FontNumber, const char* Text, int Length, bool Highlight) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    CHECK_AS(Text != nullptr, "Text!=NULL");
    // Only as far as the measured part: callers measure the starts of long texts piece by piece.
    int Whole = 0;
    while (Whole < Length && Text[Whole] != 0) ++Whole;
    // WHOLE_TEXT is replaced by the real length before the check, which would otherwise reject it.
    if (Length == WHOLE_TEXT) Length = Whole;
    CHECK_AS(Length <= Whole, "Length <= (int) strlen(Text)", Length);
    const TFont& Font = FontOf(FontNumber);
    int Width = 0;
    for (int Index = 0; Index < Length; ++Index)
        Width += Advance(Font, GetGlyphIndex(static_cast<unsigned char>(Text[Index]), Highlight));
    // No spacing follows the last glyph. Widths 6 and 7 with spacing 1 give 7 + 8 - 1 = 14.
    if (Length > 0) Width -= Font.Spacing;
    return Width;
}
PASS_ON(FontNumber)

int GetNumberOfFittingCharacters(int FontNumber, const char* Text, int MaxWidth, bool Highlight) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const TFont& Font = FontOf(FontNumber);
    // Starting at minus one spacing cancels the one after the last glyph, as in GetTextWidth.
    // Widths 6 and 7 with spacing 1 reach 6, then 14, so a MaxWidth of 13 gives 1.
    int Width = -Font.Spacing;
    // Stops at the first character that does not fit: the rest of a long text is never looked at.
    int Index = 0;
    for (; Text[Index] != 0; ++Index) {
        Width += Advance(Font, GetGlyphIndex(static_cast<unsigned char>(Text[Index]), Highlight));
        if (Width > MaxWidth) return Index;
    }
    return Index;
}
PASS_ON(FontNumber)

int GetTextHeight(int FontNumber, const char* Text) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const TFont& Font = FontOf(FontNumber);
    int Height = 0;
    for (const char* Character = Text; *Character != 0; ++Character) {
        const int Glyph = GetGlyphIndex(static_cast<unsigned char>(*Character), false);
        // Blanks have no height, so an empty or blank text gives 0.
        if (Glyph >= 0) Height = std::max(Height, Font.CharHeight[Glyph]);
    }
    return Height;
}
PASS_ON(FontNumber)

int GetFontHeight(int FontNumber) try {
    CHECK_AS(In(FontNumber, 1, NumberOfFonts), "In(FontNumber,1,NumberOfFonts)", FontNumber);
    return FontOf(FontNumber).MaxHeight;
}
PASS_ON(FontNumber)

int GetFontLineHeight(int FontNumber) {
    constexpr int FALLBACK_FONT = 3;
    if (!In(FontNumber, 1, NumberOfFonts)) FontNumber = FALLBACK_FONT;
    return FONT_TABLE[FontNumber - 1].LineHeight;
}

// Gives the anchor inside a box of this width that PrintText expects for the same alignment: its
// middle, its right edge or its left edge.
int GetAlignmentOffset(int Width, const TTextStyle& Style) {
    if (Style.Alignment == CENTER_ALIGN) return Width / 2;
    if (Style.Alignment == RIGHT_ALIGN) return Width;
    return 0;
}

void AlignTextPosition(int& OutX, int& OutY, int X, int Y, int Width, int Height, const TTextStyle& Style) {
    OutX = X + GetAlignmentOffset(Width, Style);
    // Centres by the font's tallest glyph and not by the text, so different texts in one box share
    // a top line. A font taller than Height starts above Y.
    OutY = Y + (Height - GetFontHeight(Style.FontNumber)) / 2;
}
