#include "tests/graphics/read_back.h"

#include <SDL.h>

#include <memory>
#include <vector>

bool SaveScreenReadBack(CSurface& Engine, int Width, int Height, const char* Path) {
    // Kept from one screenshot to the next: sessions take many, and fresh memory for each whole screen cost more than
    // reading it, above all under the sanitizers.
    static std::vector<TColor> Pixels;
    static std::vector<std::uint8_t> Bytes;
    Engine.readPixels(SCREEN_SURFACE, {0, 0, Width, Height}, Pixels);
    Bytes.resize(Pixels.size() * 3);
    std::uint8_t* Byte = Bytes.data();
    for (const TColor& Pixel : Pixels) {
        *Byte++ = static_cast<std::uint8_t>(Pixel.R);
        *Byte++ = static_cast<std::uint8_t>(Pixel.G);
        *Byte++ = static_cast<std::uint8_t>(Pixel.B);
    }
    const std::unique_ptr<SDL_Surface, decltype(&SDL_FreeSurface)> Image(
        SDL_CreateRGBSurfaceWithFormatFrom(Bytes.data(), Width, Height, 24, Width * 3, SDL_PIXELFORMAT_RGB24),
        SDL_FreeSurface);
    return Image != nullptr && SDL_SaveBMP(Image.get(), Path) == 0;
}
