#include "graphics/formatted_text.h"

#include "foundation/text.h"
#include "graphics/font.h"

namespace {
constexpr int WRAP_FONT = 4;

// The words of a section, each with its blank; a line break is a word of its own, "\n ".
std::vector<TTextSection> SplitIntoWords(const TTextSection& Section) {
    std::vector<TTextSection> Words;
    const auto Add = [&](const std::string& Text) {
        TTextSection Word = Section;
        Word.Text = Text + " ";
        Words.push_back(std::move(Word));
    };
    for (const std::string& Piece : SplitString(Section.Text, ' ')) {
        const std::vector<std::string> Parts = SplitString(Piece, '\n');
        for (std::size_t Index = 0; Index < Parts.size(); ++Index) {
            if (Index > 0) Add("\n");
            Add(Parts[Index]);
        }
    }
    return Words;
}

bool Fits(const std::string& Word, int Room) {
    return GetNumberOfFittingCharacters(WRAP_FONT, Word.c_str(), Room, false) >= int(Word.size());
}
}  // namespace

TFormattedText MakeFormattedText(const std::string& Text) {
    TFormattedText Formatted;
    Formatted.add(MakeTextSection(Text));
    return Formatted;
}

std::vector<TFormattedText> WrapFormattedText(const TFormattedText& Text, int Width) {
    std::vector<TFormattedText> Lines;
    TFormattedText Line;
    int Room = Width;
    const auto EndLine = [&] {
        Lines.push_back(std::move(Line));
        Line = TFormattedText();
        Room = Width;
    };
    for (const TTextSection& Section : Text.getSections()) {
        for (TTextSection& Word : SplitIntoWords(Section)) {
            if (Word.Text.find('\n') != std::string::npos) {
                EndLine();
                continue;
            }
            if (!Line.getSections().empty() && !Fits(Word.Text, Room)) EndLine();
            Room -= GetTextWidth(WRAP_FONT, Word.Text.c_str(), int(Word.Text.size()), false);
            Line.add(std::move(Word));
        }
    }
    if (!Line.getSections().empty()) Lines.push_back(std::move(Line));
    return Lines;
}
