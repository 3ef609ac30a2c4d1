// Each measured cost beside a plain way of doing the same job (bench/baselines/), both timed in every iteration
// of the same run: "ours_us" and "baseline_us" per operation, "ratio" = ours / baseline. Five repetitions by
// default, with their median, minimum and maximum.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "bench/baselines/openssl_rsa.h"
#include "bench/baselines/plain_astar.h"
#include "bench/baselines/sdl_blit.h"
#include "bench/baselines/sdl_renderer_frame.h"
#include "bench/paired_run.h"
#include "bench/scratch_folder.h"
#include "foundation/binary_file.h"
#include "foundation/paths.h"
#include "foundation/rsa.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx/surface_dx.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/dx9/surface_dx9.h"
#include "graphics/sprite_cache.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/mapview/demo_world_scene.h"
#include "world/automap.h"
#include "world/light.h"
#include "world/object_types.h"
#include "world/path_finding.h"
#include "world/player_walk.h"

namespace {
// --- RSA: one login block, against OpenSSL's raw public operation with the same key.

void FillBlock(std::uint8_t* Block) {
    for (int i = 0; i < RSA_BLOCK_SIZE; ++i) Block[i] = static_cast<std::uint8_t>(i * 37 + 11);
    Block[0] = 0;
}

void BM_RSAEncryptBlock(benchmark::State& State) {
    TRSAPublicKey Key;
    Key.SetRSAModulus();
    TOpenSSLPublicOperation OpenSSL;
    if (!OpenSSL.ready()) {
        State.SkipWithError("test key missing");
        return;
    }
    std::uint8_t Block[RSA_BLOCK_SIZE], Cipher[RSA_BLOCK_SIZE];
    RunPair(
        State,
        [&] {
            FillBlock(Block);
            Key.RSAEncryptBlock(Block);
            benchmark::DoNotOptimize(Block);
        },
        [&] {
            FillBlock(Block);
            OpenSSL.encipher(Block, Cipher);
            benchmark::DoNotOptimize(Cipher);
        });
}

// --- Path finding: a destination 10 fields away, behind a wall and among scattered obstacles, over an automap
// held in memory, against a plain A* over the same blocks.

constexpr int START_X = 1000, START_Y = 1000, START_Z = 7;
constexpr int SMALLEST_SPEED = 100;

void PrepareObstacleField() {
    const std::string Folder = BenchScratchFolder() + "/speed_pairs";
    std::filesystem::create_directories(Folder);
    InitPaths(Folder);
    InitMap();  // the blocks start empty and are never saved
    for (int x = -PATH_SEARCH_RANGE; x <= PATH_SEARCH_RANGE; ++x) {
        for (int y = -PATH_SEARCH_RANGE; y <= PATH_SEARCH_RANGE; ++y) {
            const int FieldX = START_X + x, FieldY = START_Y + y;
            TAutomapBlock& Block = GetAutomapBlock(FieldX / AUTOMAP_BLOCK_SIZE, FieldY / AUTOMAP_BLOCK_SIZE, START_Z);
            const bool Wall = x == 5 && y >= -6 && y <= 6;
            const bool Scattered = (x * 7 + y * 13) % 5 == 0 && (x != 0 || y != 0);
            Block.Waypoints[FieldX % AUTOMAP_BLOCK_SIZE * AUTOMAP_BLOCK_SIZE + FieldY % AUTOMAP_BLOCK_SIZE] =
                Wall || Scattered ? AUTOMAP_SPEED_BLOCKED : SMALLEST_SPEED + (x * x + y) % 50;
        }
    }
    DestX = START_X + 10, DestY = START_Y, DestZ = START_Z;
    MustReach = 1, ForceDiagonal = 0;
}

void BM_FindPathThroughObstacles(benchmark::State& State) {
    PrepareObstacleField();
    int Result = 0, Steps = 0;
    RunPair(
        State,
        [&] {
            PlayerStepCount = 0;
            Result = FindPath(START_X, START_Y, START_Z);
            benchmark::DoNotOptimize(PlayerSteps);
        },
        [&] { Steps = PlainAStarSteps(START_X, START_Y, START_Z, DestX, DestY, SMALLEST_SPEED); });
    if (Result != PATH_COMPLETE && Result != PATH_PARTIAL) State.SkipWithError("no path found");
    if (Steps <= 0) State.SkipWithError("the plain search found no path");
}

// --- Object types: loading a data file, against reading the same bytes with the project's own reader. Goal: the
// 10,000-type file at most 5 times its read.

void LoadAgainstReading(benchmark::State& State, const std::string& FileName) {
    if (!std::filesystem::exists(FileName)) {
        State.SkipWithError("data file missing");
        return;
    }
    const int Size = static_cast<int>(std::filesystem::file_size(FileName));
    std::vector<std::uint8_t> Bytes(Size);
    RunPair(
        State,
        [&] {
            LoadObjectTypes(FileName.c_str());
            benchmark::ClobberMemory();
        },
        [&] {
            TReadBinaryFile File;
            File.open(FileName);
            File.readBytes(Bytes.data(), Size);
            File.close();
            benchmark::DoNotOptimize(Bytes.data());
        });
    FreeObjectTypes();
    State.SetBytesProcessed(State.iterations() * static_cast<std::int64_t>(Size));
}

void BM_LoadDemoObjectTypes(benchmark::State& State) {
    LoadAgainstReading(State, std::string(OLVEK_BUILD_DIR) + "/data/Olvek.dat");
}

void BM_LoadLargeObjectTypes(benchmark::State& State) {
    LoadAgainstReading(State, std::string(OLVEK_BUILD_DIR) + "/data/large/Olvek.dat");
}

// --- The software engine: one map frame of 18 x 14 fields with three colour-keyed 32 x 32 sprites each at
// 800 x 600, shown in the window, against SDL_BlitSurface of the same sprites onto the window's own surface.

constexpr int FIELDS_X = 18, FIELDS_Y = 14, LAYERS = 3;
constexpr int SPRITE = 32, PAGE = 320, PAGES = 16;
constexpr TColor KEY{255, 0, 255};

// A disc on the key colour in every cell, so that every copy has both kinds of pixels.
std::vector<std::uint8_t> SpritePage() {
    std::vector<std::uint8_t> Page;
    for (int Y = 0; Y < PAGE; ++Y)
        for (int X = 0; X < PAGE; ++X) {
            const int DX = X % SPRITE - 16, DY = Y % SPRITE - 16;
            const bool Inside = DX * DX + DY * DY < 14 * 14;
            Page.insert(Page.end(), {std::uint8_t(Inside ? X : KEY.R), std::uint8_t(Inside ? Y : KEY.G),
                                     std::uint8_t(Inside ? 90 : KEY.B)});
        }
    return Page;
}

// Calls Copy(Page, SourceX, SourceY, X, Y) for each sprite of the frame.
template <typename TCopy>
void DrawMapFrame(TCopy&& Copy) {
    int Sprite = 0;
    for (int Y = 0; Y < FIELDS_Y; ++Y)
        for (int X = 0; X < FIELDS_X; ++X)
            for (int Layer = 0; Layer < LAYERS; ++Layer, ++Sprite) {
                const int Cell = Sprite % 100;
                Copy(Sprite % PAGES, Cell % 10 * SPRITE, Cell / 10 * SPRITE, 16 + X * SPRITE - Layer * 8,
                     16 + Y * SPRITE - Layer * 8);
            }
}

void BM_SoftwareEngineMapFrame(benchmark::State& State) {
    // A machine without a display still runs the benchmark on the headless video driver.
    if (std::getenv("DISPLAY") == nullptr && std::getenv("WAYLAND_DISPLAY") == nullptr)
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_Window* Window = OpenMainWindow("bench", 800, 600, false);
    Preferences.ConfineFramerate = NO_FRAME_RATE_LIMIT;
    const std::vector<std::uint8_t> Page = SpritePage();
    {
        CSurfaceDX Engine;
        Engine.InitSurfaces();
        TWindowHandle Handle = Window;
        Engine.setViewMode(&Handle, WINDOWED_MODE, nullptr, false);
        for (int Number = 0; Number < PAGES; ++Number)
            Engine.writePixels(SPRITE_SURFACE + Number, 0, 0, PAGE, PAGE, Page.data(), false);
        TSDLBlitFrame Plain(Window, PAGES, PAGE, Page.data(), KEY.R << 16 | KEY.G << 8 | KEY.B);
        RunPair(
            State,
            [&] {
                DrawMapFrame([&](int Number, int SourceX, int SourceY, int X, int Y) {
                    Engine.copyRectangleTransparent(SCREEN_SURFACE, X, Y, SPRITE_SURFACE + Number,
                                                    {SourceX, SourceY, SPRITE, SPRITE}, KEY);
                });
                Engine.presentFrame();
            },
            [&] {
                DrawMapFrame([&](int Number, int SourceX, int SourceY, int X, int Y) {
                    Plain.copy(Number, SourceX, SourceY, SPRITE, SPRITE, X, Y);
                });
                Plain.present();
            });
        Engine.ExitSurfaces();
    }
    CloseMainWindow();
}

// --- The software engine's whole map frame: the demo world at 800 x 600 by day and by night (light quads over the
// map image, stretched to the window), warm as in play, against the floor of what it costs: a memcpy of as many bytes
// as the frame writes, and a plain SDL_Renderer frame of as many copies (the fields' ready pictures and the keyed
// sprites) and light quads and the same stretch, in a window of its own beside the engine's. Goal: the software
// engine's frame, by day and by night, at most 3 times its memcpy.

enum TFloor { MEMCPY_FLOOR, RENDERER_FLOOR };

// Engine: the software engine, or another one drawing the same frame; the floors' counts (plain and keyed
// copies, light quads, bytes) are always those of the software engine's frame, which counts what it does.
void EngineMapFrameAgainst(benchmark::State& State, TFloor Floor, int Brightness, int EngineNumber = ENGINE_DIRECTX5) {
    Preferences.NoStretching = NO_STRETCHING_OFF;
    TWindowHandle Window = nullptr;
    CSurface* Engine =
        StartEngineOnDemoData(ENGINE_DIRECTX5, 800, 600, std::string(OLVEK_BUILD_DIR) + "/data", Window);
    InitSkins();
    FillMapWindowFromDemoWorld(true);
    SetAmbientLight(Brightness, 215);
    AmbienteActualBrightness = AmbienteBrightness;
    AmbienteActualColor = AmbienteColor;
    {
        CMapWindow Map;
        Map.setSize(800, 600);
        const auto Frame = [&] {
            // Engine 2 redraws only what changed since the last frame: each frame here stands for one after the
            // whole picture moved (a step of the player), which draws everything.
            if (auto* Engine2 = dynamic_cast<CSurfaceDX9*>(Engine); Engine2 != nullptr && Engine2->Device != nullptr)
                Engine2->Device->forgetContents();
            Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
            Map.draw(SCREEN_SURFACE, 0, 0);
            benchmark::DoNotOptimize(Engine->readPixel(SCREEN_SURFACE, 0, 0));
            Engine->presentFrame();
        };
        Frame();
        // What one warm frame does, counted on the next.
        DDCounters = TDDCounters();
        Frame();
        const TDDCounters Counted = DDCounters;
        const std::size_t Bytes = static_cast<std::size_t>(Counted.BlitPixels + Counted.LightPixels) * 4;
        State.counters["frame_bytes"] = static_cast<double>(Bytes);
        if (EngineNumber != ENGINE_DIRECTX5) {
            Engine->ExitSurfaces();
            SurfaceExitInstance();
            curEngine = EngineNumber;
            Engine = GetCurrentSurface();
            Engine->InitSurfaces();
            Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false);
            InitVideoCaches();
            Frame();
            D3DCounters = TD3DCounters();
            Frame();
            State.counters["geometry_calls"] = static_cast<double>(D3DCounters.Draws);
            State.counters["texture_switches"] = static_cast<double>(D3DCounters.TextureSwitches);
            State.counters["target_switches"] = static_cast<double>(D3DCounters.TargetSwitches);
            State.counters["fills"] = static_cast<double>(D3DCounters.ColorFills);
            State.counters["triangles"] = static_cast<double>(D3DCounters.Primitives);
            State.counters["direct_copies"] = static_cast<double>(D3DCounters.DirectCopies);
        }
        if (Floor == MEMCPY_FLOOR) {
            std::vector<std::uint8_t> From(Bytes, 1), To(Bytes, 0);
            RunPair(State, Frame, [&] {
                std::memcpy(To.data(), From.data(), Bytes);
                benchmark::DoNotOptimize(To.data());
            });
        } else {
            SDL_Window* PlainWindow =
                SDL_CreateWindow("plain", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 800, 600, 0);
            const std::vector<std::uint8_t> Page = SpritePage();
            {
                // Engine 2 filters its stretch when antialiasing is chosen (the default); the software engine never.
                const bool Smooth = EngineNumber == ENGINE_DIRECTX9 && Preferences.Antialiasing;
                State.counters["smooth_stretch"] = Smooth ? 1 : 0;
                TSDLRendererFrame Plain(PlainWindow, PAGE, Page.data(), KEY.R << 16 | KEY.G << 8 | KEY.B,
                                        MAP_IMAGE_WIDTH, MAP_IMAGE_HEIGHT, Smooth);
                State.SetLabel(Plain.rendererName());
                // The unscaled plain copies are the fields' ready pictures.
                const int Copies = Counted.Blits - Counted.KeyedBlits - Counted.ScaledBlits;
                State.counters["plain_copies"] = Copies;
                State.counters["keyed_copies"] = Counted.KeyedBlits;
                RunPair(State, Frame, [&] { Plain.draw(Copies, Counted.KeyedBlits, Counted.LightQuads); });
            }
            SDL_DestroyWindow(PlainWindow);
        }
    }
    ClearDemoWorld();
    Skins.reset();
    NumberOfSkins = 0;
    StopEngineOnDemoData(Engine);
    Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
}

