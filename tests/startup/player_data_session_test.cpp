// The client against the real test server: the character's data, premium and VIP list that world entry brings, the
// points and skills that follow a word that trains, and a VIP who logs in later.
#include <iterator>
#include <string>

#include "appstate/message_queue.h"
#include "chat/buddy_list.h"
#include "chat/hotkeys.h"
#include "chat/market_state.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "chat/talk_mode.h"
#include "net/account.h"
#include "net/connection_events.h"
#include "net/connection_state.h"
#include "net/frame.h"
#include "net/host_data.h"
#include "net/player_socket.h"
#include "startup/start_up.h"
#include "tests/net/poll_until.h"
#include "tests/net/session_fixture.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "tools/testserver/player_data.h"
#include "world/light.h"
#include "world/player.h"

namespace {
// Each test starts its own TTestServer as a local of the test body. EnterWorld logs in and waits
// until the entry data has arrived, then the two Expect functions compare what the client holds
// with the demo tables. The client's state is global, so TearDown has to undo what one test would
// otherwise leave to the next.
class TPlayerDataAgainstServer : public ::testing::Test {
protected:
    void SetUp() override {
        InstallLayerHooks();
        StartGameWorldForTest(Folder.path());
        SetConnectionState(OFFLINE);
        UseTesterAccount();
    }
    // Runs after the test body has returned, so its local TTestServer is already destroyed when
    // the client's network is shut down here.
    void TearDown() override {
        ExitNetwork();
        SetLoginEndpointsForTests({});
        EndGameWorldForTest();
        // EnterWorld takes the presence of DEMO_BUDDIES[1] as a sign that the VIP list has
        // arrived. An entry left over from an earlier test would end that wait too soon.
        for (const TDemoBuddy& Buddy : DEMO_BUDDIES) GetBuddyList().removeBuddy(Buddy.CharacterID);
        GetControlMessageQueue().clear();
    }

    // Goes through both connections, first the login and then the game. It returns void because
    // ASSERT_TRUE can only be used in a function without a result.
    static void EnterWorld(const TTestServer& Server) {
        StartLoginAt(Server.loginPort());
        // The login exchange must be over and its socket gone before ConnectGameServer opens the
        // next connection.
        ASSERT_TRUE(PollUntil([] { return GetConnectionState() == OFFLINE && !PlayerSocketExists(); }));
        GetControlMessageQueue().clear();
        TAccountManager::getInstance().selectCharacterByName("Aldric");
        ConnectGameServer();
        // GAME_RUNNING alone is not enough, because the tests read data that may still be on its
        // way. A brightness below zero counts as not yet received.
        ASSERT_TRUE(PollUntil([] {
            return GetConnectionState() == GAME_RUNNING && AmbienteBrightness >= 0 &&
                   GetBuddyList().isBuddy(DEMO_BUDDIES[1].CharacterID);
        }));
    }

    // Uses EXPECT throughout, so one run reports every value that differs and not just the first.
    static void ExpectPoints(const TDemoPoints& Points) {
        EXPECT_EQ(GetPlayerHitPoints(), Points.HitPoints);
        EXPECT_EQ(GetPlayerMaxHitPoints(), Points.MaxHitPoints);
        EXPECT_EQ(GetPlayerFreeCapacity(), static_cast<int>(Points.Capacity));
        EXPECT_EQ(GetPlayerCapacity(), static_cast<int>(Points.MaxCapacity));
        EXPECT_EQ(PlayerExperience, Points.Experience);
        EXPECT_EQ(PlayerLevel, Points.Level);
        EXPECT_EQ(PlayerLevelProgress, Points.LevelProgress);
        // The table holds percentages and the client holds factors: an entry of 150 is expected as
        // 1.5. Dividing by 100.0 keeps the fraction.
        for (int Index = 0; Index < XP_GAIN_RATES; ++Index)
            EXPECT_DOUBLE_EQ(XPGainRates[Index], Points.GainRates[Index] / 100.0) << Index;
        EXPECT_EQ(GetPlayerMana(), Points.Mana);
        EXPECT_EQ(GetPlayerMaxMana(), Points.MaxMana);
        EXPECT_EQ(PlayerMagicLevel, Points.MagicLevel);
        EXPECT_EQ(PlayerBaseMagicLevel, Points.BaseMagicLevel);
        EXPECT_EQ(PlayerMagicLevelProgress, Points.MagicLevelProgress);
        EXPECT_EQ(PlayerSoulPoints, Points.SoulPoints);
        EXPECT_EQ(PlayerStamina, Points.Stamina);
        EXPECT_EQ(PlayerBaseSpeed, Points.BaseSpeed);
        EXPECT_EQ(PlayerRegenerationTime, Points.FoodTime);
        EXPECT_EQ(PlayerOfflineTraining, Points.OfflineTraining);
        EXPECT_EQ(XPBoostSeconds, Points.BoostSeconds);
        EXPECT_EQ(XPBoostOffer, Points.BoostOffer);
    }

