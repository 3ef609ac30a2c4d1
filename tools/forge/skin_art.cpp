/*
 * Paints the interface's skin sheet from code and tells what kind of piece a skin number is.
 * SkinArt builds a list of skin ranges, each with a kind and a drawing function put together from
 * the small painters above it, and ArtOf picks the last range that covers a skin. InterfaceSheet
 * walks SKIN_RECORDS, draws a skin into an image of its record's size and copies the pixels that
 * are not the key colour to the record's place. ForgedSkinPiece asks the same list for the kind
 * without drawing. Later ranges override earlier ones, so the order of appending matters.
 */
#include "tools/forge/skin_art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>

#include "gui/skin_table.h"
#include "tools/forge/glyphs.h"

namespace {

// One light source at the upper left; raised parts are light above and left, dark below and right.
constexpr TPixel INK{20, 18, 16};
constexpr TPixel DARKEST{28, 26, 23};
constexpr TPixel DARK{46, 42, 38};
constexpr TPixel STONE{66, 62, 56};
constexpr TPixel FACE{100, 92, 80};
// Not the colour of a pressed button: Button darkens its own face with Shade(Face, 80). This one
// is for faces that are dull as a whole, such as the tab that is not current and skins 29, 127 and
// 175.
constexpr TPixel FACE_DOWN{78, 72, 62};
constexpr TPixel MID_LIGHT{138, 128, 110};
constexpr TPixel LIGHT{184, 172, 146};
// Slot and SlotPicture both use this at Shade 110 as the ground of a box. The two must stay equal,
// since SlotPicture paints with that shade to cut holes into its outlines.
constexpr TPixel GROOVE{34, 32, 29};
constexpr TPixel GOLD{222, 180, 80};
constexpr TPixel GOLD_DARK{150, 110, 40};
constexpr TPixel WHITE{244, 240, 228};
constexpr TPixel SYMBOL{226, 218, 196};
constexpr TPixel RED{204, 56, 48};
constexpr TPixel GREEN{72, 176, 72};
constexpr TPixel BLUE{64, 112, 216};
constexpr TPixel YELLOW{228, 200, 56};

// Glyphs for buttons and icons, drawn into a square box.
enum EGlyph : int {
    // The order counts. Icons picks a glyph by the skin number modulo NUMBER_OF_GLYPHS, so a glyph
    // inserted, removed or moved here changes the pictures of those skins.
    PLUS,
    MINUS,
    ARROW_UP,
    ARROW_DOWN,
    ARROW_LEFT,
    ARROW_RIGHT,
    CROSS,
    CHECK,
    DOT,
    SQUARE,
    DIAMOND,
    STAR,
    RING,
    BARS,
    SWORD,
    SHIELD,
    HEART,
    DROP,
    QUESTION,
    FLAG,
    SKULL,
    HOUSE,
    // The count of the glyphs above, 22, and not a glyph itself: DrawGlyph throws when it is given
    // this value.
    NUMBER_OF_GLYPHS,
};

// Tints for the many small icons, chosen by skin number.
constexpr TPixel ICON_COLOURS[] = {{216, 72, 64},  {72, 168, 80},  {72, 120, 220},  {228, 196, 64}, {180, 96, 200},
                                   {64, 192, 196}, {232, 140, 56}, {200, 200, 200}, {160, 110, 70}, {240, 120, 160}};
// Ten at present. Icons and CooldownArt take their colour index modulo this count, but skins 264
// to 273 index the table directly and need at least ten entries.
constexpr int NUMBER_OF_ICON_COLOURS = sizeof(ICON_COLOURS) / sizeof(ICON_COLOURS[0]);

void Fill(TImage& Image, TPixel Colour) { FillRect(Image, 0, 0, Image.Width, Image.Height, Colour); }

// Stone with a fine grain; the same at the same place of every tile of one seed, so tiles join without seams
// when their size divides the pattern.
void Stone(TImage& Image, TPixel Base, int Seed, int Grain) {
    // The remainder lies in 0 to Grain, so the brightness swings evenly around 100 percent. With
    // Grain 10 it runs from 95 to 105, with Grain 6 from 97 to 103.
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X)
            Image.set(X, Y, Shade(Base, 100 - Grain / 2 + Noise(X, Y, Seed) % (Grain + 1)));
}

// A raised (or, pressed, sunken) rectangle with a two-pixel bevel.
void Bevel(TImage& Image, int X, int Y, int Width, int Height, bool Sunken, TPixel Face) {
    FillRect(Image, X, Y, Width, Height, Face);
    // The light comes from the upper left, so a sunken piece swaps the roles: the upper and left
    // lines turn dark and the lower and right ones light.
    const TPixel Outer1 = Sunken ? DARKEST : LIGHT, Outer2 = Sunken ? MID_LIGHT : DARKEST;
    // When sunken, the inner lower and right lines take the face colour and so vanish; a pressed
    // piece has two dark lines above and left but a single light one below and right.
    const TPixel Inner1 = Sunken ? DARK : MID_LIGHT, Inner2 = Sunken ? Face : DARK;
    // The lower and right lines are painted after the upper and left ones and therefore own the
    // two shared corners, top right and bottom left. Another order would change those corner
    // pixels.
    FillRect(Image, X, Y, Width, 1, Outer1);
    FillRect(Image, X, Y, 1, Height, Outer1);
    FillRect(Image, X, Y + Height - 1, Width, 1, Outer2);
    FillRect(Image, X + Width - 1, Y, 1, Height, Outer2);
    // At four pixels or less a second rim would leave no face between the two sides, so small
    // pieces keep the outer line alone.
    if (Width > 4 && Height > 4) {
        FillRect(Image, X + 1, Y + 1, Width - 2, 1, Inner1);
        FillRect(Image, X + 1, Y + 1, 1, Height - 2, Inner1);
        FillRect(Image, X + 1, Y + Height - 2, Width - 2, 1, Inner2);
        FillRect(Image, X + Width - 2, Y + 1, 1, Height - 2, Inner2);
    }
}

// Tests every pixel of the image against the outline by the even-odd rule, so concave shapes such
// as the star or the arrow pointer work in either winding direction. Parts of the polygon outside
// the image are simply not visited. The cost grows with image area times number of points, which
// is fine for small pieces.
void FillPolygon(TImage& Image, const std::vector<std::pair<double, double>>& Points, TPixel Colour) {
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) {
            // The test is made at the pixel's centre. A polygon from 0 to 2 thus covers the pixels
            // 0 and 1, whose centres are 0.5 and 1.5, but not pixel 2.
            const double PX = X + 0.5, PY = Y + 0.5;
            bool Inside = false;
            for (std::size_t I = 0, J = Points.size() - 1; I < Points.size(); J = I++) {
                const auto [XI, YI] = Points[I];
                const auto [XJ, YJ] = Points[J];
                // An edge counts when its ends lie on different sides of the pixel's row and it
                // crosses that row to the right of the pixel. A horizontal edge has both ends on
                // one side and fails the first test, which also keeps YJ - YI from being zero in
                // the division.
                if ((YI > PY) != (YJ > PY) && PX < (XJ - XI) * (PY - YI) / (YJ - YI) + XI) Inside = !Inside;
            }
            if (Inside) Image.set(X, Y, Colour);
        }
}

