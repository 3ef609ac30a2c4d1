/*
 * Feeds mouse, key and close requests to the input routing and checks who receives them and which
 * action state is left behind. A recording component stands in for the main window, the modal
 * window and the help lens; all write into one list, so a test compares recipients, coordinates
 * and order in a single step. The action state decides the route: in the dialog state events go to
 * ModalWindow, in the help lens state a move asks the tree for help, and otherwise the tree is
 * served. State, modal window, hooks and preferences are globals, so the fixture sets them before
 * a test and puts them back after it.
 */
#include "app/input_routing.h"

#include <functional>
#include <string>
#include <vector>

#include "app/help.h"
#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/timer_ticks.h"
#include "app/tooltip.h"
#include "gui/composite.h"
#include "gui/gui_hooks.h"
#include "gui/key_shortcut.h"
#include "net/connection_state.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/support.h"

namespace {
using TCalls = std::vector<std::string>;

// Gives the form that the expected lists spell out: "main down" with 30, 40 and 0 becomes "main
// down 30,40,0". Flags appear in decimal.
std::string Note(const char* Name, int a, int b, int c) {
    return std::string(Name) + " " + std::to_string(a) + "," + std::to_string(b) + "," + std::to_string(c);
}

// A tree or a modal window that notes each event it is given, in its own coordinates, into a shared list.
class CRecorder : public CGUIComposite {
public:
    // The list is held by reference and has to outlive the recorder, whose destructor still writes
    // to it.
    CRecorder(TCalls& Calls, std::string Name) : Calls(Calls), Name(std::move(Name)) {}
    // Noting the deletion lets a test see that a window was closed, and that this happened after
    // its last event.
    ~CRecorder() override { Calls.push_back(Name + " deleted"); }

    bool handleMouseMove(int x, int y) override { return note("move", x, y, 0); }
    bool handleLeftButtonDown(int x, int y, int Flags) override {
        note("down", x, y, Flags);
        // Runs while the press is still being handled, which is when a component under the pointer
        // would name its drag source.
        if (OnLeftDown) OnLeftDown();
        return true;
    }
    bool handleLeftButtonUp(int x, int y, int Flags) override {
        note("up", x, y, Flags);
        // The state changes inside the handler, so the routing code finds the new state when the
        // handler returns. This is how a test lets a window end itself.
        if (StateAfterRelease >= 0) SetActionState(static_cast<EActionState>(StateAfterRelease));
        return true;
    }
    bool handleLeftButtonDoubleClick(int x, int y, int Flags) override { return note("double", x, y, Flags); }
    bool handleRightButtonUp(int x, int y, int Flags) override {
        note("right up", x, y, Flags);
        if (StateAfterRelease >= 0) SetActionState(static_cast<EActionState>(StateAfterRelease));
        return true;
    }
    bool handleMouseWheel(int x, int y, int Code) override { return note("wheel", x, y, Code); }
    bool handleHelp(int x, int y) override {
        note("help", x, y, 0);
        // The help goes out through the GUI hooks and not through the result, which only tells
        // whether there is help here. Context 0 is passed on as well, and the 10 by 10 rectangle
        // at the pointer makes the later placing of the lens traceable.
        GuiHooks().SetHelpContext(HelpContext);
        GuiHooks().HelpRectangle() = {x, y, 10, 10};
        return HelpContext != 0;
    }
    void handleKey(int Key) override {
        Calls.push_back(Name + " key " + std::to_string(Key));
        if (StateAfterKey >= 0) SetActionState(static_cast<EActionState>(StateAfterKey));
    }
    void handleEvent(int Event) override { Calls.push_back(Name + " event " + std::to_string(Event)); }

    std::function<void()> OnLeftDown;
    int StateAfterRelease = -1;  // -1: a release leaves the action state alone
    int StateAfterKey = -1;
    int HelpContext = 0;

private:
    // Returns true so that a handler can note an event and report it as handled in one statement.
    bool note(const char* Handler, int x, int y, int Third) {
        Calls.push_back(Note((Name + " " + Handler).c_str(), x, y, Third));
        return true;
    }

