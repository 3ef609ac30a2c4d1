/*
 * Decides when to ping the server and when the connection counts as lost. MarkConnectionAlive
 * moves the check time NextPing and the Timeout on received messages, and CheckConnectionAlive,
 * called on each tick, sends the pings that are due and compares the clock with Timeout.
 * ResetConnectionCheck must run before a new connection is watched, since the counters and times
 * are global.
 */
#include "net/keep_alive.h"

#include <algorithm>
#include <climits>

#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "foundation/stopwatch.h"
#include "graphics/draw_statistics.h"
#include "graphics/surface.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/login_handlers.h"

int PingsInFlight = 0;
int SeriesPings = 0;
int IgnoredResponses = 0;
std::uint64_t NextPingLimit = 0;
std::uint64_t NextPing = 0;
std::uint64_t Timeout = 0;
std::int64_t Latency = 0;
bool ConnectionLostShown = false;

namespace {
// Traffic other than a ping answer moves the check time to this many seconds after it.
constexpr int QUIET_SECONDS = 5;
// A counted answer allows this long before the next check, so the latency is measured at least this often.
constexpr int ANSWERED_SECONDS = 15;

CStopwatch LatencyStopwatch(RESOLUTION_MILLISECONDS);

void SendEmptyMessage(int Type) {
    BeginPacket(Type);
    SendPacket(true);
}

// The wire carries the low 16 bits of the truncated value.
int StatisticWord(double Value) { return static_cast<int>(static_cast<std::int64_t>(Value)) & 0xFFFF; }

void CountPingAnswer(std::uint64_t Now) {
    // Answers to pings of an earlier series use up this count and do not postpone the check.
    if (IgnoredResponses > 0) {
        --IgnoredResponses;
    } else {
        SeriesPings = 0;
        NextPingLimit = NextPing = Now + ANSWERED_SECONDS;
        Timeout = Now + 2 * ANSWERED_SECONDS;
    }
    if (PingsInFlight > 0) --PingsInFlight;
    // Latency is taken only when no ping is outstanding. A reading from 2^31 to 2^32 - 1 turns
    // negative here, and GetLatency rejects it.
    if (PingsInFlight == 0) Latency = static_cast<std::int32_t>(static_cast<std::uint32_t>(LatencyStopwatch.stop()));
}
}  // namespace

void ResetConnectionCheck() {
    const std::uint64_t Now = GetMonotonicSeconds();
    PingsInFlight = SeriesPings = IgnoredResponses = 0;
    // The first check is due at once, so the next tick pings.
    NextPingLimit = NextPing = Now;
    Timeout = Now + KEEP_ALIVE_TIMEOUT_SECONDS;
    LatencyStopwatch.reset();
    Latency = 0;
    ConnectionLostShown = false;
}

void MarkConnectionAlive(int Type) try {
    if (ConnectionLostShown) {
        GetControlMessageQueue().clear();
        SetActionState(ACTIONSTATE_NONE);
        ConnectionLostShown = false;
    }
    const std::uint64_t Now = GetMonotonicSeconds();
    if (Type == SPING) return;
    if (Type == SPINGBACK) {
        CountPingAnswer(Now);
        return;
    }
    // Once the check is due, only a ping answer can postpone it; other traffic no longer counts.
    if (Now >= NextPing) return;
    SeriesPings = 0;
    // The limit makes sure a busy connection is pinged too: after an answer at 100 the limit is
    // 115, so traffic at 101 sets 106, but traffic at 112 sets 115 and not 117.
    NextPing = std::min(Now + QUIET_SECONDS, NextPingLimit);
    Timeout = NextPing + KEEP_ALIVE_TIMEOUT_SECONDS;
}
PASS_ON(Type)

bool CheckConnectionAlive() try {
    const std::uint64_t Now = GetMonotonicSeconds();
    // With NextPing at 100 the pings fall due at 100, 105 and 110, and the connection is lost at
    // 115. Each call sends at most one, so a late tick catches up over the following ones.
    if (SeriesPings < PINGS_PER_SERIES && Now >= NextPing + PING_INTERVAL_SECONDS * SeriesPings) {
        // If pings went out at 100 and 105 and one answer came at 106, the next series at 121
        // starts with one still in flight, whose late answer must not pass for a new one.
        if (SeriesPings == 0) IgnoredResponses = PingsInFlight;
        ++SeriesPings;
        LatencyStopwatch.start();
        ++PingsInFlight;
        SendPing();
    }
    return Now < Timeout;
}
PASS_ON()

int GetLatency() try {
    if (Latency < 0 || Latency > INT_MAX) THROW_ERROR("Latency too big", "", Latency);
    return static_cast<int>(Latency);
}
PASS_ON()

void SendEnterWorld() try { SendEmptyMessage(CENTERWORLD); }
PASS_ON()

void SendLogout() try { SendEmptyMessage(CLOGOUT); }
PASS_ON()

void SendPing() try { SendEmptyMessage(CPING); }
PASS_ON()

void SendPingBack() try { SendEmptyMessage(CPINGBACK); }
PASS_ON()

void SendPerformanceStatistics(int FrameRateLimit) try {
    BeginPacket(CPERFORMANCEMETRICS);
    for (const TPerformanceStatistics& Statistics : DrawStatistics) {
        // Three words for each entry, in the order Min, Max, Mean; 60.9 goes out as 60 and 70000
        // wraps to 4464.
        for (double Value : {Statistics.Min, Statistics.Max, Statistics.Mean}) PutWord(StatisticWord(Value));
    }
    PutWord(FrameRateLimit);
    SendPacket(true);
}
PASS_ON(FrameRateLimit)

void ReportPerformanceStatistics() try {
    if (GetConnectionState() == GAME_RUNNING && PerformanceStatisticsEnabled &&
        DrawStatistics[FRAME_RATE_STATISTICS].Count >= PERFORMANCE_REPORT_MINIMUM_FRAMES) {
        SendPerformanceStatistics(GetCurrentSurface()->FrameRateLimit);
    }
    // A period with 99 frames is dropped, not carried over into the next report.
    ResetDrawStatistics();
}
PASS_ON()
