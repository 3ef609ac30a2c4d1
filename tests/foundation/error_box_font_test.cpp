// The font the client hands to its error box's process: what goes in comes out whole, and bytes that do not hold a
// font leave the box's font as it was.
#include "platform/error_box_window.h"

#include <gtest/gtest.h>

#include <string>

namespace {
TErrorBoxFont SmallFont() {
    TErrorBoxFont Font;
    Font.CellWidth = 5;
    Font.CellHeight = 7;
    Font.Spacing = 1;
    Font.LineHeight = 9;
    for (int Glyph = 0; Glyph < 224; ++Glyph) Font.Widths.push_back(Glyph % 6);
    for (int Pixel = 0; Pixel < 224 * 5 * 7; ++Pixel) Font.Ink.push_back((Pixel * 7 + Pixel / 3) % 5 == 0 ? 1 : 0);
    return Font;
}
}  // namespace

TEST(ErrorBoxFont, APackedFontComesOutWholeAndBrokenBytesAreRefused) {
    SetErrorBoxFont(SmallFont());
    const std::string Packed = PackedErrorBoxFont();
    ASSERT_FALSE(Packed.empty());
    SetErrorBoxFont(TErrorBoxFont{});
    EXPECT_TRUE(PackedErrorBoxFont().empty());
    ASSERT_TRUE(UnpackErrorBoxFont(Packed));
    EXPECT_EQ(PackedErrorBoxFont(), Packed);

    std::string OtherSize = Packed;
    OtherSize[9] = 6;  // the cell's width no longer fits the ink that follows
    const std::string Broken[] = {"", Packed.substr(0, Packed.size() - 1), Packed + "x", "X" + Packed.substr(1),
                                  OtherSize};
    for (const std::string& Bytes : Broken) {
        SCOPED_TRACE(Bytes.size());
        EXPECT_FALSE(UnpackErrorBoxFont(Bytes));
        EXPECT_EQ(PackedErrorBoxFont(), Packed);
    }
}
