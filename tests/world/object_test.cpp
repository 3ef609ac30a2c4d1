/*
 * Checks how world objects hold their animation: by counted reference, either shared with the type
 * or copied for the one object. The tests after the first build a four-phase animation in place of
 * an object type's, hand it to objects through setAnimation, and read reference counts and phases
 * to see who shares with whom. They work on the global CurrentFrameTime, which a new animation
 * starts from.
 */
#include "world/object.h"

#include "tests/support/support.h"
#include "world/frame_time.h"

namespace {

// The animation an object type holds, with the type's own reference.
TAnimationReference TypeAnimation(int AnimationType) {
    // A new animation starts from CurrentFrameTime, so the clock is set before it is made. Least
    // and most duration are both 100, which leaves no chance in the phase lengths.
    CurrentFrameTime = 0;
    return TAnimationReference(
        new TAnimation(4, 1, 0, AnimationType, std::vector<TPhaseDuration>(4, TPhaseDuration{100, 100})));
}

}  // namespace

TEST(TObject, EmptyObjectHasNothing) {
    TObject Empty;
    EXPECT_EQ(Empty.Type, EMPTY_ITEM);
    EXPECT_EQ(Empty.Data, 0);
    EXPECT_EQ(Empty.HookState, 0);
    EXPECT_FALSE(Empty.HasMark);
    EXPECT_EQ(Empty.MarkColor, TColor(0, 0, 0));
    EXPECT_FALSE(Empty.Animation);
    Empty.animate(500);  // nothing to advance
}

TEST(TObject, CopiesShareTheAnimation) {
    auto Type = TypeAnimation(ANIMATION_ASYNCHRON);
    TObject Source(150, 3);
    Source.setAnimation(Type, false);
    ASSERT_TRUE(Source.Animation);
    EXPECT_NE(Source.Animation.get(), Type.get());  // per instance: a copy of the type's
    EXPECT_EQ(Type->getRefCount(), 1);

    TObject Copy = Source;
    EXPECT_EQ(Source.Animation->getRefCount(), 2);
    // The length of one phase moves the shared animation from phase 1 to 2. Source shows it
    // without being advanced itself, while the type's own animation stays at 1.
    Copy.animate(100);
    EXPECT_EQ(Source.Animation->getPhase(), 2);
    EXPECT_EQ(Type->getPhase(), 1);

    // Assigning an object without animation drops the reference held before.
    TObject Plain(151);
    Copy = Plain;
    EXPECT_FALSE(Copy.Animation);
    EXPECT_EQ(Copy.Type, 151);
    EXPECT_EQ(Source.Animation->getRefCount(), 1);
    Copy = Source;
    EXPECT_EQ(Copy.Animation.get(), Source.Animation.get());
}

TEST(TObject, SetAnimationSharesWhenSynchronousOrAsked) {
    auto Synchronous = TypeAnimation(ANIMATION_SYNCHRON);
    auto Asynchronous = TypeAnimation(ANIMATION_ASYNCHRON);
    struct {
        const char* Name;
        TAnimationReference Animation;
        bool Share;
        bool Shared;
    } Cases[] = {
        {"synchronous", Synchronous, false, true},
        {"synchronous, shared", Synchronous, true, true},
        {"asynchronous", Asynchronous, false, false},
        {"asynchronous, shared", Asynchronous, true, true},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        TObject Obj(150);
        Obj.setAnimation(Case.Animation, Case.Share);
        EXPECT_EQ(Obj.Animation.get() == Case.Animation.get(), Case.Shared);
    }
    TObject Obj(150);
    Obj.setAnimation(Synchronous, false);
    Obj.setAnimation(TAnimationReference(), false);
    EXPECT_FALSE(Obj.Animation);
}

TEST(TObject, LastSharerGoneResetsTheTypesSynchronousAnimation) {
    auto Type = TypeAnimation(ANIMATION_SYNCHRON);
    {
        TObject First(150), Second(150);
        First.setAnimation(Type, false);
        Second = First;
        EXPECT_EQ(Type->getRefCount(), 3);
        First.animate(100);
        EXPECT_EQ(Second.Animation->getPhase(), 2);
        // Must be set before the scope ends, since dropping the objects' references is what resets
        // the animation. At 330 three phases of 100 have passed, so the clock stands in phase 4,
        // not in the 2 that animate reached.
        CurrentFrameTime = 330;
    }
    EXPECT_EQ(Type->getRefCount(), 1);
    EXPECT_EQ(Type->getPhase(), 4);  // back in step with the frame's clock
    CurrentFrameTime = 0;
}
