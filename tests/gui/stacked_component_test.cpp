#include "gui/stacked_component.h"

#include <functional>
#include <stdexcept>

#include "gui/switchable_component.h"
#include "tests/gui/measured_scene.h"
#include "tests/gui/probe.h"
#include "tests/gui/recording_surface.h"

namespace {

// A probe that holds the capture from a press to its release, as a pressed button does.
class CPressProbe : public CProbe {
public:
    using CProbe::CProbe;
    bool handleLeftButtonDown(int x, int y, int Flags) override {
        setCapture(this);
        return CProbe::handleLeftButtonDown(x, y, Flags);
    }
    bool handleLeftButtonUp(int x, int y, int Flags) override {
        releaseCapture(this);
        return CProbe::handleLeftButtonUp(x, y, Flags);
    }
};

class StackedComponent : public MeasuredScene {
protected:
    // The alternatives note their deletion into Log, which goes before the root does.
    void TearDown() override {
        while (Root.getFirstChild() != nullptr) Root.deleteChild(Root.getFirstChild());
        MeasuredScene::TearDown();
    }

    // Two alternatives of different sizes, the first selected, in the root at (100, 50).
    CGUIStackedComponent* addStack() {
        auto* Stack = new CGUIStackedComponent();
        First = new CPressProbe(Log, "A", {100, 50, 80, 40});
        Second = new CPressProbe(Log, "B", {0, 0, 30, 20});
        Stack->addComponent(First);
        Stack->addComponent(Second);
        Stack->select(0, true);
        Root.addChild(Stack);
        Stack->syncChildren();
        return Stack;
    }

    TProbeLog Log;
    CProbe* First = nullptr;  // alternatives, owned by the stack
    CProbe* Second = nullptr;
};

}  // namespace

TEST_F(StackedComponent, ANewStackShowsNothingAndTakesNoEvent) {
    CGUIStackedComponent Stack;
    Stack.setSize(50, 50);
    CRecordingSurface& Engine = InstallRecordingSurface();
    Stack.draw(SCREEN_SURFACE, 0, 0);
    EXPECT_TRUE(Engine.Calls.empty());
    SurfaceExitInstance();
    EXPECT_FALSE(Stack.handleMouseMove(1, 1));
    EXPECT_FALSE(Stack.handleLeftButtonDown(1, 1, 0));
    EXPECT_FALSE(Stack.handleLeftButtonUp(1, 1, 0));
    EXPECT_FALSE(Stack.handleLeftButtonDoubleClick(1, 1, 0));
    EXPECT_FALSE(Stack.handleRightButtonUp(1, 1, 0));
    EXPECT_FALSE(Stack.handleMouseWheel(1, 1, 1));
    EXPECT_FALSE(Stack.handleHelp(1, 1));
    EXPECT_FALSE(Stack.hasChild(&Stack));
    EXPECT_EQ(Stack.getCurrent(), nullptr);
    EXPECT_FALSE(Stack.isClosable());
    EXPECT_FAILS_WITH(Stack.getFirstChild(), "not possible");
    EXPECT_FAILS_WITH(Stack.getLastChild(), "not possible");
}

TEST_F(StackedComponent, AddingAListedMemberGivesItsOldIndex) {
    CGUIStackedComponent Stack;
    auto* A = new CProbe(Log, "A", {});
    auto* B = new CProbe(Log, "B", {});
    EXPECT_EQ(Stack.addComponent(A), 0);
    EXPECT_EQ(Stack.addComponent(B), 1);
    EXPECT_EQ(Stack.addComponent(A), 0);
    EXPECT_EQ(Stack.addComponent(nullptr), 2);
    EXPECT_EQ(Stack.addComponent(new CProbe(Log, "C", {})), 3);
}

TEST_F(StackedComponent, SelectingTakesTheAlternativesPlaceAndPassesEventsOnUnchanged) {
    CGUIStackedComponent* Stack = addStack();
    EXPECT_EQ(Stack->getRect(), (TRectangle{100, 50, 80, 40}));
    EXPECT_EQ(Stack->getCurrent(), First);
    EXPECT_TRUE(Root.handleLeftButtonDown(110, 65, 3));
    EXPECT_TRUE(Root.handleLeftButtonUp(110, 65, 3));
    EXPECT_EQ(Log, (TProbeLog{{"A down", 10, 15, 3}, {"A up", 10, 15, 3}}));

    // Without taking the place the stack keeps its own; the alternative is drawn and hit where the stack is.
    Log.clear();
    Stack->select(1, false);
    EXPECT_EQ(Stack->getRect(), (TRectangle{100, 50, 80, 40}));
    EXPECT_TRUE(Root.handleRightButtonUp(170, 85, 0));
    EXPECT_EQ(Log, (TProbeLog{{"B right", 70, 35, 0}}));

    // None selected: nothing drawn, nothing taken, the size stays.
    Log.clear();
    Stack->select(-1, true);
    EXPECT_EQ(Stack->getRect(), (TRectangle{100, 50, 80, 40}));
    EXPECT_FALSE(Root.handleLeftButtonDown(110, 65, 0));
    EXPECT_TRUE(Log.empty());
}

