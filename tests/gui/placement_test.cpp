/*
 * Checks how a composite positions its children, sizes itself around them, clips them and
 * hit-tests them. A fixture holds one window and hands out probes as its children; each test sets
 * up rectangles, runs one operation and compares the resulting rectangles, with refused input
 * checked by its error text. The probes' shared log shows deletions, and the window's counter
 * tells whether a resize went through its own setSize.
 */
#include "gui/composite.h"
#include "tests/gui/probe.h"
#include "tests/support/support.h"

namespace {

// A window that will not be smaller than its minimum and notes each setSize of its own.
class CSizedWindow : public CGUIComposite {
public:
    int getMinimumWidth() override { return MinimumWidth; }
    int getMinimumHeight() override { return MinimumHeight; }
    // Counts only calls that reach this override. The tests call CGUIComposite::setSize by its
    // qualified name to size a window without raising the count.
    void setSize(int _Width, int _Height) override {
        ++OwnSetSizeCalls;
        CGUIComposite::setSize(_Width, _Height);
    }
    int MinimumWidth = 0;
    int MinimumHeight = 0;
    int OwnSetSizeCalls = 0;
};

}  // namespace

class Placement : public ::testing::Test {
protected:
    // The probe is held by a unique_ptr until it is in the window, then released. The returned
    // pointer is borrowed and dangles once the window deletes the child.
    CProbe* child(TRectangle Rect) {
        auto Child = std::make_unique<CProbe>(Log, "C", Rect);
        Window.appendChild(Child.get());
        return Child.release();
    }

    // Declared before Window so that it outlives it: probes deleted along with the window can
    // still note their end.
    TProbeLog Log;
    CSizedWindow Window;
};

// In a 100 x 50 window, x = -10 gives 90. A size of zero or less is counted back from the far
// edge: width -4 at x = 4 gives 100 - 4 - 4 = 92, and width 0 at x = 70 gives 30.
TEST_F(Placement, PlaceChildCountsNegativeCoordinatesFromTheFarEdges) {
    Window.CGUIComposite::setSize(100, 50);
    CProbe* C = child({});
    const struct {
        int x, y, width, height;
        bool Sized;
        TRectangle Expected;
    } Cases[] = {
        {-10, -10, 0, 0, false, {90, 40, 0, 0}}, {0, 0, 0, 0, false, {0, 0, 0, 0}},
        {4, 4, -4, -4, true, {4, 4, 92, 42}},    {-30, 0, 0, 0, true, {70, 0, 30, 50}},
        {10, 5, 20, 7, true, {10, 5, 20, 7}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y << "," << Case.width << "," << Case.height);
        // placeChild leaves the size alone, so a size left by an earlier case would show in the
        // unsized ones.
        C->setSize(0, 0);
        if (Case.Sized)
            Window.placeChildSized(C, Case.x, Case.y, Case.width, Case.height);
        else
            Window.placeChild(C, Case.x, Case.y);
        EXPECT_EQ(C->getRect(), Case.Expected);
    }
    // 100 - 4 - 200 = -104: a size that comes out negative is refused rather than held at zero.
    EXPECT_FAILS_WITH(Window.placeChildSized(C, 4, 4, -200, 5), "(_Width = -104), reason:\n_Width>=0");

    CProbe Loose(Log, "Loose", {});
    EXPECT_FAILS_WITH(Window.placeChild(&Loose, 0, 0), "Child->Parent==this");
    Window.CGUIComposite::setSize(0, 50);
    EXPECT_FAILS_WITH(Window.placeChild(C, 0, 0), "(Width = 0), reason:\nWidth>0");
    Window.CGUIComposite::setSize(10, 0);
    EXPECT_FAILS_WITH(Window.placeChildSized(C, 0, 0, 0, 0), "(Height = 0), reason:\nHeight>0");
}

// The children span x 10 to 70 and y 20 to 30, so 60 x 10. A border of 4 makes the window 68 x 18
// and moves the second child to 50 - 10 + 4 = 44; here the sign of the far borders makes no
// difference. A minimum width of 80 widens the window only, and the children stay at the border.
TEST_F(Placement, FitToChildrenMovesThemToTheBorderAndSizesAround) {
    CProbe* First = child({10, 20, 30, 10});
    CProbe* Second = child({50, 20, 20, 5});
    const struct {
        TRectangle Border;
        int MinimumWidth;
        TRectangle First, Second, Window;
    } Cases[] = {
        {{4, 4, -4, -4}, 0, {4, 4, 30, 10}, {44, 4, 20, 5}, {0, 0, 68, 18}},
        {{4, 4, 4, 4}, 0, {4, 4, 30, 10}, {44, 4, 20, 5}, {0, 0, 68, 18}},
        {{0, 0, 0, 0}, 0, {0, 0, 30, 10}, {40, 0, 20, 5}, {0, 0, 60, 10}},
        {{0, 0, 0, 0}, 80, {0, 0, 30, 10}, {40, 0, 20, 5}, {0, 0, 80, 10}},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Window.width);
        // Each fit moves the children, so every case starts from the same offsets again.
        First->setOffset(10, 20);
        Second->setOffset(50, 20);
        Window.MinimumWidth = Case.MinimumWidth;
        Window.fitToChildrenWithBorder(Case.Border, false);
        EXPECT_EQ(First->getRect(), Case.First);
        EXPECT_EQ(Second->getRect(), Case.Second);
        EXPECT_EQ(Window.getRect(), Case.Window);
    }
    EXPECT_EQ(Window.OwnSetSizeCalls, 0);
    Window.fitToChildren(true);
    EXPECT_EQ(Window.OwnSetSizeCalls, 1);

    // Both children now end at x = -10, left of the window's origin, and the fit is refused. A
    // window without children, below, keeps its size instead.
    First->setOffset(-40, 0);
    Second->setOffset(-30, 0);
    EXPECT_FAILS_WITH(Window.fitToChildren(false), "(Width = 0), reason:\nWidth>0");
    CSizedWindow Empty;
    Empty.CGUIComposite::setSize(3, 4);
    Empty.fitToChildren(false);
    EXPECT_EQ(Empty.getRect(), (TRectangle{0, 0, 3, 4}));
}

