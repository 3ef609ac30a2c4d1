#include "gui/content_window.h"

#include <algorithm>
#include <climits>
#include <memory>

#include "appstate/preferences.h"
#include "gui/button.h"
#include "gui/dialog_window.h"
#include "gui/layout.h"
#include "gui/resizer.h"
#include "gui/skin.h"
#include "tests/gui/probe.h"
#include "tests/gui/skin_scene.h"

namespace {

// A body that keeps its height between a minimum and a maximum.
class CTestBody : public CGUIContentBody {
public:
    CTestBody(int Minimum, int Maximum) : Minimum(Minimum), Maximum(Maximum) {}
    void setSize(int _Width, int _Height) override {
        CGUIComponent::setSize(_Width, std::clamp(_Height, Minimum, Maximum));
    }
    int getMinimumHeight() override { return Minimum; }
    int getMaximumHeight() override { return Maximum; }

private:
    int Minimum = 0;
    int Maximum = INT_MAX;
};

// A skin button that tells its skins.
class CSkinButton : public CGUIButton {
public:
    using CGUIButton::CGUIButton;
    std::pair<int, int> skins() const { return {ButtonUp, ButtonDown}; }
};

constexpr int TITLE = 19;

}  // namespace

// A column 176 x 400 at (100, 50) of a root 800 x 600.
class ContentWindow : public SkinScene {
protected:
    void SetUp() override {
        SkinScene::SetUp();
        InitGUILayout();
        Preferences = TPreferences();
        Root.setSize(800, 600);
        Side = new CDialogWindow();
        Root.appendChild(Side);
        Side->setOffset(100, 50);
        Side->setSize(176, 400);
    }
    // A titled window with close and minimise buttons as the side panels build it, not yet in a column.
    std::unique_ptr<CContentWindow> make(int Identifier, int BodyHeight, int Minimum = 20, int Maximum = INT_MAX,
                                         bool Resizable = true) {
        auto Window = std::make_unique<CContentWindow>(Identifier, new CTestBody(Minimum, Maximum), Resizable, true);
        Window->setSize(176, BodyHeight + TITLE);
        Window->setCloseButton(new CGUIButton(173, 174, "Close this window", false, 0, 0, Window.get(), 10));
        Minimize = new CSkinButton(176, 177, "Maximise or minimise window", false, 0, 0, Window.get(), 9);
        Window->setMinimizeButton(Minimize);
        return Window;
    }
    CContentWindow* append(int Identifier, int BodyHeight, int Minimum = 20, int Maximum = INT_MAX) {
        CContentWindow* Window = make(Identifier, BodyHeight, Minimum, Maximum).release();
        Side->rearrange(STRATEGY_APPEND, Window);
        return Window;
    }
    // Mouse events at column coordinates.
    void press(int x, int y) { Root.handleLeftButtonDown(100 + x, 50 + y, 0); }
    void move(int x, int y) { Root.handleMouseMove(100 + x, 50 + y); }
    void release(int x, int y) { Root.handleLeftButtonUp(100 + x, 50 + y, 0); }
    std::vector<TRectangle> stack() {
        std::vector<TRectangle> Stack;
        for (CGUIComponent* Child = Side->getFirstChild(); Child != nullptr; Child = Child->getNext())
            Stack.push_back(Child->getRect());
        return Stack;
    }

    CGUIComposite Root;
    CDialogWindow* Side = nullptr;    // a child of Root
    CSkinButton* Minimize = nullptr;  // of the window made last
};

