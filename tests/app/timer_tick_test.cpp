#include "app/timer_tick.h"

#include <climits>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/game_step.h"
#include "app/input_routing.h"
#include "tests/support/startup/shell_driver.h"
#include "app/tooltip.h"
#include "appstate/action_state.h"
#include "graphics/draw_statistics.h"
#include "gui/composite.h"
#include "tests/support/support.h"

namespace {
struct TPointerEvent {
    int x, y, Code;
    friend bool operator==(const TPointerEvent&, const TPointerEvent&) = default;
};

// A window at (100, 50) that records the idle and repeat events it gets.
class TRecordingWindow : public CGUIComposite {
public:
    TRecordingWindow() {
        setOffset(100, 50);
        setSize(200, 100);
    }
    void handleMouseIdle(int x, int y) override { Idle.push_back({x, y, 0}); }
    bool handleMouseWheel(int x, int y, int Code) override {
        Wheel.push_back({x, y, Code});
        return true;
    }
    std::vector<TPointerEvent> Idle;
    std::vector<TPointerEvent> Wheel;
};

// The pointer's idle and repeat events go to the open dialog, or down the main window's tree when none is open.
class TTimerTick : public ::testing::TestWithParam<bool> {
protected:
    void SetUp() override {
        InstallLayerHooks();
        SetTooltipText(nullptr);
        if (GetParam()) {
            Window = new TRecordingWindow;
            ModalWindow.reset(Window);  // the control layer owns it
            SetActionState(ACTIONSTATE_DIALOG);
        } else {
            Tree = std::make_unique<TRecordingWindow>();
            Window = Tree.get();
            SetInputTreeForTests(Tree.get());
        }
    }
    void TearDown() override {
        HandleLeftButtonUp(0, 0, 0);
        ModalWindow.reset();
        SetInputTreeForTests(nullptr);
        SetActionState(ACTIONSTATE_NONE);
        SetTooltipText(nullptr);
    }
    static void Ticks(int Count) {
        for (int Tick = 0; Tick < Count; ++Tick) HandleTimerTick();
    }

    std::unique_ptr<TRecordingWindow> Tree;
    TRecordingWindow* Window = nullptr;  // owned by ModalWindow or Tree
};

INSTANTIATE_TEST_SUITE_P(DialogOrMainWindow, TTimerTick, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& Info) {
                             return Info.param ? "Dialog" : "MainWindow";
                         });
}  // namespace

// A watched picture changes on the earliest tick its drawing named; a plain reading of the count makes it change on
// the next tick, and drawing that names nothing holds for good. Names outside a watch count for nothing.
TEST(TickWatch, ThePictureChangesOnTheEarliestNamedTickOrOnTheNextOneAfterAPlainReading) {
    NotePictureChangeAtTick(0);
    GetTimerTicks();
    BeginTickWatch();
    EXPECT_EQ(EndTickWatch(), INT_MAX);

    const int Now = GetPictureTicks();
    BeginTickWatch();
    NotePictureChangeAtTick(Now + 5);
    NotePictureChangeAtTick(Now + 3);
    EXPECT_EQ(GetPictureTicks(), Now);
    EXPECT_EQ(EndTickWatch(), Now + 3);

    BeginTickWatch();
    NotePictureChangeAtTick(Now + 3);
    EXPECT_EQ(GetTimerTicks(), Now);
    EXPECT_EQ(EndTickWatch(), Now + 1);
}

TEST(TLagText, FollowsTheLatency) {
    struct {
        int Latency;
        const char* Text;
    } Cases[] = {{0, "Low lag"},      {199, "Low lag"},   {200, "Medium lag"},
                 {499, "Medium lag"}, {500, "Heavy lag"}, {-1, "Heavy lag"}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Latency);
        EXPECT_STREQ(GetLagText(Case.Latency), Case.Text);
    }
}

TEST_P(TTimerTick, APointerAtRestForOneSecondAsksForTheTooltipOnce) {
    Ticks(1);  // a move on tick 0 would count as none
    HandleMouseMove(130, 70);
    Ticks(HOVER_TICKS - 1);
    EXPECT_TRUE(Window->Idle.empty());
    Ticks(1);
    EXPECT_EQ(Window->Idle, (std::vector<TPointerEvent>{{30, 20, 0}}));
    Ticks(5);
    EXPECT_EQ(Window->Idle.size(), 1u);
}

TEST_P(TTimerTick, AHeldButtonHoldsTheTickThenRepeatsFromTheSeventh) {
    Ticks(1);             // a press on tick 0 would count as none
    // The action stays registered after the test: once for both targets.
    static int Runs = 0;
    static const bool Registered = [] {
        RegisterPeriodicAction(
            1, [] { ++Runs; }, false);
        return true;
    }();
    ASSERT_TRUE(Registered);
    Runs = 0;
    HandleMouseMove(110, 60);
    HandleLeftButtonDown(110, 60, 0);
    Ticks(LONG_PRESS_TICKS - 1);
    EXPECT_EQ(Runs, 0);
    EXPECT_TRUE(Window->Wheel.empty());
    Ticks(2);
    EXPECT_EQ(Runs, 2);
    EXPECT_EQ(Window->Wheel, (std::vector<TPointerEvent>{{10, 10, 6}, {10, 10, 6}}));
    HandleLeftButtonUp(110, 60, 0);
    Ticks(1);
    EXPECT_EQ(Window->Wheel.size(), 2u);
}

TEST(TPeriodicActions, OneShotsGoAndRepeatingOnesComeBackAfterTheirInterval) {
    static std::vector<std::string> Ran;  // the repeating action stays registered after the test
    const std::int64_t Start = GetTimerTicks() + 1000000;
    RegisterPeriodicAction(
        3, [] { Ran.push_back("repeating"); }, false);
    RegisterPeriodicAction(
        1, [] { Ran.push_back("once"); }, true);
    RunDueTimers(Start);
    RunDueTimers(Start + 1);
    RunDueTimers(Start + 3);
    EXPECT_EQ(Ran, (std::vector<std::string>{"repeating", "once", "repeating"}));
}

// The report gathers for 3000 ticks, five minutes, before it starts a new gathering period.
TEST(TPeriodicActions, ThePerformanceReportComesEveryThreeThousandTicks) {
    // Far beyond every due tick: every action runs now, and the report's next turn lies one interval on.
    const std::int64_t Start = GetTimerTicks() + 1000000000;
    RunDueTimers(Start);
    DrawStatistics[FRAME_RATE_STATISTICS].Count = 5;
    RunDueTimers(Start + 2999);
    EXPECT_EQ(DrawStatistics[FRAME_RATE_STATISTICS].Count, 5u);
    RunDueTimers(Start + 3000);
    EXPECT_EQ(DrawStatistics[FRAME_RATE_STATISTICS].Count, 0u);
}
