/*
 * Holds the player's own numbers, such as level, skills, premium time and cooldowns, in globals
 * that checked setters fill and small queries turn into answers. Hit points, mana and capacity sit
 * in masked storage behind getters and setters. SetPlayerLevel feeds experience gains into a ring
 * of minute slots, from which GetTimeToNextLevel takes the hourly rate and the time left. Party,
 * mount and PK queries read the player's creature record instead. ClearCreatures starts afresh; it
 * also refills the spell group list, without which SetSpellGroupDelay stores nothing.
 */
#include "world/player.h"

#include <algorithm>
#include <climits>
#include <random>

#include "foundation/clock.h"
#include "foundation/error.h"
#include "platform/wall_clock.h"
#include "world/creature.h"
#include "world/player_walk.h"
#include "world/world_hooks.h"

int PlayerLevel = 0;
// Zero doubles as "nothing reported yet": SetPlayerLevel counts no gain when it moves on from 0.
std::uint64_t PlayerExperience = 0;
int PlayerLevelProgress = 0;
int PlayerMagicLevel = 0;
int PlayerBaseMagicLevel = 0;
int PlayerMagicLevelProgress = 0;
int PlayerSkillValues[SKILLS] = {};
int PlayerSkillBases[SKILLS] = {};
int PlayerSkillProgress[SKILLS] = {};
int PlayerSoulPoints = 0;
int PlayerStamina = 0;
int PlayerRegenerationTime = 0;
int PlayerOfflineTraining = 0;
int PlayerSpeed = 0;
int PlayerBaseSpeed = 0;
double XPGainRates[XP_GAIN_RATES] = {};
int XPBoostSeconds = 0;
std::uint8_t XPBoostOffer = 0;
std::uint8_t PlayerPremium = 0;
std::int64_t PremiumEnd = 0;
// Wall clock seconds at the last SetPlayerPremium. IsPremiumExpired compares PremiumEnd with this
// moment, not with the current time, so its answer does not change merely because time passes.
std::int64_t PremiumReceivedTime = 0;
std::uint32_t AttackTargetID = 0;
std::uint32_t FollowTargetID = 0;
int PlayerStateFlags = 0;
int PlayerBlessings = 0;
std::uint8_t UnjustifiedPoints[UNJUSTIFIED_POINTS] = {};
int OpenPvPSituations = 0;
std::int64_t MultiUseDelayEnd = 0;
// A ring indexed by the minute modulo its length. Each slot also carries its full minute, which
// tells a current slot from one left over from an earlier round.
TExperienceSlot ExperienceHistory[EXPERIENCE_HISTORY_MINUTES] = {};
// The minute ExperiencePerHour was last summed for; a query can advance it without any gain in
// that minute.
int LastHistoryMinute = 0;
std::int64_t ExperiencePerHour = 0;
std::list<TSpellGroupDelay> SpellGroupDelays;
std::list<TSpellDelay> SpellDelays;

namespace {

// The masked values, by their place in MaskedValues.
enum : int { HIT_POINTS, MAX_HIT_POINTS, FREE_CAPACITY, CAPACITY, MANA, MAX_MANA, MASKED_VALUES };

// Each value is kept XORed with the key and a stride of its own, so that neither a value nor two equal values
// can be found in memory by their plain number. The key changes at every reset.
constexpr std::uint32_t MASK_STRIDE = 0x9E3779B9u;
std::uint32_t MaskKey = 0;
std::uint32_t MaskedValues[MASKED_VALUES] = {};

// Counting from Which + 1 keeps the first value from being stored under the bare key. The product
// wraps modulo 2^32, and as the stride is odd, the masks of the six values all differ.
std::uint32_t Mask(int Which) { return MaskKey ^ (MASK_STRIDE * static_cast<std::uint32_t>(Which + 1)); }

void SetMasked(int Which, int Value) { MaskedValues[Which] = static_cast<std::uint32_t>(Value) ^ Mask(Which); }

// XOR with the same mask a second time cancels the first, so negative values come back unchanged
// too.
int GetMasked(int Which) { return static_cast<int>(MaskedValues[Which] ^ Mask(Which)); }

// A value can only be read under the key it was stored with, so a new key must be followed at once
// by storing every value again, here as 0.
void RenewMasking() {
    MaskKey = std::random_device()();
    for (int Which = 0; Which < MASKED_VALUES; ++Which) SetMasked(Which, 0);
}

// Indexed by skill number, so the order must follow the numbering; a list shorter than SKILLS
// would compile and leave null names at the end.
constexpr const char* SKILL_NAMES[SKILLS] = {
    "Fist Fighting", "Club Fighting",     "Sword Fighting",  "Axe Fighting",    "Distance Fighting",
    "Shielding",     "Fishing",           "Critical Chance", "Critical Damage", "Life Leech Chance",
    "Life Leech",    "Mana Leech Chance", "Mana Leech",
};

// Integer division: with 15 minutes of history the factor is 4. A length that does not divide 60
// would round the hourly rate down.
constexpr int HISTORY_EXTRAPOLATION = 60 / EXPERIENCE_HISTORY_MINUTES;
constexpr int STAMINA_EMPTY = 0;
constexpr int STAMINA_LOW = 840;
constexpr int STAMINA_BONUS = 2400;
constexpr std::int64_t NO_EXPERIENCE_FOR_LEVEL = INT_MAX;

// Experience is the server's 64-bit number: what is derived from it is held at the ends of the range rather
// than overflowing, whatever the server sends.
std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) {
    std::int64_t Result = 0;
    if (!__builtin_add_overflow(a, b, &Result)) return Result;
    // A sum overflows only when both operands have the same sign, so the sign of b alone tells
    // which end was passed.
    return b > 0 ? INT64_MAX : INT64_MIN;
}