TEST_F(ContentWindow, LaysOutItsBodyGripsAndTitleBarAndKeepsTheBodysLimits) {
    std::unique_ptr<CContentWindow> Window = make(1, 100, 20, 150);
    CGUIContentBody* Body = Window->getBody();
    EXPECT_EQ(Window->getRect(), (TRectangle{0, 0, 176, 119}));
    EXPECT_EQ(Body->getRect(), (TRectangle{4, 15, 168, 100}));
    EXPECT_EQ(Window->getMinimumHeight(), 39);
    EXPECT_EQ(GetContentWindowTitleHeight(), 19);
    EXPECT_EQ(Minimize->getRect().x, 148);

    // Below the minimum: raised to it. Above the body's maximum: the body's size sets the window's.
    Window->setSize(176, 10);
    EXPECT_EQ(Window->getHeight(), 39);
    Window->setSize(176, 300);
    EXPECT_EQ(Window->getHeight(), 169);
    EXPECT_EQ(Body->getHeight(), 150);
    // The grips stand at the bottom, the edge along all of it.
    std::vector<TRectangle> Grips;
    for (CGUIComponent* Child = Window->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (dynamic_cast<CGUIResizer*>(Child) != nullptr) Grips.push_back(Child->getRect());
    EXPECT_EQ(Grips, (std::vector<TRectangle>{{3, 153, 13, 13}, {0, 165, 176, 4}}));

    EXPECT_FAILS_WITH(CContentWindow(1, nullptr, false, false), "_Body!=NULL");
    EXPECT_FAILS_WITH(Window->draw(SCREEN_SURFACE, -1, 0), "x>=0");
}

TEST_F(ContentWindow, InAColumnAResizeMovesTheOthersByItsDirection) {
    CContentWindow* Top = append(1, 100);
    CContentWindow* Bottom = append(2, 100, 20, 200);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 119}, {0, 119, 176, 119}}));
    // Smaller: the freed height goes to the window below.
    Top->setSize(176, 79);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 79}, {0, 79, 176, 159}}));
    // Larger than the column: the lowest window gives way, down to its minimum.
    Top->setSize(176, 350);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 350}, {0, 350, 176, 50}}));
    // Below its minimum: the request's direction still counts, and only what was freed is handed on.
    Top->setSize(176, 0);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 39}, {0, 39, 176, 219}}));
    EXPECT_EQ(Bottom->getBody()->getHeight(), 200);

    // The background runs on in the phase of the window's place in the column.
    takeCalls();
    Bottom->draw(SCREEN_SURFACE, 0, 0);
    const std::vector<TDrawCall> Calls = takeCalls();
    ASSERT_FALSE(Calls.empty());
    EXPECT_EQ(Calls.front().SourceY, Skins[7].y + 39 % 96);
}

TEST_F(ContentWindow, ThePreferencesKeepOneHeightPerKind) {
    SetContentWindowHeight(6, 100);
    SetContentWindowHeight(7, 50);
    SetContentWindowHeight(6, 120);
    EXPECT_EQ(GetContentWindowHeight(6), 120);
    EXPECT_EQ(GetContentWindowHeight(7), 50);
    EXPECT_EQ(GetContentWindowHeight(9), 0);
    EXPECT_EQ(Preferences.ContentWindow.size(), 2u);
    AddOpenDialog(6);
    AddOpenDialog(6);
    EXPECT_EQ(Preferences.OpenDialogs, (std::vector<int>{6, 6}));
    EXPECT_FAILS_WITH(AddOpenDialog(-1), "(Identifier = -1), reason:\nIdentifier>=0");
    EXPECT_EQ(Preferences.OpenDialogs.size(), 2u);
    ClearOpenDialogs();
    EXPECT_TRUE(Preferences.OpenDialogs.empty());
}

TEST_F(ContentWindow, MinimisesToItsTitleBarAndRestoresItsHeight) {
    CContentWindow* Top = append(1, 100);
    CSkinButton* TopMinimize = Minimize;
    append(2, 60);
    Top->minimize();
    EXPECT_EQ(Top->getHeight(), 19);
    EXPECT_FALSE(Top->hasChild(Top->getBody()));
    EXPECT_TRUE(Top->getBody()->isMinimized());
    EXPECT_EQ(TopMinimize->skins(), std::make_pair(178, 179));
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 19}, {0, 19, 176, 79}}));
    // A size asked of a minimised window stays at 19.
    Top->setSize(176, 200);
    EXPECT_EQ(Top->getHeight(), 19);
    EXPECT_FAILS_WITH(Top->minimize(), "IsMinimized==false");

    Top->restore();
    EXPECT_EQ(Top->getHeight(), 119);
    EXPECT_TRUE(Top->hasChild(Top->getBody()));
    EXPECT_EQ(TopMinimize->skins(), std::make_pair(176, 177));
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 119}, {0, 119, 176, 79}}));
    EXPECT_FAILS_WITH(Top->restore(), "IsMinimized==true");

    // The minimise button, and a double click on the title band; below it nothing happens.
    press(150, 5);
    release(150, 5);
    EXPECT_TRUE(Top->isMinimized());
    EXPECT_TRUE(Root.handleLeftButtonDoubleClick(100 + 60, 50 + 5, 0));
    EXPECT_FALSE(Top->isMinimized());
    Root.handleLeftButtonDoubleClick(100 + 60, 50 + 40, 0);
    EXPECT_FALSE(Top->isMinimized());
}

TEST_F(ContentWindow, TheCloseButtonDestroysTheWindowAndTheColumnRestacks) {
    append(6, 100);
    append(5, 60);
    // The close button of the skills window, 15 from the right edge: the window is gone inside its own event.
    press(176 - 15 + 3, 5);
    release(176 - 15 + 3, 5);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 79}}));
    EXPECT_FALSE(Side->hasContentWindow(6));
    EXPECT_EQ(Root.getCapture(), nullptr);
    EXPECT_EQ(GetContentWindowHeight(6), 100);
    Side->deleteChild(Side->getFirstChild());
    EXPECT_EQ(GetContentWindowHeight(5), 0);
    EXPECT_EQ(Preferences.ContentWindow.size(), 1u);
}

