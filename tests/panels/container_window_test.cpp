/*
 * Plays both the server and the player for the container panel: a test opens a view in the shared
 * view manager, has the factory build the window for that view's id, then feeds it clicks, button
 * events or a draw. Results are read from the bytes in Sent, the control message queue and the
 * recorded draw calls. A view that is opened again under the same id reaches an existing window or
 * footer through update(). Views, the action state and the drag and used objects are global, so
 * the fixture clears them after a test.
 */
#include "panels/container_window.h"

#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/status_line.h"
#include "gui/content_window.h"
#include "net/message_types.h"
#include "panels/side_panel_factory.h"
#include "platform/key_codes.h"
#include "tests/panels/console_scene.h"
#include "tests/world/map_fixture.h"
#include "world/container_view.h"
#include "world/object_types.h"

namespace {
// The values follow the order of the entries that SetUp loads. They stay below 256, so in a
// message a type fills the low byte of its pair and the high byte is 0.
enum : int { PLAIN = 100, COINS = 101, ROPE = 102, LAST_TYPE = 102 };  // a rope is used with a target
// A slot answers over 35 pixels and a gap of 2 follows, which makes the pitch of 37. With four
// columns, slot 5 begins at x = 7 + 37 = 44 and y = 4 + 37 = 41, and adding 17 reaches its middle.
constexpr int FIRST_X = 7, FIRST_Y = 4, PITCH = 37;

using TMessage = std::vector<std::uint8_t>;

// The centre of slot s, relative to the grid.
int SlotX(int Slot) { return FIRST_X + PITCH * (Slot % 4) + 17; }
int SlotY(int Slot) { return FIRST_Y + PITCH * (Slot / 4) + 17; }
}  // namespace

class ContainerPanel : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        LoadItemTestTypes(UserFolder->path() + "/container.dat", {{{}}, {{CUMULATIVE}}, {{7}}});
    }
    void TearDown() override {
        // A window destroyed while its view is open sends CCLOSECONTAINER, so the windows go
        // before the views are dropped and before the base class ends the scene. Left to the
        // member's destructor, they would go after TearDown.
        Windows.clear();
        TContainerViewManager::getInstance()->m_ContainerViews.clear();
        SetActionState(ACTIONSTATE_NONE);
        SetDragSource(TObject(), 0, 0, 0, 0);
        SetUsedObject(TObject(), 0, 0, 0, 0);
        ConsoleScene::TearDown();
    }

    // A view as the server opens it: Objects on the page that starts at Index, Total in the whole container.
    static TContainerView* open(int ID, int Slots, int Total, int Index, const std::vector<TObject>& Objects,
                                bool Paginated, bool DropEnabled = true, bool HasParent = false) {
        // Inserting an object raises the view's total, so the view is opened with this page's
        // objects left out. For the last page of 45 it starts at 45 - 5 = 40, and the five inserts
        // bring it to 45.
        const int Count = static_cast<int>(Objects.size());
        TContainerView* View = TContainerViewManager::getInstance()->openContainerView(
            ID, TObject(PLAIN, 0), "chest", HasParent, DropEnabled, Paginated, Slots, Total - Count, Index);
        // Positions count over the whole container, not the page: on the page that starts at 40
        // the five objects take 40 to 44.
        for (int i = 0; i < Count; ++i) View->insertObject(Index + i, Objects[i]);
        return View;
    }
    static std::vector<TObject> plain(int Count) { return std::vector<TObject>(Count, TObject(PLAIN, 0)); }

    // The window the factory makes, kept until the test ends; its body.
    TContainerWindow* window(int ID) {
        Windows.emplace_back(CreateContainerContentWindow(ID));
        auto* Body = dynamic_cast<TContainerWindow*>(static_cast<CContentWindow*>(Windows.back().get())->getBody());
        // The ASSERT macros return without a value, so they cannot stand in a function that
        // returns a pointer.
        EXPECT_NE(Body, nullptr);
        return Body;
    }
    static int queued() { return GetControlMessageQueue().size(); }

    std::vector<std::unique_ptr<CGUIComponent>> Windows;
};

