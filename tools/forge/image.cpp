/*
 * Paints on colour-keyed images and packs them into bytes. The brushes go through TImage::set,
 * which clips, and a pixel still holding the key colour counts as transparent for Outline and the
 * encoders. The sprite and picture encoders share one scheme: they reserve a table of zero
 * offsets, append the run data from EncodeRuns tile by tile, and fill in a tile's table entry once
 * its position is known. The PNG encoder writes alpha 0 for key pixels instead.
 */
#include "tools/forge/image.h"

#include <lodepng.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace {

constexpr int TILE = 32;

// Output buffer that writes the lowest byte first: word(0x1234) appends 34 12. quadAt overwrites
// four bytes that must already exist, here a zero that quad wrote as a placeholder.
class TImageFileBytes {
public:
    void byte(int Value) { Bytes.push_back(static_cast<std::uint8_t>(Value)); }
    void word(int Value) {
        byte(Value & 0xFF);
        byte(Value >> 8 & 0xFF);
    }
    void quad(std::uint32_t Value) {
        for (int Shift = 0; Shift < 32; Shift += 8) byte(static_cast<int>(Value >> Shift & 0xFF));
    }
    void quadAt(std::size_t Position, std::uint32_t Value) {
        for (int Shift = 0; Shift < 32; Shift += 8) Bytes[Position + Shift / 8] = std::uint8_t(Value >> Shift);
    }
    std::vector<std::uint8_t> Bytes;
};

// Runs of key pixels are skipped, runs of the others written; nothing follows the last coloured pixel.
std::vector<std::uint8_t> EncodeRuns(const TImage& Tile) {
    std::vector<std::uint8_t> Runs;
    auto Word = [&](int Value) {
        Runs.push_back(std::uint8_t(Value & 0xFF));
        Runs.push_back(std::uint8_t(Value >> 8));
    };
    // Pixels is read directly, so the image must be 32 x 32; CheckTile or cut sees to that before
    // the call.
    const int Count = TILE * TILE;
    int Index = 0;
    while (Index < Count) {
        int Skip = 0;
        while (Index + Skip < Count && Tile.Pixels[Index + Skip] == Tile.Key) ++Skip;
        if (Index + Skip == Count) break;
        int Coloured = 0;
        while (Index + Skip + Coloured < Count && !(Tile.Pixels[Index + Skip + Coloured] == Tile.Key)) ++Coloured;
        // Five key pixels followed by three coloured ones become 05 00 03 00 and nine colour
        // bytes.
        Word(Skip);
        Word(Coloured);
        for (int Pixel = 0; Pixel < Coloured; ++Pixel) {
            const TPixel& Colour = Tile.Pixels[Index + Skip + Pixel];
            Runs.insert(Runs.end(), {std::uint8_t(Colour.R), std::uint8_t(Colour.G), std::uint8_t(Colour.B)});
        }
        Index += Skip + Coloured;
    }
    // The callers store the length in 16 bits. A tile needs at most 3584 bytes, when every second
    // pixel is coloured: 512 runs of 7 bytes.
    if (Runs.size() > 0xFFFF) throw std::runtime_error("run data too long");
    return Runs;
}

void CheckTile(const TImage& Image) {
    if (Image.Width != TILE || Image.Height != TILE) throw std::runtime_error("a sprite is 32 x 32 pixels");
}

}  // namespace

TImage TImage::cut(int X, int Y, int CutWidth, int CutHeight) const {
    TImage Part(CutWidth, CutHeight, Key);
    for (int Row = 0; Row < CutHeight; ++Row)
        for (int Column = 0; Column < CutWidth; ++Column)
            if (inside(X + Column, Y + Row)) Part.set(Column, Row, at(X + Column, Y + Row));
    return Part;
}

// Above 100 a channel moves towards 255 by the excess: 100 becomes 177 at 150 percent, against 50
// at 50 percent.
TPixel Shade(TPixel Colour, int Percent) {
    auto Channel = [&](int Value) {
        if (Percent <= 100) return Value * Percent / 100;
        return std::min(255, Value + (255 - Value) * (Percent - 100) / 100);
    };
    return {Channel(Colour.R), Channel(Colour.G), Channel(Colour.B)};
}

