/*
 * Checks the strip with the store button: the question it asks during a fight, its highlight and
 * the way a store link reaches the next opening. Events go into the strip by number, and the
 * openings come out through the store hook, which writes them to Openings. Links travel the other
 * way, from the premium manager through its highlight hook back to the strip. Time limits take
 * effect in draw, so tests advance the clock and then draw.
 */
#include "panels/store_button_window.h"

#include <memory>
#include <string>
#include <vector>

#include "chat/premium.h"
#include "chat/store_hooks.h"
#include "foundation/clock.h"
#include "gui/button.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "tests/panels/console_scene.h"
#include "world/player.h"

namespace {
constexpr int IN_FIGHT = 0x0080;
// The store openings as the store model hands them to the network: kind and category.
std::vector<std::string> Openings;
// The expected entry for an opening without a category, in the same format the hook in SetUp
// writes.
std::string OpenStoreWith(int Kind) { return std::to_string(Kind) + " ''"; }

// The highlight hook captures nothing and finds the strip through this pointer, which is set in
// SetUp and cleared in TearDown.
CStoreButtonWindow* HighlightedStrip = nullptr;
}  // namespace

class StoreStrip : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        Strip = std::make_unique<CStoreButtonWindow>();
        HighlightedStrip = Strip.get();
        TPremiumHooks& Hooks = PremiumHooks();
        // The premium manager reaches the strip only through these hooks, so they are in place
        // before a test sets a link.
        Hooks.MainWindowExists = [] { return true; };
        Hooks.StartHighlight = [](std::uint32_t Duration) { HighlightedStrip->startHighlight(Duration); };
        Hooks.StopHighlight = [] {};
        TPremiumManager::getInstance()->clearStoreDeepLink();
        StoreHooks().SendOpenShop = [](int Kind, const std::string& Category) {
            Openings.push_back(std::to_string(Kind) + " '" + Category + "'");
        };
        Openings.clear();
    }
    void TearDown() override {
        PlayerStateFlags = 0;
        TPremiumManager::getInstance()->clearStoreDeepLink();
        TPremiumManager::getInstance()->clearHighlightStart();
        // Both hook sets go back to their defaults before the strip is destroyed, so that no call
        // can reach it through them afterwards.
        PremiumHooks() = TPremiumHooks();
        StoreHooks() = TStoreHooks();
        HighlightedStrip = nullptr;
        Strip.reset();
        ConsoleScene::TearDown();
    }
    // The text of the child that is a text button or text, in child order.
    std::vector<std::string> texts() {
        std::vector<std::string> Result;
        // Children of other types are skipped, so the result compares the visible wording only.
        for (CGUIComponent* Child = Strip->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            if (auto* Button = dynamic_cast<CGUITextButton*>(Child)) Result.emplace_back(Button->getText());
            if (auto* Text = dynamic_cast<CGUITextRectangle*>(Child)) Result.emplace_back(Text->getLine(0));
        }
        return Result;
    }

    std::unique_ptr<CStoreButtonWindow> Strip;
};

TEST_F(StoreStrip, InAFightTheStoreAsksFirstAndTheQuestionGoesAwayAfterHalfAMinute) {
    PlayerStateFlags = IN_FIGHT;
    Strip->handleEvent(46);
    EXPECT_TRUE(Strip->isConfirming());
    EXPECT_EQ(texts(), (std::vector<std::string>{"Open Store?", "Yes", "No"}));
    EXPECT_TRUE(Openings.empty());
    // The question lasts 30000 milliseconds: it still stands at 29999 and is gone at the first
    // drawing one millisecond later, when the store button is back.
    Clock->advanceMilliseconds(29999);
    Strip->draw(0, 0, 0);
    EXPECT_TRUE(Strip->isConfirming());
    Clock->advanceMilliseconds(1);
    Strip->draw(0, 0, 0);
    EXPECT_FALSE(Strip->isConfirming());
    EXPECT_TRUE(Strip->hasChild(Strip->getStoreButton()));

    // Event 48 declines and opens nothing, while event 47 below accepts and sends a single
    // opening.
    Strip->handleEvent(46);
    Strip->handleEvent(48);
    EXPECT_FALSE(Strip->isConfirming());
    EXPECT_TRUE(Openings.empty());

    Strip->handleEvent(46);
    Strip->handleEvent(47);
    EXPECT_FALSE(Strip->isConfirming());
    ASSERT_EQ(Openings.size(), 1u);
    EXPECT_EQ(Openings[0], OpenStoreWith(0));
}

TEST_F(StoreStrip, AStoreLinkLightsTheButtonAndServesTheNextOpeningOnly) {
    // The link lights the strip by way of the hook, and the lit button sits one pixel further
    // left, at 29 and not 30.
    TPremiumManager::getInstance()->setStoreDeepLink(3);
    EXPECT_TRUE(Strip->isHighlighted());
    EXPECT_EQ(Strip->getStoreButton()->getRect().x, 29);
    // The first opening uses up link 3 and ends the highlight, so the second falls back to kind 0.
    Strip->handleEvent(46);
    Strip->handleEvent(46);
    ASSERT_EQ(Openings.size(), 2u);
    EXPECT_EQ(Openings[0], OpenStoreWith(3));
    EXPECT_EQ(Openings[1], OpenStoreWith(0));
    EXPECT_FALSE(Strip->isHighlighted());
    EXPECT_EQ(Strip->getStoreButton()->getRect().x, 30);
}

TEST_F(StoreStrip, AHighlightEndsOnTimeAndNoneStartsDuringTheQuestion) {
    Strip->startHighlight(5000);
    Clock->advanceMilliseconds(5001);
    Strip->draw(0, 0, 0);
    EXPECT_FALSE(Strip->isHighlighted());
    PlayerStateFlags = IN_FIGHT;
    Strip->handleEvent(46);
    // While the question is open, a request to highlight is dropped.
    Strip->startHighlight(5000);
    EXPECT_FALSE(Strip->isHighlighted());
}

// The highlight and the question end by the clock: a drawn strip names the moment it looks different, rather than
// counting as changing all the time, and the frame that ends one asks for the next at once.
TEST_F(StoreStrip, TheStripNamesWhenItsHighlightOrQuestionEnds) {
    // Gives the milliseconds from now until the drawn strip next needs a new frame.
    auto Drawn = [this] {
        BeginClockWatch();
        Strip->draw(0, 0, 0);
        return EndClockWatch() - GetMilliseconds();
    };
    Strip->startHighlight(5000);
    // The highlight still holds at 5000, so the first different frame is due at 5001. The frame
    // that ends it asks for another at once, hence 0, and after that INT64_MAX stands for no
    // change ahead.
    EXPECT_EQ(Drawn(), 5001);
    Clock->advanceMilliseconds(5001);
    EXPECT_EQ(Drawn(), 0);
    EXPECT_EQ(Drawn(), INT64_MAX - GetMilliseconds());
    PlayerStateFlags = IN_FIGHT;
    Strip->handleEvent(46);
    // The question ends exactly at its limit, so there is no extra millisecond here.
    EXPECT_EQ(Drawn(), 30000);
    Clock->advanceMilliseconds(30000);
    EXPECT_EQ(Drawn(), 0);
    EXPECT_EQ(Drawn(), INT64_MAX - GetMilliseconds());
}