// One row gives 44 and a further row adds the pitch. Three objects fill one row; 20 slots make
// five, so the maximum is 44 + 4 * 37 = 192. The footer adds 24 to both heights.
TEST_F(ContainerPanel, HeightsFollowTheObjectsAndTheSlotsWithTheFooterAddingItsBand) {
    open(0, 20, 3, 0, plain(3), false);
    TContainerWindow* Body = window(0);
    EXPECT_FALSE(Body->hasFooter());
    EXPECT_EQ(Body->getPreferredHeight(), 44);
    EXPECT_EQ(Body->getMaximumHeight(), 192);
    open(1, 20, 3, 0, plain(3), true);
    TContainerWindow* Paged = window(1);
    EXPECT_TRUE(Paged->hasFooter());
    EXPECT_EQ(Paged->getPreferredHeight(), 68);
    EXPECT_EQ(Paged->getMaximumHeight(), 216);
    // The server stops paging the view under the same id: the footer goes.
    open(1, 20, 3, 0, plain(3), false);
    Paged->update();
    EXPECT_FALSE(Paged->hasFooter());
}

// The page is Index / 20 + 1, and the number of pages is the total divided by 20, rounded up: 45
// objects need 3. An empty container still counts as one page.
TEST_F(ContainerPanel, TheFooterNamesThePageAndOffersOnlyTheButtonsThatLeadSomewhere) {
    const struct {
        int Index, Total, OnPage;
        const char* Text;
        bool Previous, Next;
    } Cases[] = {
        {0, 45, 20, "Page 1 of 3", false, true},
        {20, 45, 20, "Page 2 of 3", true, true},
        {40, 45, 5, "Page 3 of 3", true, false},
        {0, 0, 0, "Page 1 of 1", false, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        Windows.clear();
        open(3, 20, Case.Total, Case.Index, plain(Case.OnPage), true);
        TContainerWindow::TWindowFooter* Footer = window(3)->getFooter();
        EXPECT_STREQ(Footer->getPageText(), Case.Text);
        EXPECT_EQ(Footer->hasPreviousButton(), Case.Previous);
        EXPECT_EQ(Footer->hasNextButton(), Case.Next);
    }
}

TEST_F(ContainerPanel, PageButtonsAskTheServerForTheNeighbouringPageAndChangeNothingHere) {
    open(3, 20, 45, 0, plain(20), true);
    TContainerWindow::TWindowFooter* Footer = window(3)->getFooter();
    Footer->handleEvent(6);
    ASSERT_EQ(Sent.size(), 1u);
    // The wanted first index goes out low byte first: 0 + 20 is 0x14, 0x00. The page text stays,
    // because the click leaves the view as it is.
    EXPECT_EQ(Sent[0], (TMessage{CSEEKINCONTAINER, 3, 0x14, 0x00}));
    EXPECT_STREQ(Footer->getPageText(), "Page 1 of 3");
    EXPECT_FAILS_WITH(Footer->handleEvent(5), "Index >= SlotsPerPage");
    Sent.clear();
    // From page 3 the previous button asks for 40 - 20 = 20, the same bytes as before. The next
    // button fails its check, since 40 is not below 45 - 20 = 25.
    open(3, 20, 45, 40, plain(5), true);
    Footer->update();
    Footer->handleEvent(5);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], (TMessage{CSEEKINCONTAINER, 3, 0x14, 0x00}));
    EXPECT_FAILS_WITH(Footer->handleEvent(6), "Index < ContainerView->getNumberOfTotalObjects() - SlotsPerPage");
    // Without a view the buttons do nothing.
    TContainerViewManager::getInstance()->m_ContainerViews.clear();
    Sent.clear();
    Footer->handleEvent(5);
    EXPECT_TRUE(Sent.empty());
}

