#include "gui/slider.h"

#include <algorithm>

#include "graphics/font.h"
#include "gui/button_slider.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "platform/key_codes.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

TEST(SnapToStep, GoesToTheNearestMultipleThenIntoTheRangeByWholeSteps) {
    struct {
        int Value, Min, Max, Step, Snapped;
    } Cases[] = {
        {7, -20, 20, 5, 10}, {6, -20, 20, 5, 5}, {-7, -20, 20, 5, -5}, {-8, -20, 20, 5, -5}, {8, 0, 100, 1, 8},
        {1, 1, 100, 5, 5},   {99, 0, 97, 5, 95}, {3, 3, 4, 5, 0},      {23, 0, 20, 10, 20},  {-40, -20, 20, 5, -20},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Value);
        int Value = Case.Value;
        SnapToStep(Value, Case.Min, Case.Max, Case.Step);
        EXPECT_EQ(Value, Case.Snapped);
    }
    int Value = 3;
    EXPECT_FAILS_WITH(SnapToStep(Value, 0, 10, 0), "Step>0");
    EXPECT_EQ(Value, 3);
}

// Sliders in a window at (100, 100) whose events go to the probe R, which notes the value at each event.
class Slider : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        Root.setSize(800, 600);
        Receiver.OnEvent = [this](int) { Values.push_back(Watched != nullptr ? Watched->_Value : 0); };
    }
    template <typename T>
    T* add(T* Widget) {  // the root takes ownership
        Root.appendChild(Widget);
        return Widget;
    }
    std::vector<int> takeValues() {
        std::vector<int> Taken;
        Taken.swap(Values);
        return Taken;
    }

    TProbeLog Log;
    CProbe Receiver{Log, "R", {0, 0, 1, 1}};
    CGUISlider* Watched = nullptr;
    std::vector<int> Values;
    CGUIComposite Root;
};

TEST_F(Slider, AButtonSliderPagesByTheRangesPageSize) {
    auto* Slider = add(new CGUIButtonSlider(100, 100, 150, 12, 0, 50, 0, 1, 5, 1, &Receiver, 9));
    Watched = Slider->Slider;
    EXPECT_EQ(Slider->LeftButton->getWidth(), 12);
    EXPECT_EQ(Watched->getRect(), (TRectangle{12, 0, 126, 12}));
    Watched->setRange(0, 100, 0, 1);
    EXPECT_EQ(Watched->getPageSize(), 11);
    EXPECT_EQ(Watched->getThumb().Length, 12);
    EXPECT_EQ(Watched->getThumb().Position, 0);
    EXPECT_EQ(takeValues(), std::vector<int>{});

    Root.handleLeftButtonDown(100 + 12 + 60, 105, 0);
    Root.handleLeftButtonUp(100 + 12 + 60, 105, 0);
    EXPECT_EQ(takeValues(), std::vector<int>{10});
    EXPECT_EQ(Log.front(), (TProbeCall{"R event", 0, 0, 9}));
    EXPECT_EQ(Watched->getThumb().Position, 10 * (126 - 12) / 100);
    EXPECT_EQ(Root.getCapture(), nullptr);
}

TEST_F(Slider, SetValueSnapsToTheStepAndSends) {
    Watched = add(new CGUISlider(0, 0, 100, 12, -20, 20, 7, 5, 5, &Receiver, 1));
    EXPECT_EQ(Watched->_Value, 7);
    for (int Value : {7, 6, -7}) Watched->setValue(Value);
    EXPECT_EQ(takeValues(), (std::vector<int>{10, 5, -5}));
    Watched->setValue(35);
    EXPECT_EQ(takeValues(), std::vector<int>{20});
}

