/*
 * Splits an outfit colour number into a palette row, which sets saturation and value, and a
 * column, which sets the hue, then converts these to RGB.
 */
#include "foundation/outfit_color.h"

#include "foundation/error.h"

namespace {
// Must stay COLUMNS * ROWS (19 * 7): a larger value would let Row run past ROW_SHADES.
constexpr int PALETTE_SIZE = 133;
constexpr int COLUMNS = 19;
constexpr int ROWS = 7;

struct TShade {
    double Saturation, Value;
};
// 0.667 is the palette's own constant, not two thirds.
constexpr TShade ROW_SHADES[ROWS] = {{0.25, 1.0}, {0.25, 0.75}, {0.5, 0.75}, {0.667, 0.75},
                                     {1.0, 1.0},  {1.0, 0.75},  {1.0, 0.5}};
}  // namespace

TColor GetOutfitColor(int Number) {
    // Negative numbers cannot come from the server's byte, but would index outside the rows.
    if (!In(Number, 0, PALETTE_SIZE - 1)) Number = 0;
    const int Row = Number / COLUMNS;
    const int Column = Number % COLUMNS;
    // Column 0 is the grey ramp: row 0 is white, and number 114 (row 6) has value 1/7, giving 36
    // per component.
    if (Column == 0) return HSVToRGB(0.0, 0.0, 1.0 - static_cast<double>(Row) / ROWS);
    return HSVToRGB(Column * (1.0 / 18.0), ROW_SHADES[Row].Saturation, ROW_SHADES[Row].Value);
}

TColor HSVToRGB(double Hue, double Saturation, double Value) {
    if (Value == 0.0) return TColor(0, 0, 0);
    double Red = Value, Green = Value, Blue = Value;
    if (Saturation != 0.0) {
        const double Low = Value * (1.0 - Saturation);
        const double Span = Value - Low;
        // Each sixth of the hue circle keeps one component at Value and one at Low while the third
        // moves linearly between them.
        if (Hue < 1.0 / 6.0) {
            Red = Value, Green = Low + Hue * Span * 6.0, Blue = Low;
        } else if (Hue < 2.0 / 6.0) {
            Red = Value - Span * (Hue - 1.0 / 6.0) * 6.0, Green = Value, Blue = Low;
        } else if (Hue < 3.0 / 6.0) {
            Red = Low, Green = Value, Blue = Low + Span * (Hue - 2.0 / 6.0) * 6.0;
        } else if (Hue < 4.0 / 6.0) {
            Red = Low, Green = Value - Span * (Hue - 3.0 / 6.0) * 6.0, Blue = Value;
        } else if (Hue < 5.0 / 6.0) {
            Red = Low + Span * (Hue - 4.0 / 6.0) * 6.0, Green = Low, Blue = Value;
        } else {
            // Column 18 arrives here with hue 1.0, where Blue is back at Low: pure red.
            Red = Value, Green = Low, Blue = Value - Span * (Hue - 5.0 / 6.0) * 6.0;
        }
    }
    return TColor(static_cast<int>(Red * 255.0), static_cast<int>(Green * 255.0), static_cast<int>(Blue * 255.0));
}
