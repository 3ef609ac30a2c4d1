/*
 * Checks the player's values, experience rate, stamina, spell cooldowns, party flags and premium,
 * which are kept in global state behind free functions. Two clocks drive the tests: Clock moves
 * the milliseconds that cooldowns are measured in, WallSeconds the seconds that the experience
 * history and the premium arrival use. ClearCreatures resets most of this state, so the fixture
 * calls it before and after each test, and the last test pins down what it clears and what it
 * leaves.
 */
#include "world/player.h"

#include <climits>

#include "foundation/clock.h"
#include "platform/wall_clock.h"
#include "tests/support/support.h"
#include "tests/world/recorded_hooks.h"
#include "world/creature.h"
#include "world/player_walk.h"

namespace {

constexpr std::uint32_t OWN_PLAYER = 0x10000001;

class TPlayerData : public ::testing::Test {
protected:
    void SetUp() override {
        Clock.advanceMilliseconds(1000);  // cooldowns refuse a start time of 0
        // The function holds a pointer to this fixture, so TearDown has to take it out before the
        // fixture is gone.
        SetWallClockForTests([this] { return WallSeconds; });
        ClearCreatures();
    }
    void TearDown() override {
        SetWallClockForTests(nullptr);
        ClearCreatures();
    }

    // Sets the middle of the minute: minute 1000 is second 60,030.
    void atMinute(int Minute) { WallSeconds = std::int64_t{Minute} * 60 + 30; }

    TDrivenClock Clock;
    std::int64_t WallSeconds = 1'700'000'000;
};

TEST_F(TPlayerData, MaskedValuesReadBackAndResetToZero) {
    using TSetter = void (*)(int);
    using TGetter = int (*)();
    const std::pair<TSetter, TGetter> Values[] = {
        {SetPlayerHitPoints, GetPlayerHitPoints},
        {SetPlayerMaxHitPoints, GetPlayerMaxHitPoints},
        {SetPlayerFreeCapacity, GetPlayerFreeCapacity},
        {SetPlayerCapacity, GetPlayerCapacity},
        {SetPlayerMana, GetPlayerMana},
        {SetPlayerMaxMana, GetPlayerMaxMana},
    };
    // Six different numbers, 993 to 5993, are all written before any is read, so two values
    // sharing a store would show.
    for (int i = 0; i < 6; ++i) Values[i].first(1000 * (i + 1) - 7);
    Values[2].first(-5);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Values[i].second(), i == 2 ? -5 : 1000 * (i + 1) - 7) << i;
    ClearCreatures();
    for (auto& Value : Values) EXPECT_EQ(Value.second(), 0);
}

TEST_F(TPlayerData, ProgressAndSkillChecks) {
    SetPlayerLevel(5, -1, 0);
    SetPlayerLevel(6, 100, 0);
    EXPECT_FAILS_WITH(SetPlayerLevel(7, 101, 0), "In(Progress,-1,100)");
    EXPECT_FAILS_WITH(SetPlayerLevel(7, -2, 0), "(Progress = -2)");
    // The refused calls for level 7 changed nothing: the range is checked before level or progress
    // is written.
    EXPECT_EQ(PlayerLevel, 6);
    EXPECT_EQ(PlayerLevelProgress, 100);
    EXPECT_FAILS_WITH(SetPlayerMagicLevel(1, 1, 101), "In(Progress,-1,100)");
    EXPECT_FAILS_WITH(SetPlayerSkill(0, 10, 10, -1), "In(Progress,0,100)");
    // SKILLS is 13, so 12 is the last skill and SKILLS itself is already outside. Unlike the
    // levels, a skill takes no progress of -1.
    EXPECT_FAILS_WITH(SetPlayerSkill(SKILLS, 10, 10, 0), "In(SkillNumber,0,SKILLS-1)");
    SetPlayerSkill(12, 30, 25, 40);
    EXPECT_EQ(GetPlayerSkill(12), 30);
    EXPECT_EQ(GetPlayerSkillBase(12), 25);
    EXPECT_EQ(GetPlayerSkillProgress(12), 40);
    EXPECT_STREQ(GetSkillName(0), "Fist Fighting");
    EXPECT_STREQ(GetSkillName(6), "Fishing");
    EXPECT_STREQ(GetSkillName(12), "Mana Leech");
    EXPECT_FAILS_WITH(GetSkillName(-1), "(SkillNumber = -1)");
    EXPECT_FAILS_WITH(GetPlayerSkill(13), "In(SkillNumber,0,SKILLS-1)");
}

