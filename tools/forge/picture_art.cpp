#include "tools/forge/picture_art.h"

#include <cmath>

#include "tools/forge/glyphs.h"
#include "tools/forge/skin_art.h"
#include "tools/forge/tutorial_art.h"

namespace {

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

// Dusk over rolling hills, with the game's name.
TImage Title() {
    TImage Picture(17 * 32, 13 * 32);
    for (int Y = 0; Y < Picture.Height; ++Y)
        for (int X = 0; X < Picture.Width; ++X)
            Picture.set(X, Y, Mix({38, 52, 110}, {236, 150, 96}, std::min(100, Y * 100 / 260)));
    FillEllipse(Picture, 400, 236, 34, 34, {255, 222, 150});
    const struct {
        int Base, Height, Seed;
        TPixel Colour;
    } Hills[] = {{250, 40, 1, {70, 84, 112}}, {300, 36, 2, {52, 98, 66}}, {350, 30, 3, {40, 78, 48}}};
    for (const auto& Hill : Hills)
        for (int X = 0; X < Picture.Width; ++X) {
            const int Top =
                Hill.Base -
                int(Hill.Height * (0.6 * std::sin(X / 70.0 + Hill.Seed) + 0.4 * std::sin(X / 23.0 + 2 * Hill.Seed)));
            for (int Y = Top; Y < Picture.Height; ++Y)
                Picture.set(X, Y, Shade(Hill.Colour, 100 - std::min(30, (Y - Top) / 3) + Noise(X, Y, Hill.Seed) % 6));
        }
    const TImage Name = RenderLine(SERIF_BOLD, 72, "Olvek", TITLE_GOLD);
    Paste(Picture, Name, (Picture.Width - Name.Width) / 2, 60);
    return Picture;
}

TImage Logo() {
    TImage Picture(7 * 32, 2 * 32);
    const TImage Name = RenderLine(SERIF_BOLD, 36, "Olvek", TITLE_GOLD);
    Paste(Picture, Name, (Picture.Width - Name.Width) / 2, (Picture.Height - Name.Height) / 2);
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
