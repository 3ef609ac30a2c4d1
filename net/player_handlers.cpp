#include "net/player_handlers.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "chat/hotkeys.h"
#include "chat/market_state.h"
#include "chat/premium.h"
#include "foundation/clock.h"
#include "foundation/error.h"
#include "net/client_messages.h"
#include "net/frame.h"
#include "net/session_hooks.h"
#include "world/creature.h"
#include "world/creature_walk.h"
#include "world/player.h"
#include "world/player_walk.h"

namespace {
constexpr int LAST_DIRECTION = 3;  // north, east, south, west
constexpr int LAST_VOCATION = 4;
constexpr int SKILLS_WITH_PROGRESS = 7;  // fighting, shielding and fishing; the rest carry no progress byte
constexpr double GAIN_RATE_SCALE = 100.0;
constexpr const char* HOTKEY_PRESETS[] = {"Knight", "Paladin", "Sorcerer", "Druid"};

// The percents that bars and panels draw: a value they cannot draw ends the connection here, before anything of the
// message is stored, rather than failing a panel while it draws.
void CheckLevelProgress(int Progress) { CHECK_AS(In(Progress, -1, 100), "In(Progress,-1,100)", Progress); }
void CheckSkillProgress(int Progress) { CHECK_AS(In(Progress, 0, 100), "In(Progress,0,100)", Progress); }

struct TSkill {
    int Value = 0, Base = 0, Progress = 0;
};

struct TPosition {
    int x = 0, y = 0, z = 0;
    friend bool operator==(const TPosition&, const TPosition&) = default;
};

int SnapbackCount = 0;
TPosition LastSnapback;

// Where the player would stand once the server had confirmed the steps taken ahead of it.
TPosition PredictedPlayerPosition() {
    const TCreature* Player = GetCreature(GetPlayerID());
    if (Player == nullptr) return {PreWalkDX, PreWalkDY, 0};
    return {Player->PosX + PreWalkDX, Player->PosY + PreWalkDY, Player->PosZ};
}

// A walk that keeps running into the same refusal is given up, with whatever the player was doing.
void CountSnapback() {
    const TPosition Position = PredictedPlayerPosition();
    SnapbackCount = Position == LastSnapback ? SnapbackCount + 1 : 1;
    LastSnapback = Position;
    if (SnapbackCount < SNAPBACK_LIMIT) return;
    ClearPlayerStepQueue();
    AttackTargetID = 0;
    FollowTargetID = 0;
    SendCancel();
    SnapbackCount = 0;
}
}  // namespace

// 181: u8 Direction
void ReceiveSnapback() try {
    const int Direction = GetByte();
    CHECK(In(Direction, 0, LAST_DIRECTION), Direction);
    CountSnapback();
    if (TurnPlayer(Direction)) SendGoPath();
}
PASS_ON()

int GetSnapbackCount() { return SnapbackCount; }

// 156: u16 BlessingsBitfield
void ReceiveBlessings() try {
    const int BlessingsBitfield = GetWord();
    CHECK(BlessingsBitfield == BLESSING_NONE || BlessingsBitfield == BLESSING_ADVENTURER, BlessingsBitfield);
    PlayerBlessings = BlessingsBitfield;
}
PASS_ON()

// 157: u32 PresetID, 1 to 4
void ReceiveSwitchPreset() try {
    const std::uint32_t PresetID = GetDWord();
    if (PresetID < 1 || PresetID > std::size(HOTKEY_PRESETS))
        THROW_ERROR("SwitchPreset: Invalid preset ID", "", PresetID);
    SwitchHotkeyPreset(HOTKEY_PRESETS[PresetID - 1], true);
}
PASS_ON()

// 158: u8 count; count times u8 trigger
void ReceivePremiumTrigger() try {
    const int Count = GetByte();
    std::vector<int> Triggers;
    for (int Index = 0; Index < Count; ++Index) Triggers.push_back(GetByte());
    TPremiumManager::getInstance()->setTriggers(Triggers);
}
PASS_ON()

// 159: u8 premium, u32 premium end, u8 vocation, u16 count, count times u8 (unused)
void ReceivePlayerDataBasic() try {
    const int Premium = GetByte();
    const std::uint32_t End = GetDWord();
    const int Vocation = GetByte();
    const int Count = GetWord();
    for (int Index = 0; Index < Count; ++Index) GetByte();
    SetPlayerPremium(Premium == 1 ? 1 : 0, End);
    PlayerVocation = In(Vocation, 1, LAST_VOCATION) ? Vocation : 0;
}
PASS_ON()