    TCalls& Calls;
    std::string Name;
};

// The two lens hooks below are free functions without access to the fixture, so SetUp points this
// at the list of the running test before a lens can be created.
TCalls* LensCalls = nullptr;

CGUIComponent* CreateTestLens(int Context) {
    LensCalls->push_back("lens for " + std::to_string(Context));
    // The caller takes ownership; the "lens deleted" entries in the tests come from the routing
    // code letting go of the window.
    return new CRecorder(*LensCalls, "lens");
}

void PlaceTestLens(CGUIComponent*, const TRectangle& Area) {
    // The third number is the width of the help rectangle, 10 as set by handleHelp.
    LensCalls->push_back(Note("lens placed", Area.x, Area.y, Area.width));
}

class TInputRouting : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda drops the flag that SetHelpContext returns.
        GuiHooks().SetHelpContext = [](int Context) { SetHelpContext(Context); };
        GuiHooks().HelpRectangle = HelpRectangle;
        GuiHooks().SetTooltipText = SetTooltipText;
        GuiHooks().SetDefaultCursorKind = SetDefaultCursorKind;
        LensCalls = &Calls;
        InputRoutingHooks() = {CreateTestLens, PlaceTestLens};
        Tree.setSize(800, 600);
        SetInputTreeForTests(&Tree);
        SetActionState(ACTIONSTATE_NONE);
        SetConnectionState(OFFLINE);
        Preferences.ClassicControl = false;
        SetHelpContext(0);
        // Taken after the context is set, because setting it may itself raise the flag; a test
        // must not start with a change left over.
        TakeHelpChanged();
    }
    void TearDown() override {
        // The modal window is a global that would outlive the fixture, and its destructor writes
        // to Calls, so it has to go while the list still exists.
        ModalWindow.reset();
        SetInputTreeForTests(nullptr);
        InputRoutingHooks() = TInputRoutingHooks();
        SetActionState(ACTIONSTATE_NONE);
        SetConnectionState(OFFLINE);
        Preferences.ClassicControl = false;
        GetControlMessageQueue().clear();
        while (NumberOfKeyShortcuts > 0) RemoveKeyShortcut(KeyShortcuts.at(0).Key);
        // Otherwise the same key at the start of the next test would count as a repeat.
        ForgetLastKey();
    }

    // A modal window at (100, 50) in the dialog state.
    CRecorder& openDialog() {
        auto Window = std::make_unique<CRecorder>(Calls, "dialog");
        Window->setOffset(100, 50);
        Window->setSize(200, 100);
        // The reference is taken before the move, which leaves Window empty. It stays valid only
        // as long as ModalWindow owns the dialog.
        CRecorder& Dialog = *Window;
        ModalWindow = std::move(Window);
        // Window and state belong together: a mouse move in the dialog state without a window
        // fails an assertion.
        SetActionState(ACTIONSTATE_DIALOG);
        return Dialog;
    }

    // Must be declared before Tree. Members are destroyed in reverse order, and the tree still
    // notes its own deletion.
    TCalls Calls;
    CRecorder Tree{Calls, "main"};
};

enum EInput { LEFT_DOWN, LEFT_UP, RIGHT_DOWN, RIGHT_UP };

// Press and release share one point, so no sequence built from these inputs can turn into a drag
// by distance.
void Give(EInput Input) {
    constexpr int x = 30, y = 40, NO_MODIFIERS = 0;
    switch (Input) {
        case LEFT_DOWN:
            HandleLeftButtonDown(x, y, NO_MODIFIERS);
            break;
        case LEFT_UP:
            HandleLeftButtonUp(x, y, NO_MODIFIERS);
            break;
        case RIGHT_DOWN:
            HandleRightButtonDown(x, y, NO_MODIFIERS);
            break;
        case RIGHT_UP:
            HandleRightButtonUp(x, y, NO_MODIFIERS);
            break;
    }
}
}  // namespace

