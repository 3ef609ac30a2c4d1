// The premium manager and the reminder that advertises premium time to free accounts and to premium that runs out:
// the fixed table of benefits, the benefits the server names for the moment, the store-button highlight, the days
// left and the payment page.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "foundation/container.h"

// The features a free account lacks; the server names them by these numbers.
enum EPremiumTrigger : int {
    PREMIUM_TRIGGER_NEW_AREAS = 0,
    PREMIUM_TRIGGER_OFFLINE_TRAINING = 1,
    PREMIUM_TRIGGER_SPELLS = 2,
    PREMIUM_TRIGGER_TRAVEL = 3,
    PREMIUM_TRIGGER_MOUNTS = 4,
    PREMIUM_TRIGGER_OUTFITS = 5,
    PREMIUM_TRIGGER_XP_BOOST = 6,
    PREMIUM_TRIGGER_DEATH_PENALTY = 7,
    PREMIUM_TRIGGER_MARKET = 8,
    PREMIUM_TRIGGER_HOUSES = 9,
    PREMIUM_TRIGGER_VIP_LIST = 10,
    PREMIUM_TRIGGER_DEPOT = 11,
    PREMIUM_TRIGGER_PRIVATE_CHAT = 12,
    PREMIUM_TRIGGER_PROMOTION = 13,
    PREMIUM_TRIGGER_EXPIRY = 14,
    PREMIUM_TRIGGER_ARENA = 15,
};

// What the premium panel shows for a trigger: a text with line breaks and the number of its picture in the skin
// table. In the text of PREMIUM_TRIGGER_EXPIRY the panel puts the days left in place of "{0}".
struct TPremiumBenefit {
    const char* Text;
    int Skin;
};

// How long the store button is highlighted: after a store link of the server, and for the reminder's toggle.
constexpr std::uint32_t DEEP_LINK_HIGHLIGHT_DURATION = 600000;
constexpr std::uint32_t REMINDER_HIGHLIGHT_DURATION = 5000;

class TPremiumManager : public TSingleton<TPremiumManager> {
    friend class TSingleton<TPremiumManager>;

public:
    // Replaces the benefits by those of Triggers, in their order, duplicates kept; a trigger above
    // PREMIUM_TRIGGER_ARENA fails, keeping the benefits before it and telling the panel nothing.
    void setTriggers(const std::vector<int>& Triggers);
    // Target 0, or no main window: nothing. Else the store button is highlighted for ten minutes and opens the store
    // for the service kind Target.
    void setStoreDeepLink(int Target);
    // For a free account's reminder button: ends a running highlight, else starts one of five seconds.
    void toggleHighlight();
    // The premium panel calls it while it draws: a highlight whose time has passed is ended.
    void expireHighlight();
    // Opens the operator's payment page in the browser through the game step; Source 0 is the title screen, 1 the
    // game.
    void OpenPaymentPage(int Source);

    const std::vector<const TPremiumBenefit*>& getBenefits() const { return Benefits; }
    std::uint32_t getHighlightStart() const { return HighlightStart; }
    std::uint32_t getHighlightDuration() const { return HighlightDuration; }
    int getDeepLinkTarget() const { return DeepLinkTarget; }
    // The next store opening asks for the default service kind.
    void clearStoreDeepLink() { DeepLinkTarget = 0; }
    // The panels ended the highlight themselves.
    void clearHighlightStart() { HighlightStart = 0; }

private:
    TPremiumManager() = default;
    void startHighlight(std::uint32_t Duration);

    std::vector<const TPremiumBenefit*> Benefits;  // the table's entries, never owned
    std::uint32_t HighlightStart = 0;              // GetMilliseconds when it started; 0 while none runs
    int DeepLinkTarget = 0;
    std::uint32_t HighlightDuration = 0;
};

// Trigger 0 to PREMIUM_TRIGGER_ARENA; the caller has checked the range.
const TPremiumBenefit& GetPremiumBenefit(int Trigger);
// Whole days from Now to End (seconds); 0 once End has come. The one count of days left, for the game and for the
// character list alike.
int CountPremiumDaysLeft(std::int64_t End, std::int64_t Now);
// The own character's days left; a premium whose end lay before it was received counts as endless.
int GetPremiumDaysLeft();
// Free accounts, and premium with fewer than 4 whole days left; never a gratis premium.
bool IsPremiumReminderDue();
// The payment page's address for Source.
std::string GetPaymentPageAddress(int Source);

// What the premium manager asks of the main window above it. The start-up wiring fills it in; tests fill their
// own. Calling a hook that nobody installed is the caller's error.
struct TPremiumHooks {
    bool (*MainWindowExists)() = nullptr;
    void (*BenefitsChanged)() = nullptr;                       // the premium panel shows them if it is open
    void (*StartHighlight)(std::uint32_t Duration) = nullptr;  // the store button, for Duration milliseconds
    void (*StopHighlight)() = nullptr;
};
TPremiumHooks& PremiumHooks();
