/*
 * Keeps the short-lived pictures shown over the map (graphical effects, animated texts and
 * missiles) in one fixed table whose entries are also chained into a doubly linked list per map
 * point. The Add functions take a free entry through AllocateEffect, which links it to its field,
 * and then fill in what its kind needs. UpdateEffects advances animations, ages texts and frees
 * what has run out; MoveMissiles slides missiles by the frame time and hands them from one field's
 * list to the next. A caller walks a field with GetFirstMapEffect and GetNextMapEffect, then reads
 * each entry through the getters for its status.
 */
#include "world/effects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "foundation/clock.h"
#include "foundation/numeric.h"
#include "foundation/text.h"
#include "world/frame_time.h"
#include "world/map.h"
#include "world/object_types.h"

// The index of an entry is the effect number that map points, links and getters pass around, with
// -1 for none. A number is valid until its entry is freed; AllocateEffect may then give it to
// another effect.
TEffect Effects[EFFECTS];

namespace {

// Graphical effects of a type with this flag queue up behind the effects already on the field.
constexpr int EFFECT_APPEND_FLAG = 38;
// A text lives through ages 0 to 10; the tick that raises its age to 11 frees it.
constexpr int TEXT_LIFETIME_TICKS = 10;
constexpr int EFFECTS_FIELD_PIXELS = 32;
constexpr int MILLISECONDS_PER_FLIGHT_STEP = 150;

// Sector bounds of the flight directions in 1/256: the tangents of 67.5 and 22.5 degrees.
constexpr int TANGENT_67_5 = 618;
constexpr int TANGENT_22_5 = 106;

// Indexed by the status that EffectOfStatus expects, to name the failed condition in the error. A
// new status with getters needs its text here too.
constexpr const char* STATUS_CONDITIONS[] = {"", "Effects[EffectNumber].Status==1", "Effects[EffectNumber].Status==2",
                                             "Effects[EffectNumber].Status==3"};

// The one iteration shared by GetFirstMapEffect and GetNextMapEffect. A second walk started inside
// a first one takes over its field and position.
int EffectIteratorField = -1;
int EffectIteratorCount = 0;

// The whole text must be a base-10 number for it to count; an empty text reads as 0.
bool ReadsAsNumber(const char* Text, int& Value) {
    char* End = nullptr;
    const long Read = std::strtol(Text, &End, 10);
    // strtol stops at the first character it cannot use, so "12a" leaves End at the a and is
    // refused.
    if (*End != '\0') return false;
    Value = static_cast<int>(Read);  // texts hold at most nine characters, so the number fits
    return true;
}

// Only texts that arrived since the last tick take part, and the search stops at the first free entry.
bool MergeAnimatedNumber(int Value, int Color, int Point) {
    for (TEffect& Effect : Effects) {
        if (Effect.Status == EFFECT_FREE) return false;
        int Present = 0;
        if (Effect.Status != EFFECT_TEXT || Effect.Age != 0 || Effect.Color != Color || Effect.Point != Point) continue;
        if (!ReadsAsNumber(Effect.Text, Present)) continue;
        // With "25" on the field and 30 arriving, the entry becomes "55" and no new one is taken.
        // Its age stays 0, so further numbers can still join it before the next tick.
        FormatBounded(Effect.Text, sizeof(Effect.Text), "%i", Present + Value);
        return true;
    }
    return false;
}

// Takes the entry out of its field's list but leaves its status alone, so a missile can be linked
// again elsewhere. Effect.Point must still name the field whose list holds the entry, or the wrong
// head is compared.
void Unlink(int Number) {
    TEffect& Effect = Effects[Number];
    CHECK_AS(In(Effect.Next, -1, EFFECTS - 1), "In(Effect.Next,-1,EFFECTS-1)", Effect.Next);
    CHECK_AS(In(Effect.Previous, -1, EFFECTS - 1), "In(Effect.Previous,-1,EFFECTS-1)", Effect.Previous);
    TMapPoint& Point = MapPoints.at(Effect.Point);
    // Only the first entry is named by the map point; for one further down, the head stays and
    // just the neighbours are joined.
    if (Point.getEffectNumber() == Number) Point.setEffectNumber(Effect.Next);
    if (Effect.Previous != -1) Effects[Effect.Previous].Next = Effect.Next;
    if (Effect.Next != -1) Effects[Effect.Next].Previous = Effect.Previous;
    Effect.Previous = -1;
    Effect.Next = -1;
}

// Overwrites the entry's links without looking at them, so an entry still in a list must go
// through Unlink first.
void LinkAsHead(int Number, int PointNumber) {
    TMapPoint& Point = MapPoints.at(PointNumber);
    const int Head = Point.getEffectNumber();
    TEffect& Effect = Effects[Number];
    Effect.Point = PointNumber;
    Effect.Previous = -1;
    Effect.Next = Head;
    if (Head != -1) Effects[Head].Previous = Number;
    Point.setEffectNumber(Number);
}

// Needs a list with at least one entry: a head of -1 would be used as an index. AllocateEffect
// uses LinkAsHead for an empty field.
void LinkAtEnd(int Number, int PointNumber) {
    int Last = MapPoints.at(PointNumber).getEffectNumber();
    while (Effects[Last].Next != -1) Last = Effects[Last].Next;
    TEffect& Effect = Effects[Number];
    Effect.Point = PointNumber;
    Effect.Previous = Last;
    Effect.Next = -1;
    Effects[Last].Next = Number;
}

bool InsideWindow(int rx, int ry, int rz) {
    return In(rx, 0, MAPSIZE_X - 1) && In(ry, 0, MAPSIZE_Y - 1) && In(rz, 0, MAPSIZE_Z - 1);
}

// Returns eight sectors clockwise from 0 north, with dy growing southward. For dx 3 and dy 1, t is
// 256, which lies between -318 and 318, so the result is 2, east; dx 1 and dy 1 give 256 between
// 106 and 618, so 3, southeast. A shot onto its own field gives 0.
int FlightDirection(int dx, int dy) {
    const int t = 256 * dy;
    if (dx == 0) return dy > 0 ? 4 : 0;
    if (dx > 0) {
        if (t > TANGENT_67_5 * dx) return 4;
        if (t > TANGENT_22_5 * dx) return 3;
        if (t > -TANGENT_22_5 * dx) return 2;
        if (t > -TANGENT_67_5 * dx) return 1;
        return 0;
    }
    const int a = -dx;
    if (t > TANGENT_67_5 * a) return 4;
    if (t > TANGENT_22_5 * a) return 5;
    if (t > -TANGENT_22_5 * a) return 6;
    if (t > -TANGENT_67_5 * a) return 7;
    return 0;
}

// Grows with the square root of the distance, so that far shots take only a little longer than near ones.
// The square sum is formed in 64 bits: a target named by the server may lie far outside the window.
int FlightDuration(int dx, int dy) {
    // For dx 3 and dy 4 the distance is 5, its root 2.23 is cut to 2, and the flight takes 300 ms.
    // The cut comes before the multiplication, so durations are whole multiples of 150; a distance
    // of 0 gives 0.
    const std::int64_t SquareSum = std::int64_t{dx} * dx + std::int64_t{dy} * dy;
    const float Distance = std::sqrt(static_cast<float>(SquareSum));
    return MILLISECONDS_PER_FLIGHT_STEP * static_cast<int>(std::sqrt(Distance));
}

// Moves Offset toward 0 until it is in proportion to the time left. The products are formed in 64 bits: a missile
// not moved for a long time (no frames drawn) leaves a time difference whose product would not fit an int.
void FlyTowardTarget(int& Offset, int Duration, long long TimeLeft, int Distance) {
    // With a distance of 96 pixels, a duration of 150 and 75 ms left, 7200 is allowed, and the
    // offset stops at 48. Once the time left is 0 or less, it runs down to 0 and no further.
    const long long Allowed = TimeLeft * Distance;
    while (Offset > 0 && static_cast<long long>(Offset) * Duration > Allowed) --Offset;
    while (Offset < 0 && -static_cast<long long>(Offset) * Duration > Allowed) ++Offset;
}

// When FlyTowardTarget moves Offset its next pixel: the first time whose time left T gives
// |Offset| * Duration > T * Distance. Without a distance to go by, at once.
std::int64_t NextFlightPixelTime(int Offset, int Duration, std::int64_t ArrivalTime, int Distance) {
    if (Offset == 0) return INT64_MAX;
    if (Distance <= 0) return INT64_MIN;
    // For offset 96, duration 150 and distance 96 the spread is 14400. Divided by 96, rounded up
    // and less 1, that is 149: the first pixel moves 149 ms before arrival, as 14400 > 149 * 96.
    const std::int64_t Spread = std::abs(static_cast<std::int64_t>(Offset)) * Duration;
    return ArrivalTime - ((Spread + Distance - 1) / Distance - 1);
}

// Offsets are brought up to date first, since the end of the flight, the next change and the field
// all follow from them.
void MoveMissile(int Number, std::int64_t Now) {
    TEffect& Effect = Effects[Number];
    const std::int64_t TimeLeft = Effect.ArrivalTime - Now;
    if (Effect.OffsetX != 0) FlyTowardTarget(Effect.OffsetX, Effect.Duration, TimeLeft, Effect.DistanceX);
    if (Effect.OffsetY != 0) FlyTowardTarget(Effect.OffsetY, Effect.Duration, TimeLeft, Effect.DistanceY);
    // The missile is still there at the very millisecond of arrival and goes at the first frame
    // after it, which is why ArrivalTime + 1 is noted below.
    if (Effect.OffsetX == 0 && Effect.OffsetY == 0 && TimeLeft < 0) {
        FreeEffect(Number);
        return;
    }
    // A picture drawn now holds until the next pixel of either offset, or until the missile goes after its arrival.
    NotePictureChangeAt(std::min({NextFlightPixelTime(Effect.OffsetX, Effect.Duration, Effect.ArrivalTime,
                                                      Effect.DistanceX),
                                  NextFlightPixelTime(Effect.OffsetY, Effect.Duration, Effect.ArrivalTime,
                                                      Effect.DistanceY),
                                  Effect.ArrivalTime + 1}));
    // Rounds up to the field with the higher coordinate that the picture touches. With target 100,
    // offset -96 gives field 97, and the first pixel of movement, offset -95, already gives 98.
    const int fx =
        (Effect.TargetX * EFFECTS_FIELD_PIXELS + Effect.OffsetX + EFFECTS_FIELD_PIXELS - 1) / EFFECTS_FIELD_PIXELS;
    const int fy =
        (Effect.TargetY * EFFECTS_FIELD_PIXELS + Effect.OffsetY + EFFECTS_FIELD_PIXELS - 1) / EFFECTS_FIELD_PIXELS;
    if (fx == Effect.FieldX && fy == Effect.FieldY) return;
    Unlink(Number);
    Effect.FieldX = fx;
    Effect.FieldY = fy;
    int rx = fx, ry = fy, rz = Effect.TargetZ;
    AbsoluteToWindow(rx, ry, rz);
    // A missile outside the window is parked in the list of point 0, 0, 0, so that it stays linked
    // and FreeEffect can unlink it as usual.
    if (!InsideWindow(rx, ry, rz)) rx = ry = rz = 0;
    LinkAsHead(Number, GetMapPointNumber(rx, ry, rz));
}

// Advances the entry's animation, when it has one, to the frame's time; true when its phase changed.
bool AdvanceAnimation(TEffect& Effect) {
    if (!Effect.Animation) return false;
    const int Phase = Effect.Animation->getPhase();
    Effect.Animation->update(CurrentFrameTime, 0);
    return Effect.Animation->getPhase() != Phase;
}

// The range is checked before the entry is read. Getters go through here because a field's meaning
// depends on the status, and a reused entry may still hold values of its former kind.
const TEffect& EffectOfStatus(int EffectNumber, int Status) {
    CHECK_AS(In(EffectNumber, 0, EFFECTS - 1), "In(EffectNumber,0,EFFECTS-1)", EffectNumber);
    CHECK_AS(Effects[EffectNumber].Status == Status, STATUS_CONDITIONS[Status], EffectNumber);
    return Effects[EffectNumber];
}

// Counts from the head on every call instead of remembering an entry, so no stale number is
// followed. Adding or freeing effects on the field during a walk shifts the positions, though.
// Past the end it keeps returning -1.
int EffectAtPosition(int Field, int Position) {
    int EffectNumber = MapPoints.at(Field).getEffectNumber();
    for (int n = 0; n < Position; ++n) {
        CHECK_AS(In(EffectNumber, -1, EFFECTS - 1), "In(EffectNumber,-1,EFFECTS-1)", EffectNumber, n);
        if (EffectNumber == -1) return -1;
        EffectNumber = Effects[EffectNumber].Next;
    }
    CHECK_AS(In(EffectNumber, -1, EFFECTS - 1), "In(EffectNumber,-1,EFFECTS-1)", EffectNumber);
    return EffectNumber;
}

}  // namespace

