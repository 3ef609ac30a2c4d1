/*
 * Builds the nine pictures of the picture file: a painted landscape and a logo, four font tables,
 * two sheets and a plain dark tile. DemoPictures lists them in a fixed order, and a picture's
 * place in that list is its place in the file. The landscape is painted from back to front, later
 * layers covering earlier ones. A font that cannot be opened throws, so no partial list comes out.
 */
#include "tools/forge/picture_art.h"

#include <algorithm>
#include <cmath>

#include "tools/forge/glyphs.h"
#include "tools/forge/skin_art.h"
#include "tools/forge/tutorial_art.h"

namespace {

// Must stay ahead of the faces, which are built from it: these objects are initialised in the
// order they are defined.
const std::string FONT_FOLDER = "/usr/share/fonts/truetype/dejavu/";
const TFontFace SANS_BOLD{FONT_FOLDER + "DejaVuSans-Bold.ttf", "fonts-dejavu-core"};
const TFontFace CONDENSED{FONT_FOLDER + "DejaVuSansCondensed.ttf", "fonts-dejavu-extra"};
const TFontFace CONDENSED_BOLD{FONT_FOLDER + "DejaVuSansCondensed-Bold.ttf", "fonts-dejavu-extra"};
const TFontFace SERIF_BOLD{FONT_FOLDER + "DejaVuSerif-Bold.ttf", "fonts-dejavu-core"};

constexpr TPixel TITLE_GOLD{236, 196, 84};

void Paste(TImage& Target, const TImage& Source, int Left, int Top) {
    for (int Y = 0; Y < Source.Height; ++Y)
        for (int X = 0; X < Source.Width; ++X)
            if (!Source.isKey(X, Y)) Target.set(Left + X, Top + Y, Source.at(X, Y));
}

// A calm evening landscape: sky, sun over a lake, rolling hills and a few pines. The title copies the top-left
// TITLE_ART_WIDTH x TITLE_ART_HEIGHT of the picture, whose size is rounded up to whole tiles.
constexpr int TITLE_ART_WIDTH = 550;
constexpr int TITLE_ART_HEIGHT = 440;
// The logo is drawn 216 pixels left of the window's right edge: its ink stays within this width.
constexpr int LOGO_INK_WIDTH = 200;

// The weights add up to 1, so the crest stays within Height of Base: 262 and 34 give rows between
// 228 and 296, smaller meaning higher.
int HillTop(int X, int Base, int Height, int Seed) {
    return Base - int(Height * (0.6 * std::sin(X / 70.0 + Seed) + 0.4 * std::sin(X / 23.0 + 2 * Seed)));
}

void Pine(TImage& Picture, int X, int Foot, int Height, TPixel Colour) {
    FillRect(Picture, X - 1, Foot - Height / 5, 3, Height / 5, {58, 40, 30});
    for (int Row = 0; Row < Height * 4 / 5; ++Row) {
        // The crown widens from 1 to about a fifth of the height on each side: a pine 70 high ends
        // at 14 either way, 29 across.
        const int Half = 1 + Row * Height / 5 / std::max(1, Height * 4 / 5);
        FillRect(Picture, X - Half, Foot - Height + Row, 2 * Half + 1, 1, Shade(Colour, 90 + Row % 7));
    }
}

TImage Title() {
    TImage Picture(18 * 32, 14 * 32);
    constexpr int HORIZON = 276;
    for (int Y = 0; Y < TITLE_ART_HEIGHT; ++Y)
        for (int X = 0; X < TITLE_ART_WIDTH; ++X)
            Picture.set(X, Y, Mix({34, 48, 104}, {238, 164, 108}, std::min(100, Y * 100 / HORIZON)));
    FillEllipse(Picture, 380, 232, 30, 30, {255, 226, 160});
    // The lake mirrors the sky in darker stripes below the horizon.
    for (int Y = HORIZON; Y < TITLE_ART_HEIGHT; ++Y)
        for (int X = 0; X < TITLE_ART_WIDTH; ++X) {
            // Row 300 mirrors row 252, which lies as far above the horizon as row 300 lies below
            // it.
            const int Mirror = std::max(0, 2 * HORIZON - Y);
            const TPixel Sky = Mix({34, 48, 104}, {238, 164, 108}, std::min(100, Mirror * 100 / HORIZON));
            Picture.set(X, Y, Shade(Sky, 70 + (Noise(X / 9, Y / 2, 7) % 8)));
        }
    for (int Y = HORIZON + 2; Y < HORIZON + 60; Y += 3)
        FillRect(Picture, 380 - (HORIZON + 60 - Y) / 2, Y, HORIZON + 60 - Y, 1, {250, 212, 150});
    // The near hills slope down into the lake between them: Left and Right are where each starts to fall.
    const struct {
        int Base, Height, Seed, Left, Right;
        TPixel Colour;
    } Hills[] = {{262, 34, 1, 0, TITLE_ART_WIDTH, {82, 92, 120}},
                 {300, 40, 2, 0, 220, {54, 96, 66}},
                 {360, 36, 3, 320, TITLE_ART_WIDTH, {44, 84, 52}},
                 {410, 22, 4, 0, TITLE_ART_WIDTH, {36, 70, 42}}};
    for (const auto& Hill : Hills)
        for (int X = 0; X < TITLE_ART_WIDTH; ++X) {
            // Outside its span a hill sinks with the square of the distance: at X 260 the second
            // hill, whose span ends at 220, lies 80 rows lower.
            const int Beyond = std::max({0, Hill.Left - X, X - Hill.Right});
            const int Top = HillTop(X, Hill.Base, Hill.Height, Hill.Seed) + Beyond * Beyond / 20;
            // The hill with Base 262 is the far shore and stops at the horizon, so the lake stays
            // visible; this test must follow if that Base changes in the table.
            const int Bottom = Hill.Base == 262 ? HORIZON : TITLE_ART_HEIGHT;
            for (int Y = Top; Y < Bottom; ++Y)
                Picture.set(X, Y, Shade(Hill.Colour, 100 - std::min(30, (Y - Top) / 3) + Noise(X, Y, Hill.Seed) % 6));
        }
    const struct {
        int X, Height;
    } Pines[] = {{40, 70}, {66, 54}, {92, 80}, {130, 46}, {470, 60}, {500, 84}, {528, 52}};
    for (const auto& Tree : Pines) {
        const bool Left = Tree.X < 250;
        // Repeats Base, Height and Seed of the second and third hills, so a change there belongs
        // here too. The slope term can be left out because the pines all stand inside those hills'
        // spans.
        const int Foot = HillTop(Tree.X, Left ? 300 : 360, Left ? 40 : 36, Left ? 2 : 3) + 6;
        Pine(Picture, Tree.X, Foot, Tree.Height, {28, 60, 36});
    }
    return Picture;
}

// The game's name within the left LOGO_INK_WIDTH columns of a picture of whole tiles.
TImage Logo() {
    TImage Picture(7 * 32, 2 * 32);
    const TImage Name = RenderLine(SERIF_BOLD, 34, "Olvek", TITLE_GOLD);
    Paste(Picture, Name, std::max(0, (LOGO_INK_WIDTH - Name.Width) / 2), (Picture.Height - Name.Height) / 2);
    // Cuts off a name too wide for the limit; Paste alone would let it run on to the picture's
    // edge.
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = LOGO_INK_WIDTH; X < Picture.Width; ++X) Picture.set(X, Y, Picture.Key);
    return Picture;
}

TImage Parchment(int Width, int Height, int Seed) {
    TImage Picture(Width, Height);
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X) Picture.set(X, Y, Shade({226, 210, 170}, 94 + Noise(X / 2, Y / 2, Seed) % 9));
    return Picture;
}

TImage BlankTile() {
    TImage Picture(32, 32);
    FillRect(Picture, 0, 0, 32, 32, {16, 16, 18});
    return Picture;
}

}  // namespace

std::vector<TImage> DemoPictures() {
    return {
        Title(),
        Logo(),
        TutorialSheet(Parchment(33 * 32, 31 * 32, 3), SANS_BOLD),
        RenderFontPicture({CONDENSED, 8, 16, 10, false, 0}),
        InterfaceSheet(SANS_BOLD),
        RenderFontPicture({SANS_BOLD, 16, 16, 11, true, 0}),
        RenderFontPicture({CONDENSED_BOLD, 8, 8, 7, false, 1}),
        BlankTile(),
        RenderFontPicture({CONDENSED_BOLD, 8, 16, 10, false, 0}),
    };
}