TEST_F(Slider, APlainSliderStepsByOneAndSnapsBackWithoutAnEvent) {
    Watched = add(new CGUISlider(0, 0, 100, 12, 0, 100, 10, 5, 5, &Receiver, 1));
    ASSERT_GT(Watched->getThumb().Position, 2);
    Root.handleLeftButtonDown(1, 5, 0);
    Root.handleLeftButtonUp(1, 5, 0);
    EXPECT_EQ(Watched->_Value, 10);
    // On the thumb nothing moves either.
    const int OnThumb = Watched->getThumb().Position + 1;
    Root.handleLeftButtonDown(OnThumb, 5, 0);
    Root.handleLeftButtonUp(OnThumb + 30, 5, 0);
    EXPECT_EQ(takeValues(), std::vector<int>{});
}

TEST_F(Slider, OneValueRangeShowsNoThumbAndTakesNoInput) {
    Watched = add(new CGUISlider(0, 0, 100, 12, 4, 4, 4, 1, 5, &Receiver, 1));
    takeCalls();
    Watched->draw(SCREEN_SURFACE, 0, 0);
    for (const TDrawCall& Call : takeCalls()) EXPECT_EQ(Call.SourceY, Skins[203].y);
    Root.handleLeftButtonDown(50, 5, 0);
    EXPECT_EQ(Root.getCapture(), nullptr);
    Root.handleMouseMove(90, 5);
    Root.handleLeftButtonUp(50, 5, 0);
    Root.handleMouseWheel(50, 5, 2);
    Watched->handleKey(KEY_RIGHT);
    EXPECT_EQ(takeValues(), std::vector<int>{});
    Watched->setValue(9);
    EXPECT_EQ(Watched->_Value, 4);
    EXPECT_EQ(takeValues(), std::vector<int>{});
}

TEST_F(Slider, KeysWheelAndArrowsMoveByTheButtonRangeAndStopAtTheEnd) {
    auto* Slider = add(new CGUIButtonSlider(0, 0, 150, 12, 0, 100, 95, 1, 11, 10, &Receiver, 1));
    Watched = Slider->Slider;
    Slider->handleKey(KEY_RIGHT);
    Slider->handleKey(KEY_RIGHT + KEY_SHIFT);
    Slider->handleKey(KEY_LEFT);
    EXPECT_EQ(takeValues(), (std::vector<int>{100, 90}));
    // A notch over an arrow, which does not take notches, moves the slider.
    Root.handleMouseWheel(3, 3, 2);
    Root.handleMouseWheel(60, 3, 1);
    EXPECT_EQ(takeValues(), (std::vector<int>{100, 90}));

    // Holding the left arrow: one step per repeat tick and one at the release.
    Root.handleLeftButtonDown(3, 3, 0);
    for (int Tick = 0; Tick < 3; ++Tick) Root.handleMouseWheel(3, 3, HELD_BUTTON_REPEAT);
    Root.handleLeftButtonUp(3, 3, 0);
    EXPECT_EQ(takeValues(), (std::vector<int>{80, 70, 60, 50}));
}

TEST_F(Slider, HoldingBesideTheThumbPagesOnEveryRepeatTick) {
    Watched = add(new CGUISlider(0, 0, 100, 12, 0, 100, 0, 1, 5, &Receiver, 1));
    Watched->PageClicks = true;
    Root.handleLeftButtonDown(90, 5, 0);
    Root.handleMouseWheel(90, 5, HELD_BUTTON_REPEAT);
    Root.handleMouseWheel(90, 5, HELD_BUTTON_REPEAT);
    Root.handleLeftButtonUp(90, 5, 0);
    EXPECT_EQ(takeValues(), (std::vector<int>{4, 8, 12}));
}

TEST_F(Slider, AnOwnerMaySetTheValueOrDeleteTheSliderWhileHandlingItsEvent) {
    // An owner that holds the value at 50 or below hears of each value once.
    Watched = add(new CGUISlider(0, 0, 100, 12, 0, 100, 0, 1, 5, &Receiver, 1));
    Receiver.OnEvent = [this](int) {
        Values.push_back(Watched->_Value);
        Watched->setValue(std::min(Watched->_Value, 50));
    };
    Watched->setValue(80);
    EXPECT_EQ(Watched->_Value, 50);
    EXPECT_EQ(takeValues(), (std::vector<int>{80, 50}));

    // One that deletes the slider: the held-button repeat and a key must not touch it afterwards.
    Receiver.OnEvent = [this](int) {
        Root.deleteChild(Watched);
        Watched = nullptr;
    };
    Watched->PageClicks = true;
    Root.handleLeftButtonDown(95, 5, 0);
    Root.handleMouseWheel(95, 5, HELD_BUTTON_REPEAT);
    EXPECT_EQ(Root.getFirstChild(), nullptr);
    Watched = add(new CGUISlider(0, 0, 100, 12, 0, 100, 0, 1, 5, &Receiver, 1));
    Watched->handleKey(KEY_RIGHT);
    EXPECT_EQ(Root.getFirstChild(), nullptr);
}

