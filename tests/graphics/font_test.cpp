/*
 * Checks text measuring and printing on the software engine. Measurements are held against the
 * glyph tables in Fonts, while printing is checked by reading the screen back, either pixel by
 * pixel or by comparing a drawing with one put together from simpler PrintText calls. The second
 * way relies on the first: the hand-made drawings place their words with GetTextWidth.
 */
#include "graphics/font.h"

#include <string>

#include "foundation/formatted_text.h"
#include "graphics/sprite_cache.h"
#include "tests/graphics/colours.h"
#include "tests/graphics/graphics_scene.h"

namespace {
// Pixels of any other colour count as ink in the tests below.
constexpr TColor FONT_BACKGROUND{0, 0, 0};

// The glyph tables begin at the blank, code 32: 'a' is 97 - 32 = 65, and ',' is 44 - 32 = 12, the
// bare 12 used below.
int Glyph(char Character) { return Character - 32; }

}  // namespace

class Text : public GraphicsScene {
protected:
    // The read-back of Area as one string of colours, for comparing two drawings.
    std::vector<TColor> grab(TRect Area) {
        // Rows are joined from top to bottom, so two results can be compared only when they come
        // from areas of the same size.
        std::vector<TColor> Pixels;
        for (int Y = Area.y; Y < Area.bottom(); ++Y)
            for (int X = Area.x; X < Area.right(); ++X) Pixels.push_back(at(SCREEN_SURFACE, X, Y));
        return Pixels;
    }
    std::vector<TColor> drawn(const std::function<void()>& Draw, TRect Area) {
        // Clearing the surface first keeps one drawing from showing through in the next.
        fill(SCREEN_SURFACE, FONT_BACKGROUND);
        Draw();
        return grab(Area);
    }
};