// Far borders add only when negative: 24 + 100 + 10 = 134 with -10, but 24 + 100 = 124 with 10.
// The child is only measured, so it needs no parent and keeps its offset.
TEST_F(Placement, FitToChildAddsTheBorderOfTheRightSigns) {
    CProbe Child(Log, "C", {7, 7, 100, 50});
    Window.fitToChild(&Child, {24, 4, -10, -6}, true);
    EXPECT_EQ(Window.getRect(), (TRectangle{0, 0, 134, 60}));
    EXPECT_EQ(Window.OwnSetSizeCalls, 1);
    Window.fitToChild(&Child, {24, 4, 10, 6}, false);
    EXPECT_EQ(Window.getRect(), (TRectangle{0, 0, 124, 54}));
    Window.MinimumHeight = 70;
    Window.fitToChild(&Child, {0, 0, 0, 0}, false);
    EXPECT_EQ(Window.getRect(), (TRectangle{0, 0, 100, 70}));
    EXPECT_EQ(Child.getRect(), (TRectangle{7, 7, 100, 50}));
    EXPECT_FAILS_WITH(Window.fitToChild(nullptr, {}, false), "Child!=NULL");
    Child.setSize(0, 5);
    EXPECT_FAILS_WITH(Window.fitToChild(&Child, {}, false), "(Child->getWidth() = 0), reason:\nChild->getWidth()>0");
}

// Without deletion, a child is cut to the 100 x 50 window: x -5 to 15 becomes 0 to 15. The one
// ending at x = -10 lies wholly outside and is deleted even so, while the one starting at 100
// survives with width 0. With deletion, a child that merely sticks out goes too.
TEST_F(Placement, ClipChildrenTrimsOrDeletesWhatSticksOut) {
    Window.CGUIComposite::setSize(100, 50);
    CProbe* Left = child({-5, 0, 20, 10});
    child({-30, 0, 20, 10});
    CProbe* Inside = child({10, 10, 20, 20});
    CProbe* Both = child({-10, 45, 130, 20});
    CProbe* Edge = child({100, 0, 10, 10});
    Window.clipChildren(false);
    EXPECT_EQ(Left->getRect(), (TRectangle{0, 0, 15, 10}));
    EXPECT_EQ(Inside->getRect(), (TRectangle{10, 10, 20, 20}));
    EXPECT_EQ(Both->getRect(), (TRectangle{0, 45, 100, 5}));
    EXPECT_EQ(Edge->getRect(), (TRectangle{100, 0, 0, 10}));
    EXPECT_EQ(std::count(Log.begin(), Log.end(), TProbeCall{"C deleted"}), 1);

    child({-5, 0, 20, 10});
    Window.clipChildren(true);
    // Walks the sibling links to show that both removals left the order of the others intact.
    EXPECT_EQ(Window.getFirstChild(), Left);
    EXPECT_EQ(Left->getNext(), Inside);
    EXPECT_EQ(Inside->getNext(), Both);
    EXPECT_EQ(Both->getNext(), Edge);
    EXPECT_EQ(std::count(Log.begin(), Log.end(), TProbeCall{"C deleted"}), 2);
}

// The far edges count as inside: 10 + 30 = 40 and 20 + 40 = 60 hit, 41 misses. A probe with the
// same rectangle but another parent, or null, gives false.
TEST_F(Placement, PointInChildIncludesTheEdgesBeyondIt) {
    CProbe* C = child({10, 20, 30, 40});
    CProbe Loose(Log, "Loose", {10, 20, 30, 40});
    EXPECT_TRUE(Window.isPointInChild(40, 60, C));
    EXPECT_TRUE(Window.isPointInChild(10, 20, C));
    EXPECT_FALSE(Window.isPointInChild(41, 60, C));
    EXPECT_FALSE(Window.isPointInChild(9, 20, C));
    EXPECT_FALSE(Window.isPointInChild(20, 30, &Loose));
    EXPECT_FALSE(Window.isPointInChild(20, 30, nullptr));
}