// Takes the lowest free entry, or returns -1 when the table is full. Only the status, point and
// links are set here; the caller must fill the fields of its kind, which may hold an older
// effect's values.
int AllocateEffect(int Status, int rx, int ry, int rz, bool AppendAtEnd) try {
    int Number = 0;
    while (Number < EFFECTS && Effects[Number].Status != EFFECT_FREE) ++Number;
    if (Number == EFFECTS) return -1;
    if (!InsideWindow(rx, ry, rz)) rx = ry = rz = 0;
    const int PointNumber = GetMapPointNumber(rx, ry, rz);
    const TMapPoint& Point = MapPoints.at(PointNumber);
    CHECK_AS(In(Point.getEffectNumber(), -1, EFFECTS - 1), "In(Point.getEffectNumber(),-1,EFFECTS-1)", PointNumber);
    Effects[Number].Status = Status;
    if (!AppendAtEnd || Point.getEffectNumber() == -1) {
        LinkAsHead(Number, PointNumber);
    } else {
        LinkAtEnd(Number, PointNumber);
    }
    return Number;
}
PASS_ON(Status, AppendAtEnd)

void FreeEffect(int Number) try {
    CHECK_AS(In(Number, 0, EFFECTS - 1), "In(Number,0,EFFECTS-1)", Number);
    TEffect& Effect = Effects[Number];
    // Catches an entry that is freed twice.
    CHECK_AS(Effect.Status != 0, "Effect.Status!=0", Number);
    CHECK_AS(In(Effect.Next, -1, EFFECTS - 1), "In(Effect.Next,-1,EFFECTS-1)", Effect.Next);
    CHECK_AS(In(Effect.Previous, -1, EFFECTS - 1), "In(Effect.Previous,-1,EFFECTS-1)", Effect.Previous);
    Effect.Status = EFFECT_FREE;
    Effect.Animation.reset();
    Unlink(Number);
}
PASS_ON(Number)

