// Short-lived effects on the fields of the map window: graphical effects, animated texts and missiles, held in one
// fixed pool and chained per field.
#pragma once
#include "world/animation.h"

constexpr int EFFECTS = 200;

constexpr int EFFECT_FREE = 0;
constexpr int EFFECT_GRAPHICAL = 1;
constexpr int EFFECT_TEXT = 2;
constexpr int EFFECT_MISSILE = 3;

constexpr int ANIMATED_TEXT_LENGTH = 10;  // nine characters and the terminator

struct TEffect {
    int Status = EFFECT_FREE;
    int Type = 0;
    int Color = 0;
    char Text[ANIMATED_TEXT_LENGTH] = {};
    int Age = 0;  // 100-ms ticks lived
    int MissileType = 0;
    int Direction = 0;  // 0 north, then clockwise in steps of 45 degrees
    int TargetX = 0, TargetY = 0, TargetZ = 0;
    int FieldX = 0, FieldY = 0;    // the field whose list holds the missile; its floor is TargetZ
    int OffsetX = 0, OffsetY = 0;  // pixels still to fly, 32 per field
    std::int64_t ArrivalTime = 0;
    int DistanceX = 0, DistanceY = 0;
    int Duration = 0;  // milliseconds
    int Point = 0;     // map point number of the field whose list holds the entry
    int Previous = -1, Next = -1;
    TAnimationReference Animation;
};

extern TEffect Effects[EFFECTS];

void AddGraphicalEffect(int rx, int ry, int rz, int Type);
// A number merges into a number of the same colour that arrived on the field since the last tick.
void AddAnimatedText(int rx, int ry, int rz, int Color, const char* Text);
// Only between two fields of the player's floor.
void AddMissile(int rx1, int ry1, int rz1, int rx2, int ry2, int rz2, int Type);
// Answers whether it changed how an entry looks: a text aged, an animation's phase moved or an entry went. While a
// frame is composed, the animations name their next phase change (and MoveMissiles the missiles' next pixel).
bool UpdateEffects(bool AdvanceGraphical, bool AgeTexts, bool AdvanceMissiles);
void MoveMissiles();

// One iteration at a time for the whole program; both return -1 at the end of the field's list.
int GetFirstMapEffect(int rx, int ry, int rz);
int GetNextMapEffect();

int GetEffectStatus(int EffectNumber);
int GetGraphicalEffectType(int EffectNumber);
int GetGraphicalEffectPhase(int EffectNumber);
const char* GetAnimatedText(int EffectNumber);
int GetAnimatedTextColor(int EffectNumber);
int GetAnimatedTextAge(int EffectNumber);
int GetMissileType(int EffectNumber);
int GetMissileDirection(int EffectNumber);
// Pixel offsets of the missile from the field whose list holds it.
int GetMissileOffsetX(int EffectNumber);
int GetMissileOffsetY(int EffectNumber);

// A position outside the window goes to window field (0, 0, 0). -1 when the pool is full.
int AllocateEffect(int Status, int rx, int ry, int rz, bool AppendAtEnd);
void FreeEffect(int Number);
// Frees every entry without touching the fields' lists; the caller resets those.
void FreeAllEffects();
