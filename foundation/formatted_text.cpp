/*
 * Builds sections with or without a colour of their own and joins their texts in order, dropping
 * the colours.
 */
#include "foundation/formatted_text.h"

TTextSection MakeTextSection(const std::string& Text) { return {Text, false, TColor()}; }

TTextSection MakeTextSection(const std::string& Text, TColor Color) { return {Text, true, Color}; }

std::string JoinTextSections(const TFormattedText& Text) {
    std::string Joined;
    for (const TTextSection& Section : Text.getSections()) Joined += Section.Text;
    return Joined;
}
