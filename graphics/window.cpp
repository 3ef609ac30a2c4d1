#include "graphics/window.h"

#include <SDL.h>

#include "foundation/error.h"

bool DisplayChanged = false;

namespace {
SDL_Window* MainWindow = nullptr;

// Started once and kept for the rest of the process: Mesa's EGL leaves memory behind whenever SDL unloads it,
// and the engines would load it again at their next switch anyway.
void StartVideoOnce() {
    static bool Started = false;
    if (Started) return;
    // Both hints must stand before the first window surface or renderer, or the engines cannot share the window.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) THROW_ERROR("cannot start the video system", SDL_GetError());
    Started = true;
}

void KeepOpenGLLoaded() {
    static bool Loaded = false;
    if (!Loaded && SDL_GL_LoadLibrary(nullptr) == 0) Loaded = true;
}
}  // namespace

SDL_Window* OpenMainWindow(const char* Title, int Width, int Height, bool Visible) try {
    CHECK(MainWindow == nullptr);
    StartVideoOnce();
    const Uint32 Flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | (Visible ? SDL_WINDOW_SHOWN : SDL_WINDOW_HIDDEN);
    MainWindow = SDL_CreateWindow(Title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, Width, Height, Flags);
    if (MainWindow == nullptr) THROW_ERROR("cannot create the window", SDL_GetError(), Width, Height);
    KeepOpenGLLoaded();
    return MainWindow;
}
PASS_ON(Width, Height)

void CloseMainWindow() {
    if (MainWindow == nullptr) return;
    SDL_DestroyWindow(MainWindow);
    MainWindow = nullptr;
}

SDL_Window* GetMainWindow() { return MainWindow; }
