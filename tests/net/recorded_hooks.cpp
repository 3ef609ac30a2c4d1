/*
 * Fills the session, world and premium hooks with small lambdas, most of which note that they were
 * called or give a fixed answer. A global gtest environment installs them before the first test
 * and puts default-constructed hook tables back after the last. The records are shared by the
 * whole program and are not cleared between tests here, so a test that counts calls starts with
 * ClearRecordedHooks.
 */
#include "tests/net/recorded_hooks.h"

#include <gtest/gtest.h>

#include "chat/premium.h"
#include "chat/status_line.h"
#include "net/session_hooks.h"
#include "world/world_hooks.h"

namespace {
int GameScreenResets = 0;
int GameScreenLeaves = 0;
int GameSteps = 0;
// Both a record and an answer: entering and leaving the game screen change it, GameScreenEntered
// reports it, and a test can preset it.
bool GameScreenShown = false;
std::string CharacterName;
std::vector<std::string> Notices;
int UnjustPointsRefreshes = 0;
// One list for containers, trades and fight settings, so a test can check their order across
// kinds.
std::vector<std::string> SidePanelSteps;

class TRecordedHooks : public ::testing::Environment {
public:
    void SetUp() override {
        SessionHooks().GameScreenEntered = [] { return GameScreenShown; };
        SessionHooks().EnterGameScreen = [] {
            ++GameScreenResets;
            GameScreenShown = true;
        };
        SessionHooks().LeaveGameScreen = [] {
            ++GameScreenLeaves;
            GameScreenShown = false;
        };
        SessionHooks().RunGameStep = [] { ++GameSteps; };
        SessionHooks().CharacterNameChanged = [](const std::string& Name) { CharacterName = Name; };
        SessionHooks().SanitizeLinks = [](char*) { return false; };  // the real masking lives above the network
        SessionHooks().ContainerOpened = [](int ID) { SidePanelSteps.push_back("open container " + std::to_string(ID)); };
        SessionHooks().ContainerClosed = [](int ID) {
            SidePanelSteps.push_back("close container " + std::to_string(ID));
        };
        SessionHooks().TradeOpened = [] { SidePanelSteps.emplace_back("open trade"); };
        SessionHooks().CounterOfferArrived = [] { SidePanelSteps.emplace_back("counter offer"); };
        SessionHooks().TradeClosed = [] { SidePanelSteps.emplace_back("close trade"); };
        SessionHooks().FightSettingsChanged = [] { SidePanelSteps.emplace_back("fight settings"); };
        WorldHooks().ShowNotice = [](const char* Message) { Notices.emplace_back(Message); };
        // Goes straight to the real function, so status messages take effect and are not recorded
        // here.
        WorldHooks().ShowStatusMessage = SetStatusMessage;
        WorldHooks().PremiumChanged = [] {};
        SessionHooks().UnjustPointsChanged = [] { ++UnjustPointsRefreshes; };
        PremiumHooks().MainWindowExists = [] { return true; };
        PremiumHooks().BenefitsChanged = [] {};
        PremiumHooks().StartHighlight = [](std::uint32_t) {};
        PremiumHooks().StopHighlight = [] {};
    }
    void TearDown() override {
        SessionHooks() = TSessionHooks();
        WorldHooks() = TWorldHooks();
        PremiumHooks() = TPremiumHooks();
    }
};

// The initialiser runs before main, which registers the environment before gtest starts any test.
const auto* const Installed = ::testing::AddGlobalTestEnvironment(new TRecordedHooks);  // gtest takes ownership
}  // namespace

int RecordedGameScreenResets() { return GameScreenResets; }

int RecordedGameScreenLeaves() { return GameScreenLeaves; }

int RecordedGameSteps() { return GameSteps; }

void SetRecordedGameScreenShown(bool Shown) { GameScreenShown = Shown; }

// Refers to the live variable, so a later hook call or a clear changes what the caller sees.
const std::string& RecordedCharacterName() { return CharacterName; }

const std::vector<std::string>& RecordedNotices() { return Notices; }

int RecordedUnjustPointsRefreshes() { return UnjustPointsRefreshes; }

const std::vector<std::string>& RecordedSidePanelSteps() { return SidePanelSteps; }

// Clears the records and leaves the hooks installed.
void ClearRecordedHooks() {
    GameScreenResets = 0;
    GameScreenLeaves = 0;
    GameSteps = 0;
    GameScreenShown = false;
    CharacterName.clear();
    Notices.clear();
    UnjustPointsRefreshes = 0;
    SidePanelSteps.clear();
}
