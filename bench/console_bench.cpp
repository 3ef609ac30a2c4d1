// The console's two costs: laying out a full chat buffer of 1000 lines (the text window does it whenever text
// arrives), and one frame of the console over that buffer on each engine at 800 x 600.
// Each frame ends with a read-back of one screen pixel, so that the figures include the drawing itself.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/composite.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "panels/console_factory.h"
#include "panels/text_window.h"
#include "tests/graphics/demo_scene.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int FRAMES = 200;
constexpr int WINDOW_WIDTH = 800, WINDOW_HEIGHT = 600;
constexpr int CONSOLE_WIDTH = 624, CONSOLE_HEIGHT = 200;
constexpr int TEXT_WIDTH = 600;

// A full buffer of talk: lines of one to three display lines, some with line feeds.
void FillBuffer(CTextBuffer* Buffer) {
    const char* const Texts[] = {
        "Hello there!",
        "Selling a fine shovel, two ropes and a bag of apples near the depot, ask me for the price of each.",
        "The bridge to the east is open again.\nMind the wisp on the way.",
        "Anyone up for a hunt in the caves north of the town? We meet at noon by the fountain and leave together.",
    };
    for (int Line = 0; Line < CTextBuffer::MAX_LINES; ++Line)
        AddTalkToTextBuffer(Buffer, 0, Texts[Line % 4], Line % 7 == 0 ? TALK_INFO_MESSAGE : TALK_SAY, "Walter", 12);
}
}  // namespace

static void BM_WrapFullBuffer(benchmark::State& State) {
    LoadPictureFile((DATA_FOLDER + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
    CTextBuffer Buffer(TALK_SAY);
    FillBuffer(&Buffer);
    CGUITextWindow Window;
    Window.setSize(TEXT_WIDTH, CONSOLE_HEIGHT);
    Window.setTextBuffer(&Buffer);
    for (auto _ : State) {
        Window.update();
        benchmark::DoNotOptimize(Window.getLastLineNumber());
    }
    State.counters["display_lines"] = Window.getLastLineNumber() + 1;
    Window.setTextBuffer(nullptr);
    ExitFonts();
}
BENCHMARK(BM_WrapFullBuffer)->Unit(benchmark::kMillisecond);

static void BM_ConsoleFrame(benchmark::State& State) {
    TWindowHandle Window = nullptr;
    CSurface* Engine =
        StartEngineOnDemoData(static_cast<int>(State.range(0)), WINDOW_WIDTH, WINDOW_HEIGHT, DATA_FOLDER, Window);
    InitSkins();
    InitGUILayout();
    InitTalk();
    FillBuffer(GetDefaultTextBuffer());
    {
        std::unique_ptr<CGUIComposite> Console(CreateConsole());
        Console->setSize(CONSOLE_WIDTH, CONSOLE_HEIGHT);
        Console->setOffset(0, WINDOW_HEIGHT - CONSOLE_HEIGHT);
        Console->draw(SCREEN_SURFACE, 0, WINDOW_HEIGHT - CONSOLE_HEIGHT);  // fills the caches
        Engine->presentFrame();
        for (auto _ : State) {
            Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
            Console->draw(SCREEN_SURFACE, 0, WINDOW_HEIGHT - CONSOLE_HEIGHT);
            benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, WINDOW_HEIGHT - 1));
            Engine->presentFrame();
        }
    }
    ExitTalk();
    Skins.reset();
    NumberOfSkins = 0;
    StopEngineOnDemoData(Engine);
}
BENCHMARK(BM_ConsoleFrame)
    ->ArgNames({"engine"})
    ->Args({ENGINE_DIRECTX5})
    ->Args({ENGINE_OPENGL})
    ->Args({ENGINE_DIRECTX9})
    ->Iterations(FRAMES)
    ->Unit(benchmark::kMillisecond);
