#include "gui/wrapping_text.h"

#include <algorithm>

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"

namespace {

// Where a line that holds Fitting characters is cut: at the last blank from position Fitting - 1 down to 1, else
// after the characters that fit.
std::size_t CutPosition(const char* Line, int Fitting) {
    for (int p = Fitting - 1; p >= 1; --p)
        if (IsSpace(Line[p])) return p;
    return Fitting;
}

// The lines of a text: a final "\n" adds no empty line and an empty text has none.
std::vector<std::string> SplitLines(const char* Text) {
    std::vector<std::string> Lines;
    std::string Line;
    for (const char* Character = Text; *Character != 0; ++Character) {
        if (*Character != '\n') {
            Line += *Character;
            continue;
        }
        Lines.push_back(Line);
        Line.clear();
    }
    if (!Line.empty()) Lines.push_back(Line);
    return Lines;
}

}  // namespace

void WrapTextLines(std::vector<std::string>& Lines, int FontNumber, int MaximumWidth) try {
    const int Limit = MaximumWidth - 1;
    // Into a new list, each line read once from front to back: cutting pieces off the front of a long line and
    // inserting them into the list would cost time in the square of its length.
    std::vector<std::string> Wrapped;
    Wrapped.reserve(Lines.size());
    for (std::string& Line : Lines) {
        std::size_t Start = 0;
        for (;;) {
            const char* Rest = Line.c_str() + Start;
            const int Fitting = GetNumberOfFittingCharacters(FontNumber, Rest, Limit, false);
            if (Fitting < 1 || std::size_t(Fitting) >= Line.size() - Start) break;
            const std::size_t Cut = CutPosition(Rest, Fitting);
            Wrapped.emplace_back(Rest, Cut);
            Start += Cut;
            while (Start < Line.size() && IsSpace(Line[Start])) ++Start;
        }
        Wrapped.push_back(Start == 0 ? std::move(Line) : Line.substr(Start));
    }
    Lines = std::move(Wrapped);
}
PASS_ON(FontNumber, MaximumWidth)

CGUIWrappingTextRectangle::CGUIWrappingTextRectangle(const char* Text, const TTextStyle& Style, int MaximumWidth,
                                                     int MaximumHeight)
    : Style(Style), MaximumWidth(MaximumWidth), MaximumHeight(MaximumHeight) {
    try {
        CHECK_AS(Text != nullptr, "Text != NULL");
        CHECK_AS(MaximumWidth >= 20, "MaximumWidth >= 20", MaximumWidth);
        CHECK_AS(MaximumHeight >= 20, "MaximumHeight >= 20", MaximumHeight);
        layOut(Text);
    }
    PASS_ON(MaximumWidth, MaximumHeight)
}

void CGUIWrappingTextRectangle::layOut(const char* Text) {
    Lines = SplitLines(Text);
    WrapTextLines(Lines, Style.FontNumber, MaximumWidth);
    int Widest = 0;
    for (const std::string& Line : Lines)
        Widest = std::max(Widest, GetTextWidth(Style.FontNumber, Line.c_str(), WHOLE_TEXT, false));
    const int AllLines = static_cast<int>(Lines.size()) * GetFontLineHeight(Style.FontNumber);
    setSize(std::min(MaximumWidth, Widest), std::min(MaximumHeight, AllLines));
}

void CGUIWrappingTextRectangle::draw(int Surface, int x, int y) try {
    const int LineHeight = GetFontLineHeight(Style.FontNumber);
    const int X = x + GetAlignmentOffset(Width, Style);
    const TRectangle Clip{x, y, Width, Height};
    int Top = 0;
    for (const std::string& Line : Lines) {
        if (Top >= Height) break;
        PrintText(Surface, X, y + Top, Style, Line.c_str(), Clip);
        Top += LineHeight;
    }
}
PASS_ON(Surface)