void FreeAllEffects() {
    // Resets the entries alone and leaves the heads in MapPoints as they are; a head that still
    // names an entry would keep leading to it.
    for (TEffect& Effect : Effects) {
        Effect.Status = EFFECT_FREE;
        Effect.Animation.reset();
        Effect.Previous = -1;
        Effect.Next = -1;
    }
}

void AddGraphicalEffect(int rx, int ry, int rz, int Type) try {
    const bool AppendAtEnd = GetEffectFlag(Type, EFFECT_APPEND_FLAG);
    const TAnimationReference TypeAnimation = GetEffectAnimation(Type);
    const int Number = AllocateEffect(EFFECT_GRAPHICAL, rx, ry, rz, AppendAtEnd);
    // A full table drops the new effect without an error, as it does for texts and missiles.
    if (Number == -1) return;
    Effects[Number].Type = Type;
    // Each effect plays its own copy from the start, whatever other effects of the type are showing.
    if (TypeAnimation) Effects[Number].Animation = TAnimationReference(new TAnimation(*TypeAnimation));
}
PASS_ON(Type)

void AddAnimatedText(int rx, int ry, int rz, int Color, const char* Text) try {
    CHECK_AS(Text != nullptr, "Text!=NULL");
    const std::size_t Length = std::strlen(Text);
    CHECK_AS(Length < ANIMATED_TEXT_LENGTH, "strlen(Text)<10", Length);
    // Must come before the merge, which compares point numbers. A text from outside the window
    // thus lands on the nearest edge field rather than on 0, 0, 0.
    Clamp(rx, 0, MAPSIZE_X - 1);
    Clamp(ry, 0, MAPSIZE_Y - 1);
    Clamp(rz, 0, MAPSIZE_Z - 1);
    int Value = 0;
    if (ReadsAsNumber(Text, Value) && MergeAnimatedNumber(Value, Color, GetMapPointNumber(rx, ry, rz))) return;
    const int Number = AllocateEffect(EFFECT_TEXT, rx, ry, rz, false);
    if (Number == -1) return;
    TEffect& Effect = Effects[Number];
    Effect.Color = Color;
    CopyBounded(Effect.Text, Text, sizeof(Effect.Text));
    Effect.Age = 0;
}
PASS_ON(rx, ry)

