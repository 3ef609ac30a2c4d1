// One object as the client holds it on a map field, in a slot, a container or a trade offer.
#pragma once
#include "foundation/color.h"
#include "world/animation.h"

enum : int {
    EMPTY_ITEM = 0,         // no object
    UNKNOWNCREATURE = 97,   // map data: a creature sent in full
    OUTDATEDCREATURE = 98,  // map data: a known creature, refreshed
    CREATURE = 99,          // stands for a creature on a field; its data is the creature id
};

// A small value copied freely between fields, slots and lists; copies share the animation, so a copy shows the
// same phase as its source at every moment.
class TObject {
public:
    TObject(int Type = EMPTY_ITEM, int Data = 0) : Data(Data), Type(Type) {}

    // An asynchronous animation is copied for this object alone unless Share asks to take the given one.
    void setAnimation(const TAnimationReference& Animation, bool Share);
    // Advances the animation, if any, to Time (as a rule the frame's time).
    void animate(std::int64_t Time);

    int HookState = 0;  // 0, or the wall flag (19 or 20) of the hook a hanging object hangs on
    int Data = 0;       // count, liquid number or creature id, by type
    int Type = EMPTY_ITEM;
    TColor MarkColor;
    bool HasMark = false;
    TAnimationReference Animation;
};

inline bool IsCreature(const TObject& Object) { return Object.Type == CREATURE; }
