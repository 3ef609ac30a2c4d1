#include "gui/dialog_window.h"

#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "appstate/preferences.h"
#include "gui/content_window.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "tests/gui/drawn_area.h"
#include "tests/gui/skin_scene.h"

namespace {

// A window of the column that keeps its height between a minimum and a maximum and draws nothing.
class CStubWindow : public CGenericContentWindow {
public:
    CStubWindow(int Identifier, int Height, int Minimum, bool Closable = true, int Maximum = INT_MAX)
        : CGenericContentWindow(Identifier), Minimum(Minimum), Maximum(Maximum), Closable(Closable) {
        CGUIComponent::setSize(176, Height);
    }
    void setSize(int _Width, int _Height) override {
        CGUIComponent::setSize(_Width, std::clamp(_Height, Minimum, Maximum));
    }
    int getMinimumHeight() override { return Minimum; }
    bool isClosable() override { return Closable; }

private:
    int Minimum = 0;
    int Maximum = INT_MAX;
    bool Closable = true;
};

// A window whose height goes up to a whole number of 20-pixel lines.
class CLinedWindow : public CStubWindow {
public:
    using CStubWindow::CStubWindow;
    void setSize(int _Width, int _Height) override { CStubWindow::setSize(_Width, (_Height + 19) / 20 * 20); }
};

// Identifier, top and height of a window.
struct TStacked {
    int Identifier = 0;
    int y = 0;
    int Height = 0;
    bool operator==(const TStacked&) const = default;
};

std::ostream& operator<<(std::ostream& Stream, const TStacked& S) {
    return Stream << "{" << S.Identifier << " at " << S.y << ", " << S.Height << " high}";
}

}  // namespace

// A column 176 x 300 at (10, 20) of the screen.
class Column : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        Preferences = TPreferences();
        Side.setSize(176, 300);
    }
    CStubWindow* add(int Identifier, int Height, int Minimum, bool Closable = true, int Maximum = INT_MAX) {
        auto* Window = new CStubWindow(Identifier, Height, Minimum, Closable, Maximum);
        Side.rearrange(STRATEGY_APPEND, Window);
        return Window;
    }
    std::vector<TStacked> stack() {
        std::vector<TStacked> Stack;
        for (CGUIComponent* Child = Side.getFirstChild(); Child != nullptr; Child = Child->getNext())
            Stack.push_back(
                {static_cast<CGenericContentWindow*>(Child)->getIdentifier(), Child->getRect().y, Child->getHeight()});
        return Stack;
    }
    std::vector<TDrawCall> drawn() {
        takeCalls();
        Side.draw(SCREEN_SURFACE, 10, 20);
        return takeCalls();
    }

    CDialogWindow Side;
};

