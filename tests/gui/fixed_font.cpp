/*
 * Writes one fixed size into every glyph of the global Fonts array; installing first allocates a
 * fresh array, while applying alone needs Fonts to exist already.
 */
#include "tests/gui/fixed_font.h"

#include "graphics/font.h"

void InstallFixedFontMetrics() {
    Fonts = std::make_unique<TFont[]>(NumberOfFonts);
    ApplyFixedFontMetrics();
}

void ApplyFixedFontMetrics() {
    for (int Index = 0; Index < NumberOfFonts; ++Index) {
        TFont& Font = Fonts[Index];
        for (int Glyph = 0; Glyph < NUMBER_OF_GLYPHS; ++Glyph) {
            Font.CharWidth[Glyph] = FIXED_GLYPH_WIDTH;
            Font.CharHeight[Glyph] = FIXED_FONT_HEIGHT;
        }
        Font.Spacing = FIXED_SPACING;
        Font.MaxHeight = FIXED_FONT_HEIGHT;
    }
}
