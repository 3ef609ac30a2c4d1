#include "graphics/formatted_text.h"

#include "foundation/text.h"
#include "graphics/font.h"

namespace {
constexpr int WRAP_FONT = 4;

// Hands every word of a section to Take, each with its blank; a line break is a word of its own, "\n ". Only the
// word itself is built: a copy of the whole section per word cost time in the square of a long text's length, and
// as much memory, since a short word kept the buffer of that copy (64 KB of short words held some 840 MB).
template <typename TTake>
void ForEachWord(const std::string& Text, TTake&& Take) {
    for (const std::string& Piece : SplitString(Text, ' ')) {
        const std::vector<std::string> Parts = SplitString(Piece, '\n');
        for (std::size_t Index = 0; Index < Parts.size(); ++Index) {
            if (Index > 0) Take(std::string("\n "));
            Take(Parts[Index] + " ");
        }
    }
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
        ForEachWord(Section.Text, [&](std::string Word) {
            if (Word.find('\n') != std::string::npos) {
                EndLine();
                return;
            }
            if (!Line.getSections().empty() && !Fits(Word, Room)) EndLine();
            Room -= GetTextWidth(WRAP_FONT, Word.c_str(), int(Word.size()), false);
            Line.add({std::move(Word), Section.HasColor, Section.Color});
        });
    }
    if (!Line.getSections().empty()) Lines.push_back(std::move(Line));
    return Lines;
}
