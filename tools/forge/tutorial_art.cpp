#include "tools/forge/tutorial_art.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "gui/tutorial_hint_images.h"

namespace {

constexpr TPixel FRAME_BROWN{92, 62, 34};
constexpr TPixel FRAME_LIGHT{246, 232, 196};
constexpr TPixel INK{70, 48, 30};
constexpr TPixel GRASS{86, 140, 64};
constexpr TPixel STEEL{150, 156, 168};
constexpr TPixel WOOD{142, 96, 52};
constexpr TPixel GOLD{232, 190, 70};
constexpr TPixel RED{196, 52, 44};
constexpr TPixel SKY{120, 168, 220};
constexpr int LABEL_MIN_WIDTH = 48;

// The area inside an image's frame.
struct TArea {
    int X, Y, Width, Height;
    int centreX() const { return X + Width / 2; }
    int centreY() const { return Y + Height / 2; }
    int least() const { return std::min(Width, Height); }
};

void Paste(TImage& Target, const TImage& Source, int Left, int Top) {
    for (int Y = 0; Y < Source.Height; ++Y)
        for (int X = 0; X < Source.Width; ++X)
            if (!Source.isKey(X, Y)) Target.set(Left + X, Top + Y, Source.at(X, Y));
}

// A mouse seen from above, its left button pressed.
void Mouse(TImage& Sheet, const TArea& A) {
    const int R = A.least() * 2 / 5;
    ShadedEllipse(Sheet, A.centreX(), A.centreY(), R * 3 / 4, R, STEEL);
    FillEllipse(Sheet, A.centreX() - R / 3, A.centreY() - R / 2, R / 4, R / 3, RED);
    DrawLine(Sheet, A.centreX(), A.centreY() - R, A.centreX(), A.centreY() - R / 6, INK, 2);
    DrawLine(Sheet, A.centreX(), A.centreY() - R, A.centreX() + R / 2, A.Y + 2, INK, 2);
}

// A thick arrow pointing right.
void Arrow(TImage& Sheet, const TArea& A) {
    const int Half = A.Width * 2 / 5;
    const int Thickness = std::max(2, A.least() / 6);
    DrawLine(Sheet, A.centreX() - Half, A.centreY(), A.centreX() + Half / 2, A.centreY(), GOLD, Thickness);
    for (int Step = 0; Step <= Half / 2; ++Step)
        DrawLine(Sheet, A.centreX() + Step, A.centreY() - (Half / 2 - Step), A.centreX() + Step,
                 A.centreY() + (Half / 2 - Step), GOLD);
}

// Fields of grass under a sky, with a figure standing on them.
void Field(TImage& Sheet, const TArea& A) {
    const int Horizon = A.Y + A.Height / 3;
    FillRect(Sheet, A.X, A.Y, A.Width, Horizon - A.Y, SKY);
    for (int Y = Horizon; Y < A.Y + A.Height; ++Y)
        for (int X = A.X; X < A.X + A.Width; ++X)
            Sheet.set(X, Y, Shade(GRASS, (X - A.X) % 16 == 0 || (Y - Horizon) % 16 == 0 ? 80 : 100));
    const int R = std::max(3, A.least() / 8);
    ShadedEllipse(Sheet, A.centreX(), A.centreY() + R, R, R * 3 / 2, RED);
    ShadedEllipse(Sheet, A.centreX(), A.centreY() - R, R * 2 / 3, R * 2 / 3, {236, 196, 160});
}

// A chest with a golden lock.
void Chest(TImage& Sheet, const TArea& A) {
    const int W = A.Width * 3 / 5, H = A.Height / 2;
    const int Left = A.centreX() - W / 2, Top = A.centreY() - H / 2;
    FillRect(Sheet, Left, Top, W, H, WOOD);
    DrawLine(Sheet, Left, Top + H / 3, Left + W - 1, Top + H / 3, INK, 2);
    FillRect(Sheet, A.centreX() - 3, Top + H / 3 - 2, 7, 8, GOLD);
}

// A round potion bottle.
void Potion(TImage& Sheet, const TArea& A) {
    const int R = A.least() / 3;
    FillRect(Sheet, A.centreX() - R / 4, A.centreY() - R * 3 / 2, R / 2, R, STEEL);
    ShadedEllipse(Sheet, A.centreX(), A.centreY() + R / 3, R, R, {120, 60, 170});
}

// Keys of a keyboard in rows.
void Keys(TImage& Sheet, const TArea& A) {
    const int Key = std::max(6, A.least() / 5);
    for (int Y = A.Y + Key / 2; Y + Key < A.Y + A.Height; Y += Key + Key / 3)
        for (int X = A.X + Key / 2; X + Key < A.X + A.Width; X += Key + Key / 3) {
            FillRect(Sheet, X, Y, Key, Key, Shade(STEEL, 70));
            FillRect(Sheet, X + 1, Y + 1, Key - 3, Key - 3, Shade(STEEL, 120));
        }
}

using TMotif = void (*)(TImage&, const TArea&);
constexpr TMotif MOTIFS[] = {Mouse, Arrow, Field, Chest, Potion, Keys};

void DrawImage(TImage& Sheet, int Number, const TFontFace& Face) {
    const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Number];
    FillRect(Sheet, Image.x, Image.y, Image.width, Image.height, FRAME_BROWN);
    FillRect(Sheet, Image.x + 2, Image.y + 2, Image.width - 4, Image.height - 4, FRAME_LIGHT);
    const TArea Inside{Image.x + 3, Image.y + 3, Image.width - 6, Image.height - 6};
    for (int Y = Inside.Y; Y < Inside.Y + Inside.Height; ++Y)
        for (int X = Inside.X; X < Inside.X + Inside.Width; ++X)
            Sheet.set(X, Y, Shade({232, 216, 178}, 94 + Noise(X / 2, Y / 2, Number) % 9));
    MOTIFS[Number % std::size(MOTIFS)](Sheet, Inside);
    if (Image.width < LABEL_MIN_WIDTH) return;
    const TImage Label = RenderLine(Face, 10, std::to_string(Number), FRAME_LIGHT);
    Paste(Sheet, Label, Inside.X + 2, Inside.Y + 1);
}

}  // namespace

TImage TutorialSheet(TImage Ground, const TFontFace& Face) {
    for (int Number = 0; Number < TUTORIALHINTIMAGE_BEYONDLAST; ++Number) {
        const TTutorialHintImage& Image = TUTORIAL_HINT_IMAGES[Number];
        if (Image.x + Image.width > Ground.Width || Image.y + Image.height > Ground.Height)
            throw std::runtime_error("the tutorial sheet is too small for picture " + std::to_string(Number));
        DrawImage(Ground, Number, Face);
    }
    return Ground;
}