TEST_F(Slider, DraggingFollowsThePointerAndStopsAtTheEnds) {
    Watched = add(new CGUISlider(0, 0, 100, 12, 0, 100, 0, 1, 5, &Receiver, 1));
    const TThumb Thumb = Watched->getThumb();
    Root.handleLeftButtonDown(Thumb.Position + 2, 5, 0);
    Root.handleMouseMove(2000, 300);
    EXPECT_EQ(Watched->_Value, 100);
    EXPECT_EQ(Watched->getThumb().Position + Watched->getThumb().Length, 100);
    Root.handleMouseMove(-2000, 300);
    EXPECT_EQ(Watched->_Value, 0);
    Root.handleMouseMove(2 + 40, 5);
    const int Dragged = Watched->_Value;
    EXPECT_EQ(Dragged, int(40 * (101.0 / (100 - Thumb.Length + 1))));
    // Released on the thumb: no page step follows.
    Root.handleLeftButtonUp(Watched->getThumb().Position + 1, 5, 0);
    EXPECT_EQ(Watched->_Value, Dragged);
    EXPECT_EQ(Root.getCapture(), nullptr);
}

TEST_F(Slider, AButtonSliderKeepsItsHeightAndATrackOfAtLeastTheLeastWidth) {
    auto* Slider = add(new CGUIButtonSlider(0, 10, 0, 5, &Receiver, 1));
    Slider->setSize(20, 30);
    EXPECT_EQ(Slider->getRect(), (TRectangle{0, 0, 38, 12}));
    EXPECT_EQ(Slider->Slider->getRect(), (TRectangle{12, 0, 14, 12}));
    EXPECT_EQ(Slider->RightButton->getRect().x, 26);
    auto* Narrow = add(new CGUIButtonSlider(0, 20, 10, 12, 0, 10, 0, 1, 5, 1, &Receiver, 1));
    EXPECT_EQ(Narrow->getWidth(), 38);
}

TEST_F(Slider, BadRangesStepsAndButtonRangesAreRefused) {
    EXPECT_FAILS_WITH(CGUISlider(0, 0, 10, 10, 5, 4, 4, 1, 5, nullptr, 0), "_Min<=_Max");
    EXPECT_FAILS_WITH(CGUISlider(0, 0, 10, 10, 0, 4, 5, 1, 5, nullptr, 0), "In(_Value,_Min,_Max)");
    EXPECT_FAILS_WITH(CGUISlider(0, 0, 10, 10, 0, 4, 0, 0, 5, nullptr, 0), "(Step = 0), reason:\nStep>0");
    EXPECT_FAILS_WITH(CGUIButtonSlider(0, 0, 50, 12, 0, 4, 0, -1, 5, 1, nullptr, 0), "Step>0");
    EXPECT_FAILS_WITH(CGUIButtonSlider(0, 0, 50, 12, 0, 4, 0, 1, 5, 0, nullptr, 0), "_ButtonRange>0");
    CGUISlider Plain(0, 0, 50, 12, 0, 10, 5, 1, 5, nullptr, 0);
    EXPECT_FAILS_WITH(Plain.setRange(0, 10, 5, 0), "Step>0");
    EXPECT_FAILS_WITH(Plain.setRange(3, 2, 2, 1), "_Min<=_Max");
    EXPECT_EQ(Plain.getMaximum(), 10);
    EXPECT_EQ(Plain.getPageSize(), 5);
}
