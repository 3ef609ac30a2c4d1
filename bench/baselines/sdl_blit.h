// The plain way to draw sprites in software with SDL, the yardstick of the software engine's frame: colour-keyed
// SDL_BlitSurface from sprite pages onto the window's own surface, then the whole surface shown.
#pragma once
#include <cstdint>
#include <memory>

struct SDL_Window;

class TSDLBlitFrame {
public:
    // Pages of Size x Size pixels, RGB bytes row by row; Key is the transparent colour.
    TSDLBlitFrame(SDL_Window* Window, int Pages, int Size, const std::uint8_t* PageRGB, std::uint32_t KeyRGB);
    ~TSDLBlitFrame();
    void copy(int Page, int SourceX, int SourceY, int Width, int Height, int X, int Y);
    void present();

private:
    struct TState;
    std::unique_ptr<TState> State;
};