// With the classic control the order of the buttons does not matter: the pair ends in one left
// release with flag 512 and no right release. Pressed right first, the tree does not even see a
// left press. Without the classic control the second button is ignored, both its press and its
// release, while the first one is held.
TEST_F(TInputRouting, TheClassicControlMakesBothButtonsOneShiftedLeftRelease) {
    struct {
        const char* Name;
        bool Classic;
        std::vector<EInput> Inputs;
        std::vector<EActionState> States;  // after each input
        TCalls Expected;
    } Cases[] = {
        {"classic, left first",
         true,
         {LEFT_DOWN, RIGHT_DOWN, LEFT_UP, RIGHT_UP},
         {ACTIONSTATE_LEFT, ACTIONSTATE_BOTH, ACTIONSTATE_BOTH_LEFT_UP, ACTIONSTATE_NONE},
         {"main down 30,40,0", "main up 30,40,512"}},
        {"classic, right first",
         true,
         {RIGHT_DOWN, LEFT_DOWN, RIGHT_UP, LEFT_UP},
         {ACTIONSTATE_RIGHT, ACTIONSTATE_BOTH, ACTIONSTATE_BOTH_RIGHT_UP, ACTIONSTATE_NONE},
         {"main up 30,40,512"}},
        {"plain, right press while the left is held",
         false,
         {LEFT_DOWN, RIGHT_DOWN, LEFT_UP, RIGHT_UP},
         {ACTIONSTATE_LEFT, ACTIONSTATE_LEFT, ACTIONSTATE_NONE, ACTIONSTATE_NONE},
         {"main down 30,40,0", "main up 30,40,0"}},
        {"plain, left press while the right is held",
         false,
         {RIGHT_DOWN, LEFT_DOWN, RIGHT_UP, LEFT_UP},
         {ACTIONSTATE_RIGHT, ACTIONSTATE_RIGHT, ACTIONSTATE_NONE, ACTIONSTATE_NONE},
         {"main right up 30,40,0"}},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        Calls.clear();
        Preferences.ClassicControl = Case.Classic;
        // States has to hold one entry for each input, since both lists share the index.
        for (std::size_t i = 0; i < Case.Inputs.size(); ++i) {
            Give(Case.Inputs[i]);
            EXPECT_EQ(GetActionState(), Case.States[i]) << "after input " << i;
        }
        EXPECT_EQ(Calls, Case.Expected);
    }
}

// The distance is taken for each axis by itself: (3,3) is still a click although its diagonal is
// over four pixels, while (4,0) and (0,-4) are drags. Without an object under the press even
// (20,20) drags nothing.
TEST_F(TInputRouting, APressOnAnObjectBecomesADragBeyondThreePixels) {
    struct {
        int dx, dy;
        bool OnObject;
        EActionState State;
        int Cursor;
    } Cases[] = {
        {3, 3, true, ACTIONSTATE_LEFT, CURSOR_ARROW},    {-3, -3, true, ACTIONSTATE_LEFT, CURSOR_ARROW},
        {4, 0, true, ACTIONSTATE_DRAG, CURSOR_DRAG},     {0, -4, true, ACTIONSTATE_DRAG, CURSOR_DRAG},
        {20, 20, false, ACTIONSTATE_LEFT, CURSOR_ARROW},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.dx) + "," + std::to_string(Case.dy));
        // The source is set from inside the press, as a real component would do it; set before the
        // press, it would be gone again.
        Tree.OnLeftDown = [&] {
            if (Case.OnObject) SetDragSource(TObject(3031, 1), 32000, 32000, 7, 2);
        };
        HandleLeftButtonDown(200, 200, 0);
        HandleMouseMove(200 + Case.dx, 200 + Case.dy);
        EXPECT_EQ(GetActionState(), Case.State);
        EXPECT_EQ(GetCursorKind(), Case.Cursor);
        HandleLeftButtonUp(200 + Case.dx, 200 + Case.dy, 0);
        EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    }
    // The drag source of the last press is gone with the next one: a press on nothing drags nothing.
    Tree.OnLeftDown = [] { SetDragSource(TObject(3031, 1), 32000, 32000, 7, 2); };
    HandleLeftButtonDown(10, 10, 0);
    HandleLeftButtonUp(10, 10, 0);
    // Empties the callback, so the next press reaches the tree but names no source.
    Tree.OnLeftDown = nullptr;
    HandleLeftButtonDown(10, 10, 0);
    HandleMouseMove(50, 50);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_LEFT);
}

TEST_F(TInputRouting, ThePointerShapeFollowsTheActionState) {
    struct {
        EActionState State;
        int Kind;
    } Cases[] = {
        {ACTIONSTATE_NONE, CURSOR_RESIZE_NORTH_SOUTH},
        {ACTIONSTATE_LEFT, CURSOR_RESIZE_NORTH_SOUTH},
        {ACTIONSTATE_DRAG, CURSOR_DRAG},
        {ACTIONSTATE_USE_WITH, CURSOR_TARGET},
        {ACTIONSTATE_HOTKEY_OBJECT, CURSOR_TARGET},
        {ACTIONSTATE_TRADE_WITH, CURSOR_TARGET},
        {ACTIONSTATE_HELP_LENS, CURSOR_HELP_LENS},
        {ACTIONSTATE_CONTEXT_MENU, CURSOR_RESIZE_NORTH_SOUTH},
    };
    // The resize shape is none of the shapes that a state forces, so the table shows which states
    // let the default through and which override it.
    SetDefaultCursorKind(CURSOR_RESIZE_NORTH_SOUTH);
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.State);
        SetActionState(Case.State);
        EXPECT_EQ(GetCursorKind(), Case.Kind);
    }
    // Every move starts from the arrow; the component under the pointer asks for another shape while it handles it.
    SetActionState(ACTIONSTATE_NONE);
    HandleMouseMove(5, 5);
    EXPECT_EQ(GetCursorKind(), CURSOR_ARROW);
}

