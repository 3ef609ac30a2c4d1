// Font metrics that do not depend on the picture file, for layout tests of the toolkit: every glyph of every font
// is FIXED_GLYPH_WIDTH wide and FIXED_FONT_HEIGHT high, with FIXED_SPACING between two glyphs. Printing needs the
// real fonts.
#pragma once

constexpr int FIXED_GLYPH_WIDTH = 6;
constexpr int FIXED_SPACING = 1;
constexpr int FIXED_FONT_HEIGHT = 10;

// Replaces the fonts' metrics until ExitFonts.
void InstallFixedFontMetrics();
// Gives the fonts built by InitFonts the fixed metrics; they keep their glyph pictures, so printing works.
void ApplyFixedFontMetrics();

// The width GetTextWidth gives a text of Length characters.
constexpr int FixedTextWidth(int Length) {
    return Length <= 0 ? 0 : Length * (FIXED_GLYPH_WIDTH + FIXED_SPACING) - FIXED_SPACING;
}
