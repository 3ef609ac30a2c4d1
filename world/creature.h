// The table of creatures the client knows (the player's own among them), their lookups, the reuse of records
// for creatures new to the client, and the battle list's filter and order.
#pragma once
#include <climits>
#include <cstdint>
#include <map>

#include "foundation/color.h"
#include "world/animation.h"
#include "world/names.h"

constexpr int MAX_CREATURES = 1300;
constexpr int MAX_SPEECH_FLAG = 5;
// BattleNext of a record that is not in the in-view list.
constexpr int NOT_IN_BATTLE_LIST = INT_MAX;

// No permanent mark: what a mark of colour index 255 turns into. Only compared, never drawn.
constexpr TColor NO_MARK_COLOR = TColor::fromIndex(255);

// Frame groups of an outfit.
enum : int { FRAMEGROUP_STANDING = 0, FRAMEGROUP_MOVING = 1 };

// The animations of one outfit (or mount) by frame group, with the group shown now.
class TCreatureAnimationSet {
public:
    // Type 0 leaves the set empty. Asynchronous animations are copied, so that each creature walks in its own beat.
    void rebuild(int Type);
    void clear();
    void selectFrameGroup(int Group);
    int getPhase(std::int64_t Now, int StepDuration);
    int getFrameGroup() const { return CurrentFrameGroup; }
    TAnimation* getAnimation(int Group) const;

private:
    int CurrentFrameGroup = FRAMEGROUP_STANDING;
    std::map<int, TAnimationReference> Animations;
};

// The highest skull, party and guild-war flags that have an icon; 0 shows none.
constexpr int HIGHEST_PK_FLAG = 6;
constexpr int HIGHEST_PARTY_FLAG = 11;
constexpr int HIGHEST_GUILD_FLAG = 5;
// Look directions run 0 north to 3 west.
constexpr int HIGHEST_LOOK_DIRECTION = 3;

class TCreature {
public:
    // What a record taken for a new creature starts with; the fields the description sets are left as they are.
    void reset();
    void setPosition(int x, int y, int z);
    void setTimedMark(int ColorIndex);
    void setSpeechFlag(std::uint8_t SpeechFlag);
    TColor getHealthColor() const;
    void updateAnimations();
    int getOutfitPhase();
    int getMountPhase();
    int getOutfitFrameGroup() const { return OutfitAnimations.getFrameGroup(); }
    // The record keeps no riskiness, so there is never a riskiness mark to show.
    int getRiskinessFlag() const { return 0; }

    // Walking (defined with the walk of the player, world/creature_walk.cpp).
    int getStepSpeed() const;
    // GroundSpeed: the target ground's speed value; 0 for a step without timing.
    void startWalk(int dx, int dy, int GroundSpeed);
    // Pixels from the creature's field; the player's pending pre-walk step is included.
    int getWalkOffsetX() const;
    int getWalkOffsetY() const;
    int getDirection() const;

    std::uint32_t CreatureID = 0;  // 0 = free record
    char Name[CHARACTER_NAME_LENGTH] = {};
    int PosZ = 0, PosY = 0, PosX = 0;
    int WalkOffsetY = 0, WalkOffsetX = 0;
    int LookDirection = 0;  // 0 north, 1 east, 2 south, 3 west
    // Times of the program clock: 64-bit like the clock itself, so they stay right after 2^31 ms of uptime.
    std::int64_t StepEndTime = 0;  // the step's pixel offsets reach 0
    std::int64_t WalkEndTime = 0;  // the step counts as finished after this
    int StepPixelsY = 0, StepPixelsX = 0;
    int StepDuration = 0;
    std::uint8_t Walking = 0;
    int WalkDirection = 0;
    int BattlePrev = 0, BattleNext = 0;  // record indices of the in-view list; -1 = none
    int OutfitType = 0;                  // 0: the creature looks like the object type OutfitData[0]
    int OutfitData[4] = {};              // head, body, legs and feet colours
    int Addons = 0;
    int MountType = 0;
    int LightIntensity = 0, LightColor = 0;
    int TimedMarkColor = 0;
    std::int64_t TimedMarkEnd = 0;
    int HealthPercent = 0;
    int Speed = 0;
    std::uint8_t Unpassable = 0;
    int PKFlag = 0;
    int PARTYFlag = 0;
    int GUILDFlag = 0;
    std::uint8_t OnMap = 0;
    TColor MarkColor;
    std::uint8_t HasMark = 0;
    int PvPHelpers = 0;
    int CreatureType = 0;
    int SpeechFlag = 0;
    TCreatureAnimationSet OutfitAnimations;
    TCreatureAnimationSet MountAnimations;

private:
    int getPhase(TCreatureAnimationSet& Animations) const;
};

// Records 0 .. MAX_CREATURES - 1 are the table; the last is the spare that only ReplaceCreature hands out.
extern TCreature (&Creatures)[MAX_CREATURES + 1];
extern std::uint32_t PlayerID;  // 0 = none
// Record indices of the in-view list's ends; -1 = empty.
extern int BattleHead;
extern int BattleTail;

std::uint32_t GetPlayerID();

TCreature* GetCreature(std::uint32_t CreatureID);
TCreature* GetCreatureByName(const char* Name);
// The record for a creature new to the client; never null. Fields not reset keep the old creature's values
// until the caller fills them.
TCreature* ReplaceCreature(std::uint32_t OldCreatureID, std::uint32_t NewCreatureID);
void SetCreatureOffMap(std::uint32_t CreatureID);
bool IsCreatureInView(const TCreature* Creature);
// Also brings the in-view list up to date, which orders the battle list.
int CountCreaturesInView();
// The Number-th creature of the in-view list, counted from 0.
TCreature* GetCreatureByIndex(int Number);
