/*
 * Sends the messages about the player's own state through the fixture's receive and checks the
 * globals they fill: position corrections, points and skills, targets, delays, premium data,
 * hotkey presets and buddies. Small builders make valid messages whose fields differ, so that
 * swapped or shifted reads show up. Bad values are tested as well: a refused message must fail
 * with the named check and leave the earlier values as they were. Both fixtures receive a map
 * first, since the tests need the player's creature to exist.
 */
#include "net/player_handlers.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "chat/buddy_list.h"
#include "chat/hotkeys.h"
#include "chat/market_state.h"
#include "chat/premium.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "net/client_messages.h"
#include "tests/net/game_fixture.h"
#include "tests/net/recorded_hooks.h"
#include "world/player_walk.h"

namespace {
struct Snapbacks : GameFixture {
    std::vector<std::vector<std::uint8_t>> Sent;

    void SetUp() override {
        GameFixture::SetUp();
        // The map comes before the sender is installed, so the list holds just what the tests
        // themselves cause to be sent.
        receive(smallMap());
        SetClientMessageSender([this](const std::vector<std::uint8_t>& Message) { Sent.push_back(Message); });
    }
    void TearDown() override {
        SetClientMessageSender(nullptr);
        GameFixture::TearDown();
    }

    int cancels() const {
        int Count = 0;
        // A comparison adds 1 or 0. A message counts only if it is the single cancel byte and
        // nothing more.
        for (const auto& Message : Sent) Count += Message == std::vector<std::uint8_t>{CCANCEL};
        return Count;
    }
    // A snap-back of a step taken ahead of the server, one field south of the player.
    void snapbackAfterStepSouth() {
        // The offset of the step taken ahead moves the place at which the snap-back is counted
        // away from the player's own field.
        PreWalkDX = 0;
        PreWalkDY = 1;
        receive(TWire().byte(SSNAPBACK).byte(2));
    }
    // A walk to a destination in progress, as a click on the map starts it.
    static void PlanWalk() {
        // Sets both parts of a walk, the destination and the steps still queued, so that a test
        // can see both being dropped.
        DestX = PLAYER_X + 3;
        DestY = PLAYER_Y;
        DestZ = PLAYER_Z;
        PlayerStepCount = 2;
        PlayerSteps[0] = PlayerSteps[1] = STEP_EAST;
    }
};
}  // namespace

TEST_F(Snapbacks, TheSixteenthAtOnePlaceGivesUpTheWalkOnce) {
    // Elsewhere first, so that the count at the player's place starts anew.
    snapbackAfterStepSouth();
    AttackTargetID = TEST_MONSTER_ID;
    // Stops one short of the limit, where nothing has been cancelled yet.
    for (int Count = 1; Count < SNAPBACK_LIMIT; ++Count) receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 0);
    EXPECT_EQ(GetSnapbackCount(), SNAPBACK_LIMIT - 1);
    PlanWalk();
    // This one reaches the limit: a single cancel goes out, the walk and the attack target are
    // dropped, and the count returns to 0. The snap-back after it starts at 1 again and sends no
    // second cancel.
    receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(GetSnapbackCount(), 0);
    // An x of 0 means that there is no destination.
    EXPECT_EQ(DestX, 0);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(AttackTargetID, 0u);
    receive(TWire().byte(SSNAPBACK).byte(1));
    EXPECT_EQ(cancels(), 1);
    EXPECT_EQ(GetSnapbackCount(), 1);
}

TEST_F(Snapbacks, AnotherPlaceStartsTheCountAgain) {
    receive(TWire().byte(SSNAPBACK).byte(1));
    receive(TWire().byte(SSNAPBACK).byte(1));
    snapbackAfterStepSouth();
    // The snap-back at the new place counts itself, so the two before it give way to 1 and not to
    // 0.
    EXPECT_EQ(GetSnapbackCount(), 1);
    EXPECT_EQ(cancels(), 0);
}

