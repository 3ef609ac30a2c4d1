// Reads the words of an error box's window back from a picture of it, cell by cell in the box's own font
// (platform/error_box_glyphs.h): what a player reads, not only the colours.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

// A picture's pixel at x, y as 0xRRGGBB.
using TPixelReader = std::function<std::uint32_t(int x, int y)>;

// The text lines of the box whose window covers Width x Height pixels from Left, Top, joined by '\n', each without
// its trailing blanks; a cell that holds no glyph of the font reads as '~'.
std::string ReadErrorBoxText(const TPixelReader& Pixel, int Left, int Top, int Width, int Height);

// The label of the box's button, read wherever it stands on the button.
std::string ReadErrorBoxButton(const TPixelReader& Pixel, int Left, int Top, int Width, int Height);

// Text with every run of blanks and line breaks made one blank: a line broken to fit the box reads as the line it was.
std::string OneLine(const std::string& Text);