TEST_F(Column, TheFreeAreaBelowTheLastWindowIsFramed) {
    // Empty: the frame covers the whole column.
    std::vector<TDrawCall> Calls = drawn();
    EXPECT_EQ(DrawnArea(Calls, 31), (TRectangle{10, 20, 2, 2}));
    EXPECT_EQ(DrawnArea(Calls, 37), (TRectangle{12, 20, 172, 2}));
    EXPECT_EQ(DrawnArea(Calls, 34), (TRectangle{184, 318, 2, 2}));
    EXPECT_EQ(DrawnArea(Calls, 35), (TRectangle{10, 22, 2, 296}));
    EXPECT_EQ(DrawnArea(Calls, 7), (TRectangle{12, 22, 172, 296}));
    EXPECT_EQ(Side.getFreeHeight(), 300);

    // Below a window 100 high the background runs on in the phase of that height.
    add(1, 100, 50);
    Calls = drawn();
    EXPECT_EQ(DrawnArea(Calls, 31), (TRectangle{10, 120, 2, 2}));
    EXPECT_EQ(DrawnArea(Calls, 7), (TRectangle{12, 122, 172, 196}));
    const auto First = std::find_if(Calls.begin(), Calls.end(), [](const TDrawCall& C) { return CopiedFrom(C, 7); });
    ASSERT_NE(First, Calls.end());
    EXPECT_EQ(First->SourceY, Skins[7].y + 100 % 96);

    // A free height of 1: only the three top pieces, 1 pixel high.
    add(2, 199, 50);
    Calls = drawn();
    ASSERT_FALSE(Calls.empty());
    for (const TDrawCall& Call : Calls) {
        EXPECT_TRUE(CopiedFrom(Call, 31) || CopiedFrom(Call, 37) || CopiedFrom(Call, 32)) << Call;
        EXPECT_EQ(Call.Target.y, 20 + 299) << Call;
        EXPECT_EQ(Call.Target.height, 1) << Call;
    }
    EXPECT_EQ(DrawnArea(Calls, 37), (TRectangle{12, 319, 172, 1}));

    // None at 0 or when the windows overflow, which the minimum height then shows.
    Side.getLastChild()->setSize(176, 200);
    Side.rearrange(STRATEGY_RESTACK, nullptr);
    EXPECT_EQ(drawn(), std::vector<TDrawCall>{});
    Side.getLastChild()->setSize(176, 230);
    Side.rearrange(STRATEGY_RESTACK, nullptr);
    EXPECT_EQ(drawn(), std::vector<TDrawCall>{});
    EXPECT_EQ(Side.getFreeHeight(), -30);
    EXPECT_EQ(Side.getMinimumHeight(), 330);
    EXPECT_EQ(Side.getMinimumWidth(), 176);
}

TEST_F(Column, AppendingMakesRoomFromTheBottomAndGivesTheNewWindowWhatIsFree) {
    struct TCase {
        const char* Name;
        int BottomMinimum;
        bool BottomClosable;
        int NewIdentifier;
        std::vector<TStacked> Expected;
    };
    const int BAG = 64;  // a container's window
    const TCase Cases[] = {
        // The bottom window shrinks by the missing amount.
        {"shrinks", 50, true, 3, {{1, 0, 100}, {2, 100, 100}, {3, 200, 100}}},
        // Shrinking is not enough: it is closed and its height reused; the new window gets what is free.
        {"closes", 150, true, 3, {{1, 0, 100}, {3, 100, 120}}},
        // Not closable: it stays, and the new window gets only what is free, raised to its minimum.
        {"stays", 150, false, 3, {{1, 0, 100}, {2, 100, 150}, {3, 250, 100}}},
        // A container gets the height it asks for from the windows above, down to their minimum heights, before
        // any is closed.
        {"container shrinks", 50, true, BAG, {{1, 0, 100}, {2, 100, 80}, {BAG, 180, 120}}},
        {"container, all give way", 150, true, BAG, {{1, 0, 50}, {2, 50, 150}, {BAG, 200, 100}}},
        // Even then its minimum does not fit: the bottom window is closed, and what that leaves over goes back to
        // the window that gave way.
        {"container closes", 190, true, BAG, {{1, 0, 100}, {BAG, 100, 120}}},
        {"container stays", 190, false, BAG, {{1, 0, 50}, {2, 50, 190}, {BAG, 240, 100}}},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        CDialogWindow Fresh;
        Fresh.setSize(176, 300);
        Fresh.rearrange(STRATEGY_APPEND, new CStubWindow(1, 100, 50));
        Fresh.rearrange(STRATEGY_APPEND, new CStubWindow(2, 200, Case.BottomMinimum, Case.BottomClosable));
        Fresh.rearrange(STRATEGY_APPEND, new CStubWindow(Case.NewIdentifier, 120, 100));
        std::vector<TStacked> Stack;
        for (CGUIComponent* Child = Fresh.getFirstChild(); Child != nullptr; Child = Child->getNext())
            Stack.push_back(
                {static_cast<CGenericContentWindow*>(Child)->getIdentifier(), Child->getRect().y, Child->getHeight()});
        EXPECT_EQ(Stack, Case.Expected);
    }

    // With room to spare the new window keeps its height and takes the column's width.
    auto* Narrow = new CStubWindow(4, 80, 20);
    Narrow->setSize(100, 80);
    Side.rearrange(STRATEGY_APPEND, Narrow);
    EXPECT_EQ(Narrow->getRect(), (TRectangle{0, 0, 176, 80}));
    EXPECT_FAILS_WITH(Side.rearrange(STRATEGY_APPEND, nullptr), "Work!=NULL");
    EXPECT_FAILS_WITH(Side.rearrange(STRATEGY_RESIZED, nullptr), "Work!=NULL");
    EXPECT_FAILS_WITH(Side.rearrange(3, nullptr), "unknown strategy (Strategy = 3)");
    // A failed re-arrangement leaves the column able to re-arrange.
    add(5, 40, 20);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{4, 0, 80}, {5, 80, 40}}));
}