TEST_F(StackedComponent, ABadIndexFailsEveryPassedOnOperationUntilAGoodOneIsSelected) {
    CGUIStackedComponent* Stack = addStack();
    EXPECT_THROW(Stack->select(5, false), std::out_of_range);
    const std::function<void()> Operations[] = {
        [&] { Stack->draw(SCREEN_SURFACE, 0, 0); },
        [&] { Stack->handleMouseMove(1, 1); },
        [&] { Stack->handleLeftButtonDown(1, 1, 0); },
        [&] { Stack->handleMouseWheel(1, 1, 1); },
        [&] { Stack->handleKey(13); },
        [&] { Stack->handleEvent(1); },
        [&] { Stack->hasChild(First); },
        [&] { Stack->addChild(nullptr); },
        [&] { Stack->setCapture(First); },
        [&] { Stack->deleteCapture(); },
        [&] { Stack->parentMoved(); },
    };
    for (const auto& Operation : Operations) EXPECT_THROW(Operation(), std::out_of_range);
    Stack->select(1, false);
    Log.clear();
    Stack->parentMoved();
    EXPECT_EQ(Log, (TProbeLog{{"B moved"}}));
}

TEST_F(StackedComponent, ChildOperationsGoToTheSelectedAlternative) {
    auto* Page = new CProbeComposite(Log, "Page", {0, 0, 100, 100});
    CGUISwitchableComponent<CProbeComposite> Switchable(Page);
    EXPECT_EQ(Switchable.Component, Page);
    EXPECT_EQ(Switchable.getCurrent(), Page);
    EXPECT_EQ(Switchable.getRect(), (TRectangle{0, 0, 100, 100}));
    auto* Child = new CProbe(Log, "Child", {5, 5, 10, 10});
    Switchable.addChild(Child);
    EXPECT_TRUE(Switchable.hasChild(Child));
    EXPECT_EQ(Page->getFirstChild(), Child);
    Switchable.removeChild(Child);
    EXPECT_FALSE(Page->hasChild(Child));
    delete Child;
}

TEST_F(StackedComponent, MovingTheStackMovesEveryAlternativeAlong) {
    CGUIStackedComponent* Stack = addStack();
    Stack->setOffset(300, 200);
    EXPECT_EQ(First->getRect(), (TRectangle{300, 200, 80, 40}));
    EXPECT_EQ(Second->getRect(), (TRectangle{300, 200, 30, 20}));
    EXPECT_TRUE(Root.handleLeftButtonDown(305, 210, 0));
    EXPECT_TRUE(Root.handleMouseMove(320, 220));  // through the capture
    EXPECT_EQ(Log, (TProbeLog{{"A down", 5, 10, 0}, {"A move", 20, 20, 0}}));
}

TEST_F(StackedComponent, DeletingTheStackDuringAPressDropsTheCapture) {
    for (bool SwitchDuringPress : {false, true}) {
        SCOPED_TRACE(SwitchDuringPress);
        CGUIStackedComponent* Stack = addStack();
        ASSERT_TRUE(Root.handleLeftButtonDown(110, 60, 0));
        EXPECT_EQ(Root.getCapture(), First);
        if (SwitchDuringPress) Stack->select(1, false);
        Log.clear();
        Root.deleteChild(Stack);
        EXPECT_EQ(Log, (TProbeLog{{"A deleted"}, {"B deleted"}}));
        EXPECT_EQ(Root.getCapture(), nullptr);
        EXPECT_FALSE(Root.handleMouseMove(110, 60));
        EXPECT_FALSE(Root.handleLeftButtonUp(110, 60, 0));
    }
}

TEST_F(StackedComponent, AHiddenSwitchableTakesNoInputUntilShownAgain) {
    auto* Button = new CProbe(Log, "Button", {10, 10, 40, 20});
    auto* Switchable = new CGUISwitchableComponent<CProbe>(Button);
    Root.appendChild(Switchable);
    Switchable->syncChildren();
    Switchable->hide();
    EXPECT_FALSE(Switchable->isShown());
    EXPECT_FALSE(Root.handleLeftButtonDown(20, 20, 0));
    Switchable->handleEvent(3);
    Switchable->update();  // an owner's update never reaches the wrapped component
    EXPECT_EQ(Log, TProbeLog());
    Switchable->show();
    EXPECT_TRUE(Switchable->isShown());
    EXPECT_TRUE(Root.handleLeftButtonDown(20, 20, 0));
    EXPECT_EQ(Switchable->get(), Button);
    EXPECT_EQ(Log, (TProbeLog{{"Button down", 10, 10, 0}}));
}

TEST_F(StackedComponent, ASwitchableAroundNothingPassesNothingOn) {
    CGUISwitchableComponent<CProbe> Switchable(nullptr);
    EXPECT_TRUE(Switchable.isShown());
    EXPECT_FALSE(Switchable.handleLeftButtonDown(1, 1, 0));
    Switchable.handleEvent(1);
    EXPECT_EQ(Log, TProbeLog());
}
