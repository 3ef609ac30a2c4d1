/*
 * Lays out mark-up texts in a CGUIFormatTextRectangle and checks the child pieces that come out:
 * their text, place, colour and font. layOut builds a rectangle, sizes it and lets piecesOf turn
 * its children into comparable TPiece values; tests that work on one rectangle in several steps
 * call piecesOf themselves. The tag reader parseTag is also tested alone. Expected positions rest
 * on the fixed metrics, where a text of n characters is 7n - 1 wide.
 */
#include "gui/format_text_rectangle.h"

#include <memory>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/text_rectangle.h"
#include "gui/tutorial_hint_image_display.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/measured_scene.h"

namespace {

constexpr TColor NORMAL{224, 224, 224};
constexpr TColor BOLD{255, 128, 128};

// A laid-out piece as a test compares it: "text" for text, "skin" or "picture" for the others.
struct TPiece {
    // For a text piece this is the text itself, so a text reading "skin" would compare like a skin
    // piece.
    std::string Kind;
    int x = 0;
    int y = 0;
    // Colour and font are read from text pieces only; skins and pictures keep these defaults,
    // which lets expected values leave them out.
    TColor Color = NORMAL;
    int Font = 2;
    bool operator==(const TPiece&) const = default;
};

// Lets the test library print pieces readably when two lists differ. It has to stay in the
// namespace of TPiece to be found.
std::ostream& operator<<(std::ostream& Stream, const TPiece& Piece) {
    return Stream << "{" << Piece.Kind << " at " << Piece.x << "," << Piece.y << " colour " << Piece.Color.R << ","
                  << Piece.Color.G << "," << Piece.Color.B << " font " << Piece.Font << "}";
}

class FormatText : public MeasuredScene {
protected:
    // The pieces in the order they were made (the child list holds them the other way round).
    std::vector<TPiece> layOut(const char* Text, int Width = 300, int Height = 300) {
        // Setting the size is what lays the text out, so the pieces can be read straight after it
        // without a call of update.
        CGUIFormatTextRectangle Rectangle(Text);
        Rectangle.setSize(Width, Height);
        return piecesOf(Rectangle);
    }

    static std::vector<TPiece> piecesOf(CGUIFormatTextRectangle& Rectangle) {
        std::vector<TPiece> Pieces;
        for (CGUIComponent* Child = Rectangle.getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            // The "?" stays for a child of none of the three types below, so an unexpected
            // component makes the comparison fail instead of being skipped.
            TPiece Piece{"?", Child->getRect().x, Child->getRect().y};
            if (auto* Text = dynamic_cast<CGUITextRectangle*>(Child)) {
                Piece.Kind = Text->getNumberOfLines() > 0 ? Text->getLine(0) : "";
                Piece.Color = Text->getStyle().Color;
                Piece.Font = Text->getStyle().FontNumber;
            } else if (dynamic_cast<CGUISkinDisplay*>(Child) != nullptr) {
                Piece.Kind = "skin";
            } else if (dynamic_cast<CGUITutorialHintImageDisplay*>(Child) != nullptr) {
                Piece.Kind = "picture";
            }
            // Inserting at the front turns the child list round, giving the order in which the
            // pieces were made.
            Pieces.insert(Pieces.begin(), Piece);
        }
        return Pieces;
    }

    // Read when the fixture is built, after its MeasuredScene base. Font 2 is also the default in
    // TPiece.
    const int LineHeight = GetFontLineHeight(2);
};

constexpr int CHAR = FIXED_GLYPH_WIDTH + FIXED_SPACING;  // what one character more adds to a text's width

}  // namespace

// Each piece starts where the one before ends, without the spacing between glyphs: one character
// is 6 wide, so the pieces stand at 0, 6 and 12, not 7 and 14. <red>, <green> and <blue> replace
// one channel and keep the others, and tags with no text between them make no empty piece. Values
// above 255 count as 255.
TEST_F(FormatText, ColourTagsSplitTheTextIntoPiecesSideBySide) {
    EXPECT_EQ(layOut("x<b>y<n>z"),
              (std::vector<TPiece>{
                  {"x", 0, 0, NORMAL}, {"y", FixedTextWidth(1), 0, BOLD}, {"z", 2 * FixedTextWidth(1), 0, NORMAL}}));
    EXPECT_EQ(layOut("<h>a<B>b<>c"),
              (std::vector<TPiece>{{"a", 0, 0, {224, 224, 0}}, {"b", 6, 0, BOLD}, {"c", 12, 0, BOLD}}));
    EXPECT_EQ(layOut("a<color=215>b<red=1>c<green=2><blue=3>d<color=1000>e<red=4294967295>f"),
              (std::vector<TPiece>{{"a", 0, 0, NORMAL},
                                   {"b", 6, 0, TColor::fromIndex(215)},
                                   {"c", 12, 0, {1, 255, 255}},
                                   {"d", 18, 0, {1, 2, 3}},
                                   {"e", 24, 0, TColor::fromIndex(255)},
                                   {"f", 30, 0, {255, TColor::fromIndex(255).G, TColor::fromIndex(255).B}}}));
}

