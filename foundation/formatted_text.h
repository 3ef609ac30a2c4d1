// Texts made of sections, each in its own colour or in the colour of whoever draws it.
#pragma once
#include <string>
#include <vector>

#include "foundation/color.h"

struct TTextSection {
    std::string Text;
    bool HasColor = false;  // else the drawer's default colour
    TColor Color;
};

class TFormattedText {
public:
    void add(TTextSection Section) { Sections.push_back(std::move(Section)); }
    const std::vector<TTextSection>& getSections() const { return Sections; }

private:
    std::vector<TTextSection> Sections;
};

TTextSection MakeTextSection(const std::string& Text);
TTextSection MakeTextSection(const std::string& Text, TColor Color);
std::string JoinTextSections(const TFormattedText& Text);
