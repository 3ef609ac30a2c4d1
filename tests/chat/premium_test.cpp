/*
 * Covers the benefits chosen by premium triggers, the timed highlight of the store button, the
 * count of premium days left and the address of the payment page. The manager is a singleton that
 * reports outwards through hooks, which the fixture replaces with recorders. Wall time is fixed at
 * PREMIUM_NOW for the day counts, while the highlight runs on the driven clock.
 */
#include "chat/premium.h"

#include <memory>
#include <string>
#include <vector>

#include "appstate/message_queue.h"
#include "platform/wall_clock.h"
#include "tests/support/support.h"
#include "world/player.h"
#include "world/world_hooks.h"

namespace {
constexpr std::int64_t PREMIUM_NOW = 1800000000;
constexpr std::int64_t DAY = 86400;

struct Premium : ::testing::Test {
    TDrivenClock Clock;
    // The hooks are lambdas without captures, so what they read and record has to be static. It
    // therefore survives from test to test, and SetUp resets it.
    static inline bool MainWindow = true;
    static inline int BenefitsShown = 0;
    static inline std::vector<std::uint32_t> Highlights;  // 0 for a stop

    void SetUp() override {
        SetWallClockForTests([] { return PREMIUM_NOW; });
        WorldHooks().PremiumChanged = [] {};
        PremiumHooks().MainWindowExists = [] { return MainWindow; };
        PremiumHooks().BenefitsChanged = [] { ++BenefitsShown; };
        PremiumHooks().StartHighlight = [](std::uint32_t Duration) { Highlights.push_back(Duration); };
        PremiumHooks().StopHighlight = [] { Highlights.push_back(0); };
        MainWindow = true;
        BenefitsShown = 0;
        Highlights.clear();
        // Moves the clock off its starting point, since a highlight start of 0 means that no
        // highlight is running.
        Clock.advanceMilliseconds(1000);
    }
    void TearDown() override {
        SetWallClockForTests(nullptr);
        PremiumHooks() = TPremiumHooks();
        WorldHooks() = TWorldHooks();
        GetControlMessageQueue().clear();
    }
    static TPremiumManager& manager() { return *TPremiumManager::getInstance(); }
    static std::vector<std::string> benefitTexts() {
        std::vector<std::string> Texts;
        for (const TPremiumBenefit* Benefit : manager().getBenefits()) Texts.push_back(Benefit->Text);
        return Texts;
    }
};
}  // namespace

TEST_F(Premium, TriggersGiveTheirBenefitsInTheServersOrder) {
    // A repeated trigger gives its benefit twice; nothing is merged or sorted. The whole list is
    // announced once, hence BenefitsShown is 1 and not 3.
    manager().setTriggers({8, 8, 15});
    EXPECT_EQ(benefitTexts(), (std::vector<std::string>{"Place buy/sell offers", "Place buy/sell offers",
                                                        "Prove your combat\nskills in an arena"}));
    EXPECT_EQ(manager().getBenefits()[2]->Skin, 444);
    EXPECT_EQ(BenefitsShown, 1);

    // The triggers are taken in turn: 0 has already replaced the old list when 16 is refused. The
    // list therefore keeps that one benefit, and the change is not announced.
    EXPECT_FAILS_WITH(manager().setTriggers({0, 16}), "*Iter <= PREMIUM_TRIGGER_ARENA");
    EXPECT_EQ(benefitTexts(), (std::vector<std::string>{"Access new areas with\nnasty monsters"}));
    EXPECT_EQ(BenefitsShown, 1);

    // Without a main window the benefits are not announced, so the count stays at 1.
    MainWindow = false;
    manager().setTriggers({14});
    EXPECT_EQ(GetPremiumBenefit(PREMIUM_TRIGGER_EXPIRY).Skin, 443);
    EXPECT_EQ(BenefitsShown, 1);
}

