/*
 * Paints a small emblem from a few ellipses and thick lines, scaled to the asked size, darkens its
 * edge and returns it as PNG bytes; pixels no brush touched keep the key colour and come out
 * transparent.
 */
#include "tools/forge/icon_art.h"

#include "tools/forge/image.h"

namespace {
constexpr TPixel ICON_STEEL{196, 202, 216};
constexpr TPixel ICON_DARK{36, 30, 28};
constexpr TPixel ICON_WOOD{124, 80, 40};
constexpr TPixel ICON_GOLD{216, 172, 44};
constexpr TPixel ICON_BLUE{40, 70, 150};

// All sizes in 64ths of the icon, so that every size shows the same picture.
int IconAt(int Size, int Sixtyfourths) { return Size * Sixtyfourths / 64; }

void PaintIcon(TImage& I) {
    const int S = I.Width;
    // Later shapes cover earlier ones, so the order runs from back to front. At 128 pixels, 27
    // sixty-fourths give a radius of 54.
    FillEllipse(I, S / 2, S / 2, IconAt(S, 27), IconAt(S, 29), ICON_WOOD);
    FillEllipse(I, S / 2, S / 2, IconAt(S, 22), IconAt(S, 24), ICON_BLUE);
    ShadedEllipse(I, S / 2, S / 2, IconAt(S, 8), IconAt(S, 8), ICON_GOLD);
    DrawLine(I, IconAt(S, 12), IconAt(S, 52), IconAt(S, 54), IconAt(S, 10), ICON_STEEL, IconAt(S, 5));
    DrawLine(I, IconAt(S, 8), IconAt(S, 42), IconAt(S, 22), IconAt(S, 56), ICON_GOLD, IconAt(S, 4));
    DrawLine(I, IconAt(S, 5), IconAt(S, 59), IconAt(S, 14), IconAt(S, 50), ICON_WOOD, IconAt(S, 4));
}
}  // namespace

std::vector<std::uint8_t> ProgramIconPng(int Size) {
    TImage Image(Size, Size);
    PaintIcon(Image);
    Outline(Image, ICON_DARK);
    return EncodePng(Image);
}