TEST_F(Column, AShorterColumnShrinksTheLowestWindowsAndClosesThoseThatCannotFit) {
    add(1, 100, 50);
    add(2, 100, 50);
    add(3, 80, 60);
    Side.setSize(180, 230);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 100}}));
    EXPECT_EQ(Side.getFirstChild()->getWidth(), 180);
    Side.setSize(180, 170);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 70}}));

    // A window that may not be closed stays at its minimum and overflows; the closable one above it goes.
    add(4, 20, 20, false);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 50}, {4, 150, 20}}));
    Side.setSize(180, 110);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {4, 100, 20}}));
    EXPECT_EQ(Side.getFreeHeight(), -10);
}

TEST_F(Column, AColumnThatGrowsGivesTheSqueezedWindowsTheirHeightBackTopFirst) {
    add(1, 100, 50);
    CStubWindow* Middle = add(2, 100, 50);
    add(3, 100, 50);
    Side.setSize(176, 160);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 60}}));
    // Part of its height, then all of it and no more.
    Side.setSize(176, 180);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 80}}));
    Side.setSize(176, 400);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 100}}));

    // A height the player chose is kept.
    Side.setSize(176, 170);
    Middle->setSize(176, 60);
    Side.rearrange(STRATEGY_RESIZED, Middle);
    Side.setSize(176, 400);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {2, 100, 60}}));

    // Two windows gave way to a container: the top one is served first, and all of it comes back when the container
    // goes.
    Side.deleteChild(Middle);
    Side.setSize(176, 300);
    add(4, 100, 50);
    CStubWindow* Bag = add(64, 250, 50);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 50}, {4, 50, 50}, {64, 100, 200}}));
    Side.setSize(176, 360);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {4, 100, 60}, {64, 160, 200}}));
    Side.deleteChild(Bag);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 100}, {4, 100, 100}}));
}

TEST_F(Column, DraggingSwapsWithTheNeighbourPassedHalfwayAndDropsIntoTheGap) {
    CStubWindow* A = add(1, 100, 50);
    CStubWindow* B = add(2, 100, 50);
    add(3, 80, 50);
    // B over the upper half of A: swapped, and A moves down into the gap at once.
    B->setOffset(0, 40);
    Side.rearrange(STRATEGY_MOVE, B);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{2, 40, 100}, {1, 100, 100}, {3, 200, 80}}));
    EXPECT_EQ(Side.getMoving(), B);
    // The gap is black, where B will drop.
    const std::vector<TDrawCall> Calls = drawn();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front().Kind, EDrawCall::FILL);
    EXPECT_EQ(Calls.front().Target, (TRectangle{10, 20, 176, 100}));
    EXPECT_EQ(Calls.front().Color, (TColor{0, 0, 0}));
    Side.rearrange(STRATEGY_MOVE, nullptr);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{2, 0, 100}, {1, 100, 100}, {3, 200, 80}}));
    EXPECT_EQ(Side.getMoving(), nullptr);

    // Downwards: A's bottom past the middle of the window below it.
    A->setOffset(0, 150);
    Side.rearrange(STRATEGY_MOVE, A);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{2, 0, 100}, {3, 100, 80}, {1, 150, 100}}));
    // Deleting the dragged window ends the drag and closes the gap.
    Side.deleteChild(A);
    EXPECT_EQ(Side.getMoving(), nullptr);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{2, 0, 100}, {3, 100, 80}}));

    CStubWindow Stranger(9, 10, 10);
    EXPECT_FAILS_WITH(Side.rearrange(STRATEGY_MOVE, &Stranger), "Search!=NULL");
}