TEST_F(Premium, AStoreLinkHighlightsTheStoreButtonForTenMinutes) {
    manager().setStoreDeepLink(3);
    EXPECT_EQ(manager().getDeepLinkTarget(), 3);
    EXPECT_EQ(manager().getHighlightDuration(), 600000u);
    EXPECT_NE(manager().getHighlightStart(), 0u);
    EXPECT_EQ(Highlights, (std::vector<std::uint32_t>{600000}));

    // Neither a link of 0 nor a link without a main window changes anything: the target stays 3
    // and no second highlight starts.
    manager().setStoreDeepLink(0);
    MainWindow = false;
    manager().setStoreDeepLink(5);
    EXPECT_EQ(manager().getDeepLinkTarget(), 3);
    EXPECT_EQ(Highlights.size(), 1u);

    // The highlight still stands after exactly 600,000 ms and ends only one millisecond later,
    // when the stop is recorded as 0.
    Clock.advanceMilliseconds(600000);
    manager().expireHighlight();
    EXPECT_EQ(Highlights.size(), 1u);
    Clock.advanceMilliseconds(1);
    manager().expireHighlight();
    EXPECT_EQ(Highlights, (std::vector<std::uint32_t>{600000, 0}));
    EXPECT_EQ(manager().getHighlightStart(), 0u);

    // With no highlight running a toggle starts one of 5000 ms; the next toggle stops it.
    manager().toggleHighlight();
    manager().toggleHighlight();
    EXPECT_EQ(Highlights, (std::vector<std::uint32_t>{600000, 0, 5000, 0}));
}

TEST_F(Premium, DaysLeftAndTheReminder) {
    // Days are whole days, rounded down: 3 days and 23 hours count as 3. The reminder is due below
    // 4 days, so one second less than 4 days is enough. Without premium it is due even with 40
    // days left.
    struct {
        int Premium;
        std::int64_t End;
        int Days;
        bool Due;
    } Cases[] = {
        {1, PREMIUM_NOW + 3 * DAY + 23 * 3600, 3, true}, {1, PREMIUM_NOW + 4 * DAY, 4, false},
        {1, PREMIUM_NOW + 4 * DAY - 1, 3, true},         {1, PREMIUM_NOW + 10, 0, true},
        {0, PREMIUM_NOW + 40 * DAY, 40, true},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.End - PREMIUM_NOW);
        SetPlayerPremium(static_cast<std::uint8_t>(Case.Premium), static_cast<std::uint32_t>(Case.End));
        EXPECT_EQ(GetPremiumDaysLeft(), Case.Days);
        EXPECT_EQ(IsPremiumReminderDue(), Case.Due);
    }
    // An end that is past or just reached gives 0, never a negative count.
    EXPECT_EQ(CountPremiumDaysLeft(PREMIUM_NOW - 5, PREMIUM_NOW), 0);
    EXPECT_EQ(CountPremiumDaysLeft(PREMIUM_NOW, PREMIUM_NOW), 0);
    // A premium whose end lay before it arrived has no end.
    SetPlayerPremium(1, static_cast<std::uint32_t>(PREMIUM_NOW - DAY));
    EXPECT_FALSE(IsPremiumReminderDue());
    EXPECT_GT(GetPremiumDaysLeft(), 10000);
    // The player's premium is shared state, so it is put back for the tests that follow.
    SetPlayerPremium(0, 0);
}

TEST_F(Premium, ThePaymentPageNamesTheSelection) {
    manager().OpenPaymentPage(1);
    const CMessageQueue::TMessageData& Message = PeekControlMessage();
    // The type has to be right before Data1 is read as a pointer to text.
    ASSERT_EQ(Message.Type, OPEN_URL);
    const std::string Address = Message.Data1.pointer<char>();
    EXPECT_EQ(Address.rfind("https://", 0), 0u) << Address;
    EXPECT_NE(Address.find("/account/index.php?target=payment&selection=SC1"), std::string::npos) << Address;
    EXPECT_EQ(Address.substr(Address.size() - 3), "SC1");
}
