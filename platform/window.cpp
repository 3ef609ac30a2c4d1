/*
 * Keeps one SDL window in a file-wide pointer and ties one hold on SDL's video subsystem to it:
 * opening takes both, closing or a failed creation gives the hold back.
 */
#include "platform/window.h"

#include <SDL.h>

#include "foundation/error.h"

namespace {
SDL_Window* MainWindow = nullptr;
}

SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible) try {
    CHECK(MainWindow == nullptr);
    // Both hints must stand before the first window surface or renderer, or the engines cannot share the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) THROW_ERROR("cannot start the video system", SDL_GetError());
    const Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    MainWindow = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (MainWindow == nullptr) {
        // Copied first, because shutting down the video subsystem may change the text SDL_GetError
        // points to.
        const std::string Reason = SDL_GetError();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        THROW_ERROR("cannot create the window", Reason, Width, Height);
    }
    return MainWindow;
} PASS_ON(Width, Height)

void CloseMainWindow() {
    if (MainWindow == nullptr) return;
    SDL_DestroyWindow(MainWindow);
    // Null again, so that a second close does nothing and a window can be opened anew.
    MainWindow = nullptr;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

SDL_Window* GetMainWindow() { return MainWindow; }
