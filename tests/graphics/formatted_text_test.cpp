#include "graphics/formatted_text.h"

#include <ostream>
#include <string>
#include <vector>

#include "graphics/font.h"
#include "tests/graphics/graphics_scene.h"

namespace {
constexpr TColor ORANGE{247, 175, 72};

struct TWord {
    std::string Text;
    bool HasColor;
    bool operator==(const TWord&) const = default;
};
void PrintTo(const TWord& Word, std::ostream* Out) { *Out << '"' << Word.Text << '"' << (Word.HasColor ? "+" : ""); }

std::vector<std::vector<TWord>> Words(const std::vector<TFormattedText>& Lines) {
    std::vector<std::vector<TWord>> Result;
    for (const TFormattedText& Line : Lines) {
        Result.emplace_back();
        for (const TTextSection& Section : Line.getSections()) Result.back().push_back({Section.Text, Section.HasColor});
    }
    return Result;
}

std::vector<std::string> Joined(const std::vector<TFormattedText>& Lines) {
    std::vector<std::string> Result;
    for (const TFormattedText& Line : Lines) Result.push_back(JoinTextSections(Line));
    return Result;
}

int Width(const char* Text) { return GetTextWidth(4, Text, WHOLE_TEXT, false); }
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
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        EXPECT_EQ(Joined(WrapFormattedText(MakeFormattedText(Case.Text), Case.Width)), Case.Lines);
    }
}

TEST_F(FormattedTextWrap, SectionsKeepTheirColoursAlsoWhenSplitOverTwoLines) {
    TFormattedText Text;
    Text.add(MakeTextSection("Sale ", ORANGE));
    Text.add(MakeTextSection("big sword"));
    const std::vector<TFormattedText> OneLine = WrapFormattedText(Text, 1000);
    EXPECT_EQ(Words(OneLine), (std::vector<std::vector<TWord>>{
                                  {{"Sale ", true}, {"big ", false}, {"sword ", false}}}));
    EXPECT_EQ(OneLine[0].getSections()[0].Color, ORANGE);

    TFormattedText Long;
    Long.add(MakeTextSection("red hot", ORANGE));
    const std::vector<TFormattedText> TwoLines = WrapFormattedText(Long, Width("red hot"));
    EXPECT_EQ(Words(TwoLines), (std::vector<std::vector<TWord>>{{{"red ", true}}, {{"hot ", true}}}));
    EXPECT_EQ(TwoLines[1].getSections()[0].Color, ORANGE);
}
