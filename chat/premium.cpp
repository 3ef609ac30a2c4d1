#include "chat/premium.h"

#include <cstring>
#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "foundation/web_host.h"
#include "platform/wall_clock.h"
#include "world/player.h"

namespace {
constexpr std::int64_t SECONDS_PER_DAY = 86400;
constexpr std::int64_t REMINDER_DAYS = 4;
constexpr const char* PAYMENT_PAGE = "/account/?page=premium";
}  // namespace

void TPremiumManager::OpenPaymentPage(int Source) try {
    const std::string Address = GetOperatorWebPage(PAYMENT_PAGE);
    auto Text = std::make_unique<char[]>(Address.size() + 1);
    std::memcpy(Text.get(), Address.c_str(), Address.size() + 1);
    PostControlMessage(OPEN_URL, Text.release(), 0);  // the message owns the text now
}
PASS_ON(Source)

bool IsPremiumReminderDue() {
    if (PlayerPremium == 0) return true;
    if (PremiumEnd < PremiumReceivedTime) return false;
    return (PremiumEnd - ReadWallClockSeconds()) / SECONDS_PER_DAY < REMINDER_DAYS;
}
