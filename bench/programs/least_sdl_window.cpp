// The least SDL program that shows a frame in a window of the software engine's kind (a plain window and its
// surface): the yardstick of bench/start_memory.py for the client's start to its first frame.
#include <SDL.h>

#include <cstdlib>

int main(int, char**) {
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return 1;
    SDL_Window* Window = SDL_CreateWindow("least", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 800, 600,
                                          SDL_WINDOW_RESIZABLE | SDL_WINDOW_HIDDEN);
    if (Window == nullptr) return 1;
    SDL_Surface* Surface = SDL_GetWindowSurface(Window);
    if (Surface == nullptr) return 1;
    SDL_FillRect(Surface, nullptr, SDL_MapRGB(Surface->format, 32, 48, 90));
    SDL_UpdateWindowSurface(Window);
    SDL_ShowWindow(Window);
    // As the client under OLVEK_EXIT_AFTER_FIRST_FRAME: the process ends as soon as the frame is shown.
    std::_Exit(0);
}
