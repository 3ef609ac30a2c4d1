// The text styles most dialogs share: the light grey of their labels and the dimmer grey of their list lines.
#pragma once
#include "graphics/text_style.h"

inline constexpr TTextStyle LABEL_STYLE{4, {192, 192, 192}, LEFT_ALIGN};
inline constexpr TTextStyle LINE_STYLE{4, {176, 176, 176}, LEFT_ALIGN};
