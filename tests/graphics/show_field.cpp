// Shows the demo scene in a visible window for a screenshot and saves the engine's read-back of it as a BMP.
// Usage: show_field <data folder> <read-back.bmp> [seconds] [engine]
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "foundation/error.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/graphics/read_back.h"
#include "world/object_types.h"

// Sets up the window, engine, demo data and caches in that order, saves the first frame, then
// keeps redrawing until the time is up. Returns 2 for missing arguments and 1 for an error thrown
// on the way.
int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: show_field <data folder> <read-back.bmp> [seconds] [engine]\n");
        return 2;
    }
    const std::string Folder = argv[1];
    const int Seconds = argc > 3 ? std::atoi(argv[3]) : 5;
    // Chosen before GetCurrentSurface is called below, which picks the engine by it.
    curEngine = argc > 4 ? std::atoi(argv[4]) : ENGINE_DIRECTX5;
    try {
        SDL_Window* Window = OpenMainWindow("Olvek field", SCENE_WIDTH, SCENE_HEIGHT, true);
        CSurface* Engine = GetCurrentSurface();
        Engine->InitSurfaces();
        Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
        LoadDemoData(Folder);
        InitVideoCaches();
        DrawDemoScene(0);
        // Read before presentFrame, since a swapped back buffer need not keep its pixels. A failed
        // write is only reported: the window still shows and the exit code stays 0.
        if (!SaveScreenReadBack(*Engine, SCENE_WIDTH, SCENE_HEIGHT, argv[2]))
            std::fprintf(stderr, "cannot write %s: %s\n", argv[2], SDL_GetError());
        Engine->presentFrame();
        // Ten steps a second, so the default 5 gives 50 frames; 0 or text that is no number skips
        // the loop.
        for (int Step = 0; Step < Seconds * 10; ++Step) {
            SDL_Event Event;
            // Events are taken off the queue and dropped, so a close request does not end the
            // wait.
            while (SDL_PollEvent(&Event)) {
            }
            DrawDemoScene(Step);
            Engine->presentFrame();
            SDL_Delay(100);
        }
        // Taken down in reverse: caches, surfaces, then the window they draw to.
        ExitGraphics();
        Engine->ExitSurfaces();
        SurfaceExitInstance();
        CloseMainWindow();
    } catch (const TMyException& Error) {
        std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
        return 1;
    } catch (PROGRAM_ERROR Code) {
        std::fprintf(stderr, "fatal error %d\n", int(Code));
        return 1;
    }
    return 0;
}
