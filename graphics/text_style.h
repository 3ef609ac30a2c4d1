// How a text is set: font, colour and alignment.
#pragma once
#include "foundation/color.h"

enum : int { LEFT_ALIGN = 0, CENTER_ALIGN = 1, RIGHT_ALIGN = 2 };

// The colour of normal text.
constexpr TColor TEXT_COLOR{224, 224, 224};

struct TTextStyle {
    constexpr TTextStyle() = default;
    constexpr TTextStyle(int FontNumber, TColor Color, int Alignment)
        : FontNumber(FontNumber), Color(Color), Alignment(Alignment) {}
    constexpr bool operator==(const TTextStyle&) const = default;

    int FontNumber = 4;  // 1 .. NumberOfFonts
    TColor Color = TEXT_COLOR;
    int Alignment = LEFT_ALIGN;
};
