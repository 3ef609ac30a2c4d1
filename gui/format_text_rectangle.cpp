/*
 * Lays tagged text out in one forward pass. layOut asks ScanRun for the next run, turns it into a
 * child or a change of the layout state, moves the pen and skips what the run consumed, until a
 * run reaches the terminating null. ScanRun tries parseTag at each "<", so characters that form no
 * tag are shown as text. The state lasts for one pass, which is why update deletes the children
 * and begins again with the default font and colour.
 */
#include "gui/format_text_rectangle.h"

#include <algorithm>
#include <cstring>

#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "graphics/text_style.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "gui/tutorial_hint_image_display.h"
#include "gui/tutorial_hint_images.h"

namespace {

// TOKEN_TEXT also serves as "no keyword found" in FindKeyword and parseTag, so no tag may have the
// value 0.
enum : int {
    TOKEN_TEXT = 0,
    TOKEN_BOLD = 1,
    TOKEN_NORMAL = 2,
    TOKEN_HIGHLIGHT = 3,
    TOKEN_FONT = 10,
    TOKEN_HSPACE = 11,
    TOKEN_INDENT = 12,
    TOKEN_BR = 13,
    TOKEN_COLOR = 14,
    TOKEN_SKIN = 15,
    TOKEN_RED = 16,
    TOKEN_GREEN = 17,
    TOKEN_BLUE = 18,
    TOKEN_TUTORIALHINTIMAGE = 19,
};

struct TKeyword {
    const char* Name;
    int TokenType;
};

// A name selects the first keyword it is a prefix of, so the order decides: "b" is bold, "b=" a line space.
constexpr TKeyword PLAIN_TAGS[] = {{"b", TOKEN_BOLD}, {"n", TOKEN_NORMAL}, {"h", TOKEN_HIGHLIGHT}};
// A new entry takes over the short forms of those after it: "b" means br because br stands before
// blue, which needs at least "bl".
constexpr TKeyword VALUE_TAGS[] = {
    {"font", TOKEN_FONT},     {"hspace", TOKEN_HSPACE},
    {"indent", TOKEN_INDENT}, {"br", TOKEN_BR},
    {"color", TOKEN_COLOR},   {"skin", TOKEN_SKIN},
    {"red", TOKEN_RED},       {"green", TOKEN_GREEN},
    {"blue", TOKEN_BLUE},     {"tutorialhintimage", TOKEN_TUTORIALHINTIMAGE},
};

constexpr TColor BOLD_COLOR{255, 128, 128};
constexpr TColor HIGHLIGHTED_TEXT_COLOR{224, 224, 0};
constexpr int START_FONT = 2;
constexpr int MAX_HSPACE = 200;
constexpr int MAX_INDENT = 200;
constexpr int MAX_BR = 50;
// Colour values from a text are bytes: anything larger would overflow the recolouring of the glyphs.
constexpr std::uint32_t MAX_COLOR_VALUE = 255;

int FindKeyword(const char* Name, int Length, const TKeyword* Keywords, int Count) {
    for (int Index = 0; Index < Count; ++Index)
        if (CompareNoCase(Name, Keywords[Index].Name, Length) == 0) return Keywords[Index].TokenType;
    return TOKEN_TEXT;
}

bool IsDigit(char Character) { return Character >= '0' && Character <= '9'; }

// The pen position and style for the next run. Tags change them and later runs inherit them,
// across line breaks too.
struct TLayoutState {
    int Font = START_FONT;
    TColor Color = TEXT_COLOR;
    int Indent = 0;
    int X = 0;
    int Y = 0;
    int Limit = -1;  // no limit
};

// A run: text to show or one tag, and what ends it.
struct TRun {
    int Length = 0;  // characters of text
    int Skip = 0;    // characters after them that are consumed: the tag, the "\n" or the blank at a break
    int TokenType = TOKEN_TEXT;
    std::uint32_t TokenData = 0;
    bool LineBreak = false;
    bool End = false;  // the text ends after this run
};

// The run ends at the null, at a tag, at "\n" or at the character that crosses the limit,
// whichever comes first. A tag behind some text is left for the next call, which then finds it at
// index 0 and returns it as a run of its own.
TRun ScanRun(const char* P, const TLayoutState& State) {
    TRun Run;
    int LastBlank = -1;
    // The width of the characters before i, one character added at a time: measuring the run from its start
    // for every character would cost time in the square of its length.
    const int Spacing = State.Limit >= 0 ? Fonts[State.Font - 1].Spacing : 0;
    // Starts one spacing below zero, so that n characters count n - 1 gaps. Three characters of 6
    // pixels with a spacing of 1 give -1 + 3 * 7 = 20.
    int Width = -Spacing;
    for (int i = 0;; ++i) {
        const char c = P[i];
        // Set before the tests below, so that each return reports the characters in front of i
        // unless it chooses another length.
        Run.Length = i;
        if (c == 0) {
            Run.End = true;
            return Run;
        }
        if (c == '<') {
            int TokenType = 0;
            std::uint32_t TokenData = 0;
            const int TagLength = CGUIFormatTextRectangle::parseTag(P + i, TokenType, TokenData);
            if (TagLength > 0) {
                if (i == 0) {
                    Run.TokenType = TokenType;
                    Run.TokenData = TokenData;
                    Run.Skip = TagLength;
                }
                return Run;
            }
        }
        // Noted before the width test, so a blank that itself crosses the limit can still be the
        // break.
        if (IsSpace(c)) LastBlank = i;
        if (c == '\n') {
            Run.LineBreak = true;
            Run.Skip = 1;
            return Run;
        }
        if (State.Limit >= 0) Width += GetTextWidth(State.Font, P + i, 1, false) + Spacing;
        if (State.Limit >= 0 && State.X + Width > State.Limit) {
            Run.LineBreak = true;
            // If "hello world" crosses the limit at index 8, the last blank is at 5: the run keeps
            // 5 characters, skips the blank, and the next line begins with "world". A blank at
            // index 0 does not count, as breaking there would leave an empty run.
            if (LastBlank >= 1) {
                Run.Length = LastBlank;
                Run.Skip = 1;
            } else if (i == 0 && State.X <= State.Indent) {
                // Not even one character fits a fresh line: it gets a line of its own, so that the layout ends.
                Run.Length = 1;
            }
            // Without a usable blank the run stops right before the character that crossed the
            // limit. If that is the first one and the pen is past the indent, the run is empty and
            // only starts a new line, where the same character is tried again.
            return Run;
        }
    }
}

}  // namespace