TEST_F(FormatText, TagsAreReadByTheirGrammar) {
    // Length counts the whole tag with its brackets, 8 for "<font=3>", and is 0 when there is no
    // tag. Names may be shortened, and a value changes the meaning: <h> is type 3, <h=5> type 11.
    // Numbers wrap at 32 bits, so 4294967297 reads as 1.
    struct {
        const char* Text;
        int Length, Type;
        std::uint32_t Value;
    } Cases[] = {
        {"<b>", 3, 1, 0},
        {"<N>rest", 3, 2, 0},
        {"<h>", 3, 3, 0},
        {"<>", 2, 1, 0},
        {"<bold>", 0, 0, 0},
        {"<font>", 0, 0, 0},
        {"<x>", 0, 0, 0},
        {"< b>", 0, 0, 0},
        {"<1>", 0, 0, 0},
        {"<\xC4>", 0, 0, 0},
        {"<font=3>", 8, 10, 3},
        {"<f=3>", 5, 10, 3},
        {"<=7>", 4, 10, 7},
        {"<font=>", 7, 10, 0},
        {"<h=5>", 5, 11, 5},
        {"<Indent=12>", 11, 12, 12},
        {"<b=5>", 5, 13, 5},
        {"<c=9>", 5, 14, 9},
        {"<skin=0>", 8, 15, 0},
        {"<r=1><g=2>", 5, 16, 1},
        {"<g=1>", 5, 17, 1},
        {"<blue=1>", 8, 18, 1},
        {"<TUTORIALHINTIMAGE=28>", 22, 19, 28},
        {"<t=1>", 5, 19, 1},
        {"<font=12a>", 0, 0, 0},
        {"<font=3", 0, 0, 0},
        {"<fontsize=3>", 0, 0, 0},
        {"<font=4294967297>", 17, 10, 1},
        {"not a tag", 0, 0, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        // Starting values that no case expects, so the checks also show that parseTag sets both
        // results to 0 when it finds no tag.
        int Type = -1;
        std::uint32_t Value = 99;
        EXPECT_EQ(CGUIFormatTextRectangle::parseTag(Case.Text, Type, Value), Case.Length);
        EXPECT_EQ(Type, Case.Type);
        EXPECT_EQ(Value, Case.Value);
    }
}

TEST_F(FormatText, OutOfRangeTagsAreConsumedAndChangeNothing) {
    // Two pieces, because a tag that is read but refused still ends the piece before it. Text that
    // is no tag at all, as in the last three checks, stays visible inside a single piece.
    const std::vector<TPiece> Plain{{"a", 0, 0}, {"b", 6, 0}};
    // Several values lie just past a limit: hspace=201, br=51 and indent=201, where 200, 50 and
    // 200 are used as valid elsewhere. skin=99999999999 wraps to 1215752191, which is still out of
    // range.
    for (const char* Tag :
         {"<hspace=0>", "<hspace=201>", "<font=0>", "<font=>", "<font=99>", "<font=4294967295>", "<br=0>", "<br=51>",
          "<indent=201>", "<skin=463>", "<skin=99999999999>", "<tutorialhintimage=29>"}) {
        SCOPED_TRACE(Tag);
        EXPECT_EQ(layOut(("a" + std::string(Tag) + "b").c_str()), Plain);
    }
    EXPECT_EQ(layOut("<bold>"), (std::vector<TPiece>{{"<bold>", 0, 0}}));
    EXPECT_EQ(layOut("<font>"), (std::vector<TPiece>{{"<font>", 0, 0}}));
    EXPECT_EQ(layOut("1 < 2 <3 <font=1x>"), (std::vector<TPiece>{{"1 < 2 <3 <font=1x>", 0, 0}}));
}

TEST_F(FormatText, AcceptedTagsPlaceAndMoveThePieces) {
    const int Skin = Skins[1].width;
    // <br> moves down but keeps the column, so b stands at 6,50. <indent=20> moves to column 20 at
    // once and also sets the start of later lines. A line break uses the height of the current
    // font, and a text that is empty or ends in a break still gets an empty piece.
    struct {
        const char* Text;
        std::vector<TPiece> Expected;
    } Cases[] = {
        {"a<hspace=200>b", {{"a", 0, 0}, {"b", 6 + 200, 0}}},
        {"a<br=50>b", {{"a", 0, 0}, {"b", 6, 50}}},
        {"a<font=1>b\nc", {{"a", 0, 0}, {"b", 6, 0, NORMAL, 1}, {"c", 0, GetFontLineHeight(1), NORMAL, 1}}},
        {"a<skin=1>b", {{"a", 0, 0}, {"skin", 6, 0}, {"b", 6 + Skin, 0}}},
        {"<skin=0><indent=0>a", {{"skin", 0, 0}, {"a", 0, 0}}},
        {"a<tutorialhintimage=11>b", {{"a", 0, 0}, {"picture", 6, 0}, {"b", 6 + 64, 0}}},
        {"ab<indent=20>c\nd", {{"ab", 0, 0}, {"c", 20, 0}, {"d", 20, LineHeight}}},
        {"a\n", {{"a", 0, 0}, {"", 0, LineHeight}}},
        {"", {{"", 0, 0}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(layOut(Case.Text), Case.Expected);
    }
}

TEST_F(FormatText, WithAWidthLinesBreakAtBlanksOrWhereTheTextStopsFitting) {
    // A width of 4 * CHAR is 28: four characters take 27, a fifth would need 34. In the third case
    // only 1 is left behind "aaaa", too little for a 6 wide "b". In the first, the indentation
    // leaves 50 of 100, and "aaaa bbbb" needs 62.
    struct {
        const char* Text;
        int Width;
        std::vector<TPiece> Expected;
    } Cases[] = {
        // The blank at the break is dropped and the next line starts at the indentation.
        {"<indent=50>aaaa bbbb", 100, {{"aaaa", 50, 0}, {"bbbb", 50, LineHeight}}},
        // No blank: cut where it stops fitting.
        {"aaaaaaa", 4 * CHAR, {{"aaaa", 0, 0}, {"aaa", 0, LineHeight}}},
        // Not even the first character fits behind the line's text: an empty piece ends the line.
        {"aaaa<b>bbb", 4 * CHAR, {{"aaaa", 0, 0}, {"", FixedTextWidth(4), 0, BOLD}, {"bbb", 0, LineHeight, BOLD}}},
        // Narrower than one character: each gets a line of its own.
        {"ab", 4, {{"a", 0, 0}, {"b", 0, LineHeight}, {"", 0, 2 * LineHeight}}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(layOut(Case.Text, Case.Width, 300), Case.Expected);
    }
}

TEST_F(FormatText, PiecesAreTrimmedToTheRectangle) {
    CGUIFormatTextRectangle Rectangle("aaaa\nbbbb\ncccc");
    // Room for one full line and 2 rows of the second.
    Rectangle.setSize(200, LineHeight + 2);
    ASSERT_EQ(piecesOf(Rectangle).size(), 2u);  // the third line starts below the rectangle
    // The first child is the piece made last, "bbbb", cut to a height of 2.
    EXPECT_EQ(Rectangle.getFirstChild()->getRect(), (TRectangle{0, LineHeight, FixedTextWidth(4), 2}));

    // Without a size nothing is visible, and lines break at "\n" only.
    CGUIFormatTextRectangle Unsized("some words that would break");
    Unsized.update();
    for (CGUIComponent* Child = Unsized.getFirstChild(); Child != nullptr; Child = Child->getNext())
        EXPECT_TRUE(Child->getWidth() == 0 || Child->getHeight() == 0);
    // A negative width is taken as 0.
    Unsized.setSize(-5, 40);
    EXPECT_EQ(Unsized.getRect(), (TRectangle{0, 0, 0, 40}));
}

TEST_F(FormatText, SetTextKeepsTheOldTextWhenGivenNone) {
    CGUIFormatTextRectangle Rectangle("first");
    Rectangle.setSize(200, 50);
    // The refused call must leave the old text in place; update lays it out again to show that it
    // does.
    EXPECT_FAILS_WITH(Rectangle.setText(nullptr, true), "_Text!=NULL");
    Rectangle.update();
    EXPECT_EQ(piecesOf(Rectangle), (std::vector<TPiece>{{"first", 0, 0}}));
    // With false the pieces on show stay as they were; only the call with true lays out the new
    // text.
    Rectangle.setText("second", false);
    EXPECT_EQ(piecesOf(Rectangle), (std::vector<TPiece>{{"first", 0, 0}}));
    Rectangle.setText("second", true);
    EXPECT_EQ(piecesOf(Rectangle), (std::vector<TPiece>{{"second", 0, 0}}));
}

TEST_F(FormatText, HostileTextsLayOutWithoutAnError) {
    // One round is 70 characters, so 58 rounds make 4060, and the cut to 4000 below ends the text
    // inside a tag, at "<fo".
    std::string Mixed;
    while (Mixed.size() < 4000) Mixed += "<b>word<font=9><h=200> \n<indent=200><skin=462><color=300><t=28><br=50>";
    const std::string Texts[] = {
        "<font=>x",
        "<font=0>x<font=5>y",
        "<font=99999999999999999999999999>x",
        "<red=4294967295><green=99999999999><blue=4294967296>x",
        "<<<<>>>><<b<n<h<>",
        "<b",
        "<font=3",
        "<",
        "<skin=194><skin=462>",
        std::string(4000, 'a'),
        std::string(4000, ' '),
        std::string(4000, '\n'),
        std::string(4000, '\xFF'),
        "<indent=200>" + std::string(4000, 'w'),
        Mixed.substr(0, 4000),
    };
    for (const std::string& Text : Texts) {
        SCOPED_TRACE(Text.substr(0, 40));
        // 0 leaves no room at all, 1 is narrower than any glyph, and 100 is less than the largest
        // indentation of 200. Only the absence of an exception is checked, not the pieces.
        for (int Width : {0, 1, 100, 300}) {
            CGUIFormatTextRectangle Rectangle(Text.c_str());
            EXPECT_NO_THROW(Rectangle.setSize(Width, 2000));
        }
    }
}