    // DemoSkill gives the expected row for either state; Trained chooses between the values before
    // and after the training word.
    static void ExpectSkills(bool Trained) {
        for (int Number = 0; Number < SKILLS; ++Number) {
            SCOPED_TRACE(Number);
            const TDemoSkill Skill = DemoSkill(Number, Trained);
            EXPECT_EQ(GetPlayerSkill(Number), Skill.Value);
            EXPECT_EQ(GetPlayerSkillBase(Number), Skill.Base);
            EXPECT_EQ(GetPlayerSkillProgress(Number), Skill.Progress);
        }
    }

    // Outlives TearDown, as a member of the fixture, so the folder still exists while the game
    // world is being ended.
    TTemporaryFolder Folder;
};
}  // namespace

TEST_F(TPlayerDataAgainstServer, WorldEntryBringsTheCharactersDataPremiumAndVIPs) {
    TTestServer Server;
    // The presets of a first start: the server's preset message makes the vocation's one active and says so.
    ClearHotkeys();
    for (const char* Vocation : {"Knight", "Paladin", "Sorcerer", "Druid"}) CreateDefaultHotkeyPreset(Vocation);
    // Starts on a preset other than the expected one. With "Paladin" active from the beginning,
    // the check after world entry would pass without any switch.
    SwitchHotkeyPreset("Knight", false);
    EnterWorld(Server);
    EXPECT_EQ(GetActiveHotkeyPreset(), "Paladin");
    EXPECT_STREQ(GetStatusMessage(), "Switched to hotkey preset 'Paladin'.");
    ClearHotkeys();
    EXPECT_EQ(PlayerPremium, DEMO_PREMIUM);
    EXPECT_EQ(PremiumEnd, DEMO_PREMIUM_END);
    EXPECT_EQ(PlayerVocation, DEMO_VOCATION);
    ExpectPoints(DEMO_POINTS);
    ExpectSkills(false);
    EXPECT_EQ(PlayerStateFlags, DEMO_PLAYER_STATE);
    EXPECT_EQ(PlayerBlessings, DEMO_BLESSINGS);
    const auto& Benefits = TPremiumManager::getInstance()->getBenefits();
    // Must stop the test on a mismatch, since the loop below uses the size of Benefits to index
    // DEMO_PREMIUM_TRIGGERS.
    ASSERT_EQ(Benefits.size(), std::size(DEMO_PREMIUM_TRIGGERS));
    for (std::size_t Index = 0; Index < Benefits.size(); ++Index)
        EXPECT_EQ(Benefits[Index], &GetPremiumBenefit(DEMO_PREMIUM_TRIGGERS[Index]));
    for (const TDemoBuddy& Sent : DEMO_BUDDIES) {
        SCOPED_TRACE(Sent.Name);
        const TBuddyData& Buddy = GetBuddyList().findBuddy(Sent.CharacterID);
        EXPECT_STREQ(Buddy.getName(), Sent.Name);
        EXPECT_EQ(Buddy.Description, Sent.Description);
        // The client's icon is capped at 255: a sent 300 would be expected as 255, while 7 stays
        // 7.
        EXPECT_EQ(Buddy.getIcon(), Sent.Icon > 255 ? 255 : Sent.Icon);
        EXPECT_EQ(Buddy.Notify, Sent.Notify);
        EXPECT_EQ(Buddy.getState(), Sent.State);
    }
    // Online first.
    EXPECT_EQ(GetBuddyList().begin()->CharacterID, DEMO_BUDDIES[1].CharacterID);
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}

TEST_F(TPlayerDataAgainstServer, PointsAndSkillsFollowTheServerAndAVIPLogsInLater) {
    TTestServer Server({"--vip-login", "1"});
    EnterWorld(Server);
    // Has to be checked before the later login arrives; it proves that the ONLINE seen at the end
    // is a change.
    EXPECT_EQ(GetBuddyList().findBuddy(DEMO_BUDDIES[LOGGING_IN_BUDDY].CharacterID).getState(), BUDDYSTATE_OFFLINE);

    // The fields go out in the order the server reads them: command, talk mode, text. The log line
    // expected below shows them decoded again.
    BeginPacket(CTALK);
    PutByte(TALK_SAY);
    PutString(TRAIN_WORD);
    SendPacket(true);
    // Waits for one value of the points and one of the skills, so that both groups have been
    // updated before they are compared in full.
    ASSERT_TRUE(PollUntil([] { return GetPlayerHitPoints() == TRAINED_POINTS.HitPoints && GetPlayerSkill(2) == 13; }));
    ExpectPoints(TRAINED_POINTS);
    ExpectSkills(true);
    EXPECT_TRUE(Server.waitForLog("CTALK mode=1 text=\"train\""));

    ASSERT_TRUE(PollUntil([] {
        return GetBuddyList().findBuddy(DEMO_BUDDIES[LOGGING_IN_BUDDY].CharacterID).getState() == BUDDYSTATE_ONLINE;
    }));
    // Both sides are std::string, so the text is compared and not the pointers.
    EXPECT_EQ(std::string(GetStatusMessage()), std::string(DEMO_BUDDIES[LOGGING_IN_BUDDY].Name) + " has logged in.");
    EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
}