// The points left of and above the grid matter because C++ division truncates toward zero: (4 - 7)
// / 37 is 0 and would name the first column. Slots 3 and 19 exist but are empty, so a search for
// occupied slots gives -1.
TEST_F(ContainerPanel, OnlyPointsInsideASlotHitIt) {
    open(0, 20, 3, 0, plain(3), false);
    TContainerWindow::TWindowContent* Grid = window(0)->getContent();
    const struct {
        int x, y;
        int Any, Occupied;
    } Cases[] = {
        {FIRST_X, FIRST_Y, 0, 0},
        {FIRST_X + 34, FIRST_Y + 34, 0, 0},
        {FIRST_X + 35, FIRST_Y + 10, -1, -1},  // the gap
        {FIRST_X + 36, FIRST_Y + 10, -1, -1},
        {FIRST_X + 37, FIRST_Y + 10, 1, 1},
        {FIRST_X - 3, FIRST_Y + 10, -1, -1},  // left of the first slot
        {FIRST_X + 10, FIRST_Y - 3, -1, -1},  // above it
        {FIRST_X + 4 * PITCH, FIRST_Y, -1, -1},
        {SlotX(3), SlotY(3), 3, -1},
        {SlotX(19), SlotY(19), 19, -1},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y);
        EXPECT_EQ(Grid->getSlotAt(Case.x, Case.y, false), Case.Any);
        EXPECT_EQ(Grid->getSlotAt(Case.x, Case.y, true), Case.Occupied);
    }
}

TEST_F(ContainerPanel, ADroppedStackMovesByTheModifiersOrAsksHowMany) {
    open(0, 20, 3, 0, {TObject(PLAIN, 0), TObject(PLAIN, 0), TObject(COINS, 50)}, false);
    open(1, 8, 0, 0, {}, false);
    TContainerWindow::TWindowContent* Source = window(0)->getContent();
    TContainerWindow::TWindowContent* Target = window(1)->getContent();
    // Presses on the 50 coins in slot 2 and releases over the other window. The drag state is set
    // by hand, as no pointer movement runs in between. Clearing first makes Sent and the queue
    // describe this drag alone.
    const auto Drag = [&](int TargetX, int TargetY, int Flags) {
        Sent.clear();
        GetControlMessageQueue().clear();
        SetActionState(ACTIONSTATE_NONE);
        EXPECT_TRUE(Source->handleLeftButtonDown(SlotX(2), SlotY(2), 0));
        SetActionState(ACTIONSTATE_DRAG);
        EXPECT_TRUE(Target->handleLeftButtonUp(TargetX, TargetY, Flags));
    };
    // A place in a container is sent as x = 0xFFFF, y = 0x40 plus the view's id, z = the slot.
    // This goes from slot 2 of view 0 to view 1 (0x41); Move appends the target slot and the
    // count.
    const TMessage Head{CMOVEOBJECT, 0xff, 0xff, 0x40, 0x00, 0x02, COINS, 0x00, 0x02, 0xff, 0xff, 0x41, 0x00};
    const auto Move = [&](int Slot, int Count) {
        TMessage Message = Head;
        Message.push_back(static_cast<std::uint8_t>(Slot));
        Message.push_back(static_cast<std::uint8_t>(Count));
        return Message;
    };
    Drag(SlotX(0), SlotY(0), KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(0, 1)});
    Drag(SlotX(0), SlotY(0), KEY_CTRL);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(0, 50)});
    Drag(SlotX(0), SlotY(0), 0);
    EXPECT_TRUE(Sent.empty());
    ASSERT_EQ(queued(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, MOVE_OBJECTS);
    EXPECT_EQ(MoveTargetX, 0xFFFF);
    EXPECT_EQ(MoveTargetY, 0x41);
    EXPECT_EQ(MoveTargetZ, 0);
    // Between slots, and left of the first slot, no slot is the target: 255 goes out.
    Drag(FIRST_X + 35, FIRST_Y + 10, KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(255, 1)});
    Drag(FIRST_X - 3, FIRST_Y + 10, KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(255, 1)});
}

// Neither object has an amount to ask about, so a release without modifiers sends a count of 1,
// even for the plain object, whose second value is 0.
TEST_F(ContainerPanel, ASingleObjectMovesAloneAndADropOnItsOwnSlotSendsNothing) {
    open(0, 20, 2, 0, {TObject(PLAIN, 0), TObject(COINS, 1)}, false);
    TContainerWindow::TWindowContent* Grid = window(0)->getContent();
    for (const int From : {0, 1}) {
        SCOPED_TRACE(From);
        Sent.clear();
        SetActionState(ACTIONSTATE_NONE);
        Grid->handleLeftButtonDown(SlotX(From), SlotY(From), 0);
        SetActionState(ACTIONSTATE_DRAG);
        Grid->handleLeftButtonUp(SlotX(From), SlotY(From), 0);
        EXPECT_TRUE(Sent.empty());
        // There is no new press here: this release relies on the drag source and state that were
        // still in place after the first one.
        Grid->handleLeftButtonUp(SlotX(5), SlotY(5), 0);
        ASSERT_EQ(Sent.size(), 1u);
        EXPECT_EQ(Sent[0].back(), 1);               // the count
        EXPECT_EQ(Sent[0][Sent[0].size() - 2], 5);  // the target slot
        EXPECT_EQ(Sent[0][5], From);                // the source slot
    }
    EXPECT_EQ(queued(), 0);
}