TEST_F(Text, MeasuresFromTheGlyphs) {
    struct {
        int Font, CellWidth, CellHeight, Spacing, LineHeight;
    } Cases[] = {{1, 8, 16, 1, 12}, {2, 16, 16, -1, 15}, {3, 8, 8, 0, 10}, {4, 8, 16, 1, 14}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Font);
        // Font numbers start at 1, the array at 0.
        const TFont& Font = Fonts[Case.Font - 1];
        EXPECT_EQ(Font.CellWidth, Case.CellWidth);
        EXPECT_EQ(Font.CellHeight, Case.CellHeight);
        EXPECT_EQ(GetFontLineHeight(Case.Font), Case.LineHeight);
        EXPECT_LT(Font.CharWidth[Glyph('i')], Font.CharWidth[Glyph('W')]);
        // The heights are kept per glyph: 'g' reaches below the line and so counts as taller than
        // 'a'.
        EXPECT_GT(Font.CharHeight[Glyph('g')], Font.CharHeight[Glyph('a')]);
        EXPECT_EQ(GetFontHeight(Case.Font), Font.MaxHeight);
        EXPECT_LE(Font.MaxHeight, Case.CellHeight);

        // The blank advances by the width of ',' and no spacing follows the last character.
        EXPECT_EQ(GetTextWidth(Case.Font, "a b", WHOLE_TEXT, false),
                  Font.CharWidth[Glyph('a')] + Font.CharWidth[Glyph('b')] + Font.CharWidth[12] + 2 * Case.Spacing);
        // No characters means no gap to leave out either: the width is 0, not minus one Spacing.
        EXPECT_EQ(GetTextWidth(Case.Font, "", WHOLE_TEXT, false), 0);
        EXPECT_EQ(GetTextWidth(Case.Font, "W", WHOLE_TEXT, false), Font.CharWidth[Glyph('W')]);
        // With highlighting on, the braces are switches and take up no width.
        EXPECT_EQ(GetTextWidth(Case.Font, "{W}", WHOLE_TEXT, true), Font.CharWidth[Glyph('W')]);
        const int Width = GetTextWidth(Case.Font, "Hello there", WHOLE_TEXT, false);
        // The limit is inclusive: the exact width holds all 11 characters, and one pixel less
        // loses the last.
        EXPECT_EQ(GetNumberOfFittingCharacters(Case.Font, "Hello there", Width, false), 11);
        EXPECT_EQ(GetNumberOfFittingCharacters(Case.Font, "Hello there", Width - 1, false), 10);
        EXPECT_EQ(GetNumberOfFittingCharacters(Case.Font, "Hello there", 0, false), 0);
    }
    // Codes above the plain characters go through the same shift, 0xFF giving 255 - 32 = 223. The
    // tab and the line feed lie below 32 and have glyphs assigned to them instead.
    EXPECT_EQ(GetGlyphIndex('\t', false), 95);
    EXPECT_EQ(GetGlyphIndex('\n', false), GLYPH_BLANK);
    EXPECT_EQ(GetGlyphIndex('{', false), Glyph('{'));
    EXPECT_EQ(GetGlyphIndex('{', true), GLYPH_HIGHLIGHT_ON);
    EXPECT_EQ(GetGlyphIndex(0xFF, false), 223);
    EXPECT_EQ(GetTextHeight(1, "  "), 0);
    // Font numbers outside 1 to 4 get a line height of 10 without failing, whereas GetTextWidth
    // below rejects font 0.
    EXPECT_EQ(GetFontLineHeight(0), 10);
    EXPECT_EQ(GetFontLineHeight(5), 10);

    int X = 0, Y = 0;
    // Centring gives the middle of the box, not the start of a text: 10 + 101 / 2 = 60 in whole
    // numbers. The height is centred at once, from the font's MaxHeight.
    AlignTextPosition(X, Y, 10, 0, 101, 20, {3, WHITE, CENTER_ALIGN});
    EXPECT_EQ(X, 60);
    EXPECT_EQ(Y, (20 - Fonts[2].MaxHeight) / 2);

    // A length given explicitly may not go past the end of the text: 3 is refused for "ab".
    EXPECT_FAILS_WITH(GetTextWidth(1, "ab", 3, false), "Length <= (int) strlen(Text)");
    EXPECT_FAILS_WITH(GetTextWidth(0, "ab", 1, false), "In(FontNumber,1,NumberOfFonts)");
    EXPECT_FAILS_WITH(PrintText(SCREEN_SURFACE, 0, 0, 1, WHITE, false, "a", 1, 3, UNLIMITED_CLIP),
                      "Alignment==LEFT_ALIGN || Alignment==CENTER_ALIGN || Alignment==RIGHT_ALIGN [bug0000845]");
    EXPECT_FAILS_WITH(PrintText(SCREEN_SURFACE, 0, 0, 1, WHITE, false, nullptr, 1, 0, UNLIMITED_CLIP), "Text!=NULL");
}

TEST_F(Text, PrintsGlyphsInTheTextColourFromTheirGreyLevel) {
    fill(SCREEN_SURFACE, FONT_BACKGROUND);
    PrintText(SCREEN_SURFACE, 20, 30, 1, RED, "Olvek", LEFT_ALIGN);
    const int Width = GetTextWidth(1, "Olvek", WHOLE_TEXT, false);
    int Ink = 0;
    // The scan reaches beyond the text's box on all sides, so that ink outside it is found. The
    // box itself is Width wide and 16 rows high, the cell height of font 1.
    for (int Y = 28; Y < 48; ++Y)
        for (int X = 18; X < 22 + Width + 8; ++X) {
            const TColor Pixel = at(SCREEN_SURFACE, X, Y);
            if (Pixel == FONT_BACKGROUND) continue;
            ++Ink;
            EXPECT_TRUE(In(X, 20, 20 + Width - 1) && In(Y, 30, 30 + 15)) << X << "," << Y;
            EXPECT_GT(Pixel.R, 100);
            EXPECT_EQ(Pixel.G, 0);
        }
    // Without a minimum of ink, an empty screen would pass the loop above.
    EXPECT_GT(Ink, 30);

    // Clipped to the left half, nothing lands right of the clip.
    fill(SCREEN_SURFACE, FONT_BACKGROUND);
    PrintText(SCREEN_SURFACE, 20, 30, 1, WHITE, "Olvek", LEFT_ALIGN, {0, 0, 20 + Width / 2, 480});
    // The right edge of a clip is exclusive: column 20 + Width / 2 is the first that must stay
    // untouched.
    EXPECT_EQ(firstDifferent(SCREEN_SURFACE, {20 + Width / 2, 28, Width, 20}, FONT_BACKGROUND), std::make_pair(-1, -1));
}

