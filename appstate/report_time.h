// When the player last sent a rule-violation report: the report dialog refuses a new one for a while after it.
#pragma once
#include <cstdint>

// Wall-clock seconds of the last sent report; 0 when none was sent or the server allowed the next one at once.
extern std::int64_t LastReportTime;
