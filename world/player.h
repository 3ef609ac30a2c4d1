// The values only the player's own character has: points, level and experience, skills, premium, targets,
// cooldowns; and the reset of the creature table and the player at the start of a game.
#pragma once
#include <cstdint>
#include <list>

#include "world/spells.h"

constexpr int SKILLS = 13;
constexpr int EXPERIENCE_HISTORY_MINUTES = 15;
constexpr int XP_GAIN_RATES = 5;
constexpr int UNJUSTIFIED_POINTS = 7;
enum : int { BLESSING_NONE = 0, BLESSING_ADVENTURER = 1 };

// The store boost's entry of XPGainRates.
constexpr int XP_GAIN_RATE_STORE_BOOST = 3;

// Times are milliseconds of the program clock.
struct TSpellGroupDelay {
    explicit TSpellGroupDelay(int SpellGroup) : m_SpellGroup(SpellGroup) {}
    void set(std::int64_t Now, std::uint32_t Delay);

    int m_SpellGroup = SPELLGROUP_NONE;
    std::int64_t Start = 0;
    std::int64_t End = 0;
};

struct TSpellDelay {
    TSpellDelay(int Spell, std::int64_t Now, std::uint32_t Delay);

    int Spell = SPELL_NONE;
    std::int64_t Start = 0;
    std::int64_t End = 0;
};

struct TExperienceSlot {
    int Minute = 0;
    std::int64_t Gain = 0;
};

extern int PlayerLevel;
extern std::uint64_t PlayerExperience;
extern int PlayerLevelProgress;
extern int PlayerMagicLevel;
extern int PlayerBaseMagicLevel;
extern int PlayerMagicLevelProgress;
extern int PlayerSkillValues[SKILLS];
extern int PlayerSkillBases[SKILLS];
extern int PlayerSkillProgress[SKILLS];
extern int PlayerSoulPoints;
extern int PlayerStamina;           // minutes
extern int PlayerRegenerationTime;  // seconds
extern int PlayerOfflineTraining;   // minutes
extern int PlayerSpeed;
extern int PlayerBaseSpeed;
// Base rate, voucher bonus, low-level bonus, store boost, stamina factor.
extern double XPGainRates[XP_GAIN_RATES];
extern int XPBoostSeconds;
extern std::uint8_t XPBoostOffer;
extern std::uint8_t PlayerPremium;
extern std::int64_t PremiumEnd;           // seconds, as the server sent it
extern std::int64_t PremiumReceivedTime;  // local seconds when PremiumEnd arrived
extern std::uint32_t AttackTargetID;
extern std::uint32_t FollowTargetID;
extern int PlayerStateFlags;
extern int PlayerBlessings;
// In wire order: progress and kills left for 24 hours, 7 days and 30 days, then the skull time left in days.
extern std::uint8_t UnjustifiedPoints[UNJUSTIFIED_POINTS];
extern int OpenPvPSituations;
extern std::int64_t MultiUseDelayEnd;  // program clock; below it the player may not use an object with another
extern TExperienceSlot ExperienceHistory[EXPERIENCE_HISTORY_MINUTES];
extern int LastHistoryMinute;
extern std::int64_t ExperiencePerHour;
extern std::list<TSpellGroupDelay> SpellGroupDelays;
extern std::list<TSpellDelay> SpellDelays;  // in order of their start

// Held masked in memory; every reader and writer goes through these.
void SetPlayerHitPoints(int Value);
int GetPlayerHitPoints();
void SetPlayerMaxHitPoints(int Value);
int GetPlayerMaxHitPoints();
void SetPlayerFreeCapacity(int Value);
int GetPlayerFreeCapacity();
void SetPlayerCapacity(int Value);
int GetPlayerCapacity();
void SetPlayerMana(int Value);
int GetPlayerMana();
void SetPlayerMaxMana(int Value);
int GetPlayerMaxMana();

void SetPlayerLevel(int Level, int Progress, std::uint64_t Experience);
void SetPlayerMagicLevel(int MagicLevel, int BaseMagicLevel, int Progress);
void SetPlayerSkill(int SkillNumber, int Value, int Base, int Progress);
void SetPlayerPremium(std::uint8_t Premium, std::uint32_t End);
// A delay of 0 means no cooldown.
void SetSpellGroupDelay(int SpellGroup, std::uint32_t Delay);
void SetSpellDelay(int Spell, std::uint32_t Delay);

int GetPlayerSkill(int SkillNumber);
int GetPlayerSkillProgress(int SkillNumber);
int GetPlayerSkillBase(int SkillNumber);
const char* GetSkillName(int SkillNumber);
int GetPlayerPartyFlag();
bool IsPlayerPartyLeader();
bool IsPlayerInParty();
bool IsPlayerSharingExperience();
bool IsPlayerMounted();
bool HasPlayerPKFlag();
// A premium account without a running paid period.
bool IsPremiumExpired();
// -2 none left, -1 low, 0 normal, 1 bonus.
int GetStaminaState();
std::int64_t GetExperienceForLevel(int Level);
void GetTimeToNextLevel(std::int64_t& ExperienceLeft, std::int64_t& PerHour, std::int64_t& Minutes);
void GetExperienceBonusInfo(int& BonusStamina, int& BoostMinutes, bool& BoostPaused);
// An entry that ends exactly at Now is kept.
void RemoveExpiredSpellDelays(std::int64_t Now);

void ResetExperienceHistory();
void AddExperienceGain(std::int64_t Gain);
void UpdateExperiencePerHour(int Minute);

void ClearCreatures();
// ClearCreatures inside the error convention, for the start-up.
void ResetCreatures();