TEST_F(Column, ASmallerWindowHandsItsHeightToTheWindowsBelowBottomFirst) {
    CStubWindow* A = add(1, 100, 50);
    add(2, 100, 50, true, 120);
    CStubWindow* C = add(3, 60, 50, true, 70);
    A->setSize(176, 60);
    Side.rearrange(STRATEGY_RESIZED, A);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 60}, {2, 60, 120}, {3, 180, 70}}));
    // The last window hands nothing on.
    C->setSize(176, 50);
    Side.rearrange(STRATEGY_RESIZED, C);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 60}, {2, 60, 120}, {3, 180, 50}}));
}

TEST_F(Column, AGrownWindowTakesTheOverflowFromTheLowestWindowsAboveTheirMinimum) {
    CStubWindow* A = add(1, 100, 50);
    add(2, 100, 50);
    CStubWindow* C = add(3, 60, 40);
    A->setSize(176, 200);
    Side.rearrange(STRATEGY_SHRINK, A);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 200}, {2, 200, 60}, {3, 260, 40}}));
    // The last window of a full column cannot grow; none is ever closed.
    C->setSize(176, 90);
    Side.rearrange(STRATEGY_SHRINK, C);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 200}, {2, 200, 60}, {3, 260, 40}}));
    A->setSize(176, 400);
    Side.rearrange(STRATEGY_SHRINK, A);
    // More than the others can give: the rest is taken back from the grown window itself.
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 210}, {2, 210, 50}, {3, 260, 40}}));
}

TEST_F(Column, AWindowThatRoundsItsHeightBackUpEndsTheShrinking) {
    CStubWindow* A = add(1, 100, 50);
    auto* Lined = new CLinedWindow(2, 100, 20);
    Side.rearrange(STRATEGY_APPEND, Lined);
    A->setSize(176, 205);
    Side.rearrange(STRATEGY_SHRINK, A);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 205}, {2, 205, 100}}));
    A->setSize(176, 230);
    Side.rearrange(STRATEGY_SHRINK, A);
    EXPECT_EQ(stack(), (std::vector<TStacked>{{1, 0, 230}, {2, 230, 80}}));
}

TEST_F(Column, FindsWindowsAndStoresTheOpenOnesInThePreferences) {
    add(2, 40, 20);
    add(64, 40, 20);
    add(5, 40, 20);
    add(70, 40, 20);
    EXPECT_EQ(static_cast<CGenericContentWindow*>(Side.findContentWindow(5)),
              Side.getFirstChild()->getNext()->getNext());
    EXPECT_TRUE(Side.hasContentWindow(64));
    EXPECT_FALSE(Side.hasContentWindow(1));
    Side.storeContentWindows(true);
    EXPECT_EQ(Preferences.OpenDialogs, (std::vector<int>{1, 5}));
    ClearOpenDialogs();
    Side.storeContentWindows(false);
    EXPECT_EQ(Preferences.OpenDialogs, (std::vector<int>{2, 5}));

    add(-1, 40, 20);
    EXPECT_FAILS_WITH(Side.storeContentWindows(false), "(Identifier = -1), reason:\nIdentifier>=0");
    EXPECT_FAILS_WITH(AddOpenDialog(-1), "Identifier>=0");
}
