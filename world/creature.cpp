/*
 * Keeps the known creatures in a fixed table of records, where id 0 marks a free one, and derives
 * from them health colours, animation phases and the battle list. The list is linked through
 * indexes in the records; CountCreaturesInView brings it up to date, so it has to run before
 * GetCreatureByIndex reads positions from it. ReplaceCreature hands out a record for an id, and
 * its caller fills in the rest. Outfit and mount each have an animation set, which
 * updateAnimations builds and the phase calls then advance.
 */
#include "world/creature.h"

#include <cstdlib>
#include <cstring>
#include <new>

#include "foundation/clock.h"
#include "foundation/container.h"
#include "foundation/error.h"
#include "world/frame_time.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player_walk.h"

namespace {
// The records lie in the table memory: they are all written when the program starts.
TRangeArray<TCreature> CreatureRecords(0, MAX_CREATURES, IN_TABLE_MEMORY);
}  // namespace

// Refers to the same records as CreatureRecords, seen as a plain array. It must be defined after
// CreatureRecords, since such objects in one file are initialised in the order of their
// definition.
TCreature (&Creatures)[MAX_CREATURES + 1] =
    *std::launder(reinterpret_cast<TCreature (*)[MAX_CREATURES + 1]>(&CreatureRecords.at(0)));
std::uint32_t PlayerID = 0;
int BattleHead = -1;
int BattleTail = -1;

namespace {

// The record behind the last one the searches visit. ReplaceCreature falls back on it when it
// finds neither id, and a creature there is not found by id or name.
constexpr int SPARE_CREATURE = MAX_CREATURES;
constexpr int TIMED_MARK_DURATION = 1000;
// A walk that goes on within this time keeps its cycle rather than starting it again.
constexpr int WALK_CYCLE_KEPT = 1000;
// How far from the player's predicted field the battle list reaches.
constexpr int VIEW_RANGE_X = 7;
constexpr int VIEW_RANGE_Y = 5;

// Rows must ascend in Below, because the first match wins: 29 percent takes the third colour and
// 30 the fourth.
struct THealthColor {
    unsigned Below;  // first percent that no longer takes this colour
    TColor Color;
};

// A percent beyond the last row (or a negative one, read unsigned) shows full health.
constexpr THealthColor HEALTH_COLORS[] = {
    {4, TColor(96, 0, 0)},     {10, TColor(192, 0, 0)},   {30, TColor(192, 48, 48)},
    {60, TColor(192, 192, 0)}, {95, TColor(96, 192, 96)},
};
constexpr TColor FULL_HEALTH_COLOR(0, 192, 0);

void AppendToBattleList(int Index) {
    TCreature& Creature = Creatures[Index];
    // -1 means last in the list and NOT_IN_BATTLE_LIST means not linked, so membership can be read
    // from this one field.
    Creature.BattleNext = -1;
    Creature.BattlePrev = BattleTail;
    if (BattleTail != -1) Creatures[BattleTail].BattleNext = Index;
    BattleTail = Index;
    if (BattleHead == -1) BattleHead = Index;
}

void UnlinkFromBattleList(int Index) {
    TCreature& Creature = Creatures[Index];
    if (Creature.BattleNext != -1) Creatures[Creature.BattleNext].BattlePrev = Creature.BattlePrev;
    if (Creature.BattlePrev != -1) Creatures[Creature.BattlePrev].BattleNext = Creature.BattleNext;
    if (BattleHead == Index) BattleHead = Creature.BattleNext;
    if (BattleTail == Index) BattleTail = Creature.BattlePrev;
    Creature.BattleNext = NOT_IN_BATTLE_LIST;
}

void FreeCreatureRecord(int Index) {
    // Unlinking must not be left for later: CountCreaturesInView passes over records with id 0 and
    // would leave this one in the list.
    if (Creatures[Index].BattleNext != NOT_IN_BATTLE_LIST) UnlinkFromBattleList(Index);
    Creatures[Index].CreatureID = 0;
}

}  // namespace

void TCreatureAnimationSet::rebuild(int Type) {
    Animations.clear();
    if (Type < 1) return;
    for (int Group : GetOutfitFrameGroupIDs(Type)) {
        TAnimationReference Animation = GetOutfitAnimation(Type, Group);
        if (!Animation) continue;
        // A synchronous animation is shared, so its users run in step; the others are copied to
        // give each creature a cycle of its own.
        if (!Animation->isSynchronous()) Animation = TAnimationReference(new TAnimation(*Animation));
        Animations[Group] = Animation;
    }
}

