/*
 * Renders TrueType text through SDL_ttf into images, either a whole table of glyphs or a single
 * line. For the table, Coverage rasterises a code, Placed shifts it to its starting column, and a
 * threshold turns it into grey ink with an optional black rim. Both entry points start the library
 * before they open the font, and locals are destroyed in reverse, so the font is closed before the
 * library shuts down.
 */
#include "tools/forge/glyphs.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

constexpr int GLYPHS_PER_ROW = 32;
constexpr int GLYPH_ROWS = 7;
constexpr int FIRST_CODE = 32;
constexpr int UNPRINTABLE_CODE = 127;  // drawn for control characters
constexpr int INK_THRESHOLD = 96;      // coverage below this stays transparent, so edges stay crisp

struct TFontCloser {
    void operator()(TTF_Font* Font) const { TTF_CloseFont(Font); }
};
struct TSurfaceFreer {
    void operator()(SDL_Surface* Surface) const { SDL_FreeSurface(Surface); }
};

// Fails with the path and, when the file is not there at all, with the package to install.
std::unique_ptr<TTF_Font, TFontCloser> OpenFont(const TFontFace& Face, int PointSize) {
    std::unique_ptr<TTF_Font, TFontCloser> Font(TTF_OpenFont(Face.File.c_str(), PointSize));
    if (Font) return Font;
    if (access(Face.File.c_str(), F_OK) != 0)
        throw std::runtime_error("cannot open font " + Face.File + ": the file is missing; install the Debian package " +
                                 Face.Package + " (tools/install-deps does)");
    throw std::runtime_error("cannot open font " + Face.File + ": " + TTF_GetError());
}

// Holds SDL_ttf open for a scope. It must be declared ahead of the font, since TTF_CloseFont needs
// the library still running; a copy would call TTF_Quit a second time.
class TTrueType {
public:
    TTrueType() {
        if (TTF_WasInit() == 0 && TTF_Init() != 0) throw std::runtime_error(std::string("TTF_Init: ") + TTF_GetError());
    }
    TTrueType(const TTrueType&) = delete;
    TTrueType& operator=(const TTrueType&) = delete;
    ~TTrueType() { TTF_Quit(); }
};

// Coverage 0 .. 255 of the glyph for Code, as a Width x Height grid with the baseline at row Baseline.
std::vector<int> Coverage(TTF_Font* Font, int Code, int Width, int Height, int Baseline, int Left) {
    std::vector<int> Grid(Width * Height, 0);
    std::unique_ptr<SDL_Surface, TSurfaceFreer> Rendered(
        TTF_RenderGlyph32_Blended(Font, Uint32(Code), {255, 255, 255, 255}));
    if (!Rendered) return Grid;
    std::unique_ptr<SDL_Surface, TSurfaceFreer> Converted(
        SDL_ConvertSurfaceFormat(Rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!Converted) throw std::runtime_error(SDL_GetError());
    // SDL_ttf puts the baseline one ascent below the surface's top. With ascent 15 and Baseline
    // 14, Top is -1, so the first row falls outside the grid and is clipped.
    const int Top = Baseline - TTF_FontAscent(Font);
    for (int Y = 0; Y < Converted->h; ++Y)
        for (int X = 0; X < Converted->w; ++X) {
            const int CellX = X + Left, CellY = Y + Top;
            if (CellX < 0 || CellY < 0 || CellX >= Width || CellY >= Height) continue;
            // The pitch counts bytes, hence the division by 4 to step in 32-bit pixels. The text
            // is white, so its coverage lies in the alpha byte, the top one in ARGB8888.
            const Uint32 Pixel = static_cast<const Uint32*>(Converted->pixels)[Y * Converted->pitch / 4 + X];
            Grid[CellY * Width + CellX] = int(Pixel >> 24);
        }
    return Grid;
}

// The glyph moved so that its ink starts in the style's first column; a glyph of a single column starts no
// further left than column 1, since the width of a glyph is measured from the columns after the first.
std::vector<int> Placed(TTF_Font* Font, int Code, const TGlyphStyle& Style, int Baseline) {
    // An 8-pixel cell is measured on a grid 24 wide with the glyph drawn 8 columns in, so ink
    // wider than the cell is not lost before its first column is known.
    constexpr int SLACK = 8;
    const int WideWidth = Style.CellWidth + 2 * SLACK;
    const std::vector<int> Wide = Coverage(Font, Code, WideWidth, Style.CellHeight, Baseline, SLACK);
    int FirstColumn = WideWidth, LastColumn = -1;
    for (int Y = 0; Y < Style.CellHeight; ++Y)
        for (int X = 0; X < WideWidth; ++X)
            if (Wide[Y * WideWidth + X] >= INK_THRESHOLD) {
                FirstColumn = std::min(FirstColumn, X);
                LastColumn = std::max(LastColumn, X);
            }
    std::vector<int> Grid(Style.CellWidth * Style.CellHeight, 0);
    if (LastColumn < 0) return Grid;
    // An outlined glyph moves one column right to leave room for its rim. With FirstInkColumn 0
    // and no outline, an ordinary glyph starts at 0 and a one-column glyph at 1.
    const int Start = std::max(Style.FirstInkColumn + (Style.Outlined ? 1 : 0), LastColumn == FirstColumn ? 1 : 0);
    for (int Y = 0; Y < Style.CellHeight; ++Y)
        for (int X = 0; X < Style.CellWidth; ++X) {
            const int From = X - Start + FirstColumn;
            if (From >= 0 && From < WideWidth) Grid[Y * Style.CellWidth + X] = Wide[Y * WideWidth + From];
        }
    return Grid;
}

// A hollow box standing on the baseline: in an 8 x 16 cell with Baseline 12 it is 4 wide and 8
// high, in columns 1 to 4 and rows 4 to 11.
void DrawUnprintable(TImage& Picture, int CellX, int CellY, const TGlyphStyle& Style, int Baseline) {
    const int Height = std::max(4, Baseline * 2 / 3);
    const int Width = std::max(3, Style.CellWidth / 2);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            if (X == 0 || Y == 0 || X == Width - 1 || Y == Height - 1)
                Picture.set(CellX + 1 + X, CellY + Baseline - Height + Y, {224, 224, 224});
}

}  // namespace

