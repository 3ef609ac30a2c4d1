/*
 * Checks the line, frame, grip and display components by comparing their rectangles and the draw
 * calls they leave behind. A test sizes a component, draws it straight to the screen surface or
 * sends mouse events to its root, then collects the recorded calls with takeCalls. Each collection
 * is expected to hold just the drawing done since the one before, so the order of draws and
 * collections matters. Children are handed over to their parent or frame, and the raw pointers
 * kept beside them serve only to look at them while that owner lives.
 */
#include <memory>

#include "gui/decorate_line.h"
#include "gui/frame_window.h"
#include "gui/layout.h"
#include "gui/resizer.h"
#include "gui/skin.h"
#include "gui/skin_display.h"
#include "gui/sprite_resizer.h"
#include "tests/gui/drawn_area.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

using FrameElements = SkinScene;

namespace {
// The copy of a whole skin, or of its top-left part, to (X, Y).
TDrawCall SkinCopy(int Skin, int X, int Y, int Width, int Height) {
    // The source starts at the skin's own place on the sheet, so a Width or Height below the
    // skin's size selects its top-left part.
    return SheetCopy(X, Y, Width, Height, Skins[Skin].x, Skins[Skin].y);
}
}  // namespace

TEST_F(FrameElements, ADecorateLineIsTwoEngravedLinesAlongItsLength) {
    CGUIDecorateLine Horizontal(true);
    Horizontal.setSize(50, 2);
    Horizontal.draw(SCREEN_SURFACE, 10, 20);
    std::vector<TDrawCall> Calls = takeCalls();
    EXPECT_EQ(DrawnArea(Calls, 10), (TRectangle{10, 20, 50, 1}));
    EXPECT_EQ(DrawnArea(Calls, 9), (TRectangle{10, 21, 50, 1}));

    CGUIDecorateLine Vertical(false);
    Vertical.setSize(2, 40);
    Vertical.draw(SCREEN_SURFACE, 10, 20);
    Calls = takeCalls();
    EXPECT_EQ(DrawnArea(Calls, 12), (TRectangle{10, 20, 1, 40}));
    EXPECT_EQ(DrawnArea(Calls, 11), (TRectangle{11, 20, 1, 40}));
}

TEST_F(FrameElements, AFrameEnclosesItsWindowAndRefusesASizeBelowItsMinimum) {
    auto* Window = new CGUIComposite();
    Window->setSize(100, 60);
    // The frame owns the window from here on; Window stays valid for the checks because Frame
    // lives to the end of the test.
    CGUIFrameWindow Frame{std::unique_ptr<CGUIComponent>(Window)};
    Frame.fitToWindow();
    EXPECT_EQ(Frame.getRect(), (TRectangle{0, 0, 104, 64}));
    EXPECT_EQ(Window->getRect(), (TRectangle{2, 2, 100, 60}));
    EXPECT_EQ(Frame.getMinimumWidth(), 4);
    EXPECT_EQ(Frame.getMinimumHeight(), 4);
    // Each call breaks one limit only: height 64 is fine here, and width 4 below equals the
    // minimum and passes, so the message must name the height.
    EXPECT_FAILS_WITH(Frame.setSize(3, 64), "(_Width = 3), reason:\nWidth>=getMinimumWidth()");
    EXPECT_FAILS_WITH(Frame.setSize(4, 3), "(_Height = 3), reason:\nHeight>=getMinimumHeight()");
    EXPECT_EQ(Frame.getRect(), (TRectangle{0, 0, 104, 64}));

    // Corners at their own size, bands stretched between them, the window over them; no background.
    Frame.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front(), SkinCopy(31, 0, 0, 2, 2));
    // The last corner sits at 104 - 2 = 102 and 64 - 2 = 62. Being the last call, it also shows
    // that the empty window adds none.
    EXPECT_EQ(Calls.back(), SkinCopy(34, 102, 62, 2, 2));
    // A piece must start in the two-pixel border. A background would start at (2, 2) and fail
    // here.
    for (const TDrawCall& Call : Calls)
        EXPECT_TRUE(Call.Target.x < 2 || Call.Target.y < 2 || Call.Target.x >= 102 || Call.Target.y >= 62) << Call;

    EXPECT_FAILS_WITH(CGUIFrameWindow(nullptr), "_Window!=NULL");
}