// A left release ends a drag or a target selection and reaches the tree, which needs the position
// as the target. With nothing held the release is not passed on. A right press leaves a selection
// running; only the release cancels it.
TEST_F(TInputRouting, ReleasesActByTheActionState) {
    struct {
        EActionState State;
        EInput Input;
        TCalls Expected;
        EActionState After;
    } Cases[] = {
        {ACTIONSTATE_DRAG, LEFT_UP, {"main up 30,40,0"}, ACTIONSTATE_NONE},
        {ACTIONSTATE_USE_WITH, LEFT_UP, {"main up 30,40,0"}, ACTIONSTATE_NONE},
        {ACTIONSTATE_TRADE_WITH, LEFT_UP, {"main up 30,40,0"}, ACTIONSTATE_NONE},
        // The right button only cancels a target selection.
        {ACTIONSTATE_USE_WITH, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {ACTIONSTATE_HOTKEY_OBJECT, RIGHT_UP, {}, ACTIONSTATE_NONE},
        {ACTIONSTATE_USE_WITH, RIGHT_DOWN, {}, ACTIONSTATE_USE_WITH},
        {ACTIONSTATE_NONE, LEFT_UP, {}, ACTIONSTATE_NONE},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.State) + " " + std::to_string(Case.Input));
        Calls.clear();
        // The state is set directly, without the press that would normally lead to it.
        SetActionState(Case.State);
        Give(Case.Input);
        EXPECT_EQ(Calls, Case.Expected);
        EXPECT_EQ(GetActionState(), Case.After);
    }
}

// With no button state and no capture a left release reaches nobody, as the table above shows. A
// capture changes that: the tree gets the release and the capture ends with it.
TEST_F(TInputRouting, AReleaseWithNothingHeldEndsACapture) {
    auto* Captor = new CGUIElement;
    Tree.appendChild(Captor);  // the tree owns it
    Captor->setCapture(Captor);
    ASSERT_EQ(Tree.getCapture(), Captor);
    HandleLeftButtonUp(7, 8, 0);
    EXPECT_EQ(Calls, TCalls({"main up 7,8,0"}));
    EXPECT_EQ(Tree.getCapture(), nullptr);

    Captor->setCapture(Captor);
    HandleRightButtonUp(7, 8, 0);
    EXPECT_EQ(Tree.getCapture(), nullptr);
    // The right release ends the capture as well but is not passed on, so the list still holds
    // just the entry of the left one.
    EXPECT_EQ(Calls.size(), 1u);
}