TEST_F(ContentWindow, DraggedByItsTitleItStaysInTheColumnAndDropsIntoTheGap) {
    CContentWindow* Top = append(1, 100);
    append(2, 60);
    press(50, 5);
    EXPECT_TRUE(Top->isDragging());
    move(50, 75);
    EXPECT_EQ(Side->getMoving(), Top);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 79}, {0, 70, 176, 119}}));
    move(50, 1000);
    EXPECT_EQ(Top->getRect().y, 400 - 119);
    move(50, -100);
    EXPECT_EQ(Top->getRect().y, 0);
    move(50, 200);
    release(50, 200);
    EXPECT_FALSE(Top->isDragging());
    EXPECT_EQ(Side->getMoving(), nullptr);
    EXPECT_EQ(Root.getCapture(), nullptr);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 79}, {0, 79, 176, 119}}));
}

TEST_F(ContentWindow, TheGripResizesTheWindowInItsColumn) {
    CContentWindow* Top = append(1, 100);
    append(2, 60);
    // The visible grip, 16 above the bottom.
    press(3 + 5, 119 - 16 + 5);
    move(3 + 5, 119 - 16 + 25);
    EXPECT_EQ(Top->getHeight(), 139);
    EXPECT_EQ(Requests->CursorKind, 2);
    release(3 + 5, 119 - 16 + 25);
    EXPECT_EQ(Top->getHeight(), 139);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 139}, {0, 139, 176, 79}}));
    // The invisible edge at the very bottom shrinks it.
    press(100, 137);
    release(100, 107);
    EXPECT_EQ(Top->getHeight(), 109);

    // Without grips a press there starts a drag instead.
    auto* Plain = make(3, 40, 20, INT_MAX, false).release();
    Side->rearrange(STRATEGY_APPEND, Plain);
    const int Bottom = Plain->getRect().y + Plain->getHeight();
    press(8, Bottom - 3);
    EXPECT_TRUE(Plain->isDragging());
    release(8, Bottom - 3);
}

TEST_F(ContentWindow, APartSetAgainDestroysTheOneItReplaces) {
    TProbeLog Log;
    std::unique_ptr<CContentWindow> Window = make(1, 100);
    Window->setExtraButton(new CProbe(Log, "P1", {0, 0, 12, 12}));
    Window->setExtraButton(new CProbe(Log, "P2", {0, 0, 12, 12}));
    EXPECT_EQ(Log.back().Name, "P1 deleted");
    Window->hideExtraButton();
    Window->setExtraButton(new CProbe(Log, "P3", {0, 0, 12, 12}));
    EXPECT_EQ(Log.back().Name, "P2 deleted");
    CGUIComponent* Extra = Window->getFirstChild();
    EXPECT_EQ(Extra->getRect(), (TRectangle{176 - 39, 2, 12, 12}));
    Window->hideExtraButton();
    EXPECT_FALSE(Window->hasChild(Extra));
    Window->showExtraButton();
    EXPECT_EQ(Extra->getRect(), (TRectangle{176 - 39, 2, 12, 12}));
    // A part that cannot be linked leaves the one in place.
    EXPECT_FAILS_WITH(Window->setExtraButton(nullptr), "Child!=NULL");
    EXPECT_TRUE(Window->hasChild(Extra));
    Window->hideExtraButton();
    Window->setIcon(new CProbe(Log, "Icon", {0, 0, 1, 1}));
    EXPECT_EQ(Window->getFirstChild()->getRect(), (TRectangle{4, 2, 12, 12}));
    Window->setTitle(new CProbe(Log, "Title", {0, 0, 1, 1}));
    EXPECT_EQ(Window->getFirstChild()->getRect(), (TRectangle{20, 4, 176 - 41 - 20, 10}));
    // A hidden part goes with the window.
    Window.reset();
    EXPECT_NE(std::find(Log.begin(), Log.end(), TProbeCall{"P3 deleted"}), Log.end());
}

TEST_F(ContentWindow, AColumnMadeShorterStopsAtAWindowClosedOnTheWay) {
    append(1, 100);
    append(2, 150, 120);
    Side->setSize(176, 200);
    EXPECT_EQ(stack(), (std::vector<TRectangle>{{0, 0, 176, 119}}));
    EXPECT_FALSE(Side->hasContentWindow(2));
}
