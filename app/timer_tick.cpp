#include "app/timer_tick.h"

#include <list>
#include <memory>
#include <utility>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/game_screen.h"
#include "app/game_step.h"
#include "app/input_routing.h"
#include "appstate/message_queue.h"
#include "app/tooltip.h"
#include "chat/speech_bubble.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "gui/component.h"
#include "gui/composite.h"
#include "gui/object_timer.h"
#include "net/connection_state.h"
#include "net/keep_alive.h"
#include "net/player_socket.h"
#include "world/effects.h"
#include "world/light.h"

namespace {
constexpr const char* CONNECTION_LOST_TEXT = "Connection to the game server was lost.\nPlease try again later.";
constexpr int CONNECTION_LOST_TEXT_SIZE = 100;
constexpr int BLINK_TICKS = 3;
constexpr int AMBIENT_STEP_TICKS = 10;

struct TPeriodicAction {
    std::int64_t Interval = 0;
    std::int64_t Due = 0;
    std::function<void()> Action;
    bool OneShot = false;
};

std::list<TPeriodicAction> PeriodicActions;
std::int64_t LostSince = -1;  // -1 while the connection counts as alive

bool InGamePhase(EConnectionState State) {
    return State == CONNECTED_PENDING || State == DEAD_PENDING || State == GAME_RUNNING;
}

// The component that gets the pointer's idle and repeat events: the modal window, else the main window's tree.
CGUIComponent* PointerTarget() {
    if (ModalWindow != nullptr) return ModalWindow.get();
    return GetInputTree();
}

void PointerInTarget(CGUIComponent* Target, int& x, int& y) {
    GetControlPointerPosition(x, y);
    x -= Target->getRect().x;
    y -= Target->getRect().y;
}

// Both edges count.
bool OverLatencyIcon(int x, int y) {
    const TRectangle Icon = GetLatencyIconRectangle();
    return Icon.width > 0 && In(x, Icon.x, Icon.right()) && In(y, Icon.y, Icon.bottom());
}

void ShowHoverTooltip() {
    const int LastMoveTick = GetLastMoveTick();
    if (LastMoveTick == 0 || LastMoveTick != GetTimerTicks() - HOVER_TICKS) return;
    RequestFrame();
    int x = 0, y = 0;
    GetControlPointerPosition(x, y);
    if (OverLatencyIcon(x, y)) {
        SetTooltipText(GetLagText(GetLatency()));
        return;
    }
    CGUIComponent* Target = PointerTarget();
    if (Target == nullptr) return;
    PointerInTarget(Target, x, y);
    Target->handleMouseIdle(x, y);
}

void AgeTextsAndEffects() {
    // Each step runs, whatever the one before it changed.
    bool Changed = ExpireTalkboxes();
    Changed = ExpireStatusMessage() || Changed;
    Changed = UpdateEffects(true, true, true) || Changed;
    if (GetTimerTicks() % AMBIENT_STEP_TICKS == 0) Changed = StepAmbientLight() || Changed;
    if (Changed) RequestFrame();
}

// A held left button: the first ticks wait; then the component under the pointer gets the repeat on every tick.
// Answers whether the tick ends here.
bool RepeatLongPress() {
    if (GetLongPressTick() == 0 || GetLongPressCode() != LONG_PRESS_CODE) return false;
    if (GetTimerTicks() - GetLongPressTick() < LONG_PRESS_TICKS) return true;
    CGUIComponent* Target = PointerTarget();
    if (Target == nullptr) return false;
    int x = 0, y = 0;
    PointerInTarget(Target, x, y);
    RequestFrame();
    Target->handleMouseWheel(x, y, LONG_PRESS_CODE);
    return false;
}

void EndLostConnection() {
    LostSince = -1;
    LeaveGameScreen();
    Disconnect(true);
    SetConnectionState(OFFLINE);
    auto Text = std::make_unique<char[]>(CONNECTION_LOST_TEXT_SIZE);
    CopyBounded(Text.get(), CONNECTION_LOST_TEXT, CONNECTION_LOST_TEXT_SIZE);
    PostControlMessageFront(MESSAGE_BOX, "Connection lost", Text.release());  // the message owns the text
}

void WatchGameConnection() {
    if (!InGamePhase(GetConnectionState())) {
        LostSince = -1;
        return;
    }
    if (CheckConnectionAlive()) {
        LostSince = -1;
        return;
    }
    RequestFrame();
    if (!ConnectionLostShown) {
        GetControlMessageQueue().clear();
        PostControlMessage(CONNECTION_TROUBLE, 0, 0);
        ConnectionLostShown = true;
    }
    const std::int64_t Now = GetMilliseconds();
    if (LostSince < 0) LostSince = Now;
    if (Now - LostSince >= CONNECTION_LOST_MILLISECONDS) EndLostConnection();
}

// The performance report runs from program start as the tick's one periodic action.
const bool PerformanceReportRegistered = [] {
    RegisterPeriodicAction(PERFORMANCE_REPORT_TICKS, ReportPerformanceStatistics, false);
    return true;
}();
}  // namespace

int GetBlinkPhase() {
    const int Ticks = GetPictureTicks();
    NotePictureChangeAtTick((Ticks / BLINK_TICKS + 1) * BLINK_TICKS);
    return Ticks / BLINK_TICKS % 2;
}

const char* GetLagText(int Latency) {
    if (Latency < 0 || Latency >= HEAVY_LAG_MILLISECONDS) return "Heavy lag";
    return Latency < LOW_LAG_MILLISECONDS ? "Low lag" : "Medium lag";
}

void RegisterPeriodicAction(std::int64_t Interval, std::function<void()> Action, bool OneShot) {
    PeriodicActions.push_back({Interval, GetTimerTicks() + Interval, std::move(Action), OneShot});
}

bool RunDueTimers(std::int64_t Now) try {
    bool Ran = false;
    for (auto Entry = PeriodicActions.begin(); Entry != PeriodicActions.end();) {
        if (Now < Entry->Due) {
            ++Entry;
            continue;
        }
        CHECK(static_cast<bool>(Entry->Action));
        Entry->Action();
        Ran = true;
        if (Entry->OneShot) {
            Entry = PeriodicActions.erase(Entry);
            continue;
        }
        Entry->Due = Now + Entry->Interval;
        ++Entry;
    }
    return Ran;
}
PASS_ON(Now)

// A tick asks for a frame only where its steps changed something shown; drawing that follows the tick count names
// the tick it changes on itself (appstate/timer_ticks.h). An idle tick draws nothing.
void HandleTimerTick() try {
    CountTimerTick();
    ShowHoverTooltip();
    AgeTextsAndEffects();
    if (RepeatLongPress()) return;
    bool Changed = CheckConnectTimeout();
    Changed = TickObjectTimers() || Changed;
    Changed = RunDueTimers(GetTimerTicks()) || Changed;
    if (Changed) RequestFrame();
    WatchGameConnection();
}
PASS_ON()