// Glyph in the box (X, Y, Size, Size).
void DrawGlyph(TImage& Image, int X, int Y, int Size, int Glyph, TPixel Colour) {
    // Two sets of coordinates: doubles for polygons, and the integers C and M for rectangles,
    // lines and ellipses. For an odd Size they differ by half a pixel: with X = 0 and Size = 11,
    // CX is 5.5 and C is 5.
    const double L = X, T = Y, S = Size, CX = X + S / 2, CY = Y + S / 2;
    // The stroke grows with the box but stays at least one pixel: Size 10 gives 1, Size 14 gives 2
    // and Size 20 gives 3.
    const int Stroke = std::max(1, Size / 6);
    const int C = X + Size / 2, M = Y + Size / 2;
    switch (Glyph) {
        case PLUS:
            FillRect(Image, X + 1, M - Stroke / 2, Size - 2, Stroke, Colour);
            FillRect(Image, C - Stroke / 2, Y + 1, Stroke, Size - 2, Colour);
            break;
        case MINUS:
            FillRect(Image, X + 1, M - Stroke / 2, Size - 2, Stroke, Colour);
            break;
        case ARROW_UP:
            FillPolygon(Image, {{CX, T + S * 0.15}, {L + S * 0.9, T + S * 0.8}, {L + S * 0.1, T + S * 0.8}}, Colour);
            break;
        case ARROW_DOWN:
            FillPolygon(Image, {{L + S * 0.1, T + S * 0.2}, {L + S * 0.9, T + S * 0.2}, {CX, T + S * 0.85}}, Colour);
            break;
        case ARROW_LEFT:
            FillPolygon(Image, {{L + S * 0.15, CY}, {L + S * 0.8, T + S * 0.1}, {L + S * 0.8, T + S * 0.9}}, Colour);
            break;
        case ARROW_RIGHT:
            FillPolygon(Image, {{L + S * 0.2, T + S * 0.1}, {L + S * 0.85, CY}, {L + S * 0.2, T + S * 0.9}}, Colour);
            break;
        case CROSS:
            DrawLine(Image, X + 1, Y + 1, X + Size - 2, Y + Size - 2, Colour, Stroke);
            DrawLine(Image, X + Size - 2, Y + 1, X + 1, Y + Size - 2, Colour, Stroke);
            break;
        case CHECK:
            DrawLine(Image, X + 1, M, X + Size / 3 + 1, Y + Size - 2, Colour, Stroke);
            DrawLine(Image, X + Size / 3 + 1, Y + Size - 2, X + Size - 2, Y + 1, Colour, Stroke);
            break;
        case DOT:
            ShadedEllipse(Image, C, M, Size / 3, Size / 3, Colour);
            break;
        case SQUARE:
            // The side is Size - Size / 2 and not Size / 2, so an odd box rounds up: Size 11 gives
            // a square of 6 starting 2 pixels in.
            FillRect(Image, X + Size / 4, Y + Size / 4, Size - Size / 2, Size - Size / 2, Colour);
            break;
        case DIAMOND:
            FillPolygon(Image, {{CX, T}, {L + S, CY}, {CX, T + S}, {L, CY}}, Colour);
            break;
        case STAR: {
            std::vector<std::pair<double, double>> Points;
            // Ten corners, 36 degrees apart, alternate between the long and the short radius. The
            // first angle is -90 degrees, and since Y grows downwards that puts a long point at
            // the top of the box.
            for (int I = 0; I < 10; ++I) {
                const double Angle = -M_PI / 2 + I * M_PI / 5, Radius = I % 2 == 0 ? S / 2 : S / 4.5;
                Points.push_back({CX + Radius * std::cos(Angle), CY + Radius * std::sin(Angle)});
            }
            FillPolygon(Image, Points, Colour);
            break;
        }
        case RING:
            FillEllipse(Image, C, M, Size / 2 - 1, Size / 2 - 1, Colour);
            // The hole is painted in the key colour, so it also removes whatever was in the image
            // there before. Button and Icons draw the glyph into an image of its own and copy it
            // without the key pixels, which lets their ground show through the ring.
            FillEllipse(Image, C, M, std::max(0, Size / 2 - 1 - Stroke), std::max(0, Size / 2 - 1 - Stroke), Image.Key);
            break;
        case BARS:
            // The product is formed before the division so that the rows spread over the whole
            // box: with Size 20 the bars start 1, 7 and 13 pixels down.
            for (int Row = 0; Row < 3; ++Row)
                FillRect(Image, X + 1, Y + 1 + Row * (Size - 2) / 3, Size - 2, Stroke, Colour);
            break;
        case SWORD:
            DrawLine(Image, X + 2, Y + Size - 3, X + Size - 2, Y + 1, Colour, Stroke);
            DrawLine(Image, X + 1, Y + Size - 5, X + 4, Y + Size - 2, Colour, Stroke);
            break;
        case SHIELD:
            FillPolygon(Image,
                        {{L + S * 0.1, T + S * 0.1},
                         {L + S * 0.9, T + S * 0.1},
                         {L + S * 0.9, T + S * 0.5},
                         {CX, T + S * 0.95},
                         {L + S * 0.1, T + S * 0.5}},
                        Colour);
            break;
        case HEART:
            FillEllipse(Image, X + Size * 3 / 10, Y + Size * 3 / 10, Size / 4, Size / 4, Colour);
            FillEllipse(Image, X + Size * 7 / 10, Y + Size * 3 / 10, Size / 4, Size / 4, Colour);
            FillPolygon(Image, {{L + S * 0.05, T + S * 0.35}, {L + S * 0.95, T + S * 0.35}, {CX, T + S * 0.95}},
                        Colour);
            break;
        case DROP:
            FillEllipse(Image, C, Y + Size * 6 / 10, Size * 3 / 10, Size * 3 / 10, Colour);
            FillPolygon(Image, {{CX, T}, {L + S * 0.8, T + S * 0.6}, {L + S * 0.2, T + S * 0.6}}, Colour);
            break;
        case QUESTION:
            DrawLine(Image, X + Size / 4, Y + Size / 4, C, Y + 1, Colour, Stroke);
            DrawLine(Image, C, Y + 1, X + Size * 3 / 4, Y + Size / 4, Colour, Stroke);
            DrawLine(Image, X + Size * 3 / 4, Y + Size / 4, C, M, Colour, Stroke);
            DrawLine(Image, C, M, C, Y + Size * 7 / 10, Colour, Stroke);
            FillRect(Image, C - Stroke / 2, Y + Size - 1 - Stroke, Stroke, Stroke, Colour);
            break;
        case FLAG:
            FillRect(Image, X + 2, Y + 1, Stroke, Size - 2, Colour);
            FillPolygon(Image, {{L + 3, T + 1}, {L + S - 1, T + S * 0.3}, {L + 3, T + S * 0.6}}, Colour);
            break;
        case SKULL:
            FillEllipse(Image, C, Y + Size * 2 / 5, Size * 2 / 5, Size * 2 / 5, Colour);
            FillRect(Image, X + Size * 3 / 10, Y + Size * 3 / 5, Size * 2 / 5 + 1, Size * 3 / 10, Colour);
            // The eyes are INK whatever Colour is. They sit equally far from both sides: with Size
            // 20 in columns 6 and 13 of the box, each with six columns outside it.
            Image.set(X + Size * 3 / 10, Y + Size * 2 / 5, INK);
            Image.set(X + Size * 7 / 10 - 1, Y + Size * 2 / 5, INK);
            break;
        case HOUSE:
            FillPolygon(Image, {{CX, T}, {L + S, CY}, {L, CY}}, Colour);
            FillRect(Image, X + Size / 5, M, Size * 3 / 5, Size / 2, Colour);
            break;
        default:
            // A negative number ends here too, so callers that allow "no glyph" must filter it out
            // first, as Button does.
            throw std::runtime_error("no such glyph");
    }
}

// A button face, raised or pressed, with an optional glyph that moves one pixel with the press.
void Button(TImage& Image, bool Pressed, TPixel Face, int Glyph, TPixel GlyphColour) {
    // The whole image becomes the button, so the face needs no position. A pressed face is
    // darkened as well as bevelled the other way round.
    Bevel(Image, 0, 0, Image.Width, Image.Height, Pressed, Pressed ? Shade(Face, 80) : Face);
    // A negative glyph means a plain face, used where the client writes a caption or where the
    // caller draws on top, as GiftButton does.
    if (Glyph < 0) return;
    // Three pixels stay free on each side of the shorter dimension: two for the bevel and one that
    // the pressed shift can use. A 20 x 20 button gets a glyph of 14 at offset 3, or at 4 when
    // pressed. The shorter side must exceed 6 for a box to remain.
    const int Size = std::min(Image.Width, Image.Height) - 6;
    const int Shift = Pressed ? 1 : 0;
    // The glyph gets its own image because some glyphs paint with the key colour. Copying just the
    // pixels that are not key keeps the button's face intact behind them.
    TImage Symbol(Size, Size);
    DrawGlyph(Symbol, 0, 0, Size, Glyph, GlyphColour);
    for (int Y = 0; Y < Size; ++Y)
        for (int X = 0; X < Size; ++X)
            if (!Symbol.isKey(X, Y))
                Image.set((Image.Width - Size) / 2 + X + Shift, (Image.Height - Size) / 2 + Y + Shift, Symbol.at(X, Y));
}

// A parcel tied with a ribbon and a bow on a golden button.
void GiftButton(TImage& Image, bool Pressed) {
    // The glyph is -1, so Button returns after the bevel and the SYMBOL colour passed here has no
    // effect.
    Button(Image, Pressed, Mix(FACE, GOLD, 45), -1, SYMBOL);
    const int Shift = Pressed ? 1 : 0;
    // Everything below is placed from Left and Top, which already contain the shift, so parcel,
    // ribbon and bow move together with the press.
    const int Left = 4 + Shift, Top = 7 + Shift, Width = Image.Width - 8, Height = Image.Height - 11;
    FillRect(Image, Left, Top, Width, Height, RED);
    FillRect(Image, Left - 1, Top, Width + 2, 3, Shade(RED, 120));  // the lid
    // The ribbon is two pixels wide, hence the -1 to centre it on an even width. For an image 20
    // wide, Left is 4 and Width 12, so the ribbon takes columns 9 and 10.
    const int Middle = Left + Width / 2 - 1;
    FillRect(Image, Middle, Top, 2, Height, YELLOW);
    FillRect(Image, Left - 1, Top + 1, Width + 2, 1, YELLOW);
    for (int Step = 0; Step < 3; ++Step) {  // the bow's two loops
        // Each loop is three pixels going outwards from the knot, with the middle one a row
        // higher, which gives a small arch. The knot itself is the two pixels set after the loop.
        Image.set(Middle - 1 - Step, Top - 1 - (Step == 1 ? 1 : 0), YELLOW);
        Image.set(Middle + 2 + Step, Top - 1 - (Step == 1 ? 1 : 0), YELLOW);
    }
    Image.set(Middle, Top - 1, YELLOW);
    Image.set(Middle + 1, Top - 1, YELLOW);
}

