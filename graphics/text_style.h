// How a text is set: font, colour and alignment.
#pragma once
#include "foundation/color.h"

enum : int { LEFT_ALIGN = 0, CENTER_ALIGN = 1, RIGHT_ALIGN = 2 };

struct TTextStyle {
    int Font = 1;
    TColor Color;
    int Alignment = LEFT_ALIGN;
};
