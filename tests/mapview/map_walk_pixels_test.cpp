// The map view while the player steps, by night with the light on, a monster walking and marked beside him and a
// number rising: every moment of steps in straight and diagonal directions must show what drawing the map image
// anew shows, on an engine that keeps the picture from frame to frame, and the engines must agree where each copies
// the map image at its own size.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "appstate/preferences.h"
#include "graphics/dx/direct_draw.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/sprite_cache.h"
#include "graphics/surface.h"
#include "graphics/window.h"
#include "gui/skin.h"
#include "mapview/map_window.h"
#include "tests/graphics/demo_scene.h"
#include "tests/mapview/demo_world_scene.h"
#include "world/creature.h"
#include "world/effects.h"
#include "world/light.h"
#include "world/map.h"

namespace {
constexpr int WALK_WINDOW_WIDTH = 800;
constexpr int WALK_WINDOW_HEIGHT = 600;
// Smaller than the map image, so that the one-to-one frame cuts it.
constexpr TRect WALK_ONE_TO_ONE{0, 0, 400, 300};
constexpr int WALK_TOLERANCE = 3;
constexpr int WALK_FIELD = 32;
constexpr int WALK_NIGHT = 0, WALK_WHITE = 215;

struct TStep {
    int DX, DY;
};
// East, then south-east and north-west: straight and diagonal, each a new step from the field before.
constexpr TStep WALK_STEPS[] = {{1, 0}, {1, 1}, {-1, -1}};
// Pixels walked at the frames drawn: from the step's start to its last frame.
constexpr int WALK_MOMENTS[] = {1, 13, 31};

void SetNight() {
    SetAmbientLight(WALK_NIGHT, WALK_WHITE);
    AmbienteActualBrightness = AmbienteBrightness;
    AmbienteActualColor = AmbienteColor;
}

TCreature* SomeMonster() {
    for (TCreature& Creature : Creatures)
        if (Creature.CreatureID >= FIRST_MONSTER_ID) return &Creature;
    return nullptr;
}

// Every frame of the walk on one engine: the map window's part of the screen, stretched over 800 x 600 or copied
// one to one into a smaller window.
std::vector<std::vector<TColor>> WalkFrames(int EngineNumber, bool Stretched) {
    std::vector<std::vector<TColor>> Frames;
    TWindowHandle Window = OpenMainWindow("test", WALK_WINDOW_WIDTH, WALK_WINDOW_HEIGHT, false);
    curEngine = EngineNumber;
    CSurface* Engine = GetCurrentSurface();
    Engine->InitSurfaces();
    EXPECT_TRUE(Engine->setViewMode(&Window, WINDOWED_MODE, nullptr, false));
    InitVideoCaches();
    InitSkins();
    FillMapWindowFromDemoWorld(false);
    SetNight();
    Preferences.NoStretching = Stretched ? NO_STRETCHING_OFF : NO_STRETCHING_ON;
    const TRect Shown = Stretched ? TRect{0, 0, WALK_WINDOW_WIDTH, WALK_WINDOW_HEIGHT} : WALK_ONE_TO_ONE;
    TCreature* Player = GetCreature(GetPlayerID());
    TCreature* Monster = SomeMonster();
    EXPECT_NE(Player, nullptr);
    EXPECT_NE(Monster, nullptr);
    if (Player != nullptr && Monster != nullptr) {
        Monster->HasMark = 1;
        Monster->MarkColor = TColor{255, 0, 255};
        AddAnimatedText(MAP_CENTER_RX + 1, MAP_CENTER_RY - 1, GetMapFloorOffset(), 180, "12");
        CMapWindow Map;
        Map.setSize(Shown.width, Shown.height);
        for (const TStep& Step : WALK_STEPS)
            for (int Walked : WALK_MOMENTS) {
                // The player comes from the field behind him; the monster walks across his way.
                Player->WalkOffsetX = -Step.DX * (WALK_FIELD - Walked);
                Player->WalkOffsetY = -Step.DY * (WALK_FIELD - Walked);
                Monster->WalkOffsetX = Step.DY * (WALK_FIELD - Walked);
                Monster->WalkOffsetY = -Step.DX * (WALK_FIELD - Walked);
                Map.draw(SCREEN_SURFACE, 0, 0);
                Frames.push_back(Engine->readPixels(SCREEN_SURFACE, Shown));
                Engine->presentFrame();
            }
    }
    ClearDemoWorld();
    Skins.reset();
    NumberOfSkins = 0;
    Engine->ExitSurfaces();
    SurfaceExitInstance();
    CloseMainWindow();
    return Frames;
}

// The first pixel of the frames that differs by more than Tolerance, as "frame f at x, y"; empty when none does.
std::string FirstDifference(const std::vector<std::vector<TColor>>& A, const std::vector<std::vector<TColor>>& B,
                            int Width, int Tolerance) {
    if (A.size() != B.size()) return "a different number of frames";
    for (std::size_t Frame = 0; Frame < A.size(); ++Frame) {
        if (A[Frame].size() != B[Frame].size()) return "frames of different sizes";
        for (std::size_t i = 0; i < A[Frame].size(); ++i) {
            const TColor P = A[Frame][i], Q = B[Frame][i];
            if (std::abs(P.R - Q.R) > Tolerance || std::abs(P.G - Q.G) > Tolerance || std::abs(P.B - Q.B) > Tolerance)
                return "frame " + std::to_string(Frame) + " at " + std::to_string(i % Width) + ", " +
                       std::to_string(i / Width) + ": " + std::to_string(P.R) + "," + std::to_string(P.G) + "," +
                       std::to_string(P.B) + " against " + std::to_string(Q.R) + "," + std::to_string(Q.G) + "," +
                       std::to_string(Q.B);
        }
    }
    return "";
}

class MapWalkPixels : public testing::Test {
protected:
    void SetUp() override {
        DDMachine = TDDMachine();
        D3D9Machine = TD3D9Machine();
        LoadDemoData(OLVEK_DATA_DIR);
    }
    void TearDown() override {
        FreeDemoData();
        for (TEffect& Effect : Effects) Effect = TEffect();
        D3D9Machine = TD3D9Machine();
        SetAmbientLight(0, WALK_WHITE);
        Preferences.NoStretching = NO_STRETCHING_UNDECIDED;
        curEngine = ENGINE_DIRECTX5;
    }
};
}  // namespace

