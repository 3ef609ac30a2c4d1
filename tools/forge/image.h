// The forge's pictures: RGB images with a transparent colour, simple painting on them, and the run-length
// encoding of the sprite file and the interface picture file.
#pragma once
#include <cstdint>
#include <vector>

struct TPixel {
    int R = 0;
    int G = 0;
    int B = 0;
    constexpr bool operator==(const TPixel&) const = default;
};

constexpr TPixel KEY_MAGENTA{255, 0, 255};

class TImage {
public:
    TImage() = default;
    TImage(int Width, int Height, TPixel Fill = KEY_MAGENTA) : Width(Width), Height(Height), Key(Fill) {
        Pixels.assign(Width * Height, Fill);
    }

    bool inside(int X, int Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
    TPixel at(int X, int Y) const { return Pixels[Y * Width + X]; }
    bool isKey(int X, int Y) const { return at(X, Y) == Key; }
    void set(int X, int Y, TPixel Colour) {
        if (inside(X, Y)) Pixels[Y * Width + X] = Colour;
    }
    // The Width x Height part whose top left corner is (X, Y).
    TImage cut(int X, int Y, int CutWidth, int CutHeight) const;

    int Width = 0;
    int Height = 0;
    TPixel Key = KEY_MAGENTA;
    std::vector<TPixel> Pixels;
};

// Painting; everything clips to the image.
TPixel Shade(TPixel Colour, int Percent);  // 100 keeps the colour, less darkens, more lightens
TPixel Mix(TPixel A, TPixel B, int PercentOfB);
int Noise(int X, int Y, int Seed);  // 0 .. 255, the same for the same arguments
void FillRect(TImage& Image, int X, int Y, int Width, int Height, TPixel Colour);
void FillEllipse(TImage& Image, int CentreX, int CentreY, int RadiusX, int RadiusY, TPixel Colour);
// A ball lit from the upper left: lighter towards the light, darker away from it.
void ShadedEllipse(TImage& Image, int CentreX, int CentreY, int RadiusX, int RadiusY, TPixel Colour);
void DrawLine(TImage& Image, int X0, int Y0, int X1, int Y1, TPixel Colour, int Thickness = 1);
// Every non-key pixel next to a key pixel becomes Colour: a dark rim that keeps shapes apart from any ground.
void Outline(TImage& Image, TPixel Colour);

// Sprite file: sprite i + 1 is Sprites[i], 32 x 32; an image that is all key is written as an empty record.
// A PNG file of the image, its colour-key pixels transparent; empty when the encoder fails.
std::vector<std::uint8_t> EncodePng(const TImage& Image);
std::vector<std::uint8_t> EncodeSpriteFile(std::uint32_t Signature, const std::vector<TImage>& Sprites);
// Picture file: sizes are multiples of 32 and at most 255 tiles each way.
std::vector<std::uint8_t> EncodePictureFile(std::uint32_t Signature, const std::vector<TImage>& Pictures);
