// The font the client hands to its error box's process: what goes in comes out whole, and bytes that do not hold a
// font leave the box's font as it was. Before one is handed down the box draws with its own, and its words can be
// read.
#include <gtest/gtest.h>

#include <string>

#include "platform/error_box_window.h"
#include "tests/support/error_box_reading.h"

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

// Error boxes come before the data files are read (a missing user folder, a missing data file): the box's own font
// draws their words and the button's label, a long line broken between words, a Latin-1 letter as its plain letter.
TEST(ErrorBoxFont, WithoutAHandedDownFontTheBoxShowsItsWordsInItsOwn) {
    SetErrorBoxFont(TErrorBoxFont{});
    struct {
        const char* Text;
        std::string Expected;
    } Cases[] = {
        {"The user folder /nonexistent/olvek-user does not exist.",
         "The user folder /nonexistent/olvek-user does not exist."},
        {"Error code 23\n\nmkdir -p ~/x_y (100%) {a}\n[b] <c> \"d\" 'e' | f & g\n= h + i * j ^ k ` l @ #$;?!",
         "Error code 23\n\nmkdir -p ~/x_y (100%) {a}\n[b] <c> \"d\" 'e' | f & g\n= h + i * j ^ k ` l @ #$;?!"},
        {"M\xc3\xbcller \xc3\x85ngstr\xc3\xb6m \xe2\x82\xac", "Muller Angstrom ?"},
        {"A line far longer than the box is wide goes on and on past six hundred pixels, so that it is broken between "
         "its words into lines that each fit the box and read together as the one line it was.",
         "A line far longer than the box is wide goes on and on past six hundred pixels, so that it is broken between "
         "its words into lines that each fit the box and read together as the one line it was."},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        const TErrorBoxPicture Picture = ErrorBoxPicture(Case.Text);
        ASSERT_GT(Picture.Width, 0);
        const TPixelReader Pixel = [&](int x, int y) {
            return x >= 0 && y >= 0 && x < Picture.Width && y < Picture.Height
                       ? Picture.Pixels[static_cast<std::size_t>(y) * Picture.Width + x]
                       : ERROR_BOX_BACKGROUND;
        };
        const std::string Read = ReadErrorBoxText(Pixel, 0, 0, Picture.Width, Picture.Height);
        if (Case.Expected.find('\n') != std::string::npos)
            EXPECT_EQ(Read, Case.Expected);
        else
            EXPECT_EQ(OneLine(Read), Case.Expected);
        EXPECT_EQ(ReadErrorBoxButton(Pixel, 0, 0, Picture.Width, Picture.Height), "Ok");
    }
}
