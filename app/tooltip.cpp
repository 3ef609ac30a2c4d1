#include "app/tooltip.h"

namespace {
std::vector<std::string> TooltipLines;
}

void SetTooltipText(const char* Text) {
    TooltipLines.clear();
    if (Text == nullptr) return;
    std::string Line;
    for (const char* Character = Text; *Character != 0; ++Character) {
        if (*Character == '\n') {
            TooltipLines.push_back(Line);
            Line.clear();
        } else {
            Line += *Character;
        }
    }
    TooltipLines.push_back(Line);
}

const std::vector<std::string>& GetTooltipLines() { return TooltipLines; }
