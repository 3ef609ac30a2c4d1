/*
 * Keeps the current tooltip as split lines with an anchor point and draws it as a framed box.
 * SetTooltipText fixes lines and anchor once; DrawTooltip measures and places the box afresh on
 * each call, within the area last given to SetTooltipArea.
 */
#include "app/tooltip.h"

#include <algorithm>

#include "app/input_routing.h"
#include "foundation/error.h"
#include "graphics/font.h"
#include "graphics/surface.h"
#include "gui/layout.h"

namespace {
constexpr int OPAQUE = 255;

std::vector<std::string> TooltipLines;
int AnchorX = 0;
int AnchorY = 0;
int AreaWidth = 0;
int AreaHeight = 0;

// Pushes a start back so that Length fits into 0 .. Limit - 1, one short of the far edge; never below 0.
int KeepInside(int Start, int Length, int Limit) { return std::max(0, std::min(Start, Limit - Length - 1)); }
}  // namespace

// Only null leaves no lines: an empty text gives one empty line and so still a box.
void SetTooltipText(const char* Text) {
    TooltipLines.clear();
    if (Text == nullptr) return;
    GetControlPointerPosition(AnchorX, AnchorY);
    std::string Line;
    for (const char* Character = Text; *Character != 0; ++Character) {
        if (*Character == '\n') {
            TooltipLines.push_back(Line);
            Line.clear();
        } else {
            Line += *Character;
        }
    }
    // The piece after the last line feed has none to end it, so it is added here.
    TooltipLines.push_back(Line);
}

const std::vector<std::string>& GetTooltipLines() { return TooltipLines; }

void SetTooltipArea(int Width, int Height) {
    AreaWidth = Width;
    AreaHeight = Height;
}

void DrawTooltip() try {
    if (TooltipLines.empty()) return;
    const auto& Style = SkinProperties.Tooltip;
    const int Padding = Style.Margin;
    const int Lines = static_cast<int>(TooltipLines.size());
    const int LineHeight = GetTextHeight(Style.Text.FontNumber, TooltipLines.front().c_str());
    // Padding goes above, between and below the lines: 2 lines of 14 with padding 2 take 28 + 6 =
    // 34.
    const int Height = Lines * LineHeight + (Lines + 1) * Padding;
    int Width = 0;
    for (const std::string& Line : TooltipLines)
        Width =
            std::max(Width, GetTextWidth(Style.Text.FontNumber, Line.c_str(), static_cast<int>(Line.size()), false) +
                                2 * Padding);
    Width = std::clamp(Width, 0, std::max(0, AreaWidth));
    const int x = KeepInside(AnchorX, Width, AreaWidth);
    // The box's bottom edge sits at the anchor; with the anchor at 20 and a height of 34, the
    // start of -14 becomes 0.
    const int y = KeepInside(AnchorY - Height, Height, AreaHeight);
    CSurface* Engine = GetCurrentSurface();
    Engine->fillRectangle(SCREEN_SURFACE, {x, y, Width, Height}, Style.Background, OPAQUE);
    Engine->drawFrame(SCREEN_SURFACE, {x, y, Width, Height}, 1, Style.Outline);
    for (int Index = 0; Index < Lines; ++Index)
        PrintText(SCREEN_SURFACE, x + Padding, y + Padding + Index * (LineHeight + Padding), Style.Text,
                  TooltipLines[Index].c_str());
}
PASS_ON()
