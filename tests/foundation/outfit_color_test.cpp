/*
 * Checks the outfit palette and the HSV conversion under it with fixed colours, printing the
 * channels when one differs.
 */
#include "foundation/outfit_color.h"

#include "tests/support/support.h"

TEST(GetOutfitColor, MapsPaletteNumbersThroughTheGrid) {
    // 132 still has a colour of its own; 133, 255 and the negative numbers down to INT32_MIN give
    // white.
    struct {
        int Number;
        TColor Expected;
    } Cases[] = {
        {0, {255, 255, 255}},  {19, {218, 218, 218}},  {114, {36, 36, 36}},          {94, {255, 0, 0}},
        {132, {127, 0, 0}},    {77, {255, 85, 0}},     {133, {255, 255, 255}},       {255, {255, 255, 255}},
        {-1, {255, 255, 255}}, {-20, {255, 255, 255}}, {INT32_MIN, {255, 255, 255}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Number);
        const TColor Color = GetOutfitColor(Case.Number);
        EXPECT_EQ(Color, Case.Expected) << Color.R << ',' << Color.G << ',' << Color.B;
    }
}

TEST(HSVToRGB, PicksSectorAndTruncates) {
    // Hue 0.25 times 6 is 1.5, halfway through sector 1: red is 1 - 0.5 * 0.5 = 0.75, and 191.25
    // is cut to 191; blue, 127.5, to 127.
    struct {
        double Hue, Saturation, Value;
        TColor Expected;
    } Cases[] = {
        {0.5, 1.0, 0.0, {0, 0, 0}},        {0.3, 0.0, 0.5, {127, 127, 127}}, {0.0, 1.0, 1.0, {255, 0, 0}},
        {1.0 / 3, 1.0, 1.0, {0, 255, 0}},  {2.0 / 3, 1.0, 1.0, {0, 0, 255}}, {0.25, 0.5, 1.0, {191, 255, 127}},
        {0.75, 0.5, 1.0, {191, 127, 255}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Hue);
        const TColor Color = HSVToRGB(Case.Hue, Case.Saturation, Case.Value);
        EXPECT_EQ(Color, Case.Expected) << Color.R << ',' << Color.G << ',' << Color.B;
    }
}