CGUIFormatTextRectangle::CGUIFormatTextRectangle(const char* Text) try { setText(Text, false); }
PASS_ON()

void CGUIFormatTextRectangle::setText(const char* _Text, bool Update) try {
    CHECK_AS(_Text != nullptr, "_Text!=NULL");
    const std::size_t Size = std::strlen(_Text) + 1;
    // Both allocations happen before Text is replaced, so a failed one leaves the old text in
    // place, and _Text may point into that old text.
    auto NewText = std::make_unique<char[]>(Size);
    std::memcpy(NewText.get(), _Text, Size);
    Buffer = std::make_unique<char[]>(Size);
    Text = std::move(NewText);
    if (Update) update();
}
PASS_ON(Update)

void CGUIFormatTextRectangle::setSize(int _Width, int _Height) try {
    // Remembered separately because the stored width is 0 for a negative argument as well; layOut
    // sets a limit only when this is false.
    AutoWidth = !(_Width > 0);
    CGUIComponent::setSize(std::max(_Width, 0), std::max(_Height, 0));
    update();
}
PASS_ON(_Width, _Height)

void CGUIFormatTextRectangle::update() try {
    while (getFirstChild() != nullptr) deleteChild(getFirstChild());
    // Runs after the old children are gone, since it only adds new ones.
    layOut();
}
PASS_ON()

int CGUIFormatTextRectangle::parseTag(const char* Position, int& TokenType, std::uint32_t& TokenData) {
    TokenType = 0;
    TokenData = 0;
    if (Position[0] != '<') return 0;
    const char* Name = Position + 1;
    int NameLength = 0;
    while (IsLetter(Name[NameLength])) ++NameLength;
    const char* After = Name + NameLength;
    // The character after the name picks the list: ">" the plain tags, "=" those with a value.
    if (*After == '>') {
        const int Type = FindKeyword(Name, NameLength, PLAIN_TAGS, int(std::size(PLAIN_TAGS)));
        if (Type == TOKEN_TEXT) return 0;
        TokenType = Type;
        return int(After + 1 - Position);
    }
    if (*After != '=') return 0;
    const int Type = FindKeyword(Name, NameLength, VALUE_TAGS, int(std::size(VALUE_TAGS)));
    if (Type == TOKEN_TEXT) return 0;
    // Unsigned: a number too long for 32 bits wraps rather than overflowing.
    std::uint32_t Value = 0;
    const char* Digit = After + 1;
    // "<br=12>" builds 1, then 12, and has length 7. Without digits, as in "<br=>", the value is 0
    // and the tag still counts.
    for (; IsDigit(*Digit); ++Digit) Value = Value * 10 + std::uint32_t(*Digit - '0');
    if (*Digit != '>') return 0;
    // Written only once the closing ">" is found, so a refused tag leaves both outputs at 0.
    TokenType = Type;
    TokenData = Value;
    return int(Digit + 1 - Position);
}

