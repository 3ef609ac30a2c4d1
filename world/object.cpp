/*
 * Attaches an animation to an object and moves it on in time.
 */
#include "world/object.h"

#include "foundation/error.h"

void TObject::setAnimation(const TAnimationReference& Animation, bool Share) try {
    // A null reference is stored as it is, which clears the animation.
    if (!Animation || Share || Animation->isSynchronous()) {
        this->Animation = Animation;
        return;
    }
    this->Animation = TAnimationReference(new TAnimation(*Animation));
}
PASS_ON(Type, Share)

void TObject::animate(std::int64_t Time) try {
    if (Animation) Animation->update(Time, 0);
}
PASS_ON(Type, Time)