// A small icon on transparent ground, with a dark rim so that it reads on any background.
void Icon(TImage& Image, int Glyph, TPixel Colour) {
    // The glyph starts at (1, 1) and is two pixels smaller than the image, which leaves a free
    // margin for the rim that Outline adds afterwards.
    DrawGlyph(Image, 1, 1, std::min(Image.Width, Image.Height) - 2, Glyph, Colour);
    Outline(Image, INK);
}

void Caption(TImage& Image, const TFontFace& Face, const std::string& Text, int PointSize, TPixel Colour, int Shift) {
    const TImage Line = RenderLine(Face, PointSize, Text, Colour);
    // The text is centred in both directions, then moved by Shift so that it follows a pressed
    // face. The key pixels of the rendered line are skipped below, so the button shows between the
    // letters.
    const int Left = (Image.Width - Line.Width) / 2 + Shift, Top = (Image.Height - Line.Height) / 2 + Shift;
    for (int Y = 0; Y < Line.Height; ++Y)
        for (int X = 0; X < Line.Width; ++X)
            if (!Line.isKey(X, Y)) Image.set(Left + X, Top + Y, Line.at(X, Y));
}

// The conditions of the character, 274 to 296, each a symbol on a dark square with a rim: small enough for ten in
// a row of the inventory.
void ConditionIcon(TImage& Image, int Skin) {
    struct TCondition {
        int Glyph;
        TPixel Colour;
    };
    constexpr TPixel ORANGE{232, 140, 56}, GREEN_ICON{72, 168, 80}, BLUE_ICON{72, 120, 220}, CYAN{64, 192, 196},
        PALE{240, 230, 150}, PURPLE{180, 96, 200}, RED_ICON{216, 72, 64}, PINK{240, 120, 160}, DARK_RED{170, 40, 40},
        WHITE_ICON{230, 230, 230}, GREY_ICON{110, 110, 110};
    const TCondition Conditions[] = {
        {STAR, ORANGE},      {DROP, GREEN_ICON},        {STAR, YELLOW},       {DIAMOND, CYAN},     {RING, PALE},
        {SKULL, PURPLE},     {DROP, BLUE_ICON},         {DROP, RED_ICON},     {RING, PINK},        {SHIELD, BLUE_ICON},
        {CROSS, RED_ICON},   {ARROW_RIGHT, GREEN_ICON}, {SWORD, ORANGE},      {SWORD, RED_ICON},   {SWORD, DARK_RED},
        {HOUSE, GREEN_ICON}, {SKULL, YELLOW},           {SHIELD, GREEN_ICON}, {SKULL, WHITE_ICON}, {SKULL, RED_ICON},
        {SKULL, GREY_ICON},  {SKULL, ORANGE},           {FLAG, RED_ICON},
    };
    // The table has 23 entries for the skins 274 to 296, and the index is not checked. Skin 279 is
    // entry 5, the purple skull. A wider range in SkinArt needs more entries here.
    const TCondition& Condition = Conditions[Skin - 274];
    Fill(Image, {48, 44, 40});
    Outline(Image, INK);
    DrawGlyph(Image, 1, 1, std::min(Image.Width, Image.Height) - 2, Condition.Glyph, Condition.Colour);
}

// Pointers: black rim, white body, drawn as polygons in their boxes.
void Pointer(TImage& Image, const std::vector<std::pair<double, double>>& Shape) {
    FillPolygon(Image, Shape, WHITE);
    Outline(Image, INK);
}

void HourGlass(TImage& Image) {
    const double W = Image.Width, H = Image.Height;
    FillRect(Image, 0, 0, Image.Width, 2, GOLD_DARK);
    FillRect(Image, 0, Image.Height - 2, Image.Width, 2, GOLD_DARK);
    // One outline runs round both bulbs. The points at H / 2 form a waist two pixels wide; in the
    // 12 x 20 glass it lies between X = 5 and X = 7 at height 10.
    FillPolygon(Image, {{1, 2}, {W - 1, 2}, {W / 2 + 1, H / 2}, {W - 1, H - 2}, {1, H - 2}, {W / 2 - 1, H / 2}}, WHITE);
    // The sand must come after the glass, as it is painted over its lower half: a heap from seven
    // tenths of the height down to three pixels above the bottom.
    FillPolygon(Image, {{3, H - 3}, {W - 3, H - 3}, {W / 2, H * 0.7}}, GOLD);
    Outline(Image, INK);
}

void TargetCross(TImage& Image) {
    // C serves both directions, so the piece is expected to be square. An odd side puts C on the
    // true middle pixel, with the three-pixel arms at C - 1 to C + 1.
    const int C = Image.Width / 2;
    FillEllipse(Image, C, C, C - 1, C - 1, WHITE);
    // A disc of the key colour turns the white disc into a ring two pixels wide. It must be cut
    // before the arms are drawn, or it would erase them.
    FillEllipse(Image, C, C, C - 3, C - 3, Image.Key);
    FillRect(Image, C - 1, 0, 3, Image.Height, WHITE);
    FillRect(Image, 0, C - 1, Image.Width, 3, WHITE);
    // Opens the middle of the crossing, so that the aimed-at spot is not hidden under white.
    FillRect(Image, C - 1, C - 1, 3, 3, Image.Key);
    Outline(Image, INK);
    // Set after the rim, so that the centre ends up red whatever Outline did in the opening.
    Image.set(C, C, RED);
}

// Lines of one pixel: the engraved line is dark above or left, light below or right.
void Line(TImage& Image, TPixel Colour) { Fill(Image, Colour); }

// A frame edge of Thickness pixels, light towards the outer side for top and left edges, dark for the others.
void Edge(TImage& Image, bool Horizontal, bool LightSide, TPixel Light, TPixel Dark) {
    const int Thickness = Horizontal ? Image.Height : Image.Width;
    for (int Ring = 0; Ring < Thickness; ++Ring) {
        // A single row or column would divide by zero, so it takes the start colour. With
        // Thickness 4 the steps are 0, 33, 66 and 100 percent.
        const int Percent = Thickness == 1 ? 0 : 100 * Ring / (Thickness - 1);
        // Ring counts from the top or the left. For a light edge that is the outer side, where
        // Light is pure, and the blend stops at two thirds of the way to Dark. For a dark edge it
        // is the inner side, so the colour deepens outwards.
        const TPixel Colour = LightSide ? Mix(Light, Dark, Percent * 2 / 3) : Mix(Dark, Shade(Dark, 60), Percent);
        if (Horizontal)
            FillRect(Image, 0, Ring, Image.Width, 1, Colour);
        else
            FillRect(Image, Ring, 0, 1, Image.Height, Colour);
    }
}

// A corner of a frame: the light part above the diagonal from bottom left to top right, the dark part below.
void Corner(TImage& Image, int Which, TPixel Light, TPixel Dark) {
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) {
            bool IsLight = false;
            if (Which == 0) IsLight = true;                      // top left
            // The diagonal itself belongs to the dark part. In a 4 x 4 corner the pixel (1, 1) has
            // the sum 2 and is light, while (2, 1) has the sum 3 and is dark. Which 3, the bottom
            // right, meets none of the conditions and is dark throughout.
            if (Which == 1) IsLight = X + Y < Image.Width - 1;   // top right
            if (Which == 2) IsLight = X + Y < Image.Height - 1;  // bottom left
            Image.set(X, Y, IsLight ? Mix(Light, Dark, 20) : Dark);
        }
}

// A groove sunk into the ground, for tracks and empty bars; shaded only across its length, so that it tiles along
// it without seams.
void Groove(TImage& Image) {
    Fill(Image, GROOVE);
    // The longer side is taken as the direction of the track, and a square counts as horizontal.
    // The two edge lines run along that direction, with no line across it that would show at the
    // joints.
    if (Image.Width >= Image.Height) {
        FillRect(Image, 0, 0, Image.Width, 1, DARKEST);
        FillRect(Image, 0, Image.Height - 1, Image.Width, 1, Shade(GROOVE, 140));
    } else {
        FillRect(Image, 0, 0, 1, Image.Height, DARKEST);
        FillRect(Image, Image.Width - 1, 0, 1, Image.Height, Shade(GROOVE, 140));
    }
}

// A filled bar, lit from above.
void BarFill(TImage& Image, TPixel Colour) {
    // Brightness falls from 130 percent in the top row to 70 in the bottom one: with 11 rows, row
    // 5 gets 100. The max keeps a bar of one row from dividing by zero.
    for (int Y = 0; Y < Image.Height; ++Y)
        FillRect(Image, 0, Y, Image.Width, 1, Shade(Colour, 130 - 60 * Y / std::max(1, Image.Height - 1)));
}