// 160: u16 hit points, u16 maximum, u32 capacity, u32 maximum, u64 experience, u16 level, u8 level progress, five
// u16 gain rates in hundredths (base, voucher, low level bonus, boost, stamina), u16 mana, u16 maximum, u8 magic
// level, u8 base magic level, u8 progress, u8 soul points, u16 stamina, u16 base speed, u16 food time, u16 offline
// training, u16 boost seconds left, u8 boost offer.
void ReceivePlayerDataCurrent() try {
    const int HitPoints = GetWord();
    const int MaxHitPoints = GetWord();
    const std::uint32_t Capacity = GetDWord();
    const std::uint32_t MaxCapacity = GetDWord();
    const std::uint64_t Experience = GetQWord();
    const int Level = GetWord();
    const int LevelProgress = GetByte();
    const int BaseRate = GetWord();
    const int Voucher = GetWord();
    const int LowLevelBonus = GetWord();
    const int Boost = GetWord();
    const int StaminaFactor = GetWord();
    const int Mana = GetWord();
    const int MaxMana = GetWord();
    const int MagicLevel = GetByte();
    const int BaseMagicLevel = GetByte();
    const int MagicLevelProgress = GetByte();
    const int SoulPoints = GetByte();
    const int Stamina = GetWord();
    const int BaseSpeed = GetWord();
    const int FoodTime = GetWord();
    const int OfflineTraining = GetWord();
    const int BoostSeconds = GetWord();
    const int BoostOffer = GetByte();
    CheckLevelProgress(LevelProgress);
    CheckLevelProgress(MagicLevelProgress);
    SetPlayerHitPoints(HitPoints);
    SetPlayerMaxHitPoints(MaxHitPoints);
    // The capacity is shown and compared as an int; a server value beyond it is held at the largest.
    SetPlayerFreeCapacity(static_cast<int>(std::min<std::uint32_t>(Capacity, INT32_MAX)));
    SetPlayerCapacity(static_cast<int>(std::min<std::uint32_t>(MaxCapacity, INT32_MAX)));
    SetPlayerMana(Mana);
    SetPlayerMaxMana(MaxMana);
    PlayerSoulPoints = SoulPoints;
    PlayerStamina = Stamina;
    SetPlayerLevel(Level, LevelProgress, Experience);
    SetPlayerMagicLevel(MagicLevel, BaseMagicLevel, MagicLevelProgress);
    PlayerOfflineTraining = OfflineTraining;
    PlayerBaseSpeed = BaseSpeed;
    PlayerRegenerationTime = FoodTime;
    const int Rates[XP_GAIN_RATES] = {BaseRate, Voucher, LowLevelBonus, Boost, StaminaFactor};
    for (int Index = 0; Index < XP_GAIN_RATES; ++Index) XPGainRates[Index] = Rates[Index] / GAIN_RATE_SCALE;
    XPBoostSeconds = BoostSeconds;
    XPBoostOffer = BoostOffer == 1 ? 1 : 0;
}
PASS_ON()

// 161: for each skill 0 to 12: u16 value, u16 base value, and for skills 0 to 6 a u8 progress.
void ReceivePlayerSkills() try {
    TSkill Skills[SKILLS];
    for (int Number = 0; Number < SKILLS; ++Number) {
        Skills[Number].Value = GetWord();
        Skills[Number].Base = GetWord();
        Skills[Number].Progress = Number < SKILLS_WITH_PROGRESS ? GetByte() : 0;
    }
    for (const TSkill& Skill : Skills) CheckSkillProgress(Skill.Progress);
    for (int Number = 0; Number < SKILLS; ++Number)
        SetPlayerSkill(Number, Skills[Number].Value, Skills[Number].Base, Skills[Number].Progress);
}
PASS_ON()

// 162: u16 player state flags
void ReceivePlayerState() try { PlayerStateFlags = GetWord(); }
PASS_ON()

// 163: u32 the sequence number of the attack or follow request answered; 0 for any
void ReceiveClearTarget() try {
    const std::uint32_t SequenceNumber = GetDWord();
    if (SequenceNumber != 0 && SequenceNumber != TargetSequenceNumber) return;
    AttackTargetID = 0;
    FollowTargetID = 0;
}
PASS_ON()

// 164: u8 spell, u32 delay in ms
void ReceiveSpellDelay() try {
    const int Spell = GetByte();
    const std::uint32_t Delay = GetDWord();
    SetSpellDelay(Spell, Delay);
}
PASS_ON()

// 165: u8 spell group, u32 delay in ms
void ReceiveSpellGroupDelay() try {
    const int SpellGroup = GetByte();
    const std::uint32_t Delay = GetDWord();
    SetSpellGroupDelay(SpellGroup, Delay);
}
PASS_ON()

// 166: u32 delay in ms
void ReceiveMultiUseDelay() try {
    const std::uint32_t Delay = GetDWord();
    MultiUseDelayEnd = GetMilliseconds() + Delay;
}
PASS_ON()

// 182: u16 extra delay in ms before the player's next step
void ReceiveWait() try {
    const int Delay = GetWord();
    if (TCreature* Player = GetCreature(GetPlayerID())) Player->WalkEndTime += Delay;
}
PASS_ON()

// 183: u8 progress and u8 kills left for 24 hours, 7 days and 30 days, u8 skull time left
void ReceiveUnjustifiedPoints() try {
    std::uint8_t Points[UNJUSTIFIED_POINTS];
    for (std::uint8_t& Point : Points) Point = GetByte();
    CHECK_AS(In(Points[0], 0, 100), "In(UnjustPoints.ProgressDay, 0, 100)", Points[0]);
    CHECK_AS(In(Points[2], 0, 100), "In(UnjustPoints.ProgressWeek, 0, 100)", Points[2]);
    CHECK_AS(In(Points[4], 0, 100), "In(UnjustPoints.ProgressMonth, 0, 100)", Points[4]);
    std::copy(std::begin(Points), std::end(Points), std::begin(UnjustifiedPoints));
    RefreshUnjustPoints();
}
PASS_ON()

// 184: u8 open PvP situations
void ReceivePvPSituations() try {
    OpenPvPSituations = GetByte();
    RefreshUnjustPoints();
}
PASS_ON()
