// Frames of the running game followed by one map frame drawn on engine 0 offscreen: whatever the frames leave in
// the world, once the client has accepted them, drawing must take. A value that only drawing looks up (a type,
// a flag, a pattern) would otherwise stop the whole program at the next frame.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "appstate/preferences.h"
#include "fuzz/frame_input.h"
#include "fuzz/fuzz_support.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "net/stored_error_reports.h"
#include "tests/graphics/demo_scene.h"
#include "tests/net/running_game.h"
#include "tests/net/session_fixture.h"

namespace {
constexpr std::uint8_t KEY[16] = {2, 7, 1, 8, 2, 8, 1, 8, 2, 8, 4, 5, 9, 0, 4, 5};
constexpr int PLAYER_X = 1000, PLAYER_Y = 1000, PLAYER_Z = 7;
constexpr int MAP_WIDTH_PIXELS = 480, MAP_HEIGHT_PIXELS = 352;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    UsePrivateFolders();
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    TWindowHandle Window = OpenMainWindow("fuzz", MAP_WIDTH_PIXELS, MAP_HEIGHT_PIXELS, false);
    curEngine = ENGINE_DIRECTX5;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
    LoadDemoData(OLVEK_DATA_DIR);
    InitVideoCaches();
    InitSkins();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
    StartGameWorldForTest(PrivateFolder() + "/data");
    EnterRunningGame(KEY);
    ReceiveGameFrame(SmallMap(PLAYER_X, PLAYER_Y, PLAYER_Z), KEY);
    const bool Accepted = RunRefusing([&] { return FeedFrames(Data, Size, KEY); }) && RunRefusing(ReadGameMessages);
    // A refused frame ends the connection and with it the game screen: nothing is drawn then.
    if (Accepted && GetConnectionState() == GAME_RUNNING) {
        CMapWindow Map;
        Map.setSize(MAP_WIDTH_PIXELS, MAP_HEIGHT_PIXELS);
        try {
            Map.draw(SCREEN_SURFACE, 0, 0);
            // Presented as the program presents every frame, which also starts the frame's counters anew.
            GetCurrentSurface()->presentFrame();
        } catch (const TMyException& Error) {
            std::fprintf(stderr, "%s\n", Error.getMessage().c_str());
            FailInput("the map of accepted frames draws");
        } catch (const std::exception& Error) {
            std::fprintf(stderr, "%s\n", Error.what());
            FailInput("the map of accepted frames draws");
        } catch (PROGRAM_ERROR) {
            FailInput("the map of accepted frames draws");
        }
    }
    EndGameWorldForTest();
    ClearErrorReports();
    return 0;
}
