#include "foundation/clock.h"

#include "foundation/numeric.h"
#include "tests/support/support.h"

namespace {
constexpr std::uint64_t NANOSECONDS_PER_MILLISECOND = 1000000;

// The program's start on the monotonic clock; exact only while a driven clock holds time still.
std::uint64_t StartTime() { return GetMonotonicMilliseconds() - static_cast<std::uint64_t>(GetMilliseconds()); }
}  // namespace

TEST(GetMilliseconds, CountsFromProgramStartWithoutGoingBack) {
    const std::int64_t First = GetMilliseconds();
    const std::int64_t Second = GetMilliseconds();
    EXPECT_GE(First, 0);
    EXPECT_GE(Second, First);

    TDrivenClock Clock;
    const std::int64_t Before = GetMilliseconds();
    Clock.advanceMilliseconds(250);
    EXPECT_EQ(GetMilliseconds(), Before + 250);
}

TEST(GetMilliseconds, LongRunsStayInRangeAndEarlierReadingsFail) {
    TDrivenClock Clock;
    const std::uint64_t Start = StartTime();
    Clock.setNanoseconds((Start + 2147483647) * NANOSECONDS_PER_MILLISECOND);
    EXPECT_EQ(GetMilliseconds(), 2147483647);
    // Beyond the range of 32 bits the clock keeps counting.
    Clock.advanceMilliseconds(1);
    EXPECT_EQ(GetMilliseconds(), 2147483648);
    Clock.setNanoseconds((Start + 100ull * 24 * 3600 * 1000) * NANOSECONDS_PER_MILLISECOND);
    EXPECT_EQ(GetMilliseconds(), 100ll * 24 * 3600 * 1000);

    Clock.setNanoseconds((Start - 1) * NANOSECONDS_PER_MILLISECOND);
    EXPECT_FAILS_WITH(GetMilliseconds(), "Olvek was running too long");
}

// A watched picture changes at the earliest time its drawing named; an unannounced reading of the clock makes it
// change at once, and drawing that names nothing holds for good. Names outside a watch count for nothing.
TEST(ClockWatch, ThePictureChangesAtTheEarliestNamedTimeOrAtOnceOnAnUnannouncedReading) {
    TDrivenClock Clock;
    NotePictureChangeAt(0);
    BeginClockWatch();
    EXPECT_EQ(EndClockWatch(), INT64_MAX);

    const std::int64_t Now = GetPictureMilliseconds();
    BeginClockWatch();
    NotePictureChangeAt(Now + 500);
    NotePictureChangeAt(Now + 200);
    NotePictureChangeAt(Now + 900);
    EXPECT_EQ(GetPictureMilliseconds(), Now);
    EXPECT_EQ(EndClockWatch(), Now + 200);

    BeginClockWatch();
    NotePictureChangeAt(Now + 200);
    Clock.advanceMilliseconds(5);
    GetMilliseconds();
    EXPECT_EQ(EndClockWatch(), Now);
}

// Drawing inside the watched area counts for the area alone, the rest for the rest; one area a frame, and an area
// whose drawing never ended counts as the rest.
TEST(ClockWatch, TheAreasDrawingIsWatchedApartFromTheRest) {
    TDrivenClock Clock;
    const std::int64_t Now = GetPictureMilliseconds();
    BeginClockWatch();
    NotePictureChangeAt(Now + 900);
    BeginAreaClockWatch(10, 20, 300, 200);
    NotePictureChangeAt(Now + 40);
    EndAreaClockWatch();
    BeginAreaClockWatch(0, 0, 50, 50);  // a second area counts as the rest
    NotePictureChangeAt(Now + 700);
    EndAreaClockWatch();
    EXPECT_EQ(EndClockWatch(), Now + 700);
    const TWatchedArea Area = GetWatchedArea();
    EXPECT_EQ(Area.X, 10);
    EXPECT_EQ(Area.Y, 20);
    EXPECT_EQ(Area.Width, 300);
    EXPECT_EQ(Area.Height, 200);
    EXPECT_EQ(Area.NextChange, Now + 40);

    // An unannounced reading inside makes the area change at once and leaves the rest still.
    BeginClockWatch();
    BeginAreaClockWatch(10, 20, 300, 200);
    GetMilliseconds();
    EndAreaClockWatch();
    EXPECT_EQ(EndClockWatch(), INT64_MAX);
    EXPECT_EQ(GetWatchedArea().NextChange, Now);

    BeginClockWatch();
    BeginAreaClockWatch(10, 20, 300, 200);
    NotePictureChangeAt(Now + 40);
    EXPECT_EQ(EndClockWatch(), Now + 40);
    EXPECT_EQ(GetWatchedArea().Width, 0);
    EXPECT_EQ(GetWatchedArea().NextChange, INT64_MAX);
}
