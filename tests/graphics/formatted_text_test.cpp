/*
 * Checks how WrapFormattedText breaks coloured text into lines for a given width. Short cases
 * spell out the expected lines; long ones are compared with WrapAsFirstWritten, a plain and slow
 * wrap kept here as the reference. Both turn sections into words that carry one blank at the end
 * and the colour of their section, so the results are compared word by word. The widths come from
 * font 4, which the scene has to load first.
 */
#include "graphics/formatted_text.h"

#include <ostream>
#include <string>
#include <vector>

#include "foundation/text.h"
#include "graphics/font.h"
#include "tests/graphics/graphics_scene.h"

namespace {
constexpr TColor ORANGE{247, 175, 72};

// One section of a wrapped line, reduced to what the comparisons need. The colour value itself is
// left out and has to be checked separately.
struct TWord {
    std::string Text;
    bool HasColor;
    bool operator==(const TWord&) const = default;
};
// GoogleTest finds this function through the namespace of TWord, so the two must stay together. A
// coloured word is printed as "Sale "+.
void PrintTo(const TWord& Word, std::ostream* Out) { *Out << '"' << Word.Text << '"' << (Word.HasColor ? "+" : ""); }

// An empty line still gets its own empty entry, so line numbers stay in step with the input.
std::vector<std::vector<TWord>> Words(const std::vector<TFormattedText>& Lines) {
    std::vector<std::vector<TWord>> Result;
    for (const TFormattedText& Line : Lines) {
        Result.emplace_back();
        for (const TTextSection& Section : Line.getSections()) Result.back().push_back({Section.Text, Section.HasColor});
    }
    return Result;
}

// Joining hides where one section ends and the next begins; tests that care about that use Words.
std::vector<std::string> Joined(const std::vector<TFormattedText>& Lines) {
    std::vector<std::string> Result;
    for (const TFormattedText& Line : Lines) Result.push_back(JoinTextSections(Line));
    return Result;
}

// Measures in the same font as the reference wrap, with braces counted as ordinary characters.
int Width(const char* Text) { return GetTextWidth(4, Text, WHOLE_TEXT, false); }

// The wrap as first written, word by word with a copy of the whole section per word: slow on long texts, but the
// lines it gives are the ones the store has always shown.
std::vector<TFormattedText> WrapAsFirstWritten(const TFormattedText& Text, int Width) {
    std::vector<TFormattedText> Lines;
    TFormattedText Line;
    int Room = Width;
    // The line is stored even when it holds no words, so that a break can produce an empty line.
    // Line is assigned afresh because it has been moved from.
    const auto EndLine = [&] {
        Lines.push_back(std::move(Line));
        Line = TFormattedText();
        Room = Width;
    };
    for (const TTextSection& Section : Text.getSections()) {
        std::vector<TTextSection> SectionWords;
        // Copying the section is what hands its colour on to each word.
        const auto Add = [&](const std::string& Word) {
            TTextSection Made = Section;
            Made.Text = Word + " ";
            SectionWords.push_back(std::move(Made));
        };
        // Splitting at blanks comes first, then at line feeds. "a\n\nb" is a single piece with the
        // parts "a", "" and "b", which become the words "a ", a break, " ", a break and "b ", and
        // so the lines "a ", " " and "b ".
        for (const std::string& Piece : SplitString(Section.Text, ' ')) {
            const std::vector<std::string> Parts = SplitString(Piece, '\n');
            for (std::size_t Index = 0; Index < Parts.size(); ++Index) {
                if (Index > 0) Add("\n");
                Add(Parts[Index]);
            }
        }
        for (TTextSection& Word : SectionWords) {
            // A break is a word of its own and only ends the line; it is never added to one.
            if (Word.Text.find('\n') != std::string::npos) {
                EndLine();
                continue;
            }
            // The first word of a line goes in without a test, otherwise a word wider than the
            // line would never find a place. Later words must fit whole, including the blank at
            // their end.
            if (!Line.getSections().empty() &&
                GetNumberOfFittingCharacters(4, Word.Text.c_str(), Room, false) < int(Word.Text.size()))
                EndLine();
            // Room can drop below zero after a word that is too wide; EndLine sets it back to the
            // full width.
            Room -= GetTextWidth(4, Word.Text.c_str(), int(Word.Text.size()), false);
            Line.add(std::move(Word));
        }
    }
    if (!Line.getSections().empty()) Lines.push_back(std::move(Line));
    return Lines;
}

std::string Repeated(const std::string& Piece, int Times) {
    std::string Text;
    for (int Time = 0; Time < Times; ++Time) Text += Piece;
    return Text;
}

// A blank follows each code divisible by 7. The first is 0x85, or 133 = 7 * 19, so the first word
// holds the six bytes 0x80 to 0x85.
std::string AllHighBytes() {
    std::string Text;
    for (int Code = 0x80; Code <= 0xFF; ++Code) Text += char(Code) + std::string(Code % 7 == 0 ? " " : "");
    return Text;
}
}  // namespace

