// The store's pictures, painted with the forge's brushes and encoded as PNG files with transparency.
#include <string>

#include "tools/forge/image.h"
#include "tools/testserver/store_http.h"

namespace {
constexpr TPixel STEEL{190, 196, 210};
constexpr TPixel DARK{40, 34, 30};
constexpr TPixel WOOD{120, 78, 38};
constexpr TPixel GOLD{214, 170, 40};
constexpr TPixel RED{190, 30, 40};
constexpr TPixel GLASS{170, 210, 230};
constexpr TPixel BROWN{140, 96, 60};

// All sizes in 64ths of the picture.
int At(int Size, int Sixtyfourths) { return Size * Sixtyfourths / 64; }

// Measured by the width alone, like the shield, the potion and the mount, so the picture has to be
// square; StorePicturePng() makes it so.
void PaintSword(TImage& I) {
    const int S = I.Width;
    DrawLine(I, At(S, 14), At(S, 50), At(S, 52), At(S, 12), STEEL, At(S, 6));
    DrawLine(I, At(S, 8), At(S, 40), At(S, 24), At(S, 56), GOLD, At(S, 4));
    DrawLine(I, At(S, 6), At(S, 58), At(S, 16), At(S, 48), WOOD, At(S, 5));
}

void PaintShield(TImage& I) {
    const int S = I.Width;
    // Each ellipse is smaller than the one before and goes on top of it: 26 against 20
    // sixty-fourths leaves a wooden rim 6 wide around the red, with the steel boss in the middle.
    FillEllipse(I, S / 2, S / 2, At(S, 26), At(S, 28), WOOD);
    FillEllipse(I, S / 2, S / 2, At(S, 20), At(S, 22), RED);
    ShadedEllipse(I, S / 2, S / 2, At(S, 7), At(S, 7), STEEL);
}

void PaintPotion(TImage& I) {
    const int S = I.Width;
    ShadedEllipse(I, S / 2, At(S, 40), At(S, 18), At(S, 18), RED);
    FillRect(I, At(S, 26), At(S, 8), At(S, 12), At(S, 18), GLASS);
    FillRect(I, At(S, 24), At(S, 4), At(S, 16), At(S, 6), WOOD);
}

void PaintMount(TImage& I) {
    const int S = I.Width;
    // The legs start at 36, inside the body ellipse, which reaches down to 42 at its middle;
    // painted first, their tops vanish under it.
    for (const int Leg : {18, 26, 38, 46}) DrawLine(I, At(S, Leg), At(S, 36), At(S, Leg), At(S, 58), BROWN, At(S, 4));
    FillEllipse(I, At(S, 32), At(S, 32), At(S, 20), At(S, 10), BROWN);
    DrawLine(I, At(S, 48), At(S, 28), At(S, 56), At(S, 12), BROWN, At(S, 6));
    FillEllipse(I, At(S, 56), At(S, 12), At(S, 6), At(S, 4), BROWN);
}

// Anything else: a plain golden coin, which the 48 x 48 answer uses.
void PaintCoin(TImage& I) { ShadedEllipse(I, I.Width / 2, I.Height / 2, I.Width / 3, I.Height / 3, GOLD); }

// Each picture's painting; a category shows what it sells.
struct TStorePicture {
    const char* Identifier;
    void (*Paint)(TImage&);
};
// An identifier absent here gets the coin, so a new name in STORE_PICTURE_IDS needs a row to have
// a picture of its own.
constexpr TStorePicture PICTURES[] = {
    {"sword", PaintSword},
    {"shield", PaintShield},
    {"potion", PaintPotion},
    {"mount", PaintMount},
    {"category_weapons", PaintSword},
    {"category_equipment", PaintShield},
    {"category_armour", PaintShield},
    {"category_boosts", PaintPotion},
    {"category_mounts", PaintMount},
    {"category_services", PaintCoin},
};
}  // namespace

std::vector<std::uint8_t> StorePicturePng(const std::string& Identifier, int Size) {
    TImage Image(Size, Size);
    void (*Paint)(TImage&) = PaintCoin;
    // The names are unique, so the search need not stop at a match. "small" matches none and keeps
    // the coin.
    for (const TStorePicture& Picture : PICTURES)
        if (Identifier == Picture.Identifier) Paint = Picture.Paint;
    Paint(Image);
    // Comes after the painting, so that the outline can follow the finished shape.
    Outline(Image, DARK);
    return EncodePng(Image);
}
