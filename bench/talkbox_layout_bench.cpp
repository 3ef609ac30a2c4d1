// The talkbox layout of ten speech boxes over neighbouring fields, measured with the forge's fonts: time per layout,
// which a frame spends whenever a box comes or goes.
#include <benchmark/benchmark.h>

#include <string>

#include "appstate/preferences.h"
#include "chat/speech_bubble.h"
#include "chat/talk_mode.h"
#include "graphics/font.h"
#include "graphics/sprite_cache.h"
#include "graphics/sprite_file.h"
#include "mapview/map_window.h"
#include "world/map.h"

namespace {
const std::string DATA_FOLDER = std::string(OLVEK_BUILD_DIR) + "/data";
constexpr int CENTER_X = 1000, CENTER_Y = 1000, CENTER_Z = 7;
const char* const SPEAKERS[TALKBOXES] = {"Alice",   "Brian", "Cora",   "Dunmore", "Eda",
                                         "Fenwick", "Gil",   "Hester", "Ivo",     "Jorun"};
}  // namespace

static void BM_LayOutTenTalkboxes(benchmark::State& State) {
    LoadPictureFile((DATA_FOLDER + "/Olvek.pic").c_str());
    InitSystemCaches();
    InitFonts();
    InitMapWindow();
    MapCenterX = CENTER_X, MapCenterY = CENTER_Y, MapCenterZ = CENTER_Z;
    Preferences.NoStretching = NO_STRETCHING_ON;
    ClearTalkboxes();
    // Two rows of five speakers side by side around the player, each with a line or two.
    for (int Speaker = 0; Speaker < TALKBOXES; ++Speaker) {
        const std::string Text = Speaker % 2 == 0 ? "Hello there, how are you today?"
                                                  : "Selling fine swords and shields, ask me for a price!";
        SetTalkbox(TALK_SAY, SPEAKERS[Speaker], CENTER_X - 2 + Speaker % 5, CENTER_Y - 1 + Speaker / 5, CENTER_Z,
                   Text.c_str());
    }
    CMapWindow Window;
    Window.setSize(MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT);
    for (auto _ : State) Window.layoutTalkboxes();
    State.counters["boxes"] = GetNumberOfTalkboxes();
    ClearTalkboxes();
    ExitGraphics();
}
BENCHMARK(BM_LayOutTenTalkboxes)->Unit(benchmark::kMicrosecond);