TEST_F(Snapbacks, TurnThePlayerAndKeepTheGame) {
    struct {
        int Direction;
    } Cases[] = {{0}, {3}, {2}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Direction);
        receive(TWire().byte(SSNAPBACK).byte(Case.Direction));
        EXPECT_EQ(GetCreature(TEST_PLAYER_ID)->LookDirection, Case.Direction);
        EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
    }
    // 3 was accepted above and is the last direction; 4 is the first value refused.
    EXPECT_FAILS_WITH(receive(TWire().byte(SSNAPBACK).byte(4)), "In(Direction, 0, LAST_DIRECTION)");
}

namespace {
struct PlayerData : GameFixture {
    void SetUp() override {
        GameFixture::SetUp();
        receive(smallMap());
        // Done after the map, so refreshes counted in a test come from its own messages.
        ClearRecordedHooks();
    }
    void TearDown() override {
        GetControlMessageQueue().clear();
        GameFixture::TearDown();
    }

    // 160 with hit points 150 of 185, capacity 4000 of 4500, experience 4200, level 8 at LevelProgress, gain rates
    // 1.0, 0.25, 0.5, Boost / 100, 1.5, mana 35 of 40, magic level 3 of base 2 at MagicProgress, soul 100, stamina
    // 2520, base speed 220, food 60, offline training 720, 30 boost seconds, offer set.
    static TWire current(int LevelProgress = 42, int MagicProgress = 17, int Boost = 50) {
        // The three parameters are the values the tests bend: the two percents for the range
        // checks, and the boost rate.
        TWire Wire;
        Wire.byte(SPLAYERDATACURRENT).word(150).word(185).quad(4000).quad(4500).quad(4200).quad(0);
        Wire.word(8).byte(LevelProgress).word(100).word(25).word(50).word(Boost).word(150);
        Wire.word(35).word(40).byte(3).byte(2).byte(MagicProgress).byte(100).word(2520).word(220);
        return Wire.word(60).word(720).word(30).byte(1);
    }
    // 161: skill n has value 10 + n, base 10, progress n * 10 for the seven that carry one; BadSkill gets Progress.
    static TWire skills(int BadSkill = -1, int Progress = 0) {
        // The default of -1 matches no skill, so the message is valid unless a test names one.
        // Skills from 7 on have no progress byte, so a BadSkill there changes nothing.
        TWire Wire;
        Wire.byte(SPLAYERSKILLS);
        for (int Number = 0; Number < SKILLS; ++Number) {
            Wire.word(10 + Number).word(10);
            if (Number < 7) Wire.byte(Number == BadSkill ? Progress : Number * 10);
        }
        return Wire;
    }
};
}  // namespace

TEST_F(PlayerData, PointsAndSkillsReadTheirBytesExactly) {
    // The 52 bytes behind the type are 20 up to the experience, 13 for level and gain rates, 12
    // from mana to base speed and 7 for the rest. The skills take 13 times 4 bytes plus 7 progress
    // bytes, which makes 59.
    EXPECT_EQ(current().Bytes.size(), 1u + 52u);
    EXPECT_EQ(skills().Bytes.size(), 1u + 59u);
    // One frame carries all three messages, so a wrong length in the first two would spoil the
    // state flags. 0x8001 sets the highest and the lowest bit, which needs both bytes.
    receive(current().append(skills()).append(TWire().byte(SPLAYERSTATE).word(0x8001)));
    EXPECT_EQ(GetPlayerHitPoints(), 150);
    EXPECT_EQ(GetPlayerMaxHitPoints(), 185);
    EXPECT_EQ(GetPlayerFreeCapacity(), 4000);
    EXPECT_EQ(GetPlayerCapacity(), 4500);
    EXPECT_EQ(PlayerExperience, 4200u);
    EXPECT_EQ(PlayerLevel, 8);
    EXPECT_EQ(PlayerLevelProgress, 42);
    EXPECT_DOUBLE_EQ(XPGainRates[0], 1.0);
    // Rates arrive in hundredths: 25 becomes 0.25.
    EXPECT_DOUBLE_EQ(XPGainRates[1], 0.25);
    EXPECT_DOUBLE_EQ(XPGainRates[XP_GAIN_RATE_STORE_BOOST], 0.5);
    EXPECT_DOUBLE_EQ(XPGainRates[4], 1.5);
    EXPECT_EQ(GetPlayerMana(), 35);
    EXPECT_EQ(GetPlayerMaxMana(), 40);
    EXPECT_EQ(PlayerMagicLevel, 3);
    EXPECT_EQ(PlayerBaseMagicLevel, 2);
    EXPECT_EQ(PlayerMagicLevelProgress, 17);
    EXPECT_EQ(PlayerSoulPoints, 100);
    EXPECT_EQ(PlayerStamina, 2520);
    EXPECT_EQ(PlayerBaseSpeed, 220);
    EXPECT_EQ(PlayerRegenerationTime, 60);
    EXPECT_EQ(PlayerOfflineTraining, 720);
    EXPECT_EQ(XPBoostSeconds, 30);
    EXPECT_EQ(XPBoostOffer, 1);
    for (int Number = 0; Number < SKILLS; ++Number) {
        SCOPED_TRACE(Number);
        EXPECT_EQ(GetPlayerSkill(Number), 10 + Number);
        EXPECT_EQ(GetPlayerSkillBase(Number), 10);
        // Skills without a progress byte must read as 0.
        EXPECT_EQ(GetPlayerSkillProgress(Number), Number < 7 ? Number * 10 : 0);
    }
    EXPECT_EQ(PlayerStateFlags, 0x8001);
}

