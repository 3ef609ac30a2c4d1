#include "app/timer_tick.h"

#include <cstdint>
#include <memory>

#include "app/game_screen.h"
#include "app/shared/message_queue.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/text.h"
#include "graphics/surface.h"
#include "gui/object_timer.h"
#include "net/connection_state.h"
#include "net/keep_alive.h"
#include "net/player_socket.h"

namespace {
constexpr const char* CONNECTION_LOST_TEXT = "Connection to the game server was lost.\nPlease try again later.";

constexpr int BLINK_TICKS = 3;
std::int64_t NextPerformanceReport = PERFORMANCE_REPORT_MILLISECONDS;
std::int64_t LostSince = -1;  // -1 while the connection counts as alive

bool InGamePhase(EConnectionState State) {
    return State == CONNECTED_PENDING || State == DEAD_PENDING || State == GAME_RUNNING;
}

void EndLostConnection() {
    LostSince = -1;
    ResetGameScreen();
    Disconnect(true);
    SetConnectionState(OFFLINE);
    const std::size_t Size = std::char_traits<char>::length(CONNECTION_LOST_TEXT) + 1;
    auto Text = std::make_unique<char[]>(Size);
    CopyBounded(Text.get(), CONNECTION_LOST_TEXT, static_cast<int>(Size));
    PostControlMessageFront(MESSAGE_BOX, "Connection lost", Text.release());  // the message owns the text
}

void WatchGameConnection() {
    if (CheckConnectionAlive()) {
        LostSince = -1;
        return;
    }
    if (!ConnectionLostShown) {
        GetControlMessageQueue().clear();
        PostControlMessage(CONNECTION_TROUBLE, 0, 0);
        ConnectionLostShown = true;
    }
    const std::int64_t Now = GetMilliseconds();
    if (LostSince < 0) LostSince = Now;
    if (Now - LostSince >= CONNECTION_LOST_MILLISECONDS) EndLostConnection();
}
}  // namespace

int GetBlinkPhase() { return GetTimerTicks() / BLINK_TICKS % 2; }

void HandleTimerTick() try {
    CountTimerTick();
    CheckConnectTimeout();
    if (InGamePhase(GetConnectionState()))
        WatchGameConnection();
    else
        LostSince = -1;
    // A periodic entry: due at most once per tick, then re-armed from now.
    const std::int64_t Now = GetMilliseconds();
    if (Now >= NextPerformanceReport) {
        NextPerformanceReport = Now + PERFORMANCE_REPORT_MILLISECONDS;
        ReportPerformanceStatistics();
    }
    TickObjectTimers();
}
PASS_ON()