void AddMissile(int rx1, int ry1, int rz1, int rx2, int ry2, int rz2, int Type) try {
    CHECK_AS(Type > 0, "Type>0", Type);
    const int Floor = GetMapFloorOffset();
    // Missiles are shown only when both ends lie on the floor GetMapFloorOffset gives.
    if (rz1 != Floor || rz2 != Floor) return;
    const int Number = AllocateEffect(EFFECT_MISSILE, rx1, ry1, rz1, false);
    if (Number == -1) return;
    TEffect& Effect = Effects[Number];
    const int dx = rx2 - rx1;
    const int dy = ry2 - ry1;
    Effect.MissileType = Type;
    Effect.Direction = FlightDirection(dx, dy);
    Effect.Duration = FlightDuration(dx, dy);
    // The position is held as the target plus an offset that shrinks to 0. A shot three fields
    // east starts with OffsetX -96 and DistanceX 96.
    Effect.OffsetX = -dx * EFFECTS_FIELD_PIXELS;
    Effect.OffsetY = -dy * EFFECTS_FIELD_PIXELS;
    Effect.DistanceX = std::abs(dx) * EFFECTS_FIELD_PIXELS;
    Effect.DistanceY = std::abs(dy) * EFFECTS_FIELD_PIXELS;
    // Uses the frame's time, the same one MoveMissiles subtracts, so a missile moved in the frame
    // that created it has its whole duration left.
    Effect.ArrivalTime = CurrentFrameTime + Effect.Duration;
    int x = rx2, y = ry2, z = rz2;
    WindowToAbsolute(x, y, z);
    // Absolute coordinates keep naming the same field when the window moves; MoveMissile converts
    // them back when it links the missile to a new field.
    Effect.TargetX = x;
    Effect.TargetY = y;
    Effect.TargetZ = z;
    x = rx1, y = ry1, z = rz1;
    WindowToAbsolute(x, y, z);
    Effect.FieldX = x;
    Effect.FieldY = y;
}
PASS_ON(Type)