TEST_F(FrameElements, AThinFrameAndAPanelKeepTheirMarginAroundTheWindow) {
    auto* Window = new CGUIComposite();
    CGUIFrameWindow Thin(EFrameKind::THIN, std::unique_ptr<CGUIComponent>(Window), 5);
    // Each side takes a one-pixel line and the margin of 5, so 2 * (1 + 5) = 12. The window below
    // therefore starts at 6 and gets 100 - 12 = 88 by 50 - 12 = 38.
    EXPECT_EQ(Thin.getMinimumWidth(), 12);
    EXPECT_EQ(Thin.getMinimumHeight(), 12);
    Thin.setSize(100, 50);
    EXPECT_EQ(Window->getRect(), (TRectangle{6, 6, 88, 38}));
    // Lines without corners run the full length of each side.
    Thin.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Lines = takeCalls();
    EXPECT_EQ(DrawnArea(Lines, 10), (TRectangle{0, 0, 100, 1}));
    EXPECT_EQ(DrawnArea(Lines, 12), (TRectangle{0, 0, 1, 50}));
    EXPECT_EQ(DrawnArea(Lines, 11), (TRectangle{99, 0, 1, 50}));
    EXPECT_EQ(DrawnArea(Lines, 9), (TRectangle{0, 49, 100, 1}));

    auto* Inner = new CGUIComposite();
    CGUIFrameWindow Panel(EFrameKind::PANEL, std::unique_ptr<CGUIComponent>(Inner), 2);
    EXPECT_EQ(Panel.getMinimumWidth(), 6 + 6 + 4);
    Panel.setSize(80, 70);
    // Border 6 and margin 2 put the window at 8 and leave 80 - 16 = 64 by 70 - 16 = 54. The
    // background checked below leaves out only the border, so it also covers the margin: 80 - 12 =
    // 68 by 70 - 12 = 58.
    EXPECT_EQ(Inner->getRect(), (TRectangle{8, 8, 64, 54}));
    Panel.draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Pieces = takeCalls();
    // The background tile fills the inside of the frame.
    EXPECT_EQ(DrawnArea(Pieces, 65), (TRectangle{6, 6, 68, 58}));
    EXPECT_EQ(DrawnArea(Pieces, 60), (TRectangle{74, 64, 6, 6}));
}

// The grip lies at the origin of Root while its target stands outside that tree, so resizing the
// target never moves the grip. Root is declared after Target and is therefore destroyed first,
// taking the grip with it while the target still exists.
class Grip : public FrameElements {
protected:
    void SetUp() override {
        FrameElements::SetUp();
        Target.setSize(50, 40);
        Root.setSize(400, 300);
        Resizer = new CGUIResizer(&Target, false);
        Root.appendChild(Resizer);
        Resizer->setSize(13, 13);
    }
    CGUIComposite Target;
    CGUIComposite Root;
    CGUIResizer* Resizer = nullptr;  // a child of Root
};

TEST_F(Grip, FollowsThePointerInHeightOnlyUntilReleased) {
    EXPECT_TRUE(Root.handleLeftButtonDown(5, 5, 0));
    EXPECT_TRUE(Resizer->isDragging());
    // The pointer goes 20 down from the press, so the height becomes 40 + 20 = 60; the 25 to the
    // right leave the width alone.
    EXPECT_TRUE(Root.handleMouseMove(30, 25));
    EXPECT_EQ(Requests->CursorKind, 2);
    EXPECT_EQ(Target.getWidth(), 50);
    EXPECT_EQ(Target.getHeight(), 60);
    // The grip did not move with the target, so the release adds its way once more.
    EXPECT_TRUE(Root.handleLeftButtonUp(30, 25, 0));
    EXPECT_EQ(Target.getHeight(), 80);
    EXPECT_FALSE(Resizer->isDragging());
    EXPECT_EQ(Root.getCapture(), nullptr);

    // The target's own limits hold: a height below 0 is refused by its setSize.
    Root.handleLeftButtonDown(5, 5, 0);
    // The way is 105 up, which would make the height 80 - 105 = -25.
    EXPECT_FAILS_WITH(Root.handleMouseMove(5, -100), "_Height>=0");
    EXPECT_EQ(Target.getHeight(), 80);
}

// A window whose column closes it as soon as it reaches past the column's bottom at 100.
class CClosingWindow : public CGUIComposite {
public:
    // deleteChild destroys this object, and its grip with it, while the grip's own mouse handler
    // is still running. Nothing here may touch a member after that call, and the grip may not use
    // itself or its target once setSize returns.
    void setSize(int _Width, int _Height) override {
        if (_Height > 100)
            getParent()->deleteChild(this);
        else
            CGUIComposite::setSize(_Width, _Height);
    }
};