// One end of a bar: rounded towards the outside.
void BarEnd(TImage& Image, bool Right, TPixel Colour, bool Filled) {
    // Colour matters for the filled state alone; an empty bar shows the groove.
    if (Filled)
        BarFill(Image, Colour);
    else
        Groove(Image);
    // The outer column, on the right for a right end and on the left otherwise. The other side
    // gets no dark column, so that the end joins the middle piece.
    const int X = Right ? Image.Width - 1 : 0;
    FillRect(Image, X, 0, 1, Image.Height, INK);
    Image.set(Right ? X - 1 : 1, 0, INK);
    Image.set(Right ? X - 1 : 1, Image.Height - 1, INK);
    FillRect(Image, 0, 0, Image.Width, 1, INK);
    FillRect(Image, 0, Image.Height - 1, Image.Width, 1, INK);
}

void BarMiddle(TImage& Image, TPixel Colour, bool Filled) {
    if (Filled)
        BarFill(Image, Colour);
    else
        Groove(Image);
    // Rim lines above and below but none at the sides, so that middles can be laid side by side
    // and next to a BarEnd without a visible joint.
    FillRect(Image, 0, 0, Image.Width, 1, INK);
    FillRect(Image, 0, Image.Height - 1, Image.Width, 1, INK);
}

// A hollow frame of Thickness pixels; the middle stays transparent.
void HollowFrame(TImage& Image, int Thickness, TPixel Colour) {
    for (int Ring = 0; Ring < Thickness; ++Ring) {
        // The frame gets darker inwards in steps of 20 percent: a frame of thickness 2 has rings
        // at 120 and 100. From ring 6 on the percentage would be zero or less, so this suits thin
        // frames.
        const TPixel Shaded = Shade(Colour, 120 - 20 * Ring);
        FillRect(Image, Ring, Ring, Image.Width - 2 * Ring, 1, Shaded);
        FillRect(Image, Ring, Image.Height - 1 - Ring, Image.Width - 2 * Ring, 1, Shaded);
        FillRect(Image, Ring, Ring, 1, Image.Height - 2 * Ring, Shaded);
        FillRect(Image, Image.Width - 1 - Ring, Ring, 1, Image.Height - 2 * Ring, Shaded);
    }
}

// The sunken box in which an object is shown.
void Slot(TImage& Image) {
    // Dark lines above and left and light ones below and right make the box look sunken. The light
    // lines are painted last and own the shared corners.
    Fill(Image, Shade(GROOVE, 110));
    FillRect(Image, 0, 0, Image.Width, 1, DARKEST);
    FillRect(Image, 0, 0, 1, Image.Height, DARKEST);
    FillRect(Image, 0, Image.Height - 1, Image.Width, 1, MID_LIGHT);
    FillRect(Image, Image.Width - 1, 0, 1, Image.Height, MID_LIGHT);
}

// What an empty equipment slot shows: a faint outline of what belongs there.
void SlotPicture(TImage& Image, int Index) {
    Slot(Image);
    const TPixel Faint{92, 88, 80};
    // Index is the skin less 100, so 0 to 9. The coordinates are fixed numbers laid out around
    // column 16, for a box of 32 x 32; they do not scale with the image.
    switch (Index) {
        case 0:  // helmet
            FillEllipse(Image, 16, 16, 10, 9, Faint);
            FillRect(Image, 6, 16, 20, 8, Faint);
            FillRect(Image, 10, 18, 12, 3, Shade(GROOVE, 110));
            break;
        case 1:  // amulet
            FillEllipse(Image, 16, 10, 9, 7, Faint);
            // Painting the inner ellipse in the slot's own ground turns the disc into a chain two
            // pixels thick; the gem is then hung on its lower end.
            FillEllipse(Image, 16, 10, 7, 5, Shade(GROOVE, 110));
            DrawGlyph(Image, 11, 15, 10, DIAMOND, Faint);
            break;
        case 2:  // backpack
            FillRect(Image, 8, 9, 16, 18, Faint);
            FillEllipse(Image, 16, 9, 6, 4, Faint);
            FillRect(Image, 11, 14, 10, 2, Shade(GROOVE, 110));
            break;
        case 3:  // armour
            FillPolygon(Image, {{6, 6}, {26, 6}, {28, 14}, {23, 14}, {23, 27}, {9, 27}, {9, 14}, {4, 14}}, Faint);
            break;
        case 4:  // shield
            DrawGlyph(Image, 6, 5, 21, SHIELD, Faint);
            break;
        case 5:  // weapon
            DrawGlyph(Image, 5, 5, 22, SWORD, Faint);
            break;
        case 6:  // legs
            FillRect(Image, 9, 5, 14, 6, Faint);
            FillRect(Image, 9, 11, 6, 16, Faint);
            FillRect(Image, 17, 11, 6, 16, Faint);
            break;
        case 7:  // boots
            FillRect(Image, 8, 8, 6, 14, Faint);
            FillRect(Image, 8, 20, 11, 6, Faint);
            FillRect(Image, 18, 8, 6, 14, Faint);
            break;
        case 8:  // ring
            DrawGlyph(Image, 8, 8, 16, RING, Faint);
            break;
        default:  // ammunition
            // Three parallel shafts, five pixels apart, leaning to the right: the first goes from
            // (8, 26) to (14, 6), the last from (18, 26) to (24, 6).
            for (int Arrow = 0; Arrow < 3; ++Arrow) DrawLine(Image, 8 + 5 * Arrow, 26, 14 + 5 * Arrow, 6, Faint, 2);
            break;
    }
}

void TitleBand(TImage& Image) {
    // Fades from 120 percent at the top to 80 at the bottom; with 17 rows, row 8 has 100. There is
    // no shading from left to right, so bands and the corners drawn by the same painter meet
    // without a step.
    for (int Y = 0; Y < Image.Height; ++Y)
        FillRect(Image, 0, Y, Image.Width, 1, Shade({72, 66, 58}, 120 - 40 * Y / std::max(1, Image.Height - 1)));
    FillRect(Image, 0, 0, Image.Width, 1, MID_LIGHT);
    FillRect(Image, 0, Image.Height - 1, Image.Width, 1, DARKEST);
}

void CompassRose(TImage& Image) {
    const int C = Image.Width / 2;
    FillEllipse(Image, C, C, C, C, DARK);
    FillEllipse(Image, C, C, C - 2, C - 2, STONE);
    // Leaves the needles three pixels short of the disc's edge. In an image 40 wide, C is 20 and S
    // is 17, so the red needle's tip lies 3 pixels from the top.
    const double S = C - 3;
    FillPolygon(Image, {{double(C), C - S}, {C + 4.0, double(C)}, {C - 4.0, double(C)}}, RED);
    FillPolygon(Image, {{double(C), C + S}, {C + 4.0, double(C)}, {C - 4.0, double(C)}}, SYMBOL);
    FillPolygon(Image, {{C - S, double(C)}, {double(C), C - 4.0}, {double(C), C + 4.0}}, SYMBOL);
    FillPolygon(Image, {{C + S, double(C)}, {double(C), C - 4.0}, {double(C), C + 4.0}}, SYMBOL);
    Outline(Image, INK);
}

void Grip(TImage& Image) {
    for (int Line = 0; Line < 3; ++Line) {
        // The three strokes start 3, 7 and 11 pixels from the left and end as far from the top, so
        // they get shorter towards the lower right corner. In a square image they run at 45
        // degrees.
        const int Start = 4 * Line + 3;
        DrawLine(Image, Start, Image.Height - 1, Image.Width - 1, Start, LIGHT);
        // The dark line lies one pixel further to the lower right than its light partner, so that
        // each pair reads as a ridge lit from the upper left.
        DrawLine(Image, Start + 1, Image.Height - 1, Image.Width - 1, Start + 1, DARKEST);
    }
}

void SignalBars(TImage& Image, int Strength, TPixel Colour) {
    for (int Bar = 0; Bar < 3; ++Bar) {
        // The heights are 5, 9 and 13. The bars are four wide with one column between them, from
        // column 1 to column 14, so the picture needs 16 columns and 15 rows to keep a margin for
        // the rim.
        const int Height = 5 + 4 * Bar;
        // Bars beyond Strength stay in DARK and are not left out, so the three states have the
        // same silhouette.
        FillRect(Image, 1 + 5 * Bar, Image.Height - 1 - Height, 4, Height, Bar < Strength ? Colour : DARK);
    }
    Outline(Image, INK);
}

void Parchment(TImage& Image) {
    FillRect(Image, 4, 2, Image.Width - 8, Image.Height - 4, {226, 210, 170});
    // Lines of writing every four rows, kept clear of the sheet's edges: in a picture 32 high they
    // fall on rows 8, 12, 16, 20 and 24.
    for (int Y = 8; Y < Image.Height - 6; Y += 4) FillRect(Image, 8, Y, Image.Width - 16, 1, {150, 130, 100});
    Outline(Image, INK);
}

void PictureFallback(TImage& Image) {
    Bevel(Image, 0, 0, Image.Width, Image.Height, true, {96, 140, 200});
    // Hills with two peaks, in fixed coordinates for a 32 x 32 picture.
    FillPolygon(Image, {{2, 28}, {12, 12}, {19, 22}, {24, 16}, {30, 28}}, {70, 110, 70});
    FillEllipse(Image, 23, 8, 3, 3, YELLOW);
}