// Overflow needs operands of opposite sign: taking away a negative b passes the upper end, taking
// away a positive one the lower.
std::int64_t SaturatingSubtract(std::int64_t a, std::int64_t b) {
    std::int64_t Result = 0;
    if (!__builtin_sub_overflow(a, b, &Result)) return Result;
    return b < 0 ? INT64_MAX : INT64_MIN;
}

// Neither factor can be 0 once the product overflows, so comparing the signs is enough to choose
// the end.
std::int64_t SaturatingMultiply(std::int64_t a, std::int64_t b) {
    std::int64_t Result = 0;
    if (!__builtin_mul_overflow(a, b, &Result)) return Result;
    return (a < 0) != (b < 0) ? INT64_MIN : INT64_MAX;
}

int CurrentMinute() { return static_cast<int>(ReadWallClockSeconds() / 60); }

// Null while there is no player, as when the player's id names no record.
const TCreature* FindPlayer() { return GetPlayerID() == 0 ? nullptr : GetCreature(GetPlayerID()); }

const TCreature& GetPlayer() {
    const TCreature* Player = FindPlayer();
    CHECK(Player != NULL, GetPlayerID());
    return *Player;
}

bool IsOneOf(int Value, std::initializer_list<int> Values) {
    return std::find(Values.begin(), Values.end(), Value) != Values.end();
}

void CheckSkillNumber(int SkillNumber) {
    CHECK_AS(In(SkillNumber, 0, SKILLS - 1), "In(SkillNumber,0,SKILLS-1)", SkillNumber);
}

// Every group gets its entry here, and SetSpellGroupDelay only changes entries that exist. Single
// spells get theirs when a cooldown begins.
void ResetSpellDelays() {
    SpellGroupDelays.clear();
    for (int Group = SPELLGROUP_NONE + 1; Group < SPELLGROUP_BEYONDLAST; ++Group) SpellGroupDelays.emplace_back(Group);
    SpellDelays.clear();
}

}  // namespace

void TSpellGroupDelay::set(std::int64_t Now, std::uint32_t Delay) try {
    CHECK(Now > 0, Now);
    CHECK(Delay > 0, Delay);
    Start = Now;
    // The sum is made in 64 bits, so even the largest 32-bit delay cannot wrap.
    End = Now + Delay;
}
PASS_ON(m_SpellGroup)

TSpellDelay::TSpellDelay(int Spell, std::int64_t Now, std::uint32_t Delay) try : Spell(Spell) {
    CHECK(Now > 0, Now);
    CHECK(Delay > 0, Delay);
    Start = Now;
    End = Now + Delay;
}
// Spell is the constructor's parameter here, which hides the member; the handler of a
// constructor's function try block must not read members.
PASS_ON(Spell)

