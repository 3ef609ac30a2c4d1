// The automap panel's picture rebuilt at each zoom level on engine 0: the colours of 106 x 106 pixels looked up in
// the automap blocks, written to the automap surface, with the player's cross and ten marks on it. Beside it, in
// the same iterations, the plainest rebuild of the same picture: the colour of every pixel already sampled into a
// flat array, turned into RGB and written through the same engine call, with the same cross and marks. The ratio
// is what the lookups in the automap blocks cost on top of the work any rebuild must do.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "bench/scratch_folder.h"
#include "foundation/color.h"
#include "foundation/paths.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "panels/automap_display.h"
#include "panels/automap_window.h"
#include "tests/graphics/demo_scene.h"
#include "world/automap.h"
#include "world/map.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int WINDOW_WIDTH = 800, WINDOW_HEIGHT = 600;
constexpr int SIZE = AUTOMAP_DISPLAY_SIZE;
constexpr int CX = 1000, CY = 1000, CZ = 7;
constexpr int MARKS = 10;
using TClock = std::chrono::steady_clock;

// Every field of the blocks around the centre gets a colour; ten marks lie within the smallest view.
void FillAutomap() {
    for (int bx = CX / 256 - 1; bx <= CX / 256 + 1; ++bx)
        for (int by = CY / 256 - 1; by <= CY / 256 + 1; ++by) {
            TAutomapBlock& Block = GetAutomapBlock(bx, by, CZ);
            for (int i = 0; i < AUTOMAP_BLOCK_FIELDS; ++i)
                Block.Colors[i] = static_cast<std::uint8_t>((i * 7 + bx) % 216);
        }
    for (int m = 0; m < MARKS; ++m) AddAutomapMark(CX - 10 + 2 * m, CY + 5 - m, CZ, "mark", m);
    AutomapChanged = false;
}

// The plain rebuild: Sampled holds the colour index of every pixel.
void PlainRebuild(CSurface* Engine, const std::vector<std::uint8_t>& Sampled, int Zoom) {
    static std::uint8_t Pixels[SIZE * SIZE * 3];
    for (int p = 0; p < SIZE * SIZE; ++p) {
        const TColor Color = TColor::fromIndex(Sampled[p]);
        Pixels[3 * p] = Color.R, Pixels[3 * p + 1] = Color.G, Pixels[3 * p + 2] = Color.B;
    }
    Engine->writePixels(AUTOMAP_SURFACE, 0, 0, SIZE, SIZE, Pixels, false);
    for (int k = -3; k <= 2; ++k) {
        Engine->drawPoint(AUTOMAP_SURFACE, 53 + k, 53, 255, 255, 255);
        Engine->drawPoint(AUTOMAP_SURFACE, 53 + k, 52, 255, 255, 255);
        Engine->drawPoint(AUTOMAP_SURFACE, 53, 53 + k, 255, 255, 255);
        Engine->drawPoint(AUTOMAP_SURFACE, 52, 53 + k, 255, 255, 255);
    }
    for (int m = 0; m < MARKS; ++m) {
        const int px = 53 + Zoom * (-10 + 2 * m) / 2, py = 53 + Zoom * (5 - m) / 2;
        if (px < 0 || px >= SIZE || py < 0 || py >= SIZE) continue;
        DrawSkinBox(AUTOMAP_SURFACE, px - 5, py - 5, 11, 11, 79 + m, {0, 0, SIZE, SIZE});
    }
}
}  // namespace

static void BM_AutomapPictureRebuild(benchmark::State& State) {
    const int Zoom = static_cast<int>(State.range(0));
    const std::filesystem::path Folder = std::filesystem::path(BenchScratchFolder()) / "automap_picture";
    std::filesystem::create_directories(Folder);
    InitPaths(Folder.string());
    TWindowHandle Window = nullptr;
    CSurface* Engine = StartEngineOnDemoData(ENGINE_DIRECTX5, WINDOW_WIDTH, WINDOW_HEIGHT, DATA_FOLDER, Window);
    InitSkins();
    InitGUILayout();
    InitMap();
    MapCenterX = CX, MapCenterY = CY, MapCenterZ = CZ;
    FillAutomap();
    {
        Preferences.AutomapZoom = Zoom;
        auto Panel = std::make_unique<CAutomapWindow>();
        CAutomapDisplay* Display = Panel->getDisplay();
        // What the plain rebuild starts from: the same fields, sampled once.
        std::vector<std::uint8_t> Sampled(SIZE * SIZE);
        for (int j = 0; j < SIZE; ++j)
            for (int i = 0; i < SIZE; ++i) {
                const int x = (Zoom * CX + Zoom / 2 + 2 * i - SIZE) / Zoom;
                const int y = (Zoom * CY + Zoom / 2 + 2 * j - SIZE) / Zoom;
                const TAutomapBlock& Block = GetAutomapBlock(x / 256, y / 256, CZ);
                Sampled[j * SIZE + i] = Block.Colors[(x % 256) * 256 + y % 256];
            }
        TClock::duration Ours{}, Plain{};
        bool OursFirst = true;
        for (auto _ : State) {
            const TClock::time_point Start = TClock::now();
            if (OursFirst)
                Display->buildPicture(CX, CY, CZ, CX, CY, CZ);
            else
                PlainRebuild(Engine, Sampled, Zoom);
            const TClock::time_point Middle = TClock::now();
            if (OursFirst)
                PlainRebuild(Engine, Sampled, Zoom);
            else
                Display->buildPicture(CX, CY, CZ, CX, CY, CZ);
            const TClock::time_point End = TClock::now();
            (OursFirst ? Ours : Plain) += Middle - Start;
            (OursFirst ? Plain : Ours) += End - Middle;
            OursFirst = !OursFirst;
            benchmark::DoNotOptimize(Engine->readPixel(AUTOMAP_SURFACE, 53, 53));
        }
        const double Iterations = static_cast<double>(State.iterations());
        const double OursUs = std::chrono::duration<double, std::micro>(Ours).count() / Iterations;
        const double PlainUs = std::chrono::duration<double, std::micro>(Plain).count() / Iterations;
        State.counters["ours_us"] = OursUs;
        State.counters["baseline_us"] = PlainUs;
        State.counters["ratio"] = PlainUs > 0 ? OursUs / PlainUs : 0;
    }
    ExitAutomap();
    Skins.reset();
    NumberOfSkins = 0;
    StopEngineOnDemoData(Engine);
    std::filesystem::remove_all(Folder);
}
BENCHMARK(BM_AutomapPictureRebuild)->ArgNames({"zoom"})->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);
