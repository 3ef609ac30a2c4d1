// The colour record every drawing and colour table of the program uses.
#pragma once
#include <algorithm>

struct TColor {
    int R = 0;
    int G = 0;
    int B = 0;

    constexpr TColor() = default;
    constexpr TColor(int R, int G, int B) : R(R), G(G), B(B) {}

    // A colour of the 6 x 6 x 6 cube in steps of 51; valid indexes are 0 .. 215. The server sends the index as a
    // byte, so 216 .. 255 arrive too: red stays at its top step rather than leaving the 0 .. 255 range.
    static constexpr TColor fromIndex(int Index) {
        return TColor(std::min(Index / 36, 5) * 51, Index / 6 % 6 * 51, Index % 6 * 51);
    }

    constexpr bool operator==(const TColor&) const = default;
};