// A channel tab's face: raised with rounded upper corners, lighter for the current tab.
void Tab(TImage& Image, bool Current) {
    const TPixel Face = Current ? Shade(FACE, 112) : FACE_DOWN;
    Fill(Image, Face);
    FillRect(Image, 0, 0, Image.Width, 1, Current ? LIGHT : MID_LIGHT);
    FillRect(Image, 0, 0, 1, Image.Height, Current ? LIGHT : MID_LIGHT);
    FillRect(Image, Image.Width - 1, 0, 1, Image.Height, DARKEST);
    // The current tab has no line at the bottom, so that its face runs on into what lies below it.
    if (!Current) FillRect(Image, 0, Image.Height - 1, Image.Width, 1, DARK);
    // Rounds the upper corners by making them transparent. This has to follow the border lines,
    // which paint over the same pixels.
    Image.set(0, 0, Image.Key);
    Image.set(Image.Width - 1, 0, Image.Key);
}

// A colour-palette button: a bevelled rim around a see-through middle, where the client's colour field shows.
void PaletteFrame(TImage& Image, bool Pressed) {
    Bevel(Image, 0, 0, Image.Width, Image.Height, Pressed, FACE);
    // Clears everything inside the two-pixel bevel, including the face that Bevel has just filled.
    FillRect(Image, 2, 2, Image.Width - 4, Image.Height - 4, Image.Key);
}

// A picture of Glyph in Colour on a dark square with a rim, for the cooldown bar and the premium panel, which
// frame it themselves.
void Badge(TImage& Image, TPixel Ground, int Glyph, TPixel Colour) {
    Fill(Image, Ground);
    FillRect(Image, 0, 0, Image.Width, 1, Shade(Ground, 140));
    FillRect(Image, 0, 0, 1, Image.Height, Shade(Ground, 140));
    // Three pixels of ground stay on each side: a 20 x 20 badge carries a glyph of 14. Unlike
    // Icon, no rim is added.
    DrawGlyph(Image, 3, 3, std::min(Image.Width, Image.Height) - 6, Glyph, Colour);
}

using TArt = std::function<void(TImage&, int Skin)>;

// A run of skins, First to Last inclusive, that share a drawing function. The entries below are
// written as brace lists by position, so the order of the fields must not change.
struct TArtRange {
    int First = 0;
    int Last = 0;
    // For an alternating range this is the kind of the raised faces; kindOf answers for the
    // pressed ones.
    ESkinPiece Kind = ESkinPiece::NONE;
    // Gets an image of the skin's own size and the skin number, from which a range of several
    // skins works out the variant. It may leave pixels in the key colour; those stay transparent
    // on the sheet.
    TArt Draw;
    bool Alternating = false;  // raised and pressed faces alternate from First on

    ESkinPiece kindOf(int Skin) const {
        // Counted from First, not by odd or even skin number. In the range 67 to 74, skin 67 is
        // raised and 68 pressed. Skin is expected to lie within the range, which ArtOf ensures.
        if (Alternating && (Skin - First) % 2 == 1) return ESkinPiece::PRESSED_BUTTON;
        return Kind;
    }
};

TArtRange One(int Skin, ESkinPiece Kind, TArt Draw) { return {Skin, Skin, Kind, std::move(Draw)}; }

// Up and pressed skins alternate from First on.
TArtRange ButtonPairs(int First, int Last, TPixel Face, std::function<int(int Pair)> GlyphOf, TPixel GlyphColour) {
    return {First, Last, ESkinPiece::BUTTON,
            [=](TImage& Image, int Skin) {
                // The lambda copies the colours, First and GlyphOf, since it runs after this
                // function has returned. An empty GlyphOf, passed as nullptr, gives plain faces.
                // For First = 67, skin 70 is the pressed face of pair 1.
                Button(Image, (Skin - First) % 2 == 1, Face, GlyphOf ? GlyphOf((Skin - First) / 2) : -1, GlyphColour);
            },
            true};
}

TArtRange Glyphs(int First, int Last, std::vector<int> List, TPixel Face, TPixel Colour) {
    // A list shorter than the number of pairs starts again from its front. It must not be empty,
    // since the remainder is taken by its size. The list is copied into the lambda and so outlives
    // the call.
    return ButtonPairs(
        First, Last, Face, [List](int Pair) { return List[Pair % List.size()]; }, Colour);
}

// One button whose up and pressed skins are not neighbours in that order.
std::vector<TArtRange> ButtonFaces(int Up, int Down, int Glyph, TPixel GlyphColour, TPixel Face = FACE) {
    // Two ranges of one skin each, so the numbers may stand in either order or far apart. The
    // expert toggle needs this, its up skin being 126 and its down skin 125.
    return {One(Up, ESkinPiece::BUTTON, [=](TImage& I, int) { Button(I, false, Face, Glyph, GlyphColour); }),
            One(Down, ESkinPiece::PRESSED_BUTTON, [=](TImage& I, int) { Button(I, true, Face, Glyph, GlyphColour); })};
}

// Icons of many shapes and tints, varying with the skin number, each on a dark round badge.
TArtRange Icons(int First, int Last) {
    return {First, Last, ESkinPiece::ICON, [](TImage& Image, int Skin) {
                const int Radius = std::min(Image.Width, Image.Height) / 2;
                FillEllipse(Image, Radius, Radius, Radius, Radius, DARK);
                // Drawn apart and copied without key pixels, so that a glyph with a hole shows the
                // badge and not a gap.
                TImage Symbol(Image.Width - 2, Image.Height - 2);
                // The glyph changes with each skin and the tint after every 22. Skin 87 gives 87 %
                // 22 = 21, the house, in tint 3; skin 88 gives glyph 0, the plus, in tint 4.
                DrawGlyph(Symbol, 1, 1, Symbol.Width - 2, Skin % NUMBER_OF_GLYPHS,
                          ICON_COLOURS[Skin / NUMBER_OF_GLYPHS % NUMBER_OF_ICON_COLOURS]);
                for (int Y = 0; Y < Symbol.Height; ++Y)
                    for (int X = 0; X < Symbol.Width; ++X)
                        if (!Symbol.isKey(X, Y)) Image.set(X + 1, Y + 1, Symbol.at(X, Y));
                Outline(Image, INK);
            }};
}

// A frame of four corners and four edges; skin 0 leaves a piece out.
std::vector<TArtRange> FramePieces(int TopLeft, int TopRight, int BottomLeft, int BottomRight, int Top, int Left,
                                   int Right, int Bottom, TPixel Light, TPixel Dark) {
    // Mind the order of the parameters: after the corners come top, left, right, bottom. A piece
    // given as 0 still gets an entry here, for the caller to drop, as SkinArt does.
    constexpr ESkinPiece F = ESkinPiece::FRAME;
    return {
        One(TopLeft, F, [=](TImage& I, int) { Corner(I, 0, Light, Dark); }),
        One(TopRight, F, [=](TImage& I, int) { Corner(I, 1, Light, Dark); }),
        One(BottomLeft, F, [=](TImage& I, int) { Corner(I, 2, Light, Dark); }),
        One(BottomRight, F, [=](TImage& I, int) { Corner(I, 3, Light, Dark); }),
        One(Top, F, [=](TImage& I, int) { Edge(I, true, true, Light, Dark); }),
        One(Left, F, [=](TImage& I, int) { Edge(I, false, true, Light, Dark); }),
        One(Right, F, [=](TImage& I, int) { Edge(I, false, false, Light, Dark); }),
        One(Bottom, F, [=](TImage& I, int) { Edge(I, true, false, Light, Dark); }),
    };
}

// The buttons of the combat block and of the button strip, each with a symbol of what it does. The expert toggle
// and the two secure buttons are check buttons; the toggle's up skin follows its down skin.
std::vector<TArtRange> PanelButtons() {
    constexpr TPixel DOVE{236, 236, 236}, WHITE_HAND{250, 250, 250}, RED_FIST{226, 70, 60};
    const struct {
        int Up, Down, Glyph;
        TPixel Colour;
    } Faces[] = {
        {115, 116, SWORD, {236, 120, 100}},   // offensive
        {117, 118, DIAMOND, SYMBOL},          // balanced
        {119, 120, SHIELD, {120, 170, 236}},  // defensive
        {121, 122, SQUARE, SYMBOL},           // stand while fighting
        {123, 124, ARROW_RIGHT, SYMBOL},      // chase
        {126, 125, STAR, YELLOW},             // expert toggle
        {128, 129, RING, GREEN},              // secure mode, large
        {130, 131, RING, GREEN},              // secure mode, small
        {132, 133, HEART, DOVE},              // dove
        {134, 135, HEART, WHITE_HAND},        // white hand
        {136, 137, HEART, YELLOW},            // yellow hand
        {138, 139, HEART, RED_FIST},          // red fist
        {140, 141, SWORD, SYMBOL},            // battle list
        {142, 143, FLAG, SYMBOL},             // quest log
        {144, 145, STAR, SYMBOL},             // VIP list
        {146, 147, CROSS, {236, 120, 100}},   // leave the game
        {148, 149, BARS, SYMBOL},             // skills
        {150, 151, CHECK, SYMBOL},            // options
        {152, 153, SKULL, SYMBOL},            // unjustified points
    };
    std::vector<TArtRange> Art;
    // A new button is one row in the table: up skin, down skin, glyph and colour of the glyph.
    for (const auto& Face : Faces)
        for (TArtRange& Piece : ButtonFaces(Face.Up, Face.Down, Face.Glyph, Face.Colour)) Art.push_back(Piece);
    // The same star as the expert toggle, but in dull stone on the darker face. It has no pressed
    // partner, hence a single entry.
    Art.push_back(One(127, ESkinPiece::BUTTON, [](TImage& I, int) { Button(I, false, FACE_DOWN, STAR, STONE); }));
    return Art;
}