// Bars and panels draw these percents: a value outside their range ends the connection before anything of the
// message is kept.
TEST_F(PlayerData, PercentsThatCannotBeDrawnEndTheConnectionAndChangeNothing) {
    // Stores a valid set first, which the refused messages below must leave untouched.
    receive(current().append(skills()));
    struct {
        const char* Name;
        TWire Message;
        const char* Reason;
    } Cases[] = {
        {"level", current(101, 17), "In(Progress,-1,100)"},
        {"magic level", current(42, 255), "In(Progress,-1,100)"},
        {"last skill with progress", skills(6, 101), "In(Progress,0,100)"},
        {"unjustified points", TWire().byte(SUNJUSTIFIEDPOINTS).byte(5).byte(1).byte(5).byte(2).byte(101).byte(3).byte(0),
         "In(UnjustPoints.ProgressMonth, 0, 100)"},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Other values change too, so that a partial store would show.
        Case.Message.Bytes[1] ^= 1;
        // The flipped bit is in the low byte of the first field: hit points 150 become 151, skill
        // 0 goes from 10 to 11, and the first points byte from 5 to 4. Had the handler stored
        // these before checking the percent, the values below would differ.
        EXPECT_FAILS_WITH(receive(Case.Message), Case.Reason);
        EXPECT_EQ(GetPlayerHitPoints(), 150);
        EXPECT_EQ(GetPlayerSkill(0), 10);
        EXPECT_EQ(PlayerLevelProgress, 42);
        EXPECT_EQ(UnjustifiedPoints[0], 0);
    }
    EXPECT_EQ(RecordedUnjustPointsRefreshes(), 0);
}

TEST_F(PlayerData, BasicDataPremiumVocationAndBlessings) {
    // The vocation is followed by a counted list, here three entries of one byte, which must be
    // read past to reach the blessings message behind it.
    receive(TWire().byte(SPLAYERDATABASIC).byte(1).quad(2000000000).byte(7).word(3).byte(1).byte(2).byte(3)
                .append(TWire().byte(SBLESSINGS).word(BLESSING_ADVENTURER)));
    EXPECT_EQ(PlayerPremium, 1);
    EXPECT_EQ(PremiumEnd, 2000000000);
    // Vocation 7 is stored as 0, while 4 below is kept. In the same way a premium byte of 2 counts
    // as no premium.
    EXPECT_EQ(PlayerVocation, 0);
    EXPECT_EQ(PlayerBlessings, BLESSING_ADVENTURER);
    receive(TWire().byte(SPLAYERDATABASIC).byte(2).quad(0).byte(4).word(0));
    EXPECT_EQ(PlayerPremium, 0);
    EXPECT_EQ(PlayerVocation, 4);
    EXPECT_FAILS_WITH(receive(TWire().byte(SBLESSINGS).word(2)),
                      "BlessingsBitfield == BLESSING_NONE || BlessingsBitfield == BLESSING_ADVENTURER");
    EXPECT_EQ(PlayerBlessings, BLESSING_ADVENTURER);
}

