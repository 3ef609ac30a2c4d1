// What the test server tells the client about its character at world entry and later: premium, points, skills,
// conditions, blessings, a premium trigger and the VIP list. The integration tests compare the client's state with
// these values.
#pragma once
#include <cstdint>

struct TDemoPoints {
    int HitPoints, MaxHitPoints;
    std::uint32_t Capacity, MaxCapacity;
    std::uint64_t Experience;
    int Level, LevelProgress;
    int GainRates[5];  // hundredths: base, voucher, low level bonus, boost, stamina
    int Mana, MaxMana;
    int MagicLevel, BaseMagicLevel, MagicLevelProgress;
    int SoulPoints, Stamina, BaseSpeed, FoodTime, OfflineTraining, BoostSeconds, BoostOffer;
};

struct TDemoSkill {
    int Value, Base, Progress;
};

struct TDemoBuddy {
    std::uint32_t CharacterID;
    const char* Name;
    const char* Description;
    std::uint32_t Icon;
    bool Notify;
    int State;  // 0 offline, 1 online
};

constexpr int DEMO_PREMIUM = 1;
constexpr std::uint32_t DEMO_PREMIUM_END = 4102444800u;  // the first day of 2100
constexpr int DEMO_VOCATION = 2;
constexpr int DEMO_PLAYER_STATE = 0x0003;
constexpr int DEMO_BLESSINGS = 1;
constexpr int DEMO_PREMIUM_TRIGGERS[] = {8, 15};
// The service kind of the store link the server sends a while after world entry: the store button then opens the store
// for it.
constexpr int DEMO_STORE_DEEP_LINK = 3;

constexpr TDemoPoints DEMO_POINTS = {150, 185,  4000, 4500, 4200, 8,  42, {100, 0, 0, 50, 150}, 35, 40, 3, 2, 17,
                                     100, 2520, 220,  60,   720,  30, 1};
// After the player says "train": hurt, tired and a little better.
constexpr TDemoPoints TRAINED_POINTS = {120, 185,  3900, 4500, 4350, 8,  57, {100, 0, 0, 50, 150}, 20, 40, 3, 2, 25,
                                        99,  2519, 220,  58,   720,  30, 1};

// Skill n: value 10 + n, base 10, progress 10 n for the seven that carry progress; training raises sword fighting.
constexpr int DEMO_SKILLS = 13;
constexpr int DEMO_SKILLS_WITH_PROGRESS = 7;
constexpr int TRAINED_SKILL = 2;
constexpr TDemoSkill DemoSkill(int Number, bool Trained) {
    if (Trained && Number == TRAINED_SKILL) return {13, 11, 5};
    return {10 + Number, 10, Number < DEMO_SKILLS_WITH_PROGRESS ? 10 * Number : 0};
}

constexpr TDemoBuddy DEMO_BUDDIES[] = {
    {0x20000001, "Brina Vale", "met at the bridge", 300, true, 0},
    {0x20000002, "Cora Wren", "", 4, false, 1},
};
// The buddy who comes online a while after world entry (by default a minute; --vip-login SECONDS).
constexpr int LOGGING_IN_BUDDY = 0;
constexpr int VIP_LOGIN_DEFAULT_SECONDS = 60;
// The buddy online at world entry who goes offline and back now and then (every 45 s; --vip-away SECONDS).
constexpr int AWAY_BUDDY = 1;
// The unjustified points that arrive a while after world entry (progress and kills left for 24 hours, 7 days and
// 30 days, then the skull's days), with the open PvP situations and a red skull.
constexpr int DEMO_UNJUST_POINTS[] = {40, 3, 65, 2, 100, 1, 3};
constexpr int DEMO_OPEN_PVP_SITUATIONS = 2;
// What the player says to train.
constexpr const char* TRAIN_WORD = "train";
