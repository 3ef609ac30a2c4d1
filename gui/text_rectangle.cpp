/*
 * Holds a text as NUL-separated lines in one buffer, with a pointer to each line, and prints them
 * one below the other. setText builds the buffers, the pointers and the line count together;
 * sizeToText, getLine and draw then only read them. Width works in both directions: one
 * constructor derives it from the lines, the fixed-size one supplies it before the lines are
 * shortened to it. An unchanged second copy serves the tooltip.
 */
#include "gui/text_rectangle.h"

#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/gui_hooks.h"

CGUITextRectangle::CGUITextRectangle(const TTextStyle& Style, const char* _Text) : Style(Style) {
    try {
        CHECK_AS(_Text != nullptr, "_Text!=NULL");
        // Not abbreviated, because Width is not known yet: sizeToText derives it from the lines
        // set here.
        setText(_Text, false);
        sizeToText();
    }
    PASS_ON()
}

CGUITextRectangle::CGUITextRectangle(const TTextStyle& Style, const char* _Text, int X, int Y)
    : CGUITextRectangle(Style, _Text) {
    setOffset(X, Y);
}

CGUITextRectangle::CGUITextRectangle(const TTextStyle& Style, const char* _Text, bool Abbreviate, int X, int Y,
                                     int _Width, int _Height)
    : Style(Style) {
    try {
        CHECK_AS(_Text != nullptr, "_Text!=NULL");
        setOffset(X, Y);
        // Must precede setText, which measures the lines against Width when it shortens them.
        setSize(_Width, _Height);
        setText(_Text, Abbreviate);
    }
    PASS_ON(_Width, _Height)
}

void CGUITextRectangle::sizeToText() {
    int Widest = 0;
    for (int i = 0; i < NumberOfLines; ++i)
        Widest = std::max(Widest, GetTextWidth(Style.FontNumber, Lines[i], WHOLE_TEXT, false));
    setSize(Widest, NumberOfLines * GetFontLineHeight(Style.FontNumber));
}

void CGUITextRectangle::setText(const char* _Text, bool Abbreviate) try {
    CHECK_AS(_Text != nullptr, "_Text!=NULL");
    const int Length = static_cast<int>(std::strlen(_Text));
    // Everything is built in locals and moved into the members at the end, so an error on the way
    // leaves the old text whole, and _Text may even point into the current buffers.
    auto NewText = std::make_unique<char[]>(Length + 2);
    auto NewFullText = std::make_unique<char[]>(Length + 2);
    std::memcpy(NewText.get(), _Text, Length + 1);
    std::memcpy(NewFullText.get(), _Text, Length + 1);
    NewText[Length + 1] = 0;
    // A final line break counts too: "a\nb\n" gives 3 lines, the last one empty.
    const int NewNumberOfLines = 1 + static_cast<int>(std::count(_Text, _Text + Length, '\n'));
    auto NewLines = std::make_unique<char*[]>(NewNumberOfLines);
    NewLines[0] = NewText.get();
    for (int j = 0, Line = 1; j < Length; ++j)
        if (NewText[j] == '\n') {
            NewText[j] = 0;
            NewLines[Line++] = NewText.get() + j + 1;
        }
    bool Shortened = false;
    if (Abbreviate)
        for (int i = 0; i < NewNumberOfLines; ++i) {
            // Each line ends at its own NUL, so shortening never reaches the next line.
            const int Fitting = GetNumberOfFittingCharacters(Style.FontNumber, NewLines[i], Width, false);
            if (AbbreviateText(NewLines[i], Fitting)) Shortened = true;
        }
    // Moving the pointer leaves the characters where they are, so the addresses in NewLines stay
    // valid.
    Text = std::move(NewText);
    FullText = std::move(NewFullText);
    Lines = std::move(NewLines);
    NumberOfLines = NewNumberOfLines;
    Abbreviated = Shortened;
}
PASS_ON(Abbreviate)

const char* CGUITextRectangle::getLine(int Number) const try {
    CHECK_AS(In(Number, 0, NumberOfLines - 1), "In(Number,0,NumberOfLines-1)", Number);
    return Lines[Number];
}
PASS_ON(Number)

void CGUITextRectangle::draw(int Surface, int x, int y) try {
    int X = 0, Y = 0;
    AlignTextPosition(X, Y, x, y, Width, Height, Style);
    // The aligned Y is meant for one line; with several the top edge replaces it, and line i lies
    // i line heights below.
    if (NumberOfLines > 1) Y = y;
    const int LineHeight = GetFontLineHeight(Style.FontNumber);
    const TRectangle Clip{x, y, Width, Height};
    for (int i = 0; i < NumberOfLines; ++i) PrintText(Surface, X, Y + i * LineHeight, Style, Lines[i], Clip);
}
PASS_ON(Surface)

void CGUITextRectangle::update() {}
bool CGUITextRectangle::handleMouseMove(int, int) { return false; }
bool CGUITextRectangle::handleLeftButtonDown(int, int, int) { return false; }
bool CGUITextRectangle::handleLeftButtonUp(int, int, int) { return false; }
bool CGUITextRectangle::handleRightButtonUp(int, int, int) { return false; }

void CGUITextRectangle::handleMouseIdle(int, int) try {
    if (Tooltip.empty() && !Abbreviated) return;
    CHECK_AS(GuiHooks().SetTooltipText != nullptr, "GuiHooks().SetTooltipText!=NULL");
    GuiHooks().SetTooltipText(!Tooltip.empty() ? Tooltip.c_str() : FullText.get());
}
PASS_ON()