TEST_F(PlayerData, TargetsCooldownsAndWaits) {
    AttackTargetID = FollowTargetID = TEST_MONSTER_ID;
    TargetSequenceNumber = 7;
    // The number says which request the server is answering: 6 is older than the current 7 and
    // changes nothing, 7 clears the target.
    receive(TWire().byte(SCLEARTARGET).quad(6));
    EXPECT_EQ(AttackTargetID, TEST_MONSTER_ID);
    receive(TWire().byte(SCLEARTARGET).quad(7));
    EXPECT_EQ(AttackTargetID, 0u);
    FollowTargetID = TEST_MONSTER_ID;
    // 0 clears the target whatever the counter says, which is still 7 here.
    receive(TWire().byte(SCLEARTARGET).quad(0));
    EXPECT_EQ(FollowTargetID, 0u);

    // Taken before the messages, because the wait is added to the end of the walk: 300 must show
    // up as the difference.
    const std::int64_t WalkEnd = GetCreature(TEST_PLAYER_ID)->WalkEndTime;
    receive(TWire()
                .byte(SSPELLDELAY).byte(SPELL_NONE + 1).quad(2000)
                .append(TWire().byte(SSPELLGROUPDELAY).byte(SPELLGROUP_NONE + 1).quad(1000))
                .append(TWire().byte(SMULTIUSEDELAY).quad(1500))
                .append(TWire().byte(SWAIT).word(300)));
    ASSERT_EQ(SpellDelays.size(), 1u);
    EXPECT_EQ(SpellDelays.front().End - SpellDelays.front().Start, 2000);
    EXPECT_EQ(SpellGroupDelays.front().End - SpellGroupDelays.front().Start, 1000);
    // The clock runs on during this test, so the deadline is checked with room: 1500 was sent, and
    // 500 milliseconds may pass before the check.
    EXPECT_GE(MultiUseDelayEnd, GetMilliseconds() + 1000);
    EXPECT_EQ(GetCreature(TEST_PLAYER_ID)->WalkEndTime, WalkEnd + 300);
    EXPECT_FAILS_WITH(receive(TWire().byte(SSPELLDELAY).byte(SPELL_NONE).quad(5)), "Spell > SPELL_NONE");
}

TEST_F(PlayerData, UnjustifiedPointsPvPSituationsAndPresets) {
    receive(TWire().byte(SUNJUSTIFIEDPOINTS).byte(100).byte(1).byte(0).byte(2).byte(50).byte(3).byte(9)
                .append(TWire().byte(SPVPSITUATIONS).byte(4)));
    const std::uint8_t Expected[UNJUSTIFIED_POINTS] = {100, 1, 0, 2, 50, 3, 9};
    EXPECT_TRUE(std::equal(std::begin(Expected), std::end(Expected), std::begin(UnjustifiedPoints)));
    EXPECT_EQ(OpenPvPSituations, 4);
    // Each of the two messages asks for one refresh.
    EXPECT_EQ(RecordedUnjustPointsRefreshes(), 2);

    // The server's preset switches only to a preset that exists, and says so on the status line.
    ClearHotkeys();
    // Presets are numbered from 1 and just the default one exists, so 2 is ignored without an
    // error. Once "Paladin" has been created the same message switches to it. 5 is no valid number
    // at all and fails.
    receive(TWire().byte(SSWITCHPRESET).quad(2));
    EXPECT_EQ(GetActiveHotkeyPreset(), "Default");
    CreateDefaultHotkeyPreset("Paladin");
    receive(TWire().byte(SSWITCHPRESET).quad(2));
    EXPECT_EQ(GetActiveHotkeyPreset(), "Paladin");
    EXPECT_STREQ(GetStatusMessage(), "Switched to hotkey preset 'Paladin'.");
    EXPECT_FAILS_WITH(receive(TWire().byte(SSWITCHPRESET).quad(5)), "SwitchPreset: Invalid preset ID");
    ClearHotkeys();
}

