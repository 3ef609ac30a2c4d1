#include "gui/scrollbar.h"

#include "gui/button_scrollbar.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "platform/key_codes.h"
#include "tests/gui/skin_scene.h"

class Scrollbar : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        Root.setSize(800, 600);
    }
    template <typename T>
    T* add(T* Widget) {  // the root takes ownership
        Root.appendChild(Widget);
        return Widget;
    }

    CGUIComposite Root;
};

TEST_F(Scrollbar, TheThumbShowsTheVisibleShareAndThePosition) {
    auto* Bar = add(new CGUIScrollbar(0, 0, 12, 100));
    Bar->setRange(0, 20, 20, 10);
    EXPECT_EQ(Bar->getThumb().Length, 33);
    EXPECT_EQ(Bar->getThumb().Position, 67);
    takeCalls();
    Bar->draw(SCREEN_SURFACE, 10, 10);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.back().Target.y + Calls.back().Target.height, 10 + 100);
    for (int Value : {25, -3, 7}) Bar->setValue(Value);
    EXPECT_EQ(Bar->_Value, 7);
    Bar->setValue(25);
    EXPECT_EQ(Bar->_Value, 20);
    Bar->setValue(-3);
    EXPECT_EQ(Bar->_Value, 0);
    EXPECT_FAILS_WITH(Bar->setRange(5, 4, 0, 10), "_Min<=_Max");
    EXPECT_EQ(Bar->getMaximum(), 20);
}

TEST_F(Scrollbar, NothingToScrollShowsNoThumbAndTakesNoInput) {
    auto* Bar = add(new CGUIScrollbar(0, 0, 12, 100));
    Bar->setRange(3, 3, 9, 10);
    EXPECT_EQ(Bar->_Value, 3);
    Root.handleLeftButtonDown(5, 50, 0);
    EXPECT_EQ(Root.getCapture(), nullptr);
    Root.handleMouseWheel(5, 50, 2);
    Bar->handleKey(KEY_DOWN);
    EXPECT_EQ(Bar->_Value, 3);
    takeCalls();
    Bar->draw(SCREEN_SURFACE, 0, 0);
    for (const TDrawCall& Call : takeCalls()) EXPECT_EQ(Call.SourceX, Skins[195].x);
}

TEST_F(Scrollbar, DraggingFollowsThePointerAndStopsAtTheEnds) {
    auto* Bar = add(new CGUIScrollbar(0, 0, 12, 100));
    Bar->setRange(0, 20, 0, 10);
    Root.handleLeftButtonDown(5, 3, 0);
    Root.handleMouseMove(300, 1000);
    EXPECT_EQ(Bar->_Value, 20);
    Root.handleMouseMove(300, -1000);
    EXPECT_EQ(Bar->_Value, 0);
    Root.handleMouseMove(5, 3 + 34);
    EXPECT_EQ(Bar->_Value, 34 * 21 / (100 - 33 + 1));
    // Content grows while dragging: the range changes, the dragged position stays.
    Bar->setRange(0, 40, 0, 10);
    EXPECT_EQ(Bar->_Value, 10);
    Root.handleLeftButtonUp(5, Bar->getThumb().Position + 1, 0);
    EXPECT_EQ(Bar->_Value, 10);
    Bar->handleKey(KEY_UP);
    Bar->handleKey(KEY_DOWN + KEY_CTRL);
    EXPECT_EQ(Bar->_Value, 9);
}

TEST_F(Scrollbar, ABarShorterThanItsShortestThumbKeepsItsValueWhenDragged) {
    auto* Bar = add(new CGUIScrollbar(0, 0, 12, 11));
    Bar->setRange(0, 20, 5, 10);
    ASSERT_GT(Bar->getThumb().Length, 11);
    Root.handleLeftButtonDown(5, 2, 0);
    Root.handleMouseMove(5, 8);
    EXPECT_EQ(Bar->_Value, 5);
}

TEST_F(Scrollbar, AButtonScrollbarIsAlwaysOneBarWideAndAtLeastItsLeastHeight) {
    auto* Bar = add(new CGUIButtonScrollbar(5, 6, 40, 100, 1));
    EXPECT_EQ(Bar->getRect(), (TRectangle{5, 6, 12, 100}));
    EXPECT_EQ(Bar->Scrollbar->getRect(), (TRectangle{0, 12, 12, 76}));
    Bar->setSize(40, 20);
    EXPECT_EQ(Bar->getRect(), (TRectangle{5, 6, 12, 38}));
    EXPECT_EQ(Bar->Scrollbar->getRect(), (TRectangle{0, 12, 12, 14}));
    EXPECT_EQ(Bar->DownButton->getRect().y, 26);
    EXPECT_FAILS_WITH(CGUIButtonScrollbar(0, 0, 12, 38, 0), "_ButtonRange>0");
}

// A list of 30 lines showing 10, the bar 100 pixels between its arrows; the pointer held near the bottom.
TEST_F(Scrollbar, HoldingBelowTheThumbPagesOnEveryRepeatTickUntilTheThumbReachesThePointer) {
    auto* Bar = add(new CGUIButtonScrollbar(0, 0, 12, 124, 1));
    CGUIScrollbar* Inner = Bar->Scrollbar;
    Inner->setRange(0, 20, 0, 10);
    const int PointerY = 12 + 80;
    Root.handleLeftButtonDown(5, PointerY, 0);
    std::vector<int> Positions;
    for (int Tick = 0; Tick < 5; ++Tick) {
        Root.handleMouseWheel(5, PointerY, HELD_BUTTON_REPEAT);
        Positions.push_back(Inner->_Value);
    }
    // At 18 the thumb covers 60 .. 93 of the bar, the pointer at 80 among them.
    EXPECT_EQ(Positions, (std::vector<int>{9, 18, 18, 18, 18}));
    Root.handleLeftButtonUp(5, PointerY, 0);
    EXPECT_EQ(Inner->_Value, 18);
    EXPECT_EQ(Root.getCapture(), nullptr);

    // The arrows move by the button range, repeating while held, up to the end of the range.
    Root.handleLeftButtonDown(5, 2, 0);
    for (int Tick = 0; Tick < 20; ++Tick) Root.handleMouseWheel(5, 2, HELD_BUTTON_REPEAT);
    EXPECT_EQ(Inner->_Value, 0);
    Root.handleLeftButtonUp(5, 2, 0);
    Root.handleMouseWheel(5, 2, 2);
    EXPECT_EQ(Inner->_Value, 1);
}
