/*
 * Keeps the list of advertised benefits, the state of the store-button highlight and the count of
 * premium days left. The manager never touches a window itself: it changes its own state and then
 * calls the installed hooks. HighlightStart doubles as the running flag, with 0 for none, so the
 * code that starts, toggles and expires the highlight depends on it never being 0 while one runs.
 */
#include "chat/premium.h"

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "appstate/message_queue.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "foundation/web_host.h"
#include "platform/wall_clock.h"
#include "world/player.h"

namespace {
constexpr std::int64_t PREMIUM_SECONDS_PER_DAY = 86400;
constexpr int REMINDER_DAYS = 4;
// The number of the source is appended directly to this text, so the parameter has to stay at its
// end.
constexpr const char* PAYMENT_PAGE = "/account/index.php?target=payment&selection=SC";

// Indexed by trigger, so the entries must keep the order of EPremiumTrigger. An entry left out at
// the end would compile and leave a null Text.
constexpr TPremiumBenefit BENEFITS[PREMIUM_TRIGGER_ARENA + 1] = {
    {"Access new areas with\nnasty monsters", 429},
    {"Train your skills while\noffline", 430},
    {"Learn new powerful\nspells", 431},
    {"Travel faster by boat", 432},
    {"Ride speedy mounts", 433},
    {"Wear all outfits", 434},
    {"Get daily 2h XP boost", 435},
    {"Lose less XP/skills at\ndeath", 436},
    {"Place buy/sell offers", 437},
    {"Rent and decorate\nhouses", 438},
    {"Enlarge your VIP list", 439},
    {"Enlarge your depot\nspace", 440},
    {"Invite your friends\ninto a private chat", 441},
    {"Get your character\npromoted", 442},
    {"Your Premium time will\nexpire in {0} day(s).\nRenew your Premium\ntime now.", 443},
    {"Prove your combat\nskills in an arena", 444},
};

bool MainWindowExists() {
    CHECK(PremiumHooks().MainWindowExists != nullptr);
    return PremiumHooks().MainWindowExists();
}

// The highlight's start as the panel compares it: a clock that reads 0 still marks a running highlight.
std::uint32_t HighlightNow() {
    const auto Now = static_cast<std::uint32_t>(GetMilliseconds());
    return Now != 0 ? Now : 1;
}
}  // namespace

TPremiumHooks& PremiumHooks() {
    static TPremiumHooks Hooks;
    return Hooks;
}

void TPremiumManager::setTriggers(const std::vector<int>& Triggers) try {
    Benefits.clear();
    for (auto Iter = Triggers.begin(); Iter != Triggers.end(); ++Iter) {
        CHECK_AS(*Iter >= 0 && *Iter <= PREMIUM_TRIGGER_ARENA, "*Iter <= PREMIUM_TRIGGER_ARENA", *Iter);
        // Pointers into the constant table, which stay valid for the whole run.
        Benefits.push_back(&GetPremiumBenefit(*Iter));
    }
    // The new list is kept even without a main window; only the notification is skipped.
    if (!MainWindowExists()) return;
    CHECK(PremiumHooks().BenefitsChanged != nullptr);
    PremiumHooks().BenefitsChanged();
}
PASS_ON()

void TPremiumManager::setStoreDeepLink(int Target) try {
    // Target 0 leaves an earlier target in place; clearStoreDeepLink is what resets it.
    if (Target == 0 || !MainWindowExists()) return;
    DeepLinkTarget = Target;
    startHighlight(DEEP_LINK_HIGHLIGHT_DURATION);
}
PASS_ON(Target)

void TPremiumManager::toggleHighlight() try {
    if (HighlightStart == 0) {
        startHighlight(REMINDER_HIGHLIGHT_DURATION);
        return;
    }
    HighlightStart = 0;
    CHECK(PremiumHooks().StopHighlight != nullptr);
    PremiumHooks().StopHighlight();
}
PASS_ON()

void TPremiumManager::expireHighlight() try {
    if (HighlightStart == 0) return;
    // Added in 64 bits so that the sum cannot wrap. A start of 1000 with a duration of 5000 still
    // runs at 6000 and ends at 6001.
    if (static_cast<std::int64_t>(HighlightStart) + HighlightDuration >= GetMilliseconds()) return;
    HighlightStart = 0;
    CHECK(PremiumHooks().StopHighlight != nullptr);
    PremiumHooks().StopHighlight();
}
PASS_ON()

void TPremiumManager::startHighlight(std::uint32_t Duration) {
    CHECK(PremiumHooks().StartHighlight != nullptr);
    // Both fields are set before the hook runs, so it can already read the new highlight. A
    // running highlight is simply restarted.
    HighlightDuration = Duration;
    HighlightStart = HighlightNow();
    PremiumHooks().StartHighlight(Duration);
}

void TPremiumManager::OpenPaymentPage(int Source) try {
    const std::string Address = GetPaymentPageAddress(Source);
    // The message needs a copy that outlives Address, including the terminating zero.
    auto Text = std::make_unique<char[]>(Address.size() + 1);
    std::memcpy(Text.get(), Address.c_str(), Address.size() + 1);
    PostControlMessage(OPEN_URL, Text.release(), 0);  // the message owns the text now
}
PASS_ON(Source)

const TPremiumBenefit& GetPremiumBenefit(int Trigger) { return BENEFITS[Trigger]; }

int CountPremiumDaysLeft(std::int64_t End, std::int64_t Now) {
    if (End <= Now) return 0;
    // Part days are dropped: 172799 seconds left count as 1 day, 86399 as 0.
    const std::int64_t Days = (End - Now) / PREMIUM_SECONDS_PER_DAY;
    return Days > INT_MAX ? INT_MAX : static_cast<int>(Days);
}

int GetPremiumDaysLeft() {
    // The largest int rather than 0, so that a comparison with a day limit does not take it for
    // running out.
    if (IsPremiumExpired()) return INT_MAX;
    return CountPremiumDaysLeft(PremiumEnd, ReadWallClockSeconds());
}

bool IsPremiumReminderDue() {
    if (PlayerPremium == 0) return true;
    if (IsPremiumExpired()) return false;
    // 345599 seconds left make 3 days and the reminder is due; 345600 make 4 and it is not.
    return GetPremiumDaysLeft() < REMINDER_DAYS;
}

std::string GetPaymentPageAddress(int Source) { return GetOperatorWebPage(PAYMENT_PAGE) + std::to_string(Source); }