TEST_F(ContainerPanel, AContainerThatRefusesDropsMovesNothingAndAModifiedReleaseActsAsARightClick) {
    open(0, 20, 1, 0, {TObject(PLAIN, 0)}, false, false);
    TContainerWindow::TWindowContent* Grid = window(0)->getContent();
    SetDragSource(TObject(PLAIN, 0), 100, 100, 7, 1);
    SetActionState(ACTIONSTATE_DRAG);
    Grid->handleLeftButtonUp(SlotX(0), SlotY(0), 0);
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(queued(), 0);
    Grid->handleLeftButtonUp(SlotX(0), SlotY(0), KEY_SHIFT);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0], (TMessage{CLOOKATOBJECT, 0xff, 0xff, 0x40, 0x00, 0x00, PLAIN, 0x00, 0x00}));
}

// Shift looks in both modes. Classic control swaps the other two: a plain click uses and Ctrl
// opens the menu. Using the rope sends nothing yet and posts START_USE_WITH instead.
TEST_F(ContainerPanel, RightClicksLookUseOrOpenTheMenuByTheModifiersAndTheControlMode) {
    open(2, 20, 2, 0, {TObject(PLAIN, 0), TObject(ROPE, 0)}, false);
    TContainerWindow::TWindowContent* Grid = window(2)->getContent();
    const TMessage Look{CLOOKATOBJECT, 0xff, 0xff, 0x42, 0x00, 0x00, PLAIN, 0x00, 0x00};
    // The last byte is the view in which a used container opens. Here it is the clicked view's own
    // id, 2, although views 0 and 1 are free.
    const TMessage Use{CUSEOBJECT, 0xff, 0xff, 0x42, 0x00, 0x00, PLAIN, 0x00, 0x00, 0x02};
    const struct {
        bool Classic;
        int Slot, Flags;
        TMessage Sends;
        int Posts;
    } Cases[] = {
        {false, 0, 0, {}, OBJECT_CONTEXT_MENU},
        {false, 0, KEY_SHIFT, Look, 0},
        {false, 0, KEY_CTRL, Use, 0},
        {false, 1, KEY_CTRL, {}, START_USE_WITH},
        {true, 0, 0, Use, 0},
        {true, 0, KEY_CTRL, {}, OBJECT_CONTEXT_MENU},
        {true, 1, 0, {}, START_USE_WITH},
        {true, 0, KEY_SHIFT, Look, 0},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Classic << " " << Case.Slot << " " << Case.Flags);
        Sent.clear();
        GetControlMessageQueue().clear();
        Preferences.ClassicControl = Case.Classic;
        EXPECT_TRUE(Grid->handleRightButtonUp(SlotX(Case.Slot), SlotY(Case.Slot), Case.Flags));
        if (Case.Sends.empty())
            EXPECT_TRUE(Sent.empty());
        else
            EXPECT_EQ(Sent, std::vector<TMessage>{Case.Sends});
        EXPECT_EQ(queued(), Case.Posts != 0 ? 1 : 0);
        if (Case.Posts != 0 && queued() == 1) {
            EXPECT_EQ(GetControlMessageQueue().peek().Type, Case.Posts);
        }
        int x = 0, y = 0, z = 0, Stack = 0;
        EXPECT_EQ(GetUsedObject(x, y, z, Stack).Type, Case.Slot == 0 ? PLAIN : ROPE);
        EXPECT_EQ(y, 0x42);
        EXPECT_EQ(z, Case.Slot);
    }
    // An empty slot and a point left of the first slot do nothing.
    Sent.clear();
    GetControlMessageQueue().clear();
    Grid->handleRightButtonUp(SlotX(5), SlotY(5), KEY_SHIFT);
    Grid->handleRightButtonUp(FIRST_X - 3, SlotY(0), KEY_SHIFT);
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(queued(), 0);
}

