/*
 * Packs one table of colours through both ConvertColor and TColorPacker and expects the same pixel
 * value from each, including for formats where some or all masks are zero and the component adds
 * nothing.
 */
#include "graphics/dx/direct_draw.h"

#include "tests/support/support.h"

TEST(ConvertColor, CutsComponentsToTheMasksAndThePackerAgrees) {
    const TDDPixelFormat RGB565{16, 0xF800, 0x07E0, 0x001F};
    const TDDPixelFormat XRGB8888{32, 0xFF0000, 0x00FF00, 0x0000FF};
    const TDDPixelFormat Palette{8, 0, 0, 0};
    const TDDPixelFormat NoBlue{16, 0xF800, 0x07E0, 0};
    struct {
        const TDDPixelFormat* Format;
        TColor Color;
        // In RGB565 green keeps its top six bits and red and blue their top five, so {255, 128,
        // 64} gives 0xF800 + 0x0400 + 0x0008 = 0xFC08.
        std::uint32_t Expected;
    } Cases[] = {
        {&RGB565, {255, 128, 64}, 0xFC08}, {&RGB565, {255, 255, 255}, 0xFFFF}, {&RGB565, {8, 4, 8}, 0x0821},
        {&XRGB8888, {1, 2, 3}, 0x010203},  {&Palette, {255, 255, 255}, 0},     {&NoBlue, {0, 0, 255}, 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Expected);
        EXPECT_EQ(ConvertColor(*Case.Format, Case.Color.R, Case.Color.G, Case.Color.B), Case.Expected);
        EXPECT_EQ(TColorPacker(*Case.Format)(Case.Color.R, Case.Color.G, Case.Color.B), Case.Expected);
    }
}