void CGUIFormatTextRectangle::layOut() {
    TLayoutState State;
    if (!AutoWidth && Width > 0) State.Limit = Width;
    const char* P = Text.get();
    for (bool End = false; !End;) {
        const TRun Run = ScanRun(P, State);
        End = Run.End;
        const std::uint32_t Value = Run.TokenData;
        std::unique_ptr<CGUIComponent> Piece;
        switch (Run.TokenType) {
            case TOKEN_TEXT:
                // The run has no terminator of its own inside Text, so it is copied out and closed
                // with a null. Buffer is as large as the whole text, which is enough for any run.
                std::memcpy(Buffer.get(), P, std::size_t(Run.Length));
                Buffer[Run.Length] = 0;
                Piece =
                    std::make_unique<CGUITextRectangle>(TTextStyle(State.Font, State.Color, LEFT_ALIGN), Buffer.get());
                break;
            case TOKEN_BOLD:
                State.Color = BOLD_COLOR;
                break;
            case TOKEN_NORMAL:
                State.Color = TEXT_COLOR;
                break;
            case TOKEN_HIGHLIGHT:
                State.Color = HIGHLIGHTED_TEXT_COLOR;
                break;
            case TOKEN_FONT:
                // Any other number would fail the next measurement and end the whole layout.
                if (In(Value, 1u, std::uint32_t(NumberOfFonts))) State.Font = int(Value);
                break;
            case TOKEN_HSPACE:
                // Values out of range are ignored here and in the cases for font, indent and br;
                // the tag is consumed all the same and does not show.
                if (In(Value, 1u, std::uint32_t(MAX_HSPACE))) State.X += int(Value);
                break;
            case TOKEN_INDENT:
                // Unlike the other spacings this accepts 0, which takes an earlier indent back.
                if (Value <= std::uint32_t(MAX_INDENT)) State.Indent = int(Value);
                break;
            case TOKEN_BR:
                // Moves the pen down only; X stays, so what follows continues from the same
                // column.
                if (In(Value, 1u, std::uint32_t(MAX_BR))) State.Y += int(Value);
                break;
            case TOKEN_COLOR:
                // Limited while still unsigned, so that a huge number cannot turn negative in the
                // conversion to int.
                State.Color = TColor::fromIndex(int(std::min(Value, MAX_COLOR_VALUE)));
                break;
            case TOKEN_SKIN:
                // An unknown skin number yields no piece and takes no room.
                if (Value < std::uint32_t(NumberOfSkins)) Piece = std::make_unique<CGUISkinDisplay>(int(Value));
                break;
            case TOKEN_RED:
                State.Color.R = int(std::min(Value, MAX_COLOR_VALUE));
                break;
            case TOKEN_GREEN:
                State.Color.G = int(std::min(Value, MAX_COLOR_VALUE));
                break;
            case TOKEN_BLUE:
                State.Color.B = int(std::min(Value, MAX_COLOR_VALUE));
                break;
            case TOKEN_TUTORIALHINTIMAGE:
                if (Value < std::uint32_t(TUTORIALHINTIMAGE_BEYONDLAST))
                    Piece = std::make_unique<CGUITutorialHintImageDisplay>(int(Value));
                break;
            default: {
                const int TokenType = Run.TokenType;
                THROW_ERROR("unknown token type", "", TokenType);
            }
        }
        int PieceWidth = 0;
        if (Piece != nullptr) {
            // The child list owns the piece after the release, so this pointer is needed to place
            // and measure it.
            CGUIComponent* Placed = Piece.get();
            addChild(Piece.release());
            Placed->setOffset(State.X, State.Y);
            PieceWidth = Placed->getWidth();
        }
        if (Run.LineBreak) {
            // The font in force at the break sets the step, whatever other fonts or pictures the
            // line holds.
            State.Y += GetFontLineHeight(State.Font);
            State.X = State.Indent;
        } else {
            // A tag without a piece adds no width, but the maximum applies a new indent at once:
            // with X at 0, "<indent=20>" moves the pen to 20.
            State.X = std::max(State.X + PieceWidth, State.Indent);
        }
        P += Run.Length + Run.Skip;
    }
    clipChildren(false);
}
