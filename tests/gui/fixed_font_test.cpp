#include "tests/gui/fixed_font.h"

#include "graphics/font.h"
#include "tests/support/support.h"

// The toolkit's layout tests measure text through the graphics layer; these are the measures they get.
TEST(FixedFontMetrics, MeasureEveryFontAlike) {
    InstallFixedFontMetrics();
    for (int Font = 1; Font <= NumberOfFonts; ++Font) {
        SCOPED_TRACE(Font);
        EXPECT_EQ(GetTextWidth(Font, "Ok Cancel", WHOLE_TEXT, false), FixedTextWidth(9));
        EXPECT_EQ(GetTextWidth(Font, "", WHOLE_TEXT, false), 0);
        EXPECT_EQ(GetNumberOfFittingCharacters(Font, "Cancel", FixedTextWidth(3) + FIXED_SPACING, false), 3);
        EXPECT_EQ(GetFontHeight(Font), FIXED_FONT_HEIGHT);
    }
    ExitFonts();
}