void SetPlayerHitPoints(int Value) { SetMasked(HIT_POINTS, Value); }
int GetPlayerHitPoints() { return GetMasked(HIT_POINTS); }
void SetPlayerMaxHitPoints(int Value) { SetMasked(MAX_HIT_POINTS, Value); }
int GetPlayerMaxHitPoints() { return GetMasked(MAX_HIT_POINTS); }
void SetPlayerFreeCapacity(int Value) { SetMasked(FREE_CAPACITY, Value); }
int GetPlayerFreeCapacity() { return GetMasked(FREE_CAPACITY); }
void SetPlayerCapacity(int Value) { SetMasked(CAPACITY, Value); }
int GetPlayerCapacity() { return GetMasked(CAPACITY); }
void SetPlayerMana(int Value) { SetMasked(MANA, Value); }
int GetPlayerMana() { return GetMasked(MANA); }
void SetPlayerMaxMana(int Value) { SetMasked(MAX_MANA, Value); }
int GetPlayerMaxMana() { return GetMasked(MAX_MANA); }

// A drop in experience discards the history, since a loss would distort the rate. The first value
// after a reset only sets the base: 4200 and then 4300 count as a gain of 100, not 4300.
void SetPlayerLevel(int Level, int Progress, std::uint64_t Experience) try {
    CHECK_AS(In(Progress, -1, 100), "In(Progress,-1,100)", Progress);
    if (static_cast<std::int64_t>(Experience) < static_cast<std::int64_t>(PlayerExperience))
        ResetExperienceHistory();
    else if (PlayerExperience != 0)
        AddExperienceGain(static_cast<std::int64_t>(Experience - PlayerExperience));
    // Stored only now, because the comparison and the gain above need the old value.
    PlayerExperience = Experience;
    PlayerLevel = Level;
    PlayerLevelProgress = Progress;
}
PASS_ON(Level, Progress)

void SetPlayerMagicLevel(int MagicLevel, int BaseMagicLevel, int Progress) try {
    CHECK_AS(In(Progress, -1, 100), "In(Progress,-1,100)", Progress);
    PlayerMagicLevel = MagicLevel;
    PlayerBaseMagicLevel = BaseMagicLevel;
    PlayerMagicLevelProgress = Progress;
}
PASS_ON(MagicLevel, Progress)

void SetPlayerSkill(int SkillNumber, int Value, int Base, int Progress) try {
    CheckSkillNumber(SkillNumber);
    // Unlike the progress of level and magic level, -1 is refused here.
    CHECK_AS(In(Progress, 0, 100), "In(Progress,0,100)", Progress);
    PlayerSkillValues[SkillNumber] = Value;
    PlayerSkillBases[SkillNumber] = Base;
    PlayerSkillProgress[SkillNumber] = Progress;
}
PASS_ON(SkillNumber, Progress)

void SetPlayerPremium(std::uint8_t Premium, std::uint32_t End) try {
    PlayerPremium = Premium;
    PremiumEnd = End;
    PremiumReceivedTime = ReadWallClockSeconds();
    // The hook runs last, so that whoever it calls already sees the new premium values.
    CHECK(WorldHooks().PremiumChanged != nullptr);
    WorldHooks().PremiumChanged();
}
PASS_ON(int(Premium), End)

// The server sends 0 for a group that has no cooldown; it clears what was running.
void SetSpellGroupDelay(int SpellGroup, std::uint32_t Delay) try {
    CHECK(SpellGroup > SPELLGROUP_NONE, SpellGroup);
    CHECK(SpellGroup < SPELLGROUP_BEYONDLAST, SpellGroup);
    auto Entry = std::find_if(SpellGroupDelays.begin(), SpellGroupDelays.end(),
                              [SpellGroup](const TSpellGroupDelay& Delay) { return Delay.m_SpellGroup == SpellGroup; });
    if (Entry == SpellGroupDelays.end()) return;
    if (Delay == 0) {
        // set() insists on a positive delay, so clearing has to bypass it.
        Entry->Start = Entry->End = 0;
        return;
    }
    Entry->set(GetMilliseconds(), Delay);
}
PASS_ON(SpellGroup, Delay)

