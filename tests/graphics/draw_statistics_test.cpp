/*
 * Feeds samples to a TPerformanceStatistics and checks its running minimum, maximum, mean and
 * count after each one, then checks that ResetDrawStatistics brings the records of the shared
 * DrawStatistics array back to zero.
 */
#include "graphics/draw_statistics.h"

#include <gtest/gtest.h>

// The minimum takes every sample while it is below 1, so a record never keeps the 0 it was reset to.
TEST(TPerformanceStatistics, KeepsMinimumMaximumAndMeanOfItsSamples) {
    TPerformanceStatistics Statistics;
    // The steps build on one record, so their order matters: 30 replaces the minimum 0.5, yet 0.5
    // still counts in the mean, 62.5 / 4 = 15.625.
    struct {
        double Sample, Min, Max, Mean;
    } Steps[] = {
        {12, 12, 12, 12},
        {0.5, 0.5, 12, 6.25},
        {30, 30, 30, 42.5 / 3},
        {20, 20, 30, 15.625},
    };
    std::uint32_t Count = 0;
    for (const auto& Step : Steps) {
        SCOPED_TRACE(Step.Sample);
        Statistics.addSample(Step.Sample);
        EXPECT_EQ(Statistics.Min, Step.Min);
        EXPECT_EQ(Statistics.Max, Step.Max);
        EXPECT_DOUBLE_EQ(Statistics.Mean, Step.Mean);
        EXPECT_EQ(Statistics.Count, ++Count);
    }
}

TEST(TPerformanceStatistics, ResetEmptiesBothRecords) {
    DrawStatistics[OBJECTS_DRAWN_STATISTICS].addSample(40);
    DrawStatistics[FRAME_RATE_STATISTICS].addSample(50);
    ResetDrawStatistics();
    for (const TPerformanceStatistics& Statistics : DrawStatistics) {
        EXPECT_EQ(Statistics.Count, 0u);
        EXPECT_EQ(Statistics.Min, 0);
        EXPECT_EQ(Statistics.Max, 0);
        EXPECT_EQ(Statistics.Mean, 0);
    }
}
