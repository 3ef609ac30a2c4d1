/*
 * Keeps the time in memory only, starting from 0 at each program start.
 */
#include "appstate/report_time.h"

std::int64_t LastReportTime = 0;