TImage RenderFontPicture(const TGlyphStyle& Style) {
    // Rounded up to whole 32-pixel tiles, which EncodePictureFile insists on: seven rows of 16
    // make 112, stored as 128. The width is a multiple of 32 by itself.
    const int Rows = (GLYPH_ROWS * Style.CellHeight + 31) / 32 * 32;
    TImage Picture(GLYPHS_PER_ROW * Style.CellWidth, Rows);
    TTrueType Library;
    const auto Font = OpenFont(Style.Face, Style.PointSize);
    TTF_SetFontHinting(Font.get(), TTF_HINTING_MONO);
    const int Margin = Style.Outlined ? 1 : 0;
    // A tall font is held back so that the baseline row, and a rim row when outlined, still fit in
    // the cell: height 16, outlined, ascent 15 gives 14 instead of 16.
    const int Baseline = std::min(Style.CellHeight - 1 - Margin, TTF_FontAscent(Font.get()) + Margin);
    for (int Glyph = 0; Glyph < GLYPHS_PER_ROW * GLYPH_ROWS; ++Glyph) {
        const int Code = Glyph + FIRST_CODE;
        const int CellX = Style.CellWidth * (Glyph % GLYPHS_PER_ROW),
                  CellY = Style.CellHeight * (Glyph / GLYPHS_PER_ROW);
        if (Code == UNPRINTABLE_CODE) {
            DrawUnprintable(Picture, CellX, CellY, Style, Baseline);
            continue;
        }
        // These cells stay in the key colour but keep their place, so a glyph's cell number is
        // still its code minus 32.
        if (Code == FIRST_CODE || (Code > UNPRINTABLE_CODE && Code < 160)) continue;
        const std::vector<int> Grid = Placed(Font.get(), Code, Style, Baseline);
        // Positions outside the cell count as no ink; without the bounds test X - 1 would wrap
        // into the row above.
        auto Ink = [&](int X, int Y) {
            return X >= 0 && Y >= 0 && X < Style.CellWidth && Y < Style.CellHeight &&
                   Grid[Y * Style.CellWidth + X] >= INK_THRESHOLD;
        };
        for (int Y = 0; Y < Style.CellHeight; ++Y)
            for (int X = 0; X < Style.CellWidth; ++X) {
                const int Value = Grid[Y * Style.CellWidth + X];
                if (Value >= INK_THRESHOLD) {
                    // Coverage 96, the threshold, gives 195 and full coverage gives 255, so ink
                    // cannot equal the magenta key.
                    const int Grey = 160 + (255 - 160) * Value / 255;
                    Picture.set(CellX + X, CellY + Y, {Grey, Grey, Grey});
                } else if (Style.Outlined && (Ink(X - 1, Y) || Ink(X + 1, Y) || Ink(X, Y - 1) || Ink(X, Y + 1))) {
                    Picture.set(CellX + X, CellY + Y, {0, 0, 0});
                }
            }
    }
    return Picture;
}

TImage RenderLine(const TFontFace& Face, int PointSize, const std::string& Text, TPixel Colour) {
    TTrueType Library;
    const auto Font = OpenFont(Face, PointSize);
    std::unique_ptr<SDL_Surface, TSurfaceFreer> Rendered(
        TTF_RenderUTF8_Blended(Font.get(), Text.c_str(), {255, 255, 255, 255}));
    if (!Rendered) throw std::runtime_error(TTF_GetError());
    std::unique_ptr<SDL_Surface, TSurfaceFreer> Converted(
        SDL_ConvertSurfaceFormat(Rendered.get(), SDL_PIXELFORMAT_ARGB8888, 0));
    if (!Converted) throw std::runtime_error(SDL_GetError());
    constexpr int RIM = 2;
    TImage Line(Converted->w + 2 * RIM, Converted->h + 2 * RIM);
    std::vector<int> Alpha(Line.Width * Line.Height, 0);
    for (int Y = 0; Y < Converted->h; ++Y)
        for (int X = 0; X < Converted->w; ++X)
            Alpha[(Y + RIM) * Line.Width + X + RIM] =
                int(static_cast<const Uint32*>(Converted->pixels)[Y * Converted->pitch / 4 + X] >> 24);
    for (int Y = 0; Y < Line.Height; ++Y)
        for (int X = 0; X < Line.Width; ++X) {
            const int Value = Alpha[Y * Line.Width + X];
            if (Value >= 128) {
                // Lighter at the top: a little shine on the letters.
                Line.set(X, Y, Shade(Colour, 125 - 50 * Y / Line.Height));
                continue;
            }
            // A letter pixel anywhere in the surrounding 5 x 5 square makes this a rim pixel,
            // diagonals included; the picture was widened by RIM on each side so that the rim is
            // not cut off.
            bool Near = false;
            for (int DY = -RIM; DY <= RIM && !Near; ++DY)
                for (int DX = -RIM; DX <= RIM && !Near; ++DX) {
                    const int NX = X + DX, NY = Y + DY;
                    Near = Line.inside(NX, NY) && Alpha[NY * Line.Width + NX] >= 128;
                }
            if (Near) Line.set(X, Y, {30, 22, 16});
        }
    return Line;
}
