// Draws a small scene through the current engine into a visible window, saves the engine's read-back of the
// window as a BMP and keeps the window up for a while, so that a screenshot can be compared with it.
// Usage: show_scene <read-back.bmp> [seconds] [engine]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "foundation/error.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/graphics/read_back.h"

namespace {
void DrawScene(CSurface& Engine) {
    Engine.fillRectangle(SCREEN_SURFACE, {0, 0, 640, 480}, {20, 40, 80}, 255);
    std::vector<std::uint8_t> Sprite;
    for (int Y = 0; Y < 32; ++Y)
        for (int X = 0; X < 32; ++X) {
            const bool Inside = (X - 16) * (X - 16) + (Y - 16) * (Y - 16) < 14 * 14;
            Sprite.insert(Sprite.end(), {std::uint8_t(Inside ? 8 * X : 255), std::uint8_t(Inside ? 200 : 0),
                                         std::uint8_t(Inside ? 8 * Y : 255)});
        }
    Engine.writePixels(SPRITE_SURFACE, 0, 0, 32, 32, Sprite.data(), false);
    for (int Row = 0; Row < 6; ++Row)
        for (int Column = 0; Column < 10; ++Column)
            Engine.copyRectangleTransparent(SCREEN_SURFACE, 40 + 40 * Column, 40 + 40 * Row, SPRITE_SURFACE,
                                            {0, 0, 32, 32}, {255, 0, 255});
    Engine.stretchRectangleTransparent(SCREEN_SURFACE, {440, 300, 128, 128}, SPRITE_SURFACE, {0, 0, 32, 32},
                                       {255, 0, 255}, {1, 2, 3});
    Engine.drawFrame(SCREEN_SURFACE, {20, 300, 400, 150}, 4, {255, 255, 0});
    Engine.fillRectangle(SCREEN_SURFACE, {40, 320, 360, 110}, {200, 60, 60}, 255);
}
}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: show_scene <read-back.bmp> [seconds] [engine]\n");
        return 2;
    }
    const int Seconds = argc > 2 ? std::atoi(argv[2]) : 5;
    curEngine = argc > 3 ? std::atoi(argv[3]) : ENGINE_DIRECTX5;
    try {
        SDL_Window* Window = OpenMainWindow("Olvek scene", 640, 480, true);
        CSurface* Engine = GetCurrentSurface();
        Engine->InitSurfaces();
        Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
        DrawScene(*Engine);
        if (!SaveScreenReadBack(*Engine, 640, 480, argv[1]))
            std::fprintf(stderr, "cannot write %s: %s\n", argv[1], SDL_GetError());
        Engine->presentFrame();
        for (int Step = 0; Step < Seconds * 10; ++Step) {
            SDL_Event Event;
            while (SDL_PollEvent(&Event)) {
            }
            DrawScene(*Engine);  // a swapped OpenGL back buffer holds nothing to show again
            Engine->presentFrame();
            SDL_Delay(100);
        }
        Engine->ExitSurfaces();
        SurfaceExitInstance();
        CloseMainWindow();
    } catch (const TMyException& Error) {
        std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
        return 1;
    } catch (PROGRAM_ERROR Code) {
        std::fprintf(stderr, "fatal error %d\n", static_cast<int>(Code));
        return 1;
    }
    return 0;
}