TEST_F(FrameElements, AGripMayCloseItsOwnWindowOnTheRelease) {
    CGUIComposite Column;
    Column.setSize(200, 300);
    auto* Window = new CClosingWindow();
    Column.appendChild(Window);
    Window->setSize(100, 50);
    auto* OwnGrip = new CGUIResizer(Window, false);
    Window->appendChild(OwnGrip);
    OwnGrip->setSize(13, 13);
    OwnGrip->setOffset(0, 37);
    // The press at 40 hits the grip, which spans 37 to 50. The move adds 40 and gives 90, still
    // within the limit; the grip keeps its offset, so the release adds 40 again, and 130 makes the
    // window delete itself.
    Column.handleLeftButtonDown(5, 40, 0);
    Column.handleMouseMove(5, 80);
    ASSERT_EQ(Window->getHeight(), 90);
    Column.handleLeftButtonUp(5, 80, 0);
    EXPECT_EQ(Column.getFirstChild(), nullptr);
    // The capture must be cleared along with the window, or the column would send later mouse
    // events to a deleted grip.
    EXPECT_EQ(Column.getCapture(), nullptr);
}

TEST_F(Grip, ACaptureTakenFromOutsideEndsTheDrag) {
    Root.handleLeftButtonDown(5, 5, 0);
    // Removing the grip hands it back undeleted, so it can be appended again; what it loses is the
    // capture, and the drag with it.
    Root.removeChild(Resizer);
    Root.appendChild(Resizer);
    EXPECT_FALSE(Resizer->isDragging());
    // Set to another value so that the 2 expected below must come from the moves. The first move
    // is below the 13-pixel grip and the second is over it; a drag still running would have
    // changed the height.
    Requests->CursorKind = 1;
    Root.handleMouseMove(6, 30);
    Root.handleMouseMove(6, 8);
    EXPECT_EQ(Target.getHeight(), 40);
    EXPECT_EQ(Requests->CursorKind, 2);

    // Without a skin the grip draws nothing.
    CGUIResizer Edge(&Target, true);
    Edge.setSize(20, 4);
    Edge.draw(SCREEN_SURFACE, 0, 0);
    Resizer->draw(SCREEN_SURFACE, 0, 0);
    // Both grips were drawn before this collection, so the single call proves that Edge added
    // nothing.
    EXPECT_EQ(takeCalls(), std::vector<TDrawCall>{SkinCopy(47, 0, 0, 13, 13)});
    EXPECT_FAILS_WITH(CGUIResizer(nullptr, false), "_ToResize!=NULL");
}

TEST_F(FrameElements, SkinAndSpriteDisplaysTakeNoClick) {
    CGUIComposite Root;
    Root.setSize(200, 200);
    auto* Display = new CGUISkinDisplay(20, 30, 47);
    Root.appendChild(Display);
    EXPECT_EQ(Display->getRect(), (TRectangle{20, 30, 13, 13}));
    // The point lies inside the display, which spans 20 to 33 by 30 to 43, so the refusal comes
    // from the display and not from a miss.
    EXPECT_FALSE(Root.handleLeftButtonDown(25, 35, 0));
    EXPECT_FALSE(Root.handleLeftButtonDoubleClick(25, 35, 0));
    EXPECT_FALSE(Root.handleMouseWheel(25, 35, 1));
    EXPECT_FAILS_WITH(Display->draw(SCREEN_SURFACE, -1, 0), "x>=0");
    EXPECT_FAILS_WITH(Display->draw(SCREEN_SURFACE, 0, -1), "y>=0");
    // A larger size tiles the skin.
    Display->setSize(26, 13);
    Display->draw(SCREEN_SURFACE, 0, 0);
    // Twice the width of 13 gives two copies side by side. They start at 0 because draw takes the
    // position from its arguments and not from the offset (20, 30).
    EXPECT_EQ(takeCalls(), (std::vector<TDrawCall>{SkinCopy(47, 0, 0, 13, 13), SkinCopy(47, 13, 0, 13, 13)}));
    // NumberOfSkins is the first number past the last skin.
    EXPECT_FAILS_WITH(CGUISkinDisplay{NumberOfSkins}, "In(Skin,0,NumberOfSkins-1)");

    auto* Sprite = new CGUISpriteResizer(TObject(100, 1), {0, 0, 0});
    Root.appendChild(Sprite);
    Sprite->setOffset(100, 100);
    // One pixel short of a square: the size itself is accepted, and only drawing refuses it.
    Sprite->setSize(32, 31);
    EXPECT_FAILS_WITH(Sprite->draw(SCREEN_SURFACE, 0, 0),
                      "(getWidth()-getHeight() = 1), reason:\ngetWidth()==getHeight()");
    EXPECT_FALSE(Root.handleLeftButtonDown(110, 110, 0));
    // Unlike the skin display, the sprite takes the wheel, while a click at the same point is
    // still refused.
    EXPECT_TRUE(Root.handleMouseWheel(110, 110, 1));
}
