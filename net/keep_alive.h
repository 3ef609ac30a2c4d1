// Watching the game connection: pinging a silent server, measuring the latency, and the small game messages
// without payload (enter world, logout, ping, ping-back) and the performance report.
#pragma once
#include <cstdint>

#include "net/message_types.h"

// Seconds after the check time at which the connection counts as lost.
constexpr int KEEP_ALIVE_TIMEOUT_SECONDS = 15;
constexpr int PINGS_PER_SERIES = 3;
constexpr int PING_INTERVAL_SECONDS = 5;

extern int PingsInFlight;
extern int SeriesPings;
extern int IgnoredResponses;
extern std::uint64_t NextPingLimit;  // seconds of GetMonotonicSeconds
extern std::uint64_t NextPing;
extern std::uint64_t Timeout;
extern std::int64_t Latency;  // milliseconds
extern bool ConnectionLostShown;

void ResetConnectionCheck();
// Every received message of the game phase, before its handler, with its type.
void MarkConnectionAlive(int Type);
// On every tick of the game phase; true while the connection counts as alive.
bool CheckConnectionAlive();
int GetLatency();

void SendEnterWorld();
void SendLogout();
void SendPing();
void SendPingBack();
void SendPerformanceStatistics(int FrameRateLimit);

// Ticks of the control layer's 100 ms timer between two reports: five minutes.
constexpr int PERFORMANCE_REPORT_TICKS = 3000;
constexpr int PERFORMANCE_REPORT_MINIMUM_FRAMES = 100;

// The periodic performance report: sends the map drawing's statistics while the game runs, the login server asked
// for them and enough frames were measured, then starts a new gathering period in every case.
void ReportPerformanceStatistics();
