/*
 * Folds every sample into one of two global records as it arrives, so no samples are stored and a
 * reset simply overwrites both records with empty ones.
 */
#include "graphics/draw_statistics.h"

#include <algorithm>

#include "foundation/error.h"
#include "graphics/surface.h"

TPerformanceStatistics DrawStatistics[NUMBER_OF_DRAW_STATISTICS];

void TPerformanceStatistics::addSample(double Value) {
    Min = Min < 1.0 ? Value : std::min(Min, Value);
    Max = std::max(Max, Value);
    // Count must still exclude the new sample here: after 10, a sample of 20 gives (1 * 10 + 20) /
    // 2 = 15.
    Mean = (Count * Mean + Value) / (static_cast<double>(Count) + 1);
    ++Count;
}

void ResetDrawStatistics() {
    for (TPerformanceStatistics& Statistics : DrawStatistics) Statistics = TPerformanceStatistics();
}

void AddMapFrameStatistics(int ObjectsDrawn) try {
    DrawStatistics[OBJECTS_DRAWN_STATISTICS].addSample(ObjectsDrawn);
    DrawStatistics[FRAME_RATE_STATISTICS].addSample(GetCurrentSurface()->FramesPerSecond);
}
PASS_ON(ObjectsDrawn)
