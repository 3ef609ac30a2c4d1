// Stack operations over the whole map window and moving the window, as the server's map messages drive them.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

#include "bench/scratch_folder.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/scroll.h"

namespace {

constexpr int GROUND = 100;
constexpr int LAYER_1 = 101;
constexpr int COMMON = 102;

// Three item types (a ground, a layer-1 object, a common object) and one outfit, effect and missile.
void LoadBenchObjectTypes() {
    std::vector<char> Bytes;
    auto Byte = [&](int Value) { Bytes.push_back(static_cast<char>(Value)); };
    auto Word = [&](int Value) { Byte(Value & 0xFF), Byte(Value >> 8); };
    auto Entry = [&](std::vector<int> Flags) {
        for (int Flag : Flags) {
            Byte(Flag);
            if (Flag == BANK) Word(100);
        }
        Byte(FLAGS);
        for (int Size : {1, 1, 1, 1, 1, 1, 1}) Byte(Size);
        for (int i = 0; i < 4; ++i) Byte(0);  // one sprite id
    };
    Word(0), Word(0);  // signature
    Word(COMMON), Word(1), Word(1), Word(1);
    Entry({BANK});
    Entry({1});
    Entry({});
    Byte(FLAGS), Byte(0);  // an outfit without frame groups
    Entry({});
    Entry({});
    const std::string FileName = BenchScratchFolder() + "/map_bench.dat";
    std::ofstream(FileName, std::ios::binary).write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    LoadObjectTypes(FileName.c_str());
}

void SetUpWindow() {
    static bool Loaded = false;
    if (!Loaded) LoadBenchObjectTypes();
    Loaded = true;
    InitMapWindow();
    MapCenterX = 1000, MapCenterY = 1000, MapCenterZ = 7;
}

// A typical field: ground, a layer object, two creatures and two common objects.
void FillWindow() {
    for (int rz = 0; rz < MAPSIZE_Z; ++rz)
        for (int ry = 0; ry < MAPSIZE_Y; ++ry)
            for (int rx = 0; rx < MAPSIZE_X; ++rx) {
                AppendMapObject(rx, ry, rz, TObject(GROUND));
                AppendMapObject(rx, ry, rz, TObject(LAYER_1));
                AppendMapObject(rx, ry, rz, TObject(CREATURE, 0x40000000 + rx));
                AppendMapObject(rx, ry, rz, TObject(CREATURE, 0x10000000 + ry));
                AppendMapObject(rx, ry, rz, TObject(COMMON, 2));
                AppendMapObject(rx, ry, rz, TObject(COMMON, 1));
            }
}

// Each pass inserts one object of every class into every field of a filled window and removes them again.
void BM_InsertAndDeleteAcrossTheWindow(benchmark::State& State) {
    SetUpWindow();
    FillWindow();
    const TObject Inserted[] = {TObject(GROUND), TObject(LAYER_1), TObject(CREATURE, 0x40001000), TObject(COMMON, 3)};
    for (auto _ : State) {
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx) {
                    for (const TObject& Object : Inserted) InsertMapObject(rx, ry, rz, Object);
                    // Where the four went: ground 0, layer 2 (after the old ground), creature 6, common 7.
                    DeleteMapObject(rx, ry, rz, 7);
                    DeleteMapObject(rx, ry, rz, 6);
                    DeleteMapObject(rx, ry, rz, 2);
                    DeleteMapObject(rx, ry, rz, 0);
                }
    }
    State.SetItemsProcessed(State.iterations() * MAP_POINTS * 8);
    State.SetLabel("items = single inserts and deletes");
}
BENCHMARK(BM_InsertAndDeleteAcrossTheWindow);

void BM_ChangeAcrossTheWindow(benchmark::State& State) {
    SetUpWindow();
    FillWindow();
    for (auto _ : State) {
        for (int rz = 0; rz < MAPSIZE_Z; ++rz)
            for (int ry = 0; ry < MAPSIZE_Y; ++ry)
                for (int rx = 0; rx < MAPSIZE_X; ++rx) ChangeMapObject(rx, ry, rz, 5, TObject(COMMON, rx));
    }
    State.SetItemsProcessed(State.iterations() * MAP_POINTS);
}
BENCHMARK(BM_ChangeAcrossTheWindow);

// One step in each direction per pass on a filled window: the window ends where it began, with one column and
// one row emptied; the entering lines are refilled outside the timing.
void BM_ScrollFilledWindow(benchmark::State& State) {
    SetUpWindow();
    for (auto _ : State) {
        State.PauseTiming();
        ClearMap();
        FillWindow();
        State.ResumeTiming();
        ScrollMap(-1, 0);
        ScrollMap(0, -1);
        ScrollMap(1, 0);
        ScrollMap(0, 1);
    }
    State.SetItemsProcessed(State.iterations() * 4);
    State.SetLabel("items = one-field scrolls");
}
// The refill outside the timing takes some 30 times as long as the timed part, and the library sizes a run by the
// timed part alone: a fixed count keeps each run to about a second.
constexpr int REFILLED_ITERATIONS = 300;
BENCHMARK(BM_ScrollFilledWindow)->Iterations(REFILLED_ITERATIONS);

void BM_ChangeFloorFilledWindow(benchmark::State& State) {
    SetUpWindow();
    for (auto _ : State) {
        State.PauseTiming();
        ClearMap();
        FillWindow();
        State.ResumeTiming();
        ChangeMapFloor(1);
        ChangeMapFloor(-1);
    }
    State.SetItemsProcessed(State.iterations() * 2);
    State.SetLabel("items = one-floor changes");
}
BENCHMARK(BM_ChangeFloorFilledWindow)->Iterations(REFILLED_ITERATIONS);

}  // namespace