void TCreatureAnimationSet::clear() {
    CurrentFrameGroup = FRAMEGROUP_STANDING;
    Animations.clear();
}

TAnimation* TCreatureAnimationSet::getAnimation(int Group) const {
    const auto Found = Animations.find(Group);
    return Found == Animations.end() ? nullptr : Found->second.get();
}

void TCreatureAnimationSet::selectFrameGroup(int Group) {
    if (Group == CurrentFrameGroup) return;
    CurrentFrameGroup = Group;
    TAnimation* Animation = getAnimation(Group);
    if (Animation == nullptr) return;
    // A walk last updated at 5000 continues at 5900, as 5000 + 1000 >= 5900, and starts over at
    // 6100. Standing starts over each time it is newly selected.
    const bool WalkGoesOn =
        Group == FRAMEGROUP_MOVING && Animation->getLastUpdate() + WALK_CYCLE_KEPT >= CurrentFrameTime;
    if (!WalkGoesOn) Animation->reset();
}

int TCreatureAnimationSet::getPhase(std::int64_t Now, int StepDuration) {
    TAnimation* Animation = getAnimation(CurrentFrameGroup);
    if (Animation == nullptr) return 1;
    Animation->update(Now, StepDuration);
    return Animation->getPhase();
}

// Clears what a new creature must not inherit. Name, position, health and outfit type stay as they
// were, so whoever takes the record has to write them.
void TCreature::reset() {
    MarkColor = NO_MARK_COLOR;
    HasMark = 0;
    PKFlag = 0;
    PARTYFlag = 0;
    GUILDFlag = 0;
    Unpassable = 1;
    PvPHelpers = 0;
    OutfitAnimations.clear();
    MountAnimations.clear();
}

void TCreature::setPosition(int x, int y, int z) {
    // An unchanged position must not cut a walk short; a new one ends it, with no offset left.
    if (x == PosX && y == PosY && z == PosZ) return;
    PosX = x;
    PosY = y;
    PosZ = z;
    WalkOffsetX = 0;
    WalkOffsetY = 0;
    Walking = 0;
}

void TCreature::setTimedMark(int ColorIndex) {
    TimedMarkColor = ColorIndex;
    TimedMarkEnd = GetMilliseconds() + TIMED_MARK_DURATION;
}

void TCreature::setSpeechFlag(std::uint8_t SpeechFlag) {
    if (SpeechFlag > MAX_SPEECH_FLAG)
        throw TMyException(__FILE__, __LINE__, "Invalid speech flag", "SpeechFlag", int(SpeechFlag), "", 0,
                           std::string());
    this->SpeechFlag = SpeechFlag;
}

TColor TCreature::getHealthColor() const {
    const unsigned Percent = static_cast<unsigned>(HealthPercent);
    for (const THealthColor& Row : HEALTH_COLORS)
        if (Percent < Row.Below) return Row.Color;
    return FULL_HEALTH_COLOR;
}

// Has to be called after OutfitType or MountType changes, since the phases come from the sets
// built here.
void TCreature::updateAnimations() {
    OutfitAnimations.rebuild(OutfitType);
    MountAnimations.rebuild(MountType);
}

int TCreature::getOutfitPhase() { return getPhase(OutfitAnimations); }

int TCreature::getMountPhase() { return getPhase(MountAnimations); }

int TCreature::getPhase(TCreatureAnimationSet& Animations) const {
    // A step that has run out counts as standing even while Walking is still set.
    const bool Moving = CurrentFrameTime < StepEndTime && Walking != 0;
    Animations.selectFrameGroup(Moving ? FRAMEGROUP_MOVING : FRAMEGROUP_STANDING);
    return Animations.getPhase(CurrentFrameTime, Moving ? StepDuration : 0);
}

std::uint32_t GetPlayerID() { return PlayerID; }

TCreature* GetCreature(std::uint32_t CreatureID) try {
    // Id 0 would match the first free record.
    CHECK_AS(CreatureID != 0, "CreatureID!=0");
    for (int Index = 0; Index < MAX_CREATURES; ++Index)
        if (Creatures[Index].CreatureID == CreatureID) return &Creatures[Index];
    return nullptr;
}
PASS_ON(CreatureID)

