/*
 * Recognises text in a picture by comparing cells with the ink pattern of each glyph of the font.
 * The text reader steps over a fixed grid that starts at the margins and ends above the button.
 * The button reader first searches pixel by pixel for a glyph, then goes on from it cell by cell.
 */
#include "tests/support/error_box_reading.h"

#include <cstddef>

#include "platform/error_box_glyphs.h"
#include "platform/error_box_window.h"

namespace {
constexpr char UNREAD = '~';
constexpr int FIRST_CODE = 32;
constexpr int LAST_PLAIN_CODE = 126;  // the codes above are drawn as these

bool InkAt(const TPixelReader& Pixel, int x, int y) { return Pixel(x, y) == ERROR_BOX_INK; }

// Every pixel has to agree, ink and background alike, so a glyph shifted by one pixel does not
// match.
bool GlyphAt(const TPixelReader& Pixel, int x, int y, int Code) {
    const TErrorBoxFont& Font = ErrorBoxOwnFont();
    // Glyphs lie one after another, a byte a pixel, beginning with code 32: 'A', code 65, starts
    // 33 cells in.
    const std::uint8_t* Cell =
        Font.Ink.data() + static_cast<std::size_t>(Code - FIRST_CODE) * Font.CellWidth * Font.CellHeight;
    for (int Down = 0; Down < Font.CellHeight; ++Down)
        for (int Across = 0; Across < Font.CellWidth; ++Across)
            if ((Cell[Down * Font.CellWidth + Across] != 0) != InkAt(Pixel, x + Across, y + Down)) return false;
    return true;
}

char CellAt(const TPixelReader& Pixel, int x, int y) {
    for (int Code = FIRST_CODE; Code <= LAST_PLAIN_CODE; ++Code)
        if (GlyphAt(Pixel, x, y, Code)) return static_cast<char>(Code);
    return UNREAD;
}

std::string WithoutTrailingBlanks(std::string Line) {
    // In a line of blanks only, nothing is found and npos + 1 wraps to 0, so the whole line is
    // erased.
    Line.erase(Line.find_last_not_of(' ') + 1);
    return Line;
}
}  // namespace

std::string ReadErrorBoxText(const TPixelReader& Pixel, int Left, int Top, int Width, int Height) {
    const TErrorBoxFont& Font = ErrorBoxOwnFont();
    const int Advance = Font.CellWidth + Font.Spacing;
    // Below the text come a margin, the button and another margin; a line has to fit above them
    // whole.
    const int TextBottom = Top + Height - 2 * ERROR_BOX_MARGIN - ERROR_BOX_BUTTON_HEIGHT;
    std::string Text;
    for (int y = Top + ERROR_BOX_MARGIN; y + Font.CellHeight <= TextBottom; y += Font.LineHeight) {
        std::string Line;
        for (int x = Left + ERROR_BOX_MARGIN; x + Font.CellWidth <= Left + Width - ERROR_BOX_MARGIN; x += Advance)
            Line += CellAt(Pixel, x, y);
        // While Text is still empty, the second condition keeps the line break after a blank first
        // line.
        if (!Text.empty() || y > Top + ERROR_BOX_MARGIN) Text += '\n';
        Text += WithoutTrailingBlanks(Line);
    }
    return Text;
}

std::string ReadErrorBoxButton(const TPixelReader& Pixel, int Left, int Top, int Width, int Height) {
    const TErrorBoxFont& Font = ErrorBoxOwnFont();
    const int Advance = Font.CellWidth + Font.Spacing;
    const int ButtonTop = Top + Height - ERROR_BOX_MARGIN - ERROR_BOX_BUTTON_HEIGHT;
    // The label's first glyph is the first ink on the button whose cell holds a glyph; blanks end the label.
    for (int y = ButtonTop; y + Font.CellHeight <= ButtonTop + ERROR_BOX_BUTTON_HEIGHT; ++y)
        for (int x = Left; x + Font.CellWidth <= Left + Width; ++x) {
            const char First = CellAt(Pixel, x, y);
            if (First == UNREAD || First == ' ') continue;
            std::string Label(1, First);
            for (int Next = x + Advance;; Next += Advance) {
                const char Character = CellAt(Pixel, Next, y);
                if (Character == UNREAD || Character == ' ') break;
                Label += Character;
            }
            return Label;
        }
    return {};
}

std::string OneLine(const std::string& Text) {
    std::string Result;
    for (const char Character : Text) {
        const bool Blank = Character == ' ' || Character == '\n' || Character == '\r' || Character == '\t';
        // Drops leading blanks and a blank after a blank; one blank can remain at the end and is
        // cut off below.
        if (Blank && (Result.empty() || Result.back() == ' ')) continue;
        Result += Blank ? ' ' : Character;
    }
    return WithoutTrailingBlanks(Result);
}