// Only what changes an entry's look counts: an animation's next phase is named by the animation itself, a missile's
// next pixel by MoveMissiles, and a text rises with the tick count that ages it here.
bool UpdateEffects(bool AdvanceGraphical, bool AgeTexts, bool AdvanceMissiles) {
    // Declared outside the try block so that PASS_ON can still report the entry being worked on.
    int i = 0;
    int iStatus = 0;
    bool Changed = false;
    try {
        for (i = 0; i < EFFECTS; ++i) {
            TEffect& Effect = Effects[i];
            iStatus = Effect.Status;
            if (iStatus == EFFECT_FREE) continue;
            if (iStatus == EFFECT_GRAPHICAL && AdvanceGraphical) {
                // The call stands before the || on purpose: the other way round, an earlier change
                // would skip it and the remaining animations would stand still.
                Changed = AdvanceAnimation(Effect) || Changed;
                CHECK(Effect.Type > 0, Effect.Type);
                // An effect without an animation has nothing to run out, so the first advance
                // removes it. Freeing within the loop is fine because it goes by table index, not
                // along the links.
                if (!Effect.Animation || Effect.Animation->isFinished()) {
                    FreeEffect(i);
                    Changed = true;
                }
            } else if (iStatus == EFFECT_TEXT && AgeTexts) {
                ++Effect.Age;
                if (Effect.Age > TEXT_LIFETIME_TICKS) FreeEffect(i);
                Changed = true;
            } else if (iStatus == EFFECT_MISSILE && AdvanceMissiles) {
                Changed = AdvanceAnimation(Effect) || Changed;
            }
        }
    }
    PASS_ON(i, iStatus)
    return Changed;
}

