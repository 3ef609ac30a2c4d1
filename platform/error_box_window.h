// The error box in a plain window of the program's own, for where the desktop's box cannot be shown (SDL's box on
// Wayland runs a program, zenity, that many systems lack): the text and an Ok button, drawn with the glyphs of the
// program's dialog font once that is handed down, and with the box's own font (platform/error_box_glyphs.h) before.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

// The glyphs of the codes 32 .. 255 (Latin-1), each in a cell of CellWidth x CellHeight pixels: Ink holds a byte a
// pixel, non-zero where the glyph is drawn, cell after cell.
struct TErrorBoxFont {
    int CellWidth = 0;
    int CellHeight = 0;
    int Spacing = 0;
    int LineHeight = 0;
    std::vector<int> Widths;  // per glyph
    std::vector<std::uint8_t> Ink;
};

// Handed down once the program's fonts are built; until then the box draws with its own font.
void SetErrorBoxFont(TErrorBoxFont Font);

// The font handed down, packed for the box's own process, which has no pictures to build one from: empty while none
// was handed down.
std::string PackedErrorBoxFont();

// Takes a font packed as above as the box's font. False, and the font left as it was, where Bytes do not hold one.
bool UnpackErrorBoxFont(const std::string& Bytes);

// What a reader of the box's picture finds: the first line of the text MARGIN pixels in from the top left corner, in
// INK on BACKGROUND (0xRRGGBB), the button BUTTON_HEIGHT high and MARGIN above the bottom edge.
inline constexpr int ERROR_BOX_MARGIN = 16;
inline constexpr int ERROR_BOX_BUTTON_HEIGHT = 24;
inline constexpr std::uint32_t ERROR_BOX_BACKGROUND = 0x3C3C3C, ERROR_BOX_INK = 0xE8E8E8;

// The box's picture for Text (UTF-8) as its window shows it: a pixel a value (0xRRGGBB) in rows of Width. Empty
// where no picture can be made.
struct TErrorBoxPicture {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;
};
TErrorBoxPicture ErrorBoxPicture(const char* Text);

// Whether the video driver (the running one, else the one named in SDL_VIDEODRIVER) shows windows on a screen. SDL
// falls back on its offscreen driver where no display answers: a box there would wait for a player nobody sees.
bool VideoDriverShowsWindows();

// Shows Text (UTF-8; '\n' ends a line) under Caption in a window of its own and waits until the player closes it:
// the Ok button clicked, Return, Escape or the window's close button. False at once where no window can be shown,
// a headless video driver included.
bool ShowErrorBoxWindow(const char* Caption, const char* Text);