// The console: its frame, a plain dark ground that text reads well on, the channel tabs and the buttons of its
// top row (16 pixels apart) and of its input line.
std::vector<TArtRange> ConsoleArt() {
    // The edges go in as top 225, left 223, right 224 and bottom 226, which is the order
    // FramePieces expects and not that of the numbers.
    std::vector<TArtRange> Art = FramePieces(219, 220, 221, 222, 225, 223, 224, 226, MID_LIGHT, DARKEST);
    Art.push_back(One(227, ESkinPiece::GROUND, [](TImage& I, int) { Fill(I, {30, 29, 27}); }));
    Art.push_back({228, 229, ESkinPiece::TAB, [](TImage& I, int Skin) { Tab(I, Skin == 228); }});
    Art.push_back(Glyphs(230, 231, {CROSS}, FACE, SYMBOL));
    Art.push_back(Glyphs(232, 233, {BARS}, FACE, SYMBOL));
    // Three skins for one button: 234 raised, 235 raised on a reddish face, 236 pressed. They are
    // separate entries because a pair starting at 234 would make 235 the pressed face.
    Art.push_back(One(234, ESkinPiece::BUTTON, [](TImage& I, int) { Button(I, false, FACE, SKULL, SYMBOL); }));
    Art.push_back(
        One(235, ESkinPiece::BUTTON, [](TImage& I, int) { Button(I, false, Mix(FACE, RED, 50), SKULL, WHITE); }));
    Art.push_back(One(236, ESkinPiece::PRESSED_BUTTON, [](TImage& I, int) { Button(I, true, FACE, SKULL, SYMBOL); }));
    Art.push_back(Glyphs(237, 238, {PLUS}, FACE, SYMBOL));
    // Two skins for each glyph: 239 and 240 are the dot, 241 and 242 the ring, 243 and 244 the
    // star.
    Art.push_back(Glyphs(239, 244, {DOT, RING, STAR}, FACE, SYMBOL));  // say, whisper, yell
    // The arrows that bring hidden tabs back: plain, with unread text, flashing.
    const struct { int First, Glyph; } Arrows[] = {{245, ARROW_LEFT}, {249, ARROW_RIGHT}};
    for (const auto& Arrow : Arrows) {
        // Copied into a local so that the lambdas can capture the value; the table is gone by the
        // time they run.
        const int Glyph = Arrow.Glyph;
        Art.push_back(Glyphs(Arrow.First, Arrow.First + 1, {Glyph}, FACE, SYMBOL));
        // Four skins for each arrow: up, pressed, then two raised variants. For the left arrow
        // these are 245, 246, 247 and 248.
        Art.push_back(One(Arrow.First + 2, ESkinPiece::BUTTON,
                          [Glyph](TImage& I, int) { Button(I, false, FACE, Glyph, YELLOW); }));
        Art.push_back(One(Arrow.First + 3, ESkinPiece::BUTTON,
                          [Glyph](TImage& I, int) { Button(I, false, Mix(FACE, RED, 50), Glyph, WHITE); }));
    }
    return Art;
}

// The creatures' marks: skulls 297 to 302 (yellow, green, white, red, black, orange), then the party, guild, risk,
// type and speech marks.
std::vector<TArtRange> CreatureMarks() {
    constexpr TPixel SKULLS[] = {{236, 208, 64}, {80, 200, 80}, {236, 236, 236},
                                 {216, 56, 48},  {60, 60, 60},  {240, 140, 48}};
    // The capture by value takes the colour table into the lambda, which runs after this function
    // has returned. Skin 300 reads entry 3, the red one.
    return {Icons(303, 323),
            {297, 302, ESkinPiece::ICON, [=](TImage& I, int Skin) { Icon(I, SKULL, SKULLS[Skin - 297]); }}};
}

// The cooldown bar's pictures, 20 x 20: the four spell groups, dim while their cooldown has ended and bright while
// it runs, then one picture for every spell.
std::vector<TArtRange> CooldownArt() {
    constexpr TPixel GROUP_COLOURS[] = {{226, 84, 70}, {90, 200, 100}, {90, 140, 230}, {230, 190, 70}};
    constexpr int GROUP_GLYPHS[] = {SWORD, HEART, SHIELD, STAR};
    const std::vector<int> SpellGlyphs = {STAR,   DROP, SWORD, HEART, DIAMOND, RING,
                                          SHIELD, DOT,  FLAG,  SKULL, CROSS,   HOUSE};
    return {
        {330, 337, ESkinPiece::ICON,
         [=](TImage& I, int Skin) {
             // Two skins for each group, ended first and running second: skin 333 is group 1, the
             // heart, while its cooldown runs.
             const int Group = (Skin - 330) / 2;
             const bool Running = (Skin - 330) % 2 == 1;
             // Running swaps the emphasis: a white glyph on a ground tinted with the group's
             // colour. Otherwise the glyph carries the toned-down colour on a dark ground.
             Badge(I, Running ? Shade(GROUP_COLOURS[Group], 45) : DARK, GROUP_GLYPHS[Group],
                   Running ? WHITE : Shade(GROUP_COLOURS[Group], 70));
         }},
        {338, 407, ESkinPiece::ICON,
         [=](TImage& I, int Skin) {
             // The glyph changes with each skin and the colour after every 12 of them. Skin 338 is
             // the star in colour 0 and skin 350 the star in colour 1; the 70 skins use colours 0
             // to 5, so no two pictures are alike.
             const TPixel Colour = ICON_COLOURS[(Skin - 338) / int(SpellGlyphs.size()) % NUMBER_OF_ICON_COLOURS];
             Badge(I, Shade(Colour, 35), SpellGlyphs[(Skin - 338) % SpellGlyphs.size()], Colour);
         }},
    };
}

