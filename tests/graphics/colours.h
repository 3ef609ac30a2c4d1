// The pure colours the graphics tests draw and read back, and images filled with one of them.
#pragma once
#include <cstdint>
#include <vector>

#include "foundation/color.h"

inline constexpr TColor WHITE{255, 255, 255};
inline constexpr TColor BLACK{0, 0, 0};
inline constexpr TColor RED{255, 0, 0};
inline constexpr TColor GREEN{0, 255, 0};
inline constexpr TColor BLUE{0, 0, 255};
inline constexpr TColor MAGENTA{255, 0, 255};

// Width x Height pixels of Color, three bytes each (red, green, blue).
inline std::vector<std::uint8_t> SolidImage(int Width, int Height, TColor Color) {
    std::vector<std::uint8_t> Data;
    for (int Pixel = 0; Pixel < Width * Height; ++Pixel)
        Data.insert(Data.end(), {std::uint8_t(Color.R), std::uint8_t(Color.G), std::uint8_t(Color.B)});
    return Data;
}