TEST_F(TInputRouting, TheModalWindowTakesTheMouseInItsOwnCoordinates) {
    // The dialog's corner at (100, 50) is subtracted from the window position, so 110,60 arrives
    // as 10,10. Flags and wheel code pass through unchanged; 0x400 shows up as 1024.
    openDialog();
    HandleMouseMove(110, 60);
    HandleLeftButtonDown(120, 70, 0);
    HandleLeftButtonDoubleClick(120, 70, 0);
    HandleMouseWheel(130, 80, 2);
    HandleRightButtonUp(140, 90, 0x400);
    EXPECT_EQ(Calls, TCalls({"dialog move 10,10,0", "dialog down 20,20,0", "dialog double 20,20,0",
                             "dialog wheel 30,30,2", "dialog right up 40,40,1024"}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_DIALOG);
    EXPECT_NE(ModalWindow, nullptr);

    // Only the window goes, the state stays at ACTIONSTATE_DIALOG. The message expected below
    // contains the number of that state, so renumbering EActionState changes it.
    ModalWindow.reset();
    EXPECT_FAILS_WITH(HandleMouseMove(1, 2), "assertion failed (GetActionState() = 11), reason:\nModalWindow!=NULL");
}

TEST_F(TInputRouting, AReleaseThatEndsTheModalWindowClosesIt) {
    struct {
        EActionState SetByWindow;
        bool Closed;
    } Cases[] = {
        {ACTIONSTATE_DIALOG, false},       {ACTIONSTATE_NONE, true},       {ACTIONSTATE_USE_WITH, true},
        {ACTIONSTATE_HOTKEY_OBJECT, true}, {ACTIONSTATE_TRADE_WITH, true},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(Case.SetByWindow);
        Calls.clear();
        // The dialog sets this state while it handles the release. The window stays open only if
        // the state is still ACTIONSTATE_DIALOG afterwards.
        openDialog().StateAfterRelease = Case.SetByWindow;
        HandleLeftButtonUp(100, 50, 0);
        EXPECT_EQ(ModalWindow == nullptr, Case.Closed);
        EXPECT_EQ(GetActionState(), Case.SetByWindow) << "a selection the menu started goes on";
        ModalWindow.reset();
    }
}

TEST_F(TInputRouting, KeysGoToTheModalWindowElseToTheShortcutsBeforeTheMainWindow) {
    // The receiver is not part of the tree, so its event can only have come through the shortcut.
    CRecorder Receiver(Calls, "receiver");
    AddKeyShortcut(0x446, &Receiver, 504);

    HandleKey(0x10E);
    // The codes differ only in the case of the letter, 0x46 for F and 0x66 for f, and must still
    // match. In the dialog part below the same key arrives as 1126, its unchanged code.
    HandleKey(0x466);  // Ctrl+f: the shortcut of Ctrl+F takes it
    EXPECT_EQ(Calls, TCalls({"main key 270", "receiver event 504"}));

    Calls.clear();
    openDialog();
    HandleKey(0x466);
    HandleKey(0x10E);
    EXPECT_EQ(Calls, TCalls({"dialog key 1126", "dialog key 270"}));
    EXPECT_NE(ModalWindow, nullptr);

    // A key that ends the dialog closes it at once.
    Calls.clear();
    // The cast holds because openDialog puts a CRecorder into ModalWindow.
    static_cast<CRecorder&>(*ModalWindow).StateAfterKey = ACTIONSTATE_NONE;
    HandleKey(27);
    EXPECT_EQ(Calls, TCalls({"dialog key 27", "dialog deleted"}));
    EXPECT_EQ(ModalWindow, nullptr);

    // Alt+F8 switches the frame-rate overlay and reaches nobody else; twice leaves the overlay as it was.
    Calls.clear();
    HandleKey(0x907);
    HandleKey(0x907);
    EXPECT_TRUE(Calls.empty());
}

TEST_F(TInputRouting, AKeyEndsTheHelpLensAndClosesItsWindow) {
    Tree.HelpContext = 12;
    SetActionState(ACTIONSTATE_HELP_LENS);
    // The move is what opens the lens: the tree reports context 12 and the routing code creates a
    // window for it.
    HandleMouseMove(40, 50);
    ASSERT_NE(ModalWindow, nullptr);
    Calls.clear();
    HandleKey('a');
    // The lens gets the key before it is deleted, and the main window does not see it.
    EXPECT_EQ(Calls, TCalls({"lens key 97", "lens deleted"}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // Without a lens window the key goes the usual way.
    Calls.clear();
    SetActionState(ACTIONSTATE_HELP_LENS);
    HandleKey('a');
    EXPECT_EQ(Calls, TCalls({"main key 97"}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// The lens is created once for a context and then only placed again, so moving within the same
// help does not rebuild it.
TEST_F(TInputRouting, TheHelpLensFollowsTheHelpUnderThePointer) {
    SetActionState(ACTIONSTATE_HELP_LENS);
    Tree.HelpContext = 12;
    HandleMouseMove(40, 50);
    HandleMouseMove(41, 50);  // the same help: the same window, placed anew
    // The wheel leaves no entry in the expected list: neither the lens nor the tree gets it.
    HandleMouseWheel(41, 50, 1);
    // No help under the pointer closes the window but not the mode, so the move further down opens
    // a lens again without setting the state anew.
    Tree.HelpContext = 0;
    HandleMouseMove(300, 300);
    EXPECT_EQ(Calls, TCalls({"main help 40,50,0", "lens for 12", "lens placed 40,50,10", "main help 41,50,0",
                             "lens placed 41,50,10", "main help 300,300,0", "lens deleted"}));
    EXPECT_EQ(ModalWindow, nullptr);

    Tree.HelpContext = 12;
    HandleMouseMove(40, 50);
    Calls.clear();
    // The click only ends the mode; neither the lens nor the component under the pointer receives
    // the release.
    HandleLeftButtonUp(40, 50, 0);
    EXPECT_EQ(Calls, TCalls({"lens deleted"}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// In a running game the close request is refused, and an EXIT_CHOICE message asks the player
// instead. With a dialog already open it is refused without a message, so no second window is
// asked for.
TEST_F(TInputRouting, TheWindowClosesOutsideTheGameAndAsksHowToLeaveInIt) {
    struct {
        EConnectionState State;
        bool DialogOpen;
        bool MayClose;
        int ExitChoices;
    } Cases[] = {
        {OFFLINE, false, true, 0},
        {CONNECTED_PENDING, false, true, 0},
        {GAME_RUNNING, false, false, 1},
        {GAME_RUNNING, true, false, 0},
    };
    for (auto& Case : Cases) {
        SCOPED_TRACE(GetConnectionStateName(Case.State));
        GetControlMessageQueue().clear();
        SetConnectionState(Case.State);
        if (Case.DialogOpen) openDialog();
        EXPECT_EQ(HandleCloseRequest(), Case.MayClose);
        int ExitChoices = 0;
        while (GetControlMessageQueue().size() > 0) ExitChoices += GetControlMessageQueue().pop().Type == EXIT_CHOICE;
        // The loop above empties the queue and adds 1 for each message of that type, so messages
        // of other types don't disturb the count.
        EXPECT_EQ(ExitChoices, Case.ExitChoices);
        ModalWindow.reset();
        SetActionState(ACTIONSTATE_NONE);
    }
}

TEST_F(TInputRouting, PressesMovesAndKeysKeepTheHoverAndLongPressTicks) {
    // Makes sure that the tick count is not 0, because 0 is what the getters below return when no
    // tick is kept.
    for (int i = 0; i < 5; ++i) CountTimerTick();
    const int Now = GetTimerTicks();
    SetTooltipText("shown");
    HandleMouseMove(10, 10);
    EXPECT_EQ(GetLastMoveTick(), Now);
    // A move also takes down the tooltip that was set just before it.
    EXPECT_TRUE(GetTooltipLines().empty());

    HandleLeftButtonDown(10, 10, 0);
    // A press ends the hovering and starts the long press in its place; the release then clears
    // both the long-press tick and its code.
    EXPECT_EQ(GetLastMoveTick(), 0);
    EXPECT_EQ(GetLongPressTick(), Now);
    EXPECT_EQ(GetLongPressCode(), 6);
    HandleLeftButtonUp(10, 10, 0);
    EXPECT_EQ(GetLongPressTick(), 0);
    EXPECT_EQ(GetLongPressCode(), 0);

    HandleKey(0x10C);
    EXPECT_FALSE(IsKeyRepeated());
    // The same code twice without ForgetLastKey in between counts as a held key. After
    // ForgetLastKey the third one is a fresh press again.
    HandleKey(0x10C);
    EXPECT_TRUE(IsKeyRepeated());
    EXPECT_EQ(GetHeldKey(), 0x10C);
    ForgetLastKey();
    HandleKey(0x10C);
    EXPECT_FALSE(IsKeyRepeated());
}

TEST(TInputRoutingShell, AltF4EndsTheProgramAtTheTitleButNotWhileTheGameRuns) {
    TShellDriver Driver("gamemaster engine 0");
    ASSERT_TRUE(Driver.running());
    SetConnectionState(GAME_RUNNING);
    // Alt is pressed once and not released, so the second F4 further down is still Alt+F4.
    Driver.keyDown(SDL_SCANCODE_LALT);
    Driver.pressKey(SDL_SCANCODE_F4);
    // The passes give the shell time to act on the key; without them the check that it still runs
    // would prove nothing.
    ASSERT_TRUE(Driver.runPasses(3));
    EXPECT_TRUE(Driver.running());

    SetConnectionState(OFFLINE);
    Driver.pressKey(SDL_SCANCODE_F4);
    // The end comes during a later pass and not within pressKey, so the test waits for it with a
    // limit.
    EXPECT_TRUE(Driver.waitUntil([&] { return !Driver.running(); }, 5));
}