// The store button's drawing function keeps a reference to CaptionFace, so the font must live as
// long as the returned list is used for drawing. The rest of the list does not touch the font.
std::vector<TArtRange> SkinArt(const TFontFace& CaptionFace) {
    using enum ESkinPiece;
    // Twelve glyphs for skins without a symbol of their own. The premium pictures 429 to 444 run
    // through them and start again at 441.
    const std::vector<int> Generic = {DOT, SQUARE, DIAMOND, STAR, RING, BARS, SWORD, SHIELD, FLAG, HOUSE, PLUS, CHECK};
    std::vector<TArtRange> Art = {
        // Pointers: arrow, north-south resize, wait, two target crosses, help.
        One(1, POINTER,
            [](TImage& I, int) {
                Pointer(I, {{0, 0}, {0, 16}, {3.5, 12.5}, {6, 19}, {10, 17.5}, {7.5, 11.5}, {11, 11.5}});
            }),
        One(2, POINTER,
            [](TImage& I, int) {
                Pointer(I, {{4.5, 0}, {9, 6}, {6, 6}, {6, 14}, {9, 14}, {4.5, 20}, {0, 14}, {3, 14}, {3, 6}, {0, 6}});
            }),
        One(3, POINTER, [](TImage& I, int) { HourGlass(I); }),
        {4, 5, POINTER, [](TImage& I, int) { TargetCross(I); }},
        One(6, POINTER,
            [](TImage& I, int) {
                FillEllipse(I, 8, 8, 8, 8, BLUE);
                DrawGlyph(I, 3, 3, 11, QUESTION, WHITE);
                Outline(I, INK);
            }),
        // Grounds.
        One(7, GROUND, [](TImage& I, int) { Stone(I, STONE, 7, 10); }),
        One(8, GROUND, [](TImage& I, int) { Stone(I, Shade(STONE, 80), 8, 8); }),
        One(56, GROUND, [](TImage& I, int) { Stone(I, Shade(STONE, 110), 56, 8); }),
        One(65, GROUND,
            [](TImage& I, int) {
                Stone(I, {82, 76, 66}, 65, 8);
            }),
        One(110, GROUND, [](TImage& I, int) { Stone(I, GROOVE, 110, 6); }),
        // Engraved lines and the two-pixel frame around them: 9 lies in 37, 10 in 38, 11 in 35, 12 in 36.
        One(37, FRAME, [](TImage& I, int) { Edge(I, true, true, LIGHT, DARKEST); }),
        One(38, FRAME, [](TImage& I, int) { Edge(I, true, false, LIGHT, DARK); }),
        One(35, FRAME, [](TImage& I, int) { Edge(I, false, true, LIGHT, DARKEST); }),
        One(36, FRAME, [](TImage& I, int) { Edge(I, false, false, LIGHT, DARK); }),
        One(9, LINE, [](TImage& I, int) { Line(I, LIGHT); }),
        One(10, LINE, [](TImage& I, int) { Line(I, DARK); }),
        One(11, LINE, [](TImage& I, int) { Line(I, LIGHT); }),
        One(12, LINE, [](TImage& I, int) { Line(I, DARK); }),
        One(31, FRAME, [](TImage& I, int) { Corner(I, 0, LIGHT, DARK); }),
        One(32, FRAME, [](TImage& I, int) { Corner(I, 1, LIGHT, DARK); }),
        One(33, FRAME, [](TImage& I, int) { Corner(I, 2, LIGHT, DARK); }),
        One(34, FRAME, [](TImage& I, int) { Corner(I, 3, LIGHT, DARK); }),
        // Buttons with captions drawn by the client, and those with a symbol.
        ButtonPairs(13, 14, FACE, nullptr, SYMBOL),
        Glyphs(15, 16, {PLUS}, FACE, SYMBOL),
        ButtonPairs(17, 22, FACE, nullptr, SYMBOL),
        ButtonPairs(23, 24, Mix(FACE, GOLD, 45), nullptr, SYMBOL),
        Glyphs(25, 26, {DOT}, FACE, SYMBOL),
        {27, 28, BUTTON, [](TImage& I, int Skin) { PaletteFrame(I, Skin == 28); }, true},
        ButtonPairs(29, 30, FACE_DOWN, nullptr, SYMBOL),
        One(47, ICON, [](TImage& I, int) { Grip(I); }),
        One(54, BAND, [](TImage& I, int) { TitleBand(I); }),
        One(66, ICON, [](TImage& I, int) { CompassRose(I); }),
        Glyphs(67, 74, {PLUS, MINUS, ARROW_UP, ARROW_DOWN}, FACE, SYMBOL),
        Glyphs(75, 78, {ARROW_LEFT, ARROW_RIGHT}, FACE, SYMBOL),
        Icons(79, 98),
        // The ring that blinks around a map mark.
        One(99, ICON, [](TImage& I, int) { HollowFrame(I, 2, YELLOW); }),
        {100, 109, SLOT, [](TImage& I, int Skin) { SlotPicture(I, Skin - 100); }},
        One(111, SLOT,
            [](TImage& I, int) {
                Slot(I);
                for (int Y = 2; Y < I.Height - 2; Y += 4) {
                    // Short marks every four rows, three pixels in from either side at most, so
                    // that the strip's middle stays free.
                    I.set(2, Y, MID_LIGHT);
                    I.set(I.Width - 3, Y, MID_LIGHT);
                }
            }),
        One(112, BAND, [](TImage& I, int) { TitleBand(I); }),
        One(113, BAND,
            [](TImage& I, int) {
                TitleBand(I);
                FillRect(I, I.Width - 1, 0, 1, I.Height, DARKEST);
            }),
        One(114, SLOT, [](TImage& I, int) { Slot(I); }),
        One(154, ICON, [](TImage& I, int) { Icon(I, HEART, RED); }),
        One(157, ICON, [](TImage& I, int) { Icon(I, DROP, BLUE); }),
        One(155, BAR, [](TImage& I, int) { BarMiddle(I, RED, false); }),
        One(158, BAR, [](TImage& I, int) { BarMiddle(I, BLUE, false); }),
        One(156, BAR, [](TImage& I, int) { BarMiddle(I, RED, true); }),
        One(159, BAR, [](TImage& I, int) { BarMiddle(I, BLUE, true); }),
        One(160, SLOT, [](TImage& I, int) { Slot(I); }),
        Glyphs(161, 162, {ARROW_UP}, FACE, SYMBOL),
        One(163, FRAME, [](TImage& I, int) { HollowFrame(I, 2, WHITE); }),
        One(164, FRAME, [](TImage& I, int) { HollowFrame(I, 2, GOLD); }),
        // Content windows: title band with its corners, the strip below, side edges.
        {165, 166, FRAME, [](TImage& I, int) { TitleBand(I); }},
        {167, 168, FRAME, [](TImage& I, int) { Fill(I, DARK); }},
        One(169, BAND, [](TImage& I, int) { TitleBand(I); }),
        One(170, BAND, [](TImage& I, int) { Edge(I, true, false, LIGHT, DARK); }),
        One(171, FRAME, [](TImage& I, int) { Edge(I, false, true, MID_LIGHT, DARK); }),
        One(172, FRAME, [](TImage& I, int) { Edge(I, false, false, MID_LIGHT, DARK); }),
        Glyphs(173, 174, {CROSS}, FACE, SYMBOL),
        One(175, BUTTON, [](TImage& I, int) { Button(I, false, FACE_DOWN, CROSS, STONE); }),
        Glyphs(176, 177, {MINUS}, FACE, SYMBOL),
        Glyphs(178, 179, {PLUS}, FACE, SYMBOL),
        Glyphs(180, 181, {PLUS}, Mix(FACE, GOLD, 50), WHITE),
        // Title icons: skills, VIP, battle, trade, premium, unjustified points.
        {182, 187, ICON,
         [](TImage& I, int Skin) {
             // One entry for each skin from 182 to 187. Widening the range without adding entries
             // would read past the end.
             const int Glyphs[] = {BARS, STAR, SWORD, DIAMOND, HEART, SKULL};
             Icon(I, Glyphs[Skin - 182], SYMBOL);
         }},
        // Check box: one-pixel border lines, the marks.
        {188, 191, LINE, [](TImage& I, int Skin) { Line(I, Skin % 2 == 0 ? DARKEST : MID_LIGHT); }},
        One(192, SLOT,
            [](TImage& I, int) {
                // The same ground as the unticked box 193, so that ticking changes nothing but the
                // mark.
                Fill(I, GROOVE);
                DrawGlyph(I, 1, 1, 10, CHECK, {120, 220, 110});
            }),
        One(193, SLOT, [](TImage& I, int) { Fill(I, GROOVE); }),
        // Scroll bar and slider: tracks, thumbs with caps, arrow buttons.
        One(195, SCROLL, [](TImage& I, int) { Groove(I); }),
        One(203, SCROLL, [](TImage& I, int) { Groove(I); }),
        One(196, SCROLL,
            [](TImage& I, int) {
                // Bevelled two rows taller than the piece: the lower rim falls outside the image,
                // leaving a cap that is open at the bottom and joins the thumb's middle.
                Bevel(I, 0, 0, I.Width, I.Height + 2, false, FACE);
                I.set(0, 0, I.Key);
                I.set(I.Width - 1, 0, I.Key);
            }),
        One(197, SCROLL,
            [](TImage& I, int) {
                // The middle of the thumb has side lines but no upper or lower ones, so that it
                // continues from cap to cap. The three grip lines are on rows 12, 15 and 18.
                Fill(I, FACE);
                FillRect(I, 0, 0, 1, I.Height, LIGHT);
                FillRect(I, I.Width - 1, 0, 1, I.Height, DARKEST);
                for (int Y = 12; Y <= 18; Y += 3) FillRect(I, 3, Y, I.Width - 6, 1, DARK);
            }),
        One(198, SCROLL,
            [](TImage& I, int) {
                // The lower cap must lose the two upper rim rows instead. It is bevelled in a
                // taller image and copied from row 2 on.
                TImage Full(I.Width, I.Height + 2);
                Bevel(Full, 0, 0, Full.Width, Full.Height, false, FACE);
                for (int Y = 0; Y < I.Height; ++Y)
                    for (int X = 0; X < I.Width; ++X) I.set(X, Y, Full.at(X, Y + 2));
                I.set(0, I.Height - 1, I.Key);
                I.set(I.Width - 1, I.Height - 1, I.Key);
            }),
        One(204, SCROLL,
            [](TImage& I, int) {
                // The same trick as for the vertical thumb, turned sideways: two extra columns
                // push the right rim out of the image.
                Bevel(I, 0, 0, I.Width + 2, I.Height, false, FACE);
                I.set(0, 0, I.Key);
                I.set(0, I.Height - 1, I.Key);
            }),
        One(205, SCROLL,
            [](TImage& I, int) {
                Fill(I, FACE);
                FillRect(I, 0, 0, I.Width, 1, LIGHT);
                FillRect(I, 0, I.Height - 1, I.Width, 1, DARKEST);
                for (int X = 12; X <= 18; X += 3) FillRect(I, X, 3, 1, I.Height - 6, DARK);
            }),
        One(206, SCROLL,
            [](TImage& I, int) {
                // The right cap drops the left rim by copying from column 2 on.
                TImage Full(I.Width + 2, I.Height);
                Bevel(Full, 0, 0, Full.Width, Full.Height, false, FACE);
                for (int Y = 0; Y < I.Height; ++Y)
                    for (int X = 0; X < I.Width; ++X) I.set(X, Y, Full.at(X + 2, Y));
                I.set(I.Width - 1, 0, I.Key);
                I.set(I.Width - 1, I.Height - 1, I.Key);
            }),
        Glyphs(199, 202, {ARROW_UP, ARROW_DOWN}, FACE, SYMBOL),
        Glyphs(207, 210, {ARROW_LEFT, ARROW_RIGHT}, FACE, SYMBOL),
        // The context menu's plain centre.
        One(253, GROUND, [](TImage& I, int) { Fill(I, Shade(STONE, 90)); }),
        Glyphs(262, 262, Generic, FACE, SYMBOL),
        One(263, ICON, [](TImage& I, int) { Parchment(I); }),
        {264, 273, ICON,
         [](TImage& I, int Skin) {
             const int Glyphs[] = {HEART, STAR, DIAMOND, FLAG, SKULL, HOUSE, DOT, CHECK, CROSS, QUESTION};
             // Glyph and tint share one index, so both tables need an entry for each of the ten
             // skins 264 to 273.
             Icon(I, Glyphs[Skin - 264], ICON_COLOURS[Skin - 264]);
         }},
        {274, 296, ICON, [](TImage& I, int Skin) { ConditionIcon(I, Skin); }},
        // Progress bar: empty and filled, each with two ends and a middle.
        One(324, BAR, [](TImage& I, int) { BarEnd(I, false, GREEN, false); }),
        One(325, BAR, [](TImage& I, int) { BarMiddle(I, GREEN, false); }),
        One(326, BAR, [](TImage& I, int) { BarEnd(I, true, GREEN, false); }),
        One(327, BAR, [](TImage& I, int) { BarEnd(I, false, GREEN, true); }),
        One(328, BAR, [](TImage& I, int) { BarMiddle(I, GREEN, true); }),
        One(329, BAR, [](TImage& I, int) { BarEnd(I, true, GREEN, true); }),
        One(408, ICON, [](TImage& I, int) { SignalBars(I, 3, GREEN); }),
        One(409, ICON, [](TImage& I, int) { SignalBars(I, 2, YELLOW); }),
        One(410, ICON, [](TImage& I, int) { SignalBars(I, 1, RED); }),
        Glyphs(411, 412, {DOT}, FACE, SYMBOL),
        {413, 416, BUTTON,
         [&CaptionFace](TImage& I, int Skin) {
             // Even numbers are the pressed ones here, which must agree with the alternation from
             // First that kindOf uses: 413 and 415 raised, 414 and 416 pressed.
             const bool Pressed = Skin % 2 == 0;
             // Two versions of the button: 413 and 414 with less gold in the face, 415 and 416
             // with more.
             Button(I, Pressed, Mix(FACE, GOLD, Skin >= 415 ? 70 : 45), -1, SYMBOL);
             Caption(I, CaptionFace, "Store", 8, WHITE, Pressed ? 1 : 0);
         },
         true},
        Glyphs(417, 418, {SQUARE}, Mix(FACE, GOLD, 45), WHITE),
        Glyphs(419, 420, {HOUSE}, Mix(FACE, GOLD, 45), WHITE),
        Glyphs(421, 422, {STAR}, Mix(FACE, GREEN, 40), WHITE),
        One(423, ICON, [](TImage& I, int) { Icon(I, STAR, GOLD); }),
        One(424, ICON,
            [](TImage& I, int) {
                Icon(I, STAR, {110, 110, 110});
            }),
        Glyphs(425, 428, {ARROW_LEFT, ARROW_RIGHT}, FACE, SYMBOL),
        // The pictures of the premium benefits, 20 x 20 beside their texts.
        {429, 444, ICON,
         [Generic](TImage& I,
                   int Skin) { Badge(I, Mix(DARK, GOLD_DARK, 40), Generic[(Skin - 429) % Generic.size()], GOLD); }},
        One(445, BAR, [](TImage& I, int) { BarMiddle(I, GREEN, true); }),
        One(446, BAR, [](TImage& I, int) { BarMiddle(I, YELLOW, true); }),
        One(447, BAR, [](TImage& I, int) { BarMiddle(I, RED, true); }),
        One(448, BAR, [](TImage& I, int) { Groove(I); }),
        One(449, FRAME, [](TImage& I, int) { HollowFrame(I, 2, MID_LIGHT); }),
        One(450, SLOT,
            [](TImage& I, int) {
                // Drawn in its own small image, because HourGlass fits itself to the whole image
                // it is given. It then lands at (10, 6), which centres 12 x 20 in a slot of 32 x
                // 32.
                TImage Glass(12, 20);
                HourGlass(Glass);
                Slot(I);
                for (int Y = 0; Y < Glass.Height; ++Y)
                    for (int X = 0; X < Glass.Width; ++X)
                        if (!Glass.isKey(X, Y)) I.set(10 + X, 6 + Y, Glass.at(X, Y));
            }),
        One(451, ICON, [](TImage& I, int) { PictureFallback(I); }),
        Icons(452, 454),
        // The store's gift button, a parcel with a ribbon, and its "Get Coins" button, whose caption the client draws.
        {455, 456, BUTTON, [](TImage& I, int Skin) { GiftButton(I, Skin == 456); }, true},
        ButtonPairs(457, 458, Mix(FACE, GOLD, 45), nullptr, SYMBOL),
        Glyphs(459, 462, {ARROW_RIGHT, ARROW_LEFT}, FACE, SYMBOL),
    };
    // The order of these groups matters where skins overlap, since a later entry wins in ArtOf.
    for (auto& Pieces : {PanelButtons(), ConsoleArt(), CreatureMarks(), CooldownArt()})
        for (const TArtRange& Piece : Pieces) Art.push_back(Piece);
    // Frames: the store's golden box, the modal dialog, the panel frame, the console's text and the context menu.
    for (auto& Pieces : {
             FramePieces(39, 41, 44, 46, 40, 42, 43, 45, {240, 208, 120}, GOLD_DARK),
             FramePieces(48, 49, 52, 53, 0, 50, 51, 55, LIGHT, DARK),
             FramePieces(57, 58, 59, 60, 63, 61, 62, 64, LIGHT, DARK),
             FramePieces(211, 212, 213, 214, 217, 215, 216, 218, MID_LIGHT, DARKEST),
             FramePieces(254, 255, 256, 257, 260, 258, 259, 261, LIGHT, DARK),
         })
        for (const TArtRange& Piece : Pieces)
            if (Piece.First != 0) Art.push_back(Piece);
    // The modal dialog's title corners continue its title band.
    Art.push_back({48, 49, FRAME, [](TImage& I, int) { TitleBand(I); }});
    return Art;
}

