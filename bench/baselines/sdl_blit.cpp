/*
 * Converts the pages to the window surface's pixel format up front, so that copy() blits between
 * like formats. Copies gather on the window's surface until present() shows them.
 */
#include "bench/baselines/sdl_blit.h"

#include <SDL.h>

#include <vector>

struct TSDLBlitFrame::TState {
    // The window stays the caller's; only the pages are freed here.
    SDL_Window* Window = nullptr;
    std::vector<SDL_Surface*> Pages;
    ~TState() {
        for (SDL_Surface* Page : Pages) SDL_FreeSurface(Page);
    }
};

TSDLBlitFrame::TSDLBlitFrame(SDL_Window* Window, int Pages, int Size, const std::uint8_t* PageRGB, std::uint32_t KeyRGB)
    : State(std::make_unique<TState>()) {
    State->Window = Window;
    SDL_Surface* Target = SDL_GetWindowSurface(Window);
    for (int Page = 0; Page < Pages; ++Page) {
        // This surface borrows the caller's bytes, and the conversion copies them, so PageRGB need
        // not outlive the constructor. Every page gets the same picture in memory of its own.
        SDL_Surface* RGB = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(PageRGB), Size, Size, 24,
                                                              3 * Size, SDL_PIXELFORMAT_RGB24);
        SDL_Surface* Converted = SDL_ConvertSurface(RGB, Target->format, 0);
        SDL_FreeSurface(RGB);
        SDL_SetColorKey(Converted, SDL_TRUE,
                        SDL_MapRGB(Converted->format, KeyRGB >> 16 & 0xFF, KeyRGB >> 8 & 0xFF, KeyRGB & 0xFF));
        State->Pages.push_back(Converted);
    }
}

TSDLBlitFrame::~TSDLBlitFrame() = default;

// SDL writes the clipped rectangle back into Target.
void TSDLBlitFrame::copy(int Page, int SourceX, int SourceY, int Width, int Height, int X, int Y) {
    SDL_Rect Source{SourceX, SourceY, Width, Height};
    SDL_Rect Target{X, Y, Width, Height};
    SDL_BlitSurface(State->Pages[Page], &Source, SDL_GetWindowSurface(State->Window), &Target);
}

void TSDLBlitFrame::present() { SDL_UpdateWindowSurface(State->Window); }
