/*
 * Checks that Clamp changes its first argument in place, whichever bound comes first, and that
 * clock nanoseconds round to whole milliseconds.
 */
#include "foundation/numeric.h"

#include "tests/support/support.h"

TEST(Clamp, KeepsValueBetweenBoundsInEitherOrder) {
    struct {
        int Value, Bound1, Bound2, Expected;
    } Cases[] = {
        {5, 10, 0, 5}, {-3, 10, 0, 0}, {12, 0, 10, 10}, {-100, 4, 4, 4}, {100, 4, 4, 4}, {0, -5, -1, -1},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Value);
        Clamp(Case.Value, Case.Bound1, Case.Bound2);
        EXPECT_EQ(Case.Value, Case.Expected);
    }
}

TEST(GetMonotonicMilliseconds, RoundsHalfUp) {
    // One nanosecond short of 1.5 ms still gives 1; the next step gives 2.
    TDrivenClock Clock(1499999);
    EXPECT_EQ(GetMonotonicMilliseconds(), 1u);
    Clock.setNanoseconds(1500000);
    EXPECT_EQ(GetMonotonicMilliseconds(), 2u);
    Clock.setNanoseconds(0);
    EXPECT_EQ(GetMonotonicMilliseconds(), 0u);
}