// A longer cooldown that is running wins over a shorter new one; a delay of 0 adds none.
void SetSpellDelay(int Spell, std::uint32_t Delay) try {
    CHECK(Spell > SPELL_NONE, Spell);
    CHECK(Spell < SPELL_BEYONDLAST, Spell);
    const std::int64_t Now = GetMilliseconds();
    // Done before the test for 0, so that such a call still clears out finished cooldowns.
    RemoveExpiredSpellDelays(Now);
    if (Delay == 0) return;
    auto Entry = std::find_if(SpellDelays.begin(), SpellDelays.end(),
                              [Spell](const TSpellDelay& Running) { return Running.Spell == Spell; });
    if (Entry != SpellDelays.end()) {
        // At time 1000 a new delay of 2000 would end at 3000: a cooldown ending at 5000 stays, one
        // ending at 2500 is replaced. Erasing first keeps one entry per spell.
        if (Entry->End >= Now + Delay) return;
        SpellDelays.erase(Entry);
    }
    SpellDelays.emplace_back(Spell, Now, Delay);
}
PASS_ON(Spell, Delay)

int GetPlayerSkill(int SkillNumber) try {
    CheckSkillNumber(SkillNumber);
    return PlayerSkillValues[SkillNumber];
}
PASS_ON(SkillNumber)

int GetPlayerSkillProgress(int SkillNumber) try {
    CheckSkillNumber(SkillNumber);
    return PlayerSkillProgress[SkillNumber];
}
PASS_ON(SkillNumber)

int GetPlayerSkillBase(int SkillNumber) try {
    CheckSkillNumber(SkillNumber);
    return PlayerSkillBases[SkillNumber];
}
PASS_ON(SkillNumber)

const char* GetSkillName(int SkillNumber) try {
    CheckSkillNumber(SkillNumber);
    return SKILL_NAMES[SkillNumber];
}
PASS_ON(SkillNumber)

int GetPlayerPartyFlag() try { return GetPlayer().PARTYFlag; }
PASS_ON()

bool IsPlayerPartyLeader() try { return IsOneOf(GetPlayer().PARTYFlag, {1, 4, 6, 8, 10}); }
PASS_ON()

bool IsPlayerInParty() try {
    const int Flag = GetPlayer().PARTYFlag;
    // Flag 2 counts as outside the party, although 1 and 3 count as inside.
    return Flag == 1 || In(Flag, 3, 10);
}
PASS_ON()

bool IsPlayerSharingExperience() try { return In(GetPlayer().PARTYFlag, 5, 10); }
PASS_ON()

bool IsPlayerMounted() try { return GetPlayer().MountType != 0; }
PASS_ON()

bool HasPlayerPKFlag() try {
    // Uses FindPlayer, not GetPlayer, so that having no player gives false instead of a failed
    // check.
    const TCreature* Player = FindPlayer();
    return Player != nullptr && Player->PKFlag != 0 && Player->PKFlag != 4;
}
PASS_ON()

bool IsPremiumExpired() { return PlayerPremium != 0 && PremiumEnd < PremiumReceivedTime; }

// Each limit belongs to the lower state: 840 gives -1, 841 gives 0, 2400 still 0 and 2401 gives 1.
int GetStaminaState() {
    if (PlayerStamina <= STAMINA_EMPTY) return -2;
    if (PlayerStamina <= STAMINA_LOW) return -1;
    if (PlayerStamina <= STAMINA_BONUS) return 0;
    return 1;
}

std::int64_t GetExperienceForLevel(int Level) {
    if (Level < 1) return NO_EXPERIENCE_FOR_LEVEL;
    const std::int64_t L = Level;
    // The total experience at which a level begins: 0 for level 1, 100 for level 2, and for level
    // 8 (33 * 8 - 12) / 6 * 100 = 4200. The bracket is divisible by 6 for every whole level, so
    // the division loses nothing.
    return (((L - 6) * L + 17) * L - 12) / 6 * 100;
}

// 64 bits throughout: experience at high levels passes 2^31 long before it passes 2^63.
void GetTimeToNextLevel(std::int64_t& ExperienceLeft, std::int64_t& PerHour, std::int64_t& Minutes) {
    ExperienceLeft =
        SaturatingSubtract(GetExperienceForLevel(PlayerLevel + 1), static_cast<std::int64_t>(PlayerExperience));
    const int Minute = CurrentMinute();
    // Without new gains nothing else refreshes the rate, so old minutes are dropped here once the
    // minute has changed.
    if (Minute != LastHistoryMinute) UpdateExperiencePerHour(Minute);
    PerHour = ExperiencePerHour;
    // With 1200 experience left at 2400 per hour this gives 30 minutes, fractions cut off. A rate
    // of 0 gives 0 minutes, which therefore does not mean that the level is reached.
    Minutes = PerHour > 0 ? SaturatingMultiply(ExperienceLeft, 60) / PerHour : 0;
}

