#include "chat/premium.h"

#include "platform/wall_clock.h"
#include "world/player.h"

namespace {
constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t REMINDER_DAYS = 4;
}  // namespace

bool IsPremiumReminderDue() {
    if (PlayerPremium == 0) return true;
    if (PremiumEnd < PremiumReceivedTime) return false;
    return (PremiumEnd - ReadWallClockSeconds()) / SECONDS_PER_DAY < REMINDER_DAYS;
}
