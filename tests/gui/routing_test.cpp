#include "gui/composite.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/gui/probe.h"
#include "tests/support/support.h"

class Routing : public ::testing::Test {
protected:
    void SetUp() override {
        Requests = &InstallTestGuiHooks();
        Root.setSize(1000, 1000);
    }
    // Added at the end, so that the list holds the probes in the order they were made.
    CProbe* probe(const char* Name, TRectangle Rect, bool Handles = true) {
        auto Probe = std::make_unique<CProbe>(Log, Name, Rect, Handles);
        Root.appendChild(Probe.get());
        return Probe.release();
    }

    TProbeLog Log;
    TGuiRequests* Requests = nullptr;
    CGUIComposite Root;
};

TEST_F(Routing, TheFirstHitChildThatHandlesTheEventTakesIt) {
    probe("A", {10, 10, 20, 20});
    EXPECT_TRUE(Root.handleLeftButtonDown(29, 29, 0x200));
    EXPECT_FALSE(Root.handleLeftButtonDown(30, 10, 0));
    EXPECT_FALSE(Root.handleMouseMove(10, 30));
    EXPECT_TRUE(Root.handleMouseWheel(10, 10, 2));
    EXPECT_EQ(Log, (TProbeLog{{"A down", 19, 19, 0x200}, {"A wheel", 0, 0, 2}}));

    // Overlapping children: the one underneath is asked first; one that declines passes the event on.
    Log.clear();
    probe("B", {15, 15, 20, 20}, false);
    probe("C", {15, 15, 20, 20});
    probe("Empty", {15, 15, 0, 20});
    EXPECT_TRUE(Root.handleLeftButtonUp(32, 32, 0));
    EXPECT_TRUE(Root.handleRightButtonUp(20, 20, 0x400));
    EXPECT_EQ(Log, (TProbeLog{{"B up", 17, 17}, {"C up", 17, 17}, {"A right", 10, 10, 0x400}}));
}

TEST_F(Routing, ADoubleClickOnALeafIsASecondPress) {
    probe("A", {10, 10, 20, 20});
    EXPECT_TRUE(Root.handleLeftButtonDoubleClick(12, 13, 0x800));
    EXPECT_EQ(Log, (TProbeLog{{"A down", 2, 3, 0x800}}));
}

TEST_F(Routing, TheCaptureTakesEveryEventWhereverItFalls) {
    auto Window = std::make_unique<CGUIComposite>();
    Window->setOffset(100, 100);
    Window->setSize(200, 200);
    auto* Target = new CProbe(Log, "Target", {10, 10, 20, 20}, false);
    Window->addChild(Target);
    CGUIComposite* Inner = Window.get();
    Root.appendChild(Window.release());
    probe("Sibling", {0, 0, 1000, 1000});

    Target->setCapture(Target);
    EXPECT_EQ(Root.getCapture(), Inner);
    EXPECT_EQ(Inner->getCapture(), Target);
    EXPECT_FALSE(Root.handleLeftButtonDown(500, 500, 0));
    EXPECT_FALSE(Root.handleMouseMove(-5, 3));
    EXPECT_EQ(Log, (TProbeLog{{"Target down", 390, 390}, {"Target move", -115, -107}}));

    // One capture at a time: a second one fails where the chains meet.
    auto* Other = probe("Other", {0, 0, 5, 5});
    EXPECT_FAILS_WITH(Other->setCapture(Other), "Capture==NULL");
    EXPECT_FAILS_WITH(Root.releaseCapture(Other), "Capture==Component");

    Target->releaseCapture(Target);
    EXPECT_EQ(Root.getCapture(), nullptr);
    EXPECT_EQ(Inner->getCapture(), nullptr);
    EXPECT_TRUE(Root.handleLeftButtonDown(500, 500, 0));
    EXPECT_EQ(Log.back(), (TProbeCall{"Sibling down", 500, 500}));
}

TEST_F(Routing, RemovingTheCapturingBranchClearsTheChainToTheRoot) {
    auto Window = std::make_unique<CGUIComposite>();
    auto Panel = std::make_unique<CGUIComposite>();
    auto* Target = new CProbe(Log, "Target", {0, 0, 20, 20});
    Panel->addChild(Target);
    CGUIComposite* PanelInWindow = Panel.get();
    Window->addChild(Panel.release());
    CGUIComposite* WindowInRoot = Window.get();
    Root.addChild(Window.release());
    Target->setCapture(Target);

    Root.removeChild(WindowInRoot);
    auto Removed = std::unique_ptr<CGUIComposite>(WindowInRoot);
    EXPECT_EQ(Root.getCapture(), nullptr);
    EXPECT_EQ(WindowInRoot->getCapture(), nullptr);
    EXPECT_EQ(PanelInWindow->getCapture(), nullptr);

    // A leaf that holds the capture asks its parent to let go when it is removed.
    auto* Leaf = probe("Leaf", {0, 0, 5, 5});
    Leaf->setCapture(Leaf);
    Root.deleteChild(Leaf);
    EXPECT_EQ(Root.getCapture(), nullptr);

    // deleteCapture drops the chain below the composite only; those above keep pointing at it.
    auto* Held = new CProbe(Log, "Held", {0, 0, 5, 5});
    PanelInWindow->addChild(Held);
    Root.appendChild(Removed.release());
    Held->setCapture(Held);
    WindowInRoot->deleteCapture();
    EXPECT_EQ(WindowInRoot->getCapture(), nullptr);
    EXPECT_EQ(PanelInWindow->getCapture(), nullptr);
    EXPECT_EQ(Root.getCapture(), WindowInRoot);
    Root.deleteCapture();
}

TEST_F(Routing, IdleGoesToTheFirstHitChildOnly) {
    probe("A", {0, 0, 50, 50}, false);
    probe("B", {0, 0, 50, 50});
    auto* C = probe("C", {100, 100, 5, 5});
    C->setCapture(C);
    Root.handleMouseIdle(10, 20);
    Root.handleMouseIdle(60, 60);
    EXPECT_EQ(Log, (TProbeLog{{"A idle", 10, 20}}));
}

TEST_F(Routing, HelpComesFromTheChildUnderThePointerInRootCoordinates) {
    auto Window = std::make_unique<CGUIComposite>();
    Window->setOffset(100, 50);
    Window->setSize(200, 200);
    auto* Helpful = new CProbe(Log, "Helpful", {10, 20, 30, 30});
    Helpful->HelpContext = 77;
    Window->addChild(Helpful);
    Window->addChild(new CProbe(Log, "Plain", {50, 20, 30, 30}));
    Root.appendChild(Window.release());

    EXPECT_TRUE(Root.handleHelp(115, 75));
    EXPECT_EQ(Requests->HelpContext, 77);
    EXPECT_EQ(Requests->HelpRectangle, (TRectangle{1 + 10 + 100, 2 + 20 + 50, 3, 4}));
    EXPECT_EQ(Log, (TProbeLog{{"Helpful help", 5, 5}}));

    EXPECT_FALSE(Root.handleHelp(155, 75));
    EXPECT_EQ(Requests->HelpContext, 0);
    EXPECT_FALSE(Root.handleHelp(999, 999));
    EXPECT_EQ(Requests->HelpContext, 0);
}