// The last range naming a skin draws it.
const TArtRange* ArtOf(const std::vector<TArtRange>& Art, int Skin) {
    // Stays null when no range covers the skin, and the callers must check. The result points into
    // Art and is valid while that list exists unchanged.
    const TArtRange* Chosen = nullptr;
    // Runs to the end without stopping at the first hit, which is what lets later entries override
    // earlier ones.
    for (const TArtRange& Range : Art)
        if (Range.First <= Skin && Skin <= Range.Last) Chosen = &Range;
    return Chosen;
}

}  // namespace

TImage InterfaceSheet(const TFontFace& CaptionFace) {
    constexpr int TILE = 32;
    // Rounds the height up to a full multiple of 32: 100 would become 128, while 96 stays 96.
    TImage Sheet(SKIN_SHEET_WIDTH, (SKIN_SHEET_HEIGHT + TILE - 1) / TILE * TILE);
    // Holds a reference to CaptionFace, which is fine here because the list ends with this call,
    // before the caller's font can.
    const std::vector<TArtRange> Art = SkinArt(CaptionFace);
    for (const TSkinRecord& Record : SKIN_RECORDS) {
        // Skin 0 and LASTSKIN are not pictures and would otherwise end in the error below.
        if (Record.skin == 0 || Record.skin == LASTSKIN) continue;
        const TArtRange* Chosen = ArtOf(Art, Record.skin);
        // A record without art stops the build of the sheet, so that a skin added to the table
        // cannot go unnoticed as an empty spot.
        if (Chosen == nullptr) throw std::runtime_error("no art for skin " + std::to_string(Record.skin));
        // A separate image of exactly the record's size lets the painters work from (0, 0) and fit
        // themselves to its width and height, and keeps them from painting into neighbouring
        // skins.
        TImage Piece(Record.width, Record.height);
        Chosen->Draw(Piece, Record.skin);
        for (int Y = 0; Y < Piece.Height; ++Y)
            for (int X = 0; X < Piece.Width; ++X)
                if (!Piece.isKey(X, Y)) Sheet.set(Record.x + X, Record.y + Y, Piece.at(X, Y));
    }
    return Sheet;
}

ESkinPiece ForgedSkinPiece(int Skin) {
    // Only the store button writes a caption, and only when it is drawn; the kind needs no font.
    static const TFontFace NoFace;
    // Built once, at the first call, and kept. NoFace has to be static and declared before it, as
    // the list refers to it for as long as it lives. Use this list for kinds and not for drawing
    // the store button.
    static const std::vector<TArtRange> Art = SkinArt(NoFace);
    const TArtRange* Chosen = ArtOf(Art, Skin);
    // A skin that no range covers, such as 0, gives NONE here, where InterfaceSheet would throw
    // for a record without art.
    return Chosen != nullptr ? Chosen->kindOf(Skin) : ESkinPiece::NONE;
}