// A free record keeps its old name, and a name must not bring a forgotten creature back.
TCreature* GetCreatureByName(const char* Name) {
    for (int Index = 0; Index < MAX_CREATURES; ++Index) {
        TCreature& Creature = Creatures[Index];
        if (Creature.CreatureID != 0 && std::strcmp(Creature.Name, Name) == 0) return &Creature;
    }
    return nullptr;
}

// A record that already holds the new id wins over any other: two records with one id would leave the second
// one unreachable and its creature drawn twice. The old id's creature is forgotten in either case, so a record
// it keeps apart from the one taken is freed.
TCreature* ReplaceCreature(std::uint32_t OldCreatureID, std::uint32_t NewCreatureID) try {
    CHECK_AS(NewCreatureID != 0, "NewCreatureID!=0");
    int Taken = -1;
    int Old = -1;
    for (int Index = 0; Index < MAX_CREATURES; ++Index) {
        const std::uint32_t Held = Creatures[Index].CreatureID;
        if (Held == NewCreatureID && Taken == -1) Taken = Index;
        // An OldCreatureID of 0 finds the first free record: with ids 5, 0, 0 and a new id 7, Old
        // is 1 and record 1 is taken.
        if (Held == OldCreatureID && Old == -1) Old = Index;
    }
    if (Taken == -1) Taken = Old;
    if (Taken == -1) Taken = SPARE_CREATURE;
    if (OldCreatureID != 0 && Old != -1 && Old != Taken) FreeCreatureRecord(Old);
    TCreature& Creature = Creatures[Taken];
    // Only a free record is marked as unlinked; one in use keeps its links, or its neighbours
    // would point at a record that claims not to be listed.
    if (Creature.CreatureID == 0) Creature.BattleNext = NOT_IN_BATTLE_LIST;
    Creature.reset();
    Creature.CreatureID = NewCreatureID;
    return &Creature;
}
PASS_ON(OldCreatureID, NewCreatureID)

void SetCreatureOffMap(std::uint32_t CreatureID) try {
    TCreature* Creature = GetCreature(CreatureID);
    // The record and its battle list entry stay; the next CountCreaturesInView drops the entry.
    if (Creature != nullptr) Creature->OnMap = 0;
}
PASS_ON(CreatureID)

bool IsCreatureInView(const TCreature* Creature) try {
    CHECK_AS(Creature != nullptr, "Creature!=NULL");
    if (Creature->CreatureID == 0 || Creature->CreatureID == GetPlayerID()) return false;
    if (Creature->OnMap == 0) return false;
    const bool LooksLikeNothing = Creature->OutfitType == 0 && Creature->OutfitData[0] == 0;
    if (Creature->CreatureID >= FIRST_MONSTER_ID && LooksLikeNothing) return false;
    if (Creature->HealthPercent < 1) return false;
    int CenterX = 0, CenterY = 0, CenterZ = 0;
    GetMapCenter(CenterX, CenterY, CenterZ);
    if (Creature->PosZ != CenterZ) return false;
    // With a map centre of x = 100 and a predicted step of 1, creatures from x = 94 to 108 are in
    // range.
    return std::abs(Creature->PosX - (CenterX + PreWalkDX)) <= VIEW_RANGE_X &&
           std::abs(Creature->PosY - (CenterY + PreWalkDY)) <= VIEW_RANGE_Y;
}
PASS_ON()

int CountCreaturesInView() try {
    int Count = 0;
    for (int Index = 0; Index < MAX_CREATURES; ++Index) {
        const TCreature& Creature = Creatures[Index];
        if (Creature.CreatureID == 0) continue;
        const bool Listed = Creature.BattleNext != NOT_IN_BATTLE_LIST;
        if (IsCreatureInView(&Creature)) {
            // Newcomers join at the tail and those already listed keep their order.
            if (!Listed) AppendToBattleList(Index);
            ++Count;
        } else if (Listed) {
            UnlinkFromBattleList(Index);
        }
    }
    return Count;
}
PASS_ON()

TCreature* GetCreatureByIndex(int Number) try {
    CHECK_AS(Number >= 0, "Number>=0");
    int Index = BattleHead;
    for (int Step = 0; Step < Number && Index != -1; ++Step) Index = Creatures[Index].BattleNext;
    return Index == -1 ? nullptr : &Creatures[Index];
}
PASS_ON(Number)
