// What the map drawing measures for the performance report: per map frame the number of objects drawn and the
// engine's frame rate, each kept as a running minimum, maximum and mean.
#pragma once
#include <cstdint>

struct TPerformanceStatistics {
    // The minimum takes the sample while it is below 1, so that an empty record's 0 is never kept as the minimum.
    void addSample(double Value);

    double Min = 0;
    double Max = 0;
    std::uint32_t Count = 0;
    double Mean = 0;
};

enum : int {
    OBJECTS_DRAWN_STATISTICS = 0,
    FRAME_RATE_STATISTICS = 1,
    NUMBER_OF_DRAW_STATISTICS = 2,
};
extern TPerformanceStatistics DrawStatistics[NUMBER_OF_DRAW_STATISTICS];

void ResetDrawStatistics();
// At the end of every map frame: one sample of the objects it drew and one of the current engine's frame rate.
void AddMapFrameStatistics(int ObjectsDrawn);
