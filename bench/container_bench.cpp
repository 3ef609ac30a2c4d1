// Access to the checked range arrays, which every map and object-type lookup goes through.
#include <benchmark/benchmark.h>

#include "foundation/container.h"

// Times reading all 2,016 cells of a fixed 18 x 14 x 8 matrix, and filling an array that starts
// with almost no room up to 4,096 elements.
static void BM_RangeMatrix3DWalk(benchmark::State& State) {
    TRangeMatrix3D<int> Map(0, 0, 0, 18, 14, 8);
    for (auto _ : State) {
        long Sum = 0;
        for (int z = 0; z < 8; ++z)
            for (int y = 0; y < 14; ++y)
                for (int x = 0; x < 18; ++x) Sum += Map.at(x, y, z);
        benchmark::DoNotOptimize(Sum);
    }
    State.SetItemsProcessed(State.iterations() * 18 * 14 * 8);
}
BENCHMARK(BM_RangeMatrix3DWalk);

static void BM_DynamicArrayGrowByDoubling(benchmark::State& State) {
    for (auto _ : State) {
        // Built anew inside the timed loop, so that each pass pays for the growth again; an array
        // kept between passes would already be large enough.
        TDynamicArray<int> Array(0, 0, 0, 0);
        for (int i = 0; i < 4096; ++i) Array.at(i) = i;
        benchmark::DoNotOptimize(Array.at(4095));
    }
    State.SetItemsProcessed(State.iterations() * 4096);
}
BENCHMARK(BM_DynamicArrayGrowByDoubling);