TEST_F(MapWalkPixels, EveryMomentOfAStepShowsWhatDrawingItAnewShows) {
    for (bool Stretched : {true, false}) {
        SCOPED_TRACE(Stretched ? "stretched" : "one to one");
        const std::vector<std::vector<TColor>> Kept = WalkFrames(ENGINE_DIRECTX9, Stretched);
        D3D9Machine.ChangedTilesOnly = false;
        const std::vector<std::vector<TColor>> Anew = WalkFrames(ENGINE_DIRECTX9, Stretched);
        D3D9Machine.ChangedTilesOnly = true;
        ASSERT_EQ(Kept.size(), std::size(WALK_STEPS) * std::size(WALK_MOMENTS));
        EXPECT_EQ(FirstDifference(Kept, Anew, Stretched ? WALK_WINDOW_WIDTH : WALK_ONE_TO_ONE.width, 0), "");
    }
}

TEST_F(MapWalkPixels, EveryEngineShowsTheStepsAlikeOneToOne) {
    const std::vector<std::vector<TColor>> First = WalkFrames(ENGINE_DIRECTX5, false);
    ASSERT_EQ(First.size(), std::size(WALK_STEPS) * std::size(WALK_MOMENTS));
    for (int Engine : {ENGINE_OPENGL, ENGINE_DIRECTX9}) {
        SCOPED_TRACE(testing::Message() << "engine " << Engine);
        EXPECT_EQ(FirstDifference(WalkFrames(Engine, false), First, WALK_ONE_TO_ONE.width, WALK_TOLERANCE), "");
    }
}