class FormattedTextWrap : public GraphicsScene {};

TEST_F(FormattedTextWrap, BreaksAtBlanksAndLineBreaksKeepingEveryBlankAndLine) {
    const int Wide = 1000;
    struct {
        std::string Text;
        int Width;
        std::vector<std::string> Lines;
    } Cases[] = {
        {"word", Wide, {"word "}},
        {"a\nb", Wide, {"a ", "b "}},
        {"a\n\nb", Wide, {"a ", " ", "b "}},
        {"a  b", Wide, {"a  b "}},  // the empty piece between the blanks is a word: one blank
        {"alpha beta", Width("alpha beta"), {"alpha ", "beta "}},
        {"alpha beta", Width("alpha beta ") + 1, {"alpha beta "}},
        {"enormous x", 4, {"enormous ", "x "}},  // too wide for any line: alone, uncut
    };
    // "alpha beta" breaks at exactly its own width because "beta" is measured with its added
    // blank, for which there is no room.
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(Joined(WrapFormattedText(MakeFormattedText(Case.Text), Case.Width)), Case.Lines);
    }
}

TEST_F(FormattedTextWrap, LongTextsGiveTheLinesAndColoursTheyAlwaysGave) {
    struct {
        const char* Name;
        std::vector<TTextSection> Sections;
    } Cases[] = {
        {"short words", {MakeTextSection(Repeated("word ", 3000))}},
        {"one long word", {MakeTextSection(std::string(20000, 'w'))}},
        {"only line feeds", {MakeTextSection(std::string(500, '\n'))}},
        {"line feeds before and after blanks", {MakeTextSection(Repeated("end\n next \nword\n\n  x ", 200))}},
        {"mark-up is plain text here", {MakeTextSection(Repeated("<b>bold<n> <font=4>{key} ", 300))}},
        {"NUL first, as a server's text arrives", {MakeTextSection("\0after the nothing"), MakeTextSection("x")}},
        {"bytes 0x80 to 0xFF", {MakeTextSection(Repeated(AllHighBytes(), 20))}},
        {"sections of two colours",
         {MakeTextSection(Repeated("Sale ", 400), ORANGE), MakeTextSection(Repeated("big sword\n", 400)),
          MakeTextSection("", ORANGE), MakeTextSection(Repeated("hot  ", 300), ORANGE)}},
        {"blanks only", {MakeTextSection(std::string(3000, ' '))}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TFormattedText Text;
        for (const TTextSection& Section : Case.Sections) Text.add(Section);
        // Width 0 leaves only the rule that a line takes its first word untested; the larger
        // widths put more and more words on a line.
        for (const int Width : {0, 40, 300, 1000}) {
            SCOPED_TRACE(Width);
            const std::vector<TFormattedText> Wrapped = WrapFormattedText(Text, Width);
            const std::vector<TFormattedText> Expected = WrapAsFirstWritten(Text, Width);
            // This has to stop the test on a mismatch: the loops below use the indexes of Wrapped
            // on Expected, which is valid only when both have the same shape.
            ASSERT_EQ(Words(Wrapped), Words(Expected));
            for (std::size_t Line = 0; Line < Wrapped.size(); ++Line)
                for (std::size_t Word = 0; Word < Wrapped[Line].getSections().size(); ++Word)
                    ASSERT_EQ(Wrapped[Line].getSections()[Word].Color, Expected[Line].getSections()[Word].Color);
        }
    }
}

TEST_F(FormattedTextWrap, SectionsKeepTheirColoursAlsoWhenSplitOverTwoLines) {
    TFormattedText Text;
    Text.add(MakeTextSection("Sale ", ORANGE));
    Text.add(MakeTextSection("big sword"));
    // The second section holds two words and becomes two sections, both still without a colour.
    const std::vector<TFormattedText> OneLine = WrapFormattedText(Text, 1000);
    EXPECT_EQ(Words(OneLine), (std::vector<std::vector<TWord>>{
                                  {{"Sale ", true}, {"big ", false}, {"sword ", false}}}));
    EXPECT_EQ(OneLine[0].getSections()[0].Color, ORANGE);

    TFormattedText Long;
    Long.add(MakeTextSection("red hot", ORANGE));
    // The width lacks the blank after "hot", which forces the break inside the one section; both
    // halves must keep its colour.
    const std::vector<TFormattedText> TwoLines = WrapFormattedText(Long, Width("red hot"));
    EXPECT_EQ(Words(TwoLines), (std::vector<std::vector<TWord>>{{{"red ", true}}, {{"hot ", true}}}));
    EXPECT_EQ(TwoLines[1].getSections()[0].Color, ORANGE);
}