TEST_F(ContainerPanel, UseWithTargetsTheSlotAndHotkeySelectionReportsTheObject) {
    open(0, 20, 1, 0, {TObject(COINS, 7)}, false);
    TContainerWindow::TWindowContent* Grid = window(0)->getContent();
    SetUsedObject(TObject(ROPE, 0), 0xFFFF, 0, 0, 0);  // chosen by type, as hotkeys do
    SetActionState(ACTIONSTATE_USE_WITH);
    Grid->handleLeftButtonUp(SlotX(0), SlotY(0), 0);
    ASSERT_EQ(Sent.size(), 1u);
    // The source comes first, with y = 0 because it was chosen by type, then the target in slot 0
    // of view 0. The stack size of 7 does not appear in the message.
    EXPECT_EQ(Sent[0], (TMessage{CUSETWOOBJECTS, 0xff, 0xff, 0x00, 0x00, 0x00, ROPE, 0x00, 0x00, 0xff, 0xff, 0x40, 0x00,
                                 0x00, COINS, 0x00, 0x00}));
    SetUsedObject(TObject(CREATURE, 5), 100, 100, 7, 1);
    EXPECT_FAILS_WITH(Grid->handleLeftButtonUp(SlotX(0), SlotY(0), 0), "SourceObj.Type != CREATURE");
    SetActionState(ACTIONSTATE_HOTKEY_OBJECT);
    Grid->handleLeftButtonUp(SlotX(0), SlotY(0), 0);
    ASSERT_EQ(queued(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, HOTKEY_OPTIONS);
    EXPECT_EQ(GetControlMessageQueue().peek().Data1.number(), COINS);
    EXPECT_EQ(GetControlMessageQueue().peek().Data2.number(), 7);
}

// A second click on "up" is held back until the view has been opened again and update() has run,
// so two quick clicks send one CUPCONTAINER.
TEST_F(ContainerPanel, UpAsksOnceUntilTheServerAnswersAndClosingAnOpenViewTellsTheServer) {
    open(4, 8, 0, 0, {}, false, true, true);
    TContainerWindow* Body = window(4);
    Body->handleEvent(3);
    Body->handleEvent(3);
    EXPECT_EQ(Sent, std::vector<TMessage>{TMessage({CUPCONTAINER, 4})});
    open(4, 8, 0, 0, {}, false, true, true);
    Body->update();
    Body->handleEvent(3);
    EXPECT_EQ(Sent.size(), 2u);
    Sent.clear();
    Windows.clear();
    EXPECT_EQ(Sent, std::vector<TMessage>{TMessage({CCLOSECONTAINER, 4})});
    // After the server closed the view the window goes quietly.
    window(4);
    TContainerViewManager::getInstance()->m_ContainerViews.clear();
    Sent.clear();
    Windows.clear();
    EXPECT_TRUE(Sent.empty());
}

TEST_F(ContainerPanel, WhileDraggingTheSlotUnderThePointerIsFramedWhiteOrRedByTheDropPermission) {
    for (const bool DropEnabled : {true, false}) {
        SCOPED_TRACE(DropEnabled);
        Windows.clear();
        open(0, 4, 0, 0, {}, false, DropEnabled);
        TContainerWindow* Body = window(0);
        Body->setSize(176, 60);
        SetActionState(ACTIONSTATE_DRAG);
        // The pointer is given in screen coordinates and the body is drawn at (100, 200), so the
        // frame of slot 1 is expected at x = 100 + 7 + 37 = 144, y = 204.
        HandleMouseMove(100 + SlotX(1), 200 + SlotY(1));
        // Drops the calls recorded so far, so that the frames counted below come from this draw.
        takeCalls();
        Body->draw(0, 100, 200);
        std::vector<TDrawCall> Frames;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::FRAME) Frames.push_back(Call);
        ASSERT_EQ(Frames.size(), 1u);
        EXPECT_EQ(Frames[0].Target.x, 100 + FIRST_X + PITCH);
        EXPECT_EQ(Frames[0].Target.y, 200 + FIRST_Y);
        EXPECT_EQ(Frames[0].Color, DropEnabled ? (TColor{255, 255, 255}) : (TColor{255, 0, 0}));
    }
}