TEST_F(PlayerData, PremiumTriggersAndTheStoreLink) {
    receive(TWire().byte(SPREMIUMTRIGGER).byte(3).byte(8).byte(8).byte(15).append(TWire().byte(SSETSTOREDEEPLINK).byte(0)));
    TPremiumManager& Manager = *TPremiumManager::getInstance();
    // The trigger sent twice is kept twice: 8, 8 and 15 give three entries, and the last is
    // compared by address with the arena benefit. 16 lies beyond the last trigger and is refused.
    ASSERT_EQ(Manager.getBenefits().size(), 3u);
    EXPECT_EQ(Manager.getBenefits()[2], &GetPremiumBenefit(PREMIUM_TRIGGER_ARENA));
    const int TargetBefore = Manager.getDeepLinkTarget();
    // Makes sure that the 3 seen further down comes from the second link message and was not there
    // before.
    EXPECT_NE(TargetBefore, 3);
    receive(TWire().byte(SSETSTOREDEEPLINK).byte(3));
    EXPECT_EQ(Manager.getDeepLinkTarget(), 3);
    EXPECT_EQ(Manager.getHighlightDuration(), 600000u);
    EXPECT_FAILS_WITH(receive(TWire().byte(SPREMIUMTRIGGER).byte(1).byte(16)), "*Iter <= PREMIUM_TRIGGER_ARENA");
}

TEST_F(PlayerData, BuddyEntriesAndTheirLogins) {
    const std::string Description(200, 'd');
    receive(TWire().byte(SBUDDYDATA).quad(77).string("Anna").string(Description).quad(256).byte(1).byte(0)
                .append(TWire().byte(SBUDDYDATA).quad(78).string("Bert").string("").quad(12).byte(0).byte(1)));
    TBuddyData& Anna = GetBuddyList().findBuddy(77);
    EXPECT_STREQ(Anna.getName(), "Anna");
    // The description is cut from 200 to 128 characters, and the icon number 256 is brought down
    // to 255, while 12 stays as it is.
    EXPECT_EQ(Anna.Description, std::string(128, 'd'));
    EXPECT_EQ(Anna.getIcon(), 255);
    EXPECT_TRUE(Anna.Notify);
    EXPECT_EQ(GetBuddyList().findBuddy(78).getIcon(), 12);
    EXPECT_STREQ(GetBuddyList().begin()->getName(), "Bert");  // online first
    // The queue's front is the older of the two additions, so it names Anna although Bert leads
    // the list.
    const CMessageQueue::TMessageData& Added = PeekControlMessage();
    EXPECT_EQ(Added.Type, BUDDY_NAME_ADDED);
    EXPECT_STREQ(Added.Data1.pointer<char>(), "Anna");

    // Nobody in the list has ID 99. Its message is read and passed over, so the status line still
    // shows Anna's login.
    receive(TWire().byte(SBUDDYSTATUSCHANGE).quad(77).byte(BUDDYSTATE_ONLINE).append(
        TWire().byte(SBUDDYSTATUSCHANGE).quad(99).byte(BUDDYSTATE_ONLINE)));
    EXPECT_STREQ(GetStatusMessage(), "Anna has logged in.");
    // The login moves Anna ahead of Bert, who is online too.
    EXPECT_STREQ(GetBuddyList().begin()->getName(), "Anna");

    // A state beyond pending fails before the entry is made.
    EXPECT_FAILS_WITH(receive(TWire().byte(SBUDDYDATA).quad(79).string("Cora").string("").quad(0).byte(0).byte(3)),
                      "In(BuddyState, BUDDYSTATE_OFFLINE, BUDDYSTATE_PENDING)");
    EXPECT_FALSE(GetBuddyList().isBuddy(79));
    // The list outlives the test, so both entries are taken out again.
    GetBuddyList().removeBuddy(77);
    GetBuddyList().removeBuddy(78);
}
