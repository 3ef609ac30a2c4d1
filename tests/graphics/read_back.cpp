#include "tests/graphics/read_back.h"

#include <SDL.h>

#include <memory>
#include <vector>

bool SaveScreenReadBack(CSurface& Engine, int Width, int Height, const char* Path) {
    const std::vector<TColor> Pixels = Engine.readPixels(SCREEN_SURFACE, {0, 0, Width, Height});
    std::vector<std::uint8_t> Bytes;
    Bytes.reserve(Pixels.size() * 3);
    for (const TColor& Pixel : Pixels)
        Bytes.insert(Bytes.end(), {std::uint8_t(Pixel.R), std::uint8_t(Pixel.G), std::uint8_t(Pixel.B)});
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Image(
        SDL_CreateRGBSurfaceWithFormatFrom(Bytes.data(), Width, Height, 24, Width * 3, SDL_PIXELFORMAT_RGB24),
        SDL_FreeSurface);
    return Image != nullptr && SDL_SaveBMP(Image.get(), Path) == 0;
}