constexpr int DAY = 215, NIGHT = 0;
void BM_EngineDayFrameAgainstMemcpy(benchmark::State& State) { EngineMapFrameAgainst(State, MEMCPY_FLOOR, DAY); }
void BM_EngineNightFrameAgainstMemcpy(benchmark::State& State) { EngineMapFrameAgainst(State, MEMCPY_FLOOR, NIGHT); }
void BM_EngineDayFrameAgainstRenderer(benchmark::State& State) { EngineMapFrameAgainst(State, RENDERER_FLOOR, DAY); }
void BM_EngineNightFrameAgainstRenderer(benchmark::State& State) {
    EngineMapFrameAgainst(State, RENDERER_FLOOR, NIGHT);
}
// Engine 2 (SDL_Renderer over OpenGL) against the plain SDL_Renderer frame of the same sprites, quads and stretch.
void BM_Engine2DayFrameAgainstRenderer(benchmark::State& State) {
    EngineMapFrameAgainst(State, RENDERER_FLOOR, DAY, ENGINE_DIRECTX9);
}
void BM_Engine2NightFrameAgainstRenderer(benchmark::State& State) {
    EngineMapFrameAgainst(State, RENDERER_FLOOR, NIGHT, ENGINE_DIRECTX9);
}

const int Registered = [] {
    RegisterPair("RSAEncryptBlock_vs_OpenSSL", BM_RSAEncryptBlock);
    RegisterPair("FindPath_vs_PlainAStar", BM_FindPathThroughObstacles);
    RegisterPair("LoadDemoObjectTypes_vs_ReadingTheBytes", BM_LoadDemoObjectTypes);
    RegisterPair("LoadLargeObjectTypes_vs_ReadingTheBytes", BM_LoadLargeObjectTypes);
    RegisterPair("SoftwareEngineMapFrame_vs_SDLBlit", BM_SoftwareEngineMapFrame);
    RegisterPair("EngineDayMapFrame_vs_MemcpyOfItsBytes", BM_EngineDayFrameAgainstMemcpy);
    RegisterPair("EngineNightMapFrame_vs_MemcpyOfItsBytes", BM_EngineNightFrameAgainstMemcpy);
    RegisterPair("EngineDayMapFrame_vs_SDLRenderer", BM_EngineDayFrameAgainstRenderer);
    RegisterPair("EngineNightMapFrame_vs_SDLRenderer", BM_EngineNightFrameAgainstRenderer);
    RegisterPair("Engine2DayMapFrame_vs_SDLRenderer", BM_Engine2DayFrameAgainstRenderer);
    RegisterPair("Engine2NightMapFrame_vs_SDLRenderer", BM_Engine2NightFrameAgainstRenderer);
    return 0;
}();
}  // namespace