TPixel Mix(TPixel A, TPixel B, int PercentOfB) {
    auto Channel = [&](int a, int b) { return (a * (100 - PercentOfB) + b * PercentOfB) / 100; };
    return {Channel(A.R, B.R), Channel(A.G, B.G), Channel(A.B, B.B)};
}

// Unsigned arithmetic wraps by definition, so negative coordinates and large products still give a
// repeatable value.
int Noise(int X, int Y, int Seed) {
    std::uint32_t Hash =
        std::uint32_t(X) * 374761393u + std::uint32_t(Y) * 668265263u + std::uint32_t(Seed) * 2246822519u;
    Hash = (Hash ^ (Hash >> 13)) * 1274126177u;
    return int((Hash ^ (Hash >> 16)) & 0xFF);
}

void FillRect(TImage& Image, int X, int Y, int Width, int Height, TPixel Colour) {
    for (int Row = Y; Row < Y + Height; ++Row)
        for (int Column = X; Column < X + Width; ++Column) Image.set(Column, Row, Colour);
}

void FillEllipse(TImage& Image, int CentreX, int CentreY, int RadiusX, int RadiusY, TPixel Colour) {
    for (int Y = CentreY - RadiusY; Y <= CentreY + RadiusY; ++Y)
        for (int X = CentreX - RadiusX; X <= CentreX + RadiusX; ++X) {
            // The added half keeps a zero radius from dividing by zero and widens the tips: at
            // radius 3 the outermost column is 3 pixels high instead of 1.
            const double DX = (X - CentreX) / (RadiusX + 0.5), DY = (Y - CentreY) / (RadiusY + 0.5);
            if (DX * DX + DY * DY <= 1.0) Image.set(X, Y, Colour);
        }
}

void ShadedEllipse(TImage& Image, int CentreX, int CentreY, int RadiusX, int RadiusY, TPixel Colour) {
    for (int Y = CentreY - RadiusY; Y <= CentreY + RadiusY; ++Y)
        for (int X = CentreX - RadiusX; X <= CentreX + RadiusX; ++X) {
            const double DX = (X - CentreX) / (RadiusX + 0.5), DY = (Y - CentreY) / (RadiusY + 0.5);
            if (DX * DX + DY * DY > 1.0) continue;
            // Y grows downwards, so both offsets are negative at the upper left. Light runs from
            // -1 to 1, which gives shades of 55 to 145 percent.
            const double Light = -(DX + DY) * 0.7071;  // towards the upper left
            Image.set(X, Y, Shade(Colour, int(100 + 45 * Light)));
        }
}

void DrawLine(TImage& Image, int X0, int Y0, int X1, int Y1, TPixel Colour, int Thickness) {
    // One step per pixel of the longer axis, so neighbouring stamps leave no gap; when both ends
    // coincide, a single stamp is drawn and the division by zero is avoided.
    const int Steps = std::max(std::abs(X1 - X0), std::abs(Y1 - Y0));
    for (int Step = 0; Step <= Steps; ++Step) {
        const int X = Steps == 0 ? X0 : X0 + (X1 - X0) * Step / Steps;
        const int Y = Steps == 0 ? Y0 : Y0 + (Y1 - Y0) * Step / Steps;
        FillRect(Image, X - (Thickness - 1) / 2, Y - (Thickness - 1) / 2, Thickness, Thickness, Colour);
    }
}

void Outline(TImage& Image, TPixel Colour) {
    const TImage Before = Image;
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) {
            if (Before.isKey(X, Y)) continue;
            // The image border counts as key. The bounds test must come first in each pair, as
            // isKey does not check its coordinates.
            const bool Edge = (X == 0 || Before.isKey(X - 1, Y)) || (X + 1 == Image.Width || Before.isKey(X + 1, Y)) ||
                              (Y == 0 || Before.isKey(X, Y - 1)) || (Y + 1 == Image.Height || Before.isKey(X, Y + 1));
            if (Edge) Image.set(X, Y, Mix(Before.at(X, Y), Colour, 70));
        }
}