void MoveMissiles() {
    int i = 0;
    try {
        const std::int64_t Now = CurrentFrameTime;
        for (i = 0; i < EFFECTS; ++i) {
            if (Effects[i].Status == EFFECT_MISSILE) MoveMissile(i, Now);
        }
    }
    PASS_ON(i)
}

int GetFirstMapEffect(int rx, int ry, int rz) try {
    EffectIteratorField = GetMapPointNumber(rx, ry, rz);
    EffectIteratorCount = 0;
    return EffectAtPosition(EffectIteratorField, EffectIteratorCount);
}
PASS_ON(rx, ry)

int GetNextMapEffect() try {
    // Continues the walk begun by the last GetFirstMapEffect, which must have been called before.
    ++EffectIteratorCount;
    return EffectAtPosition(EffectIteratorField, EffectIteratorCount);
}
PASS_ON(EffectIteratorField, EffectIteratorCount)

int GetEffectStatus(int EffectNumber) try {
    CHECK_AS(In(EffectNumber, 0, EFFECTS - 1), "In(EffectNumber,0,EFFECTS-1)", EffectNumber);
    return Effects[EffectNumber].Status;
}
PASS_ON(EffectNumber)

int GetGraphicalEffectType(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_GRAPHICAL).Type; }
PASS_ON(EffectNumber)

int GetGraphicalEffectPhase(int EffectNumber) try {
    const TEffect& Effect = EffectOfStatus(EffectNumber, EFFECT_GRAPHICAL);
    return Effect.Animation ? Effect.Animation->getPhase() : 1;
}
PASS_ON(EffectNumber)

const char* GetAnimatedText(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_TEXT).Text; }
PASS_ON(EffectNumber)

int GetAnimatedTextColor(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_TEXT).Color; }
PASS_ON(EffectNumber)

int GetAnimatedTextAge(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_TEXT).Age; }
PASS_ON(EffectNumber)

int GetMissileType(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_MISSILE).MissileType; }
PASS_ON(EffectNumber)

int GetMissileDirection(int EffectNumber) try { return EffectOfStatus(EffectNumber, EFFECT_MISSILE).Direction; }
PASS_ON(EffectNumber)

int GetMissileOffsetX(int EffectNumber) try {
    const TEffect& Effect = EffectOfStatus(EffectNumber, EFFECT_MISSILE);
    // Relative to the field whose list holds the missile, not to the target. With target 100,
    // field 98 and offset -95 this is 64 - 95 = -31.
    return (Effect.TargetX - Effect.FieldX) * EFFECTS_FIELD_PIXELS + Effect.OffsetX;
}
PASS_ON(EffectNumber)

int GetMissileOffsetY(int EffectNumber) try {
    const TEffect& Effect = EffectOfStatus(EffectNumber, EFFECT_MISSILE);
    return (Effect.TargetY - Effect.FieldY) * EFFECTS_FIELD_PIXELS + Effect.OffsetY;
}
PASS_ON(EffectNumber)
