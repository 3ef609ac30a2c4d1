// One frame of the map view through the software engine: 18 x 14 fields with three colour-keyed 32 x 32 sprites
// each, composed at 800 x 600 and shown in the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "app/shared/preferences.h"
#include "graphics/dx/surface_dx.h"
#include "graphics/window.h"

namespace {
constexpr int FIELDS_X = 18;
constexpr int FIELDS_Y = 14;
constexpr int LAYERS = 3;
constexpr int SPRITE = 32;
constexpr TColor KEY{255, 0, 255};

// Sprite pages with a disc on the key colour, so that every copy has both kinds of pixels.
void FillSpritePages(CSurfaceDX& Engine) {
    std::vector<std::uint8_t> Page;
    for (int Y = 0; Y < 320; ++Y)
        for (int X = 0; X < 320; ++X) {
            const int DX = X % SPRITE - 16, DY = Y % SPRITE - 16;
            const bool Inside = DX * DX + DY * DY < 14 * 14;
            Page.insert(Page.end(), {std::uint8_t(Inside ? X : KEY.R), std::uint8_t(Inside ? Y : KEY.G),
                                     std::uint8_t(Inside ? 90 : KEY.B)});
        }
    for (int Number = 0; Number < Engine.getNumberOfSpriteSurfaces(); ++Number)
        Engine.writePixels(SPRITE_SURFACE + Number, 0, 0, 320, 320, Page.data(), false);
}
}  // namespace

static void BM_SoftwareEngineMapFrame(benchmark::State& State) {
    // A machine without a display still runs the benchmark on the headless video driver.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    TWindowHandle Window = OpenMainWindow("bench", 800, 600, false);
    Preferences.ConfineFramerate = NO_FRAME_RATE_LIMIT;
    {
        CSurfaceDX Engine;
        Engine.InitSurfaces();
        Engine.setViewMode(&Window, WINDOWED_MODE, nullptr, false);
        FillSpritePages(Engine);
        for (auto _ : State) {
            int Sprite = 0;
            for (int Y = 0; Y < FIELDS_Y; ++Y)
                for (int X = 0; X < FIELDS_X; ++X)
                    for (int Layer = 0; Layer < LAYERS; ++Layer, ++Sprite) {
                        const int Page = Sprite % 16, Cell = Sprite % 100;
                        Engine.copyRectangleTransparent(SCREEN_SURFACE, 16 + X * SPRITE - Layer * 8,
                                                        16 + Y * SPRITE - Layer * 8, SPRITE_SURFACE + Page,
                                                        {Cell % 10 * SPRITE, Cell / 10 * SPRITE, SPRITE, SPRITE}, KEY);
                    }
            Engine.presentFrame();
        }
        Engine.ExitSurfaces();
    }
    CloseMainWindow();
    State.SetItemsProcessed(State.iterations() * FIELDS_X * FIELDS_Y * LAYERS);
}
BENCHMARK(BM_SoftwareEngineMapFrame)->Unit(benchmark::kMicrosecond);