std::vector<std::uint8_t> EncodeSpriteFile(std::uint32_t Signature, const std::vector<TImage>& Sprites) {
    TImageFileBytes File;
    File.quad(Signature);
    File.quad(std::uint32_t(Sprites.size()));
    const std::size_t Table = File.Bytes.size();
    for (std::size_t Sprite = 0; Sprite < Sprites.size(); ++Sprite) File.quad(0);
    for (std::size_t Sprite = 0; Sprite < Sprites.size(); ++Sprite) {
        CheckTile(Sprites[Sprite]);
        const std::vector<std::uint8_t> Runs = EncodeRuns(Sprites[Sprite]);
        // An all-key sprite writes no record and leaves its offset at 0. Offsets count from the
        // start of the file: with two sprites the table fills bytes 8 to 15 and the first record
        // starts at 16.
        if (Runs.empty()) continue;
        File.quadAt(Table + 4 * Sprite, std::uint32_t(File.Bytes.size()));
        const TPixel Key = Sprites[Sprite].Key;
        File.byte(Key.R);
        File.byte(Key.G);
        File.byte(Key.B);
        File.word(int(Runs.size()));
        File.Bytes.insert(File.Bytes.end(), Runs.begin(), Runs.end());
    }
    // A member of a local is not moved implicitly on return; without std::move the whole buffer
    // would be copied.
    return std::move(File.Bytes);
}

std::vector<std::uint8_t> EncodePictureFile(std::uint32_t Signature, const std::vector<TImage>& Pictures) {
    TImageFileBytes File;
    File.quad(Signature);
    File.word(int(Pictures.size()));
    std::vector<std::size_t> Tables;
    for (const TImage& Picture : Pictures) {
        if (Picture.Width % TILE != 0 || Picture.Height % TILE != 0 || Picture.Width / TILE > 255 ||
            Picture.Height / TILE > 255)
            throw std::runtime_error("a picture is cut into at most 255 x 255 tiles of 32 pixels");
        File.byte(Picture.Width / TILE);
        File.byte(Picture.Height / TILE);
        File.byte(Picture.Key.R);
        File.byte(Picture.Key.G);
        File.byte(Picture.Key.B);
        Tables.push_back(File.Bytes.size());
        for (int Tile = 0; Tile < Picture.Width / TILE * (Picture.Height / TILE); ++Tile) File.quad(0);
    }
    for (std::size_t Number = 0; Number < Pictures.size(); ++Number) {
        const TImage& Picture = Pictures[Number];
        const int Columns = Picture.Width / TILE;
        for (int Row = 0; Row < Picture.Height / TILE; ++Row)
            for (int Column = 0; Column < Columns; ++Column) {
                const std::vector<std::uint8_t> Runs = EncodeRuns(Picture.cut(Column * TILE, Row * TILE, TILE, TILE));
                // Unlike in the sprite file, an all-key tile still gets an offset, leading to a
                // length of 0. In a picture 7 tiles wide, row 1, column 2 is entry 9, 36 bytes
                // into the table.
                File.quadAt(Tables[Number] + 4 * (Row * Columns + Column), std::uint32_t(File.Bytes.size()));
                File.word(int(Runs.size()));
                File.Bytes.insert(File.Bytes.end(), Runs.begin(), Runs.end());
            }
    }
    return std::move(File.Bytes);
}

std::vector<std::uint8_t> EncodePng(const TImage& Image) {
    std::vector<std::uint8_t> Rgba;
    Rgba.reserve(std::size_t(Image.Width) * Image.Height * 4);
    for (int Y = 0; Y < Image.Height; ++Y)
        for (int X = 0; X < Image.Width; ++X) {
            const TPixel P = Image.at(X, Y);
            // A pixel painted in exactly the key colour turns transparent too; its RGB values are
            // still written.
            const std::uint8_t Alpha = Image.isKey(X, Y) ? 0 : 255;
            Rgba.insert(Rgba.end(), {std::uint8_t(P.R), std::uint8_t(P.G), std::uint8_t(P.B), Alpha});
        }
    std::vector<std::uint8_t> Png;
    if (lodepng::encode(Png, Rgba, unsigned(Image.Width), unsigned(Image.Height)) != 0) return {};
    return Png;
}