TEST_F(TPlayerData, ExperienceForLevel) {
    // Levels below 1 give INT_MAX instead of a usable threshold, and level 2000 needs more than 32
    // bits, hence the 64-bit type.
    struct {
        int Level;
        std::int64_t Experience;
    } Cases[] = {{-3, INT_MAX}, {0, INT_MAX}, {1, 0}, {2, 100}, {3, 200}, {8, 4200}, {2000, 132'933'899'800}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Level);
        EXPECT_EQ(GetExperienceForLevel(Case.Level), Case.Experience);
    }
}

TEST_F(TPlayerData, ExperiencePerHourCoversTheLastFifteenMinutes) {
    atMinute(1000);
    SetPlayerLevel(10, 0, 1000);  // the first value after a reset books nothing
    EXPECT_EQ(ExperiencePerHour, 0);
    SetPlayerLevel(10, 0, 1500);
    // A quarter of an hour is projected to a full one: the gain of 500 times 4 is 2000, and the
    // next 100 make 600 * 4 = 2400.
    EXPECT_EQ(ExperiencePerHour, 2000);
    SetPlayerLevel(10, 0, 1600);  // the same minute adds up
    EXPECT_EQ(ExperiencePerHour, 2400);
    atMinute(1003);
    SetPlayerLevel(10, 0, 1700);
    EXPECT_EQ(ExperiencePerHour, 2800);

    std::int64_t Left = 0, PerHour = 0, Minutes = 0;
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(Left, GetExperienceForLevel(11) - 1700);
    EXPECT_EQ(PerHour, 2800);
    EXPECT_EQ(Minutes, Left * 60 / 2800);
    atMinute(1015);  // the gains of minute 1000 count until a gain overwrites their slot
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(PerHour, 2800);
    // The last gain, at minute 1003, is now 16 minutes old. With a rate of 0 there is nothing to
    // divide by, and the minutes are given as 0.
    atMinute(1019);
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(PerHour, 0);
    EXPECT_EQ(Minutes, 0);

    SetPlayerLevel(10, 0, 1800);
    SetPlayerLevel(10, 0, 1400);  // lower: the history starts again
    EXPECT_EQ(ExperiencePerHour, 0);
    SetPlayerLevel(10, 0, 1500);
    // Only the 100 gained since 1400 count; with the 100 from before the reset it would be 800.
    EXPECT_EQ(ExperiencePerHour, 400);
}

TEST_F(TPlayerData, ExperienceBeyondThirtyTwoBitsDoesNotOverflow) {
    atMinute(5000);
    const std::uint64_t Start = 100'000'000'000;
    SetPlayerLevel(1900, 50, Start);
    SetPlayerLevel(1900, 60, Start + 3'000'000'000);  // a gain above 2^31
    EXPECT_EQ(ExperiencePerHour, 12'000'000'000);
    std::int64_t Left = 0, PerHour = 0, Minutes = 0;
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(Left, GetExperienceForLevel(1901) - static_cast<std::int64_t>(Start + 3'000'000'000));
    EXPECT_GT(Left, INT_MAX);
    EXPECT_EQ(Minutes, Left * 60 / 12'000'000'000);

    // Numbers near the end of the range, as a faulty server may send them, are held there.
    SetPlayerLevel(1900, 60, std::uint64_t{1} << 62);
    SetPlayerLevel(1900, 60, (std::uint64_t{1} << 63) - 1);
    // The gains add up to nearly 2^63, and four times that does not fit 64 signed bits, so the
    // rate stops at the largest number.
    EXPECT_EQ(ExperiencePerHour, INT64_MAX);
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(PerHour, INT64_MAX);
    // The experience lies far above level 1901, so Left is negative. Left * 60 is held at the
    // lowest number, and that divided by INT64_MAX gives -1; the unbounded quotient would be -59.
    EXPECT_EQ(Minutes, -1);
    atMinute(5001);
    GetTimeToNextLevel(Left, PerHour, Minutes);
    EXPECT_EQ(PerHour, INT64_MAX);
    SetPlayerLevel(1900, 60, std::uint64_t{1} << 63);  // lower, read signed: the history starts again
    GetTimeToNextLevel(Left, PerHour, Minutes);
    // 2^63 read signed is the lowest 64-bit number, and taking it away from the threshold would
    // overflow, so Left is held at the top.
    EXPECT_EQ(Left, INT64_MAX);
    EXPECT_EQ(PerHour, 0);
}

TEST_F(TPlayerData, StaminaStatesAndBonus) {
    struct {
        int Stamina, State;
    } Cases[] = {{-5, -2}, {0, -2}, {1, -1}, {840, -1}, {841, 0}, {2400, 0}, {2401, 1}};
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Stamina);
        PlayerStamina = Case.Stamina;
        EXPECT_EQ(GetStaminaState(), Case.State);
    }
    // Start values that the call must replace, or the checks for 0 and false could pass without it
    // writing anything.
    int Bonus = -1, BoostMinutes = -1;
    bool Paused = true;
    PlayerStamina = 2460;
    GetExperienceBonusInfo(Bonus, BoostMinutes, Paused);
    EXPECT_EQ(Bonus, 0);  // no premium, no bonus
    EXPECT_EQ(BoostMinutes, 0);
    EXPECT_FALSE(Paused);
    PlayerPremium = 1;
    // Seconds are rounded up to whole minutes, so 1 gives 1 and 61 gives 2. A boost with time left
    // but a rate of 0 counts as paused.
    struct {
        int Seconds, Minutes;
        double Rate;
        bool Paused;
    } Boosts[] = {{1, 1, 0.0, true}, {60, 1, 1.5, false}, {61, 2, 1.5, false}};
    for (auto& Boost : Boosts) {
        SCOPED_TRACE(Boost.Seconds);
        XPBoostSeconds = Boost.Seconds;
        XPGainRates[XP_GAIN_RATE_STORE_BOOST] = Boost.Rate;
        GetExperienceBonusInfo(Bonus, BoostMinutes, Paused);
        EXPECT_EQ(Bonus, 60);
        EXPECT_EQ(BoostMinutes, Boost.Minutes);
        EXPECT_EQ(Paused, Boost.Paused);
    }
}

TEST_F(TPlayerData, SpellDelaysKeepTheLongerCooldown) {
    const std::int64_t Start = GetMilliseconds();
    SetSpellDelay(5, 1000);
    Clock.advanceMilliseconds(100);
    // Set at +100 it would end at +600, before the running +1000, so the entry stays.
    SetSpellDelay(5, 500);  // shorter than what runs
    ASSERT_EQ(SpellDelays.size(), 1u);
    EXPECT_EQ(SpellDelays.front().End, Start + 1000);
    Clock.advanceMilliseconds(100);
    SetSpellDelay(7, 300);
    SetSpellDelay(5, 2000);  // longer: replaces it at the end
    ASSERT_EQ(SpellDelays.size(), 2u);
    EXPECT_EQ(SpellDelays.front().Spell, 7);
    EXPECT_EQ(SpellDelays.back().Spell, 5);
    EXPECT_EQ(SpellDelays.back().Start, Start + 200);
    EXPECT_EQ(SpellDelays.back().End, Start + 2200);

    // An entry goes only when its end lies before the given time, so it outlives the very
    // millisecond it ends in.
    RemoveExpiredSpellDelays(Start + 500);  // spell 7 ends exactly then
    EXPECT_EQ(SpellDelays.size(), 2u);
    RemoveExpiredSpellDelays(Start + 501);
    ASSERT_EQ(SpellDelays.size(), 1u);
    EXPECT_EQ(SpellDelays.front().Spell, 5);

    SetSpellDelay(9, 0);  // no cooldown: nothing added, nothing fails
    SetSpellDelay(5, 0);  // and what runs goes on
    ASSERT_EQ(SpellDelays.size(), 1u);
    EXPECT_EQ(SpellDelays.front().End, Start + 2200);

    EXPECT_FAILS_WITH(SetSpellDelay(SPELL_NONE, 100), "Spell > SPELL_NONE");
    EXPECT_FAILS_WITH(SetSpellDelay(SPELL_BEYONDLAST, 100), "Spell < SPELL_BEYONDLAST");
}

TEST_F(TPlayerData, SpellGroupDelaysAreOverwritten) {
    ASSERT_EQ(SpellGroupDelays.size(), 4u);
    // Counts up from SPELLGROUP_NONE, which shows that the four groups stand in the order of their
    // numbers and group 2 is the second entry.
    int Group = SPELLGROUP_NONE;
    for (const TSpellGroupDelay& Delay : SpellGroupDelays) {
        EXPECT_EQ(Delay.m_SpellGroup, ++Group);
        EXPECT_EQ(Delay.End, 0);
    }
    const std::int64_t Now = GetMilliseconds();
    SetSpellGroupDelay(2, 4000);
    SetSpellGroupDelay(2, 1000);  // shorter or not
    // Kept over the later calls, which works because the entries are written in place rather than
    // replaced.
    auto Second = std::next(SpellGroupDelays.begin());
    EXPECT_EQ(Second->Start, Now);
    EXPECT_EQ(Second->End, Now + 1000);
    SetSpellGroupDelay(2, 0);  // the server's way of saying the group is free again
    EXPECT_EQ(Second->End, 0);
    EXPECT_FAILS_WITH(SetSpellGroupDelay(SPELLGROUP_NONE, 100), "SpellGroup > SPELLGROUP_NONE");
    EXPECT_FAILS_WITH(SetSpellGroupDelay(SPELLGROUP_BEYONDLAST, 100), "SpellGroup < SPELLGROUP_BEYONDLAST");
}

TEST_F(TPlayerData, PartyAndSkullFlagsOfThePlayersRecord) {
    EXPECT_FALSE(HasPlayerPKFlag());  // no player yet
    EXPECT_FAILS_WITH(IsPlayerInParty(), "Player != NULL");
    PlayerID = OWN_PLAYER;
    EXPECT_FAILS_WITH(GetPlayerPartyFlag(), "(GetPlayerID() = 268435457), reason:\nPlayer != NULL");
    // The pointer leads to the record the getters look up by PlayerID, so the cases can write
    // flags straight into it.
    TCreature* Player = ReplaceCreature(0, OWN_PLAYER);
    struct {
        int Flag;
        bool Leader, InParty, Sharing;
    } Cases[] = {
        {0, false, false, false}, {1, true, true, false}, {2, false, false, false},
        {3, false, true, false},  {4, true, true, false}, {5, false, true, true},
        {6, true, true, true},    {10, true, true, true}, {11, false, false, false},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Flag);
        Player->PARTYFlag = Case.Flag;
        EXPECT_EQ(GetPlayerPartyFlag(), Case.Flag);
        EXPECT_EQ(IsPlayerPartyLeader(), Case.Leader);
        EXPECT_EQ(IsPlayerInParty(), Case.InParty);
        EXPECT_EQ(IsPlayerSharingExperience(), Case.Sharing);
    }
    for (int Skull : {0, 4}) {
        Player->PKFlag = Skull;
        EXPECT_FALSE(HasPlayerPKFlag());
    }
    Player->PKFlag = 3;
    EXPECT_TRUE(HasPlayerPKFlag());
    EXPECT_FALSE(IsPlayerMounted());
    Player->MountType = 368;
    EXPECT_TRUE(IsPlayerMounted());
}

TEST_F(TPlayerData, PremiumIsKeptWithItsArrivalAndAnnounced) {
    EXPECT_FALSE(IsPremiumExpired());  // no premium, even with end 0
    ClearRecordedHooks();
    SetPlayerPremium(1, 0);
    EXPECT_TRUE(IsPremiumExpired());
    EXPECT_EQ(PremiumReceivedTime, WallSeconds);
    EXPECT_EQ(RecordedPremiumChanges(), 1);
}

TEST_F(TPlayerData, ClearResetsThePlayerButKeepsWhatTheNextMessageBrings) {
    PlayerID = OWN_PLAYER;
    ReplaceCreature(0, OWN_PLAYER);
    PlayerStamina = 2000, PlayerSoulPoints = 100, PlayerOfflineTraining = 50;
    PlayerPremium = 1, PremiumEnd = 99, PremiumReceivedTime = 77;
    // The offer resets to 1, so it starts from 0 to make the reset visible.
    XPBoostOffer = 0, XPBoostSeconds = 5, AttackTargetID = 3, UnjustifiedPoints[6] = 2;
    SetSpellDelay(1, 100);
    PreWalkDX = 1, PlayerStepCount = 3, DestX = 40;
    ClearCreatures();
    EXPECT_EQ(PlayerID, 0u);
    EXPECT_EQ(GetCreature(OWN_PLAYER), nullptr);
    EXPECT_EQ(PreWalkDX, 0);
    EXPECT_EQ(PlayerStepCount, 0);
    EXPECT_EQ(DestX, 0);
    EXPECT_EQ(PlayerPremium, 0);
    EXPECT_EQ(PremiumEnd, 0);
    EXPECT_EQ(XPBoostOffer, 1);
    EXPECT_EQ(XPBoostSeconds, 0);
    EXPECT_EQ(AttackTargetID, 0u);
    EXPECT_EQ(UnjustifiedPoints[6], 0);
    EXPECT_TRUE(SpellDelays.empty());
    EXPECT_EQ(SpellGroupDelays.size(), 4u);
    // These survive the reset, as does the premium's arrival time, although the premium itself and
    // its end go back to 0.
    EXPECT_EQ(PlayerStamina, 2000);
    EXPECT_EQ(PlayerSoulPoints, 100);
    EXPECT_EQ(PlayerOfflineTraining, 50);
    EXPECT_EQ(PremiumReceivedTime, 77);
}

}  // namespace