TEST_F(Text, HighlightsBracedWordsAndAlignsOnTheMeasuredText) {
    const TRect Area{0, 0, 300, 40};
    // GetTextWidth leaves out the gap after the last character, so one Spacing is added to reach
    // the place where the next word starts.
    const int FirstWidth = GetTextWidth(1, "one ", WHOLE_TEXT, false) + Fonts[0].Spacing;
    const int BracedWidth = GetTextWidth(1, "two ", WHOLE_TEXT, false) + Fonts[0].Spacing;
    const auto Marked = drawn(
        [] {
            PrintText(SCREEN_SURFACE, 10, 10, 1, WHITE, true, "one {two} six", WHOLE_TEXT, LEFT_ALIGN, UNLIMITED_CLIP);
        },
        Area);
    // The same line in three separate calls. It matches only if the braces neither draw anything
    // nor move the words after them.
    const auto ByHand = drawn(
        [&] {
            PrintText(SCREEN_SURFACE, 10, 10, 1, WHITE, "one", LEFT_ALIGN);
            PrintText(SCREEN_SURFACE, 10 + FirstWidth, 10, 1, HIGHLIGHT_COLOR, "two", LEFT_ALIGN);
            PrintText(SCREEN_SURFACE, 10 + FirstWidth + BracedWidth, 10, 1, WHITE, "six", LEFT_ALIGN);
        },
        Area);
    EXPECT_EQ(Marked, ByHand);

    // Centred, the width is that of the text with its braces.
    const int Width = GetTextWidth(1, "one {two} six", WHOLE_TEXT, false);
    const auto Centred = drawn(
        [] {
            PrintText(SCREEN_SURFACE, 150, 10, 1, WHITE, true, "one {two} six", WHOLE_TEXT, CENTER_ALIGN,
                      UNLIMITED_CLIP);
        },
        Area);
    const auto Shifted = drawn(
        [&] {
            // Width includes the two braces, which are not drawn, so the visible words end up a
            // little left of the middle at 150.
            PrintText(SCREEN_SURFACE, 150 - Width / 2, 10, 1, WHITE, true, "one {two} six", WHOLE_TEXT, LEFT_ALIGN,
                      UNLIMITED_CLIP);
        },
        Area);
    EXPECT_EQ(Centred, Shifted);
}

TEST_F(Text, FormattedTextCountsCharactersAcrossSections) {
    TFormattedText Formatted;
    // The first section brings its own colour; the second has none and takes the colour handed to
    // PrintFormattedText.
    Formatted.add(MakeTextSection("ab", RED));
    Formatted.add(MakeTextSection("cd"));
    const TRect Area{0, 0, 200, 40};
    const int Second = GetTextWidth(2, "ab", WHOLE_TEXT, false) + Fonts[1].Spacing;
    // The limit of 3 runs on through the sections: "ab" uses two, which leaves one for "c".
    const auto Sections = drawn(
        [&] { PrintFormattedText(SCREEN_SURFACE, 10, 10, 2, GREEN, Formatted, 3, LEFT_ALIGN, UNLIMITED_CLIP); }, Area);
    const auto ByHand = drawn(
        [&] {
            PrintText(SCREEN_SURFACE, 10, 10, 2, RED, "ab", LEFT_ALIGN);
            PrintText(SCREEN_SURFACE, 10 + Second, 10, 2, GREEN, "c", LEFT_ALIGN);
        },
        Area);
    EXPECT_EQ(Sections, ByHand);
    EXPECT_FAILS_WITH(
        PrintFormattedText(SCREEN_SURFACE, 0, 0, 2, GREEN, TFormattedText(), 3, LEFT_ALIGN, UNLIMITED_CLIP),
        "Text.getSections().size() != 0");
}