void GetExperienceBonusInfo(int& BonusStamina, int& BoostMinutes, bool& BoostPaused) {
    // Without premium the stamina counts as 0, so the difference is negative and is raised to 0.
    BonusStamina = std::max(0, (PlayerPremium != 0 ? PlayerStamina : 0) - STAMINA_BONUS);
    // Rounds up, so 61 seconds show as 2 minutes and a running boost never shows as 0.
    BoostMinutes = (XPBoostSeconds + 59) / 60;
    BoostPaused = XPBoostSeconds != 0 && XPGainRates[XP_GAIN_RATE_STORE_BOOST] == 0.0;
}

void RemoveExpiredSpellDelays(std::int64_t Now) {
    // An entry whose End equals Now is still kept.
    SpellDelays.remove_if([Now](const TSpellDelay& Delay) { return Delay.End < Now; });
}

void ResetExperienceHistory() {
    for (TExperienceSlot& Slot : ExperienceHistory) Slot = TExperienceSlot();
    LastHistoryMinute = 0;
    ExperiencePerHour = 0;
}

void AddExperienceGain(std::int64_t Gain) {
    const int Minute = CurrentMinute();
    TExperienceSlot& Slot = ExperienceHistory[Minute % EXPERIENCE_HISTORY_MINUTES];
    // Both tests are needed: GetTimeToNextLevel may already have moved LastHistoryMinute to this
    // minute while the slot still holds an older one. When both hold, the rate is adjusted without
    // a new sum; a gain of 50 raises it by 200 at a factor of 4.
    if (Minute == LastHistoryMinute && Slot.Minute == Minute) {
        ExperiencePerHour = SaturatingAdd(ExperiencePerHour, SaturatingMultiply(Gain, HISTORY_EXTRAPOLATION));
        Slot.Gain = SaturatingAdd(Slot.Gain, Gain);
        return;
    }
    // The slot belongs to another minute, so its old gain is overwritten, not added to.
    Slot.Minute = Minute;
    Slot.Gain = Gain;
    UpdateExperiencePerHour(Minute);
}

// The last 15 minutes, extrapolated to an hour.
void UpdateExperiencePerHour(int Minute) {
    LastHistoryMinute = Minute;
    std::int64_t Sum = 0;
    for (const TExperienceSlot& Slot : ExperienceHistory)
        if (Slot.Minute + EXPERIENCE_HISTORY_MINUTES >= Minute) Sum = SaturatingAdd(Sum, Slot.Gain);
    ExperiencePerHour = SaturatingMultiply(Sum, HISTORY_EXTRAPOLATION);
}

// Names, positions and looks stay in the freed records; the spare record keeps everything.
void ClearCreatures() {
    for (int Index = 0; Index < MAX_CREATURES; ++Index) Creatures[Index].CreatureID = 0;
    // -1 marks the ends as empty, since 0 is the index of a real record.
    BattleHead = BattleTail = -1;
    PreWalkDX = PreWalkDY = 0;
    ClearPlayerStepQueue();

    RenewMasking();
    PlayerID = 0;
    PlayerExperience = 0;
    ResetExperienceHistory();
    PlayerLevel = PlayerLevelProgress = 0;
    PlayerMagicLevel = PlayerBaseMagicLevel = PlayerMagicLevelProgress = 0;
    PlayerRegenerationTime = PlayerSpeed = PlayerBaseSpeed = 0;
    AttackTargetID = FollowTargetID = 0;
    PlayerStateFlags = 0;
    std::fill(std::begin(PlayerSkillValues), std::end(PlayerSkillValues), 0);
    std::fill(std::begin(PlayerSkillBases), std::end(PlayerSkillBases), 0);
    std::fill(std::begin(PlayerSkillProgress), std::end(PlayerSkillProgress), 0);
    // PremiumReceivedTime can keep its old value, as IsPremiumExpired is false whenever
    // PlayerPremium is 0.
    PlayerPremium = 0;
    PremiumEnd = 0;
    PlayerBlessings = 0;
    ResetSpellDelays();
    std::fill(std::begin(UnjustifiedPoints), std::end(UnjustifiedPoints), 0);
    OpenPvPSituations = 0;
    MultiUseDelayEnd = 0;
    std::fill(std::begin(XPGainRates), std::end(XPGainRates), 0.0);
    XPBoostSeconds = 0;
    XPBoostOffer = 1;
}

void ResetCreatures() try { ClearCreatures(); }
PASS_ON()
