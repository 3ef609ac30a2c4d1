/*
 * Checks the equipment slots and the big and small inventory panels around them, from a click to
 * the bytes and messages that result. Tests fill the inventory or set the player's globals, build
 * a panel directly or through the factory, then press, release, hover or draw at computed points.
 * Results are read from Sent, the control message queue, the draw calls and the requests for
 * tooltips and help. Panels take up a changed blessing or expert permission at their next draw, so
 * tests that change one draw before they look.
 */
#include "panels/inventory_window.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "app/input_routing.h"
#include "app/interaction_slots.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "gui/text_button.h"
#include "net/effect_handlers.h"
#include "net/game_login.h"
#include "net/message_types.h"
#include "panels/big_inventory_window.h"
#include "panels/blessing_icon.h"
#include "panels/player_states.h"
#include "panels/combat_button_window.h"
#include "panels/side_panel_factory.h"
#include "panels/small_inventory_window.h"
#include "panels/store_button_window.h"
#include "platform/key_codes.h"
#include "tests/panels/console_scene.h"
#include "tests/panels/skin_calls.h"
#include "tests/world/map_fixture.h"
#include "world/container_view.h"
#include "world/inventory.h"
#include "world/object_types.h"
#include "world/player.h"

namespace {
enum : int { PLAIN_ITEM = 100, COIN_ITEM = 101, ROPE_ITEM = 102, LAST_ITEM_TYPE = 102 };  // a rope is used with a target

using TMessage = std::vector<std::uint8_t>;

// The middle of the frame of body position p, relative to the equipment.
struct TPoint {
    int x, y;
};
// Indexed by body position, which runs from 1 to 10; entry 0 only fills its place. A frame is 35
// pixels wide and high, so it reaches 17 to either side of its centre: position 1 covers x 37 to
// 71 and y 0 to 34.
constexpr TPoint SLOT_CENTRES[11] = {{0, 0},   {54, 17}, {17, 31}, {91, 31}, {54, 54}, {91, 68},
                                     {17, 68}, {54, 91}, {54, 128}, {17, 105}, {91, 105}};

TMessage Move(int FromY, int Type, int ToY, int Count) {
    // An equipment place is sent as x = 0xFFFF, y = the body position, z = 0, so the slot stands
    // in y, where a container has it in z. Move(9, COIN_ITEM, 6, 7) takes seven coins from
    // position 9 to 6, with the count as the last byte.
    return {CMOVEOBJECT, 0xff, 0xff, static_cast<std::uint8_t>(FromY), 0x00, 0x00, static_cast<std::uint8_t>(Type),
            0x00,        0x00, 0xff, 0xff, static_cast<std::uint8_t>(ToY), 0x00, 0x00, static_cast<std::uint8_t>(Count)};
}
}  // namespace

class InventoryPanels : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        LoadItemTestTypes(UserFolder->path() + "/inventory.dat", {{{}}, {{CUMULATIVE}}, {{7}}});
        ClearInventoryObjects();
    }
    void TearDown() override {
        ClearInventoryObjects();
        TContainerViewManager::getInstance()->m_ContainerViews.clear();
        // These globals outlive the fixture. Left set, they would change the children and the
        // click handling of the panels that the next test builds.
        PlayerBlessings = 0;
        ExpertPvPAllowed = false;
        Preferences.ClassicControl = false;
        SetActionState(ACTIONSTATE_NONE);
        SetDragSource(TObject(), 0, 0, 0, 0);
        SetUsedObject(TObject(), 0, 0, 0, 0);
        ConsoleScene::TearDown();
    }

    // A press on slot From, a drag, and a release on slot To with Flags.
    void drag(CInventoryWindow& Equipment, int From, int To, int Flags) {
        Sent.clear();
        GetControlMessageQueue().clear();
        SetActionState(ACTIONSTATE_NONE);
        SetDragSource(TObject(), 0, 0, 0, 0);
        EXPECT_TRUE(Equipment.handleLeftButtonDown(SLOT_CENTRES[From].x, SLOT_CENTRES[From].y, 0));
        // The press records the source, and the release counts as a drop because the state is a
        // drag. The test sets that state itself, since no pointer movement runs between the two.
        SetActionState(ACTIONSTATE_DRAG);
        EXPECT_TRUE(Equipment.handleLeftButtonUp(SLOT_CENTRES[To].x, SLOT_CENTRES[To].y, Flags));
    }
    static int queued() { return GetControlMessageQueue().size(); }
};

TEST_F(InventoryPanels, EachFrameHoldsItsSlotWithBothEdgesAndGapsHoldNone) {
    CInventoryWindow Equipment(nullptr);
    for (int Position = 1; Position <= 10; ++Position) {
        SCOPED_TRACE(Position);
        EXPECT_EQ(Equipment.getSlotAt(SLOT_CENTRES[Position].x, SLOT_CENTRES[Position].y), Position);
    }
    // Edges and the first points beyond them: (71, 34) is the last pixel of position 1 and x = 72
    // is already gap. Position 10 begins at x = 91 - 17 = 74 and ends at y = 105 + 17 = 122.
    // Position 8 ends at y = 145, so 146 hits nothing.
    const struct {
        int x, y, Position;
    } Cases[] = {{37, 0, 1}, {71, 34, 1}, {72, 10, 0}, {36, 5, 0}, {0, 14, 2}, {74, 122, 10}, {54, 146, 0}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y);
        EXPECT_EQ(Equipment.getSlotAt(Case.x, Case.y), Case.Position);
    }
    // Off the slots a press is left to whatever lies under the point.
    EXPECT_FALSE(Equipment.handleLeftButtonDown(36, 5, 0));
    EXPECT_FALSE(Equipment.handleRightButtonUp(36, 5, 0));
}

// The plain object's second value is 0, yet it is sent with a count of 1. For the seven coins
// Shift sends 1, Ctrl sends 7, and no modifier sends nothing and posts MOVE_OBJECTS.
TEST_F(InventoryPanels, DragsBetweenSlotsMoveOneObjectTheStackOrAskAndNeverOntoTheirOwnSlot) {
    SetInventoryObject(5, TObject(PLAIN_ITEM, 0));
    SetInventoryObject(9, TObject(COIN_ITEM, 7));
    CInventoryWindow Equipment(nullptr);
    drag(Equipment, 5, 6, 0);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(5, PLAIN_ITEM, 6, 1)});
    drag(Equipment, 5, 5, 0);
    EXPECT_TRUE(Sent.empty());
    drag(Equipment, 9, 6, KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(9, COIN_ITEM, 6, 1)});
    drag(Equipment, 9, 6, KEY_CTRL);
    EXPECT_EQ(Sent, std::vector<TMessage>{Move(9, COIN_ITEM, 6, 7)});
    drag(Equipment, 9, 6, 0);
    EXPECT_TRUE(Sent.empty());
    ASSERT_EQ(queued(), 1);
    EXPECT_EQ(GetControlMessageQueue().peek().Type, MOVE_OBJECTS);
    EXPECT_EQ(MoveTargetX, 0xFFFF);
    EXPECT_EQ(MoveTargetY, 6);
    EXPECT_EQ(MoveTargetZ, 0);
    // An empty slot starts no drag.
    SetActionState(ACTIONSTATE_NONE);
    // With the source cleared first, type 0 below proves that the press recorded nothing.
    SetDragSource(TObject(), 0, 0, 0, 0);
    Equipment.handleLeftButtonDown(SLOT_CENTRES[3].x, SLOT_CENTRES[3].y, 0);
    int x = 0, y = 0, z = 0, Stack = 0;
    EXPECT_EQ(GetDragSource(x, y, z, Stack).Type, 0);
}

TEST_F(InventoryPanels, RightClicksLookUseOrOpenTheMenuAndAContainerOpensInTheFirstFreeView) {
    SetInventoryObject(3, TObject(PLAIN_ITEM, 0));
    SetInventoryObject(6, TObject(ROPE_ITEM, 0));
    // Occupies view 0, so the first free view is 1, which is the last byte expected in Use below.
    TContainerViewManager::getInstance()->openContainerView(0, TObject(PLAIN_ITEM, 0), "bag", false, true, false, 8, 0, 0);
    CInventoryWindow Equipment(nullptr);
    const TMessage Look{CLOOKATOBJECT, 0xff, 0xff, 0x03, 0x00, 0x00, PLAIN_ITEM, 0x00, 0x00};
    const TMessage Use{CUSEOBJECT, 0xff, 0xff, 0x03, 0x00, 0x00, PLAIN_ITEM, 0x00, 0x00, 0x01};
    const struct {
        bool Classic;
        int Position, Flags;
        TMessage Sends;
        int Posts;
    } Cases[] = {
        {false, 3, 0, {}, OBJECT_CONTEXT_MENU}, {false, 3, KEY_SHIFT, Look, 0}, {false, 3, KEY_CTRL, Use, 0},
        {false, 6, KEY_CTRL, {}, START_USE_WITH}, {true, 3, 0, Use, 0},      {true, 3, KEY_CTRL, {}, OBJECT_CONTEXT_MENU},
        {false, 4, KEY_SHIFT, {}, 0},  // an empty slot
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.Classic << " " << Case.Position << " " << Case.Flags);
        Sent.clear();
        GetControlMessageQueue().clear();
        Preferences.ClassicControl = Case.Classic;
        EXPECT_TRUE(Equipment.handleRightButtonUp(SLOT_CENTRES[Case.Position].x, SLOT_CENTRES[Case.Position].y,
                                                  Case.Flags));
        if (Case.Sends.empty())
            EXPECT_TRUE(Sent.empty());
        else
            EXPECT_EQ(Sent, std::vector<TMessage>{Case.Sends});
        EXPECT_EQ(queued(), Case.Posts != 0 ? 1 : 0);
        // A failed EXPECT does not stop the test, so the size is asked again before peek() reads
        // the front message.
        if (Case.Posts != 0 && queued() == 1) {
            EXPECT_EQ(GetControlMessageQueue().peek().Type, Case.Posts);
        }
        int x = 0, y = 0, z = 0, Stack = 0;
        // The empty slot is recorded as the used object too, with its position in y and the type
        // of an empty object, although the click sends and posts nothing.
        EXPECT_EQ(GetUsedObject(x, y, z, Stack).Type, GetInventoryObject(Case.Position)->Type);
        EXPECT_EQ(x, 0xFFFF);
        EXPECT_EQ(y, Case.Position);
    }
    // A modified left click acts as the right one; a plain one does nothing.
    Sent.clear();
    Equipment.handleLeftButtonUp(SLOT_CENTRES[3].x, SLOT_CENTRES[3].y, 0);
    EXPECT_TRUE(Sent.empty());
    Equipment.handleLeftButtonUp(SLOT_CENTRES[3].x, SLOT_CENTRES[3].y, KEY_SHIFT);
    EXPECT_EQ(Sent, std::vector<TMessage>{Look});
}

TEST_F(InventoryPanels, UseWithTargetsTheSlotAndACreatureCannotBeTheSource) {
    SetInventoryObject(5, TObject(COIN_ITEM, 7));
    CInventoryWindow Equipment(nullptr);
    SetUsedObject(TObject(ROPE_ITEM, 3), 0xFFFF, 0, 0, 0);  // chosen by type, as hotkeys do
    SetActionState(ACTIONSTATE_USE_WITH);
    Equipment.handleLeftButtonUp(SLOT_CENTRES[5].x, SLOT_CENTRES[5].y, 0);
    // The source's last byte is 3, the second value of the used object, though its stack position
    // was given as 0. The target is position 5, and the seven coins in it are not counted in the
    // message.
    const TMessage UseWith{CUSETWOOBJECTS, 0xff, 0xff, 0x00, 0x00, 0x00, ROPE_ITEM,  0x00, 0x03,
                           0xff,           0xff, 0x05, 0x00, 0x00, COIN_ITEM, 0x00, 0x00};
    EXPECT_EQ(Sent, std::vector<TMessage>{UseWith});
    // The state has not been reset, so this release is again a use with a target and reaches the
    // check of its source.
    SetUsedObject(TObject(CREATURE, 5), 100, 100, 7, 1);
    EXPECT_FAILS_WITH(Equipment.handleLeftButtonUp(SLOT_CENTRES[5].x, SLOT_CENTRES[5].y, 0), "SrcObj.Type!=CREATURE");
}

TEST_F(InventoryPanels, TheSmallPanelsDropAreaPutsADraggedStackIntoTheInventory) {
    std::unique_ptr<CGUIComponent> Window(CreateSidePanel(SMALL_INVENTORY_WINDOW));
    // Casting to a reference throws std::bad_cast if the factory makes another kind of panel, so
    // the test cannot go on with the wrong type.
    auto& Small = dynamic_cast<CSmallInventoryWindow&>(*Window);
    // The coins come from slot 2 of view 0. The target has y = 0, which is no body position, as
    // those begin at 1: the drop goes to the inventory without naming a slot.
    const TMessage Head{CMOVEOBJECT, 0xff, 0xff, 0x40, 0x00, 0x02, COIN_ITEM, 0x00, 0x02, 0xff, 0xff, 0x00, 0x00, 0x00};
    // At x = 53 a release still lands in the drop area and at x = 54 it no longer does. A Count of
    // -1 stands for that miss: nothing is sent and no amount is asked.
    const struct {
        int x, y, Flags;
        int Count;  // 0: the amount is asked
    } Cases[] = {{22, 4, KEY_SHIFT, 1}, {53, 45, KEY_CTRL, 7}, {30, 20, 0, 0}, {54, 20, KEY_SHIFT, -1}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y);
        Sent.clear();
        GetControlMessageQueue().clear();
        SetDragSource(TObject(COIN_ITEM, 7), 0xFFFF, 0x40, 2, 2);
        SetActionState(ACTIONSTATE_DRAG);
        Small.handleLeftButtonUp(Case.x, Case.y, Case.Flags);
        if (Case.Count > 0) {
            TMessage Expected = Head;
            Expected.push_back(static_cast<std::uint8_t>(Case.Count));
            EXPECT_EQ(Sent, std::vector<TMessage>{Expected});
        } else {
            EXPECT_TRUE(Sent.empty());
        }
        EXPECT_EQ(queued(), Case.Count == 0 ? 1 : 0);
    }
    EXPECT_EQ(MoveTargetY, 0);
}

TEST_F(InventoryPanels, TheBlessingShowsItsIconAndCoversEverySlot) {
    for (const bool Blessed : {false, true}) {
        SCOPED_TRACE(Blessed);
        PlayerBlessings = Blessed ? BLESSING_ADVENTURER : BLESSING_NONE;
        CBigInventoryWindow Big(nullptr);
        CSmallInventoryWindow Small(nullptr);
        CInventoryWindow& Equipment = *Big.getInventoryWindow();
        // Throws away what was recorded before, so that Calls holds the two draws below.
        takeCalls();
        Big.draw(SCREEN_SURFACE, 0, 0);
        Small.draw(SCREEN_SURFACE, 0, 200);
        const std::vector<TDrawCall> Calls = takeCalls();
        EXPECT_EQ(Equipment.hasChild(Equipment.getBlessingIcon()), Blessed);
        EXPECT_EQ(Small.hasChild(Small.getBlessingIcon()), Blessed);
        // The icon stands at (14, 0) of the equipment, which itself stands at (8, 4) of the big
        // panel, so it appears at (22, 4). The small panel is drawn at y = 200, which keeps the
        // two icons apart in one record.
        EXPECT_EQ(DrewSkin(Calls, 423, 8 + 14, 4), Blessed);
        EXPECT_EQ(DrewSkin(Calls, 423, 8, 200 + 48), Blessed);
        // Slot 5's frame stands at (74, 51) of the equipment, itself at (8, 4) of the panel.
        EXPECT_TRUE(DrewSkin(Calls, 105, 8 + 75, 4 + 52));
        // Skin 164 is drawn in the same place as skin 105, which appears with or without the
        // blessing. The frame's corner is the centre less 17, (91 - 17, 68 - 17) = (74, 51), and
        // the picture begins one pixel further in.
        EXPECT_EQ(DrewSkin(Calls, 164, 8 + 75, 4 + 52), Blessed);
        // The blessing going mid-run takes the icon away at the next frame.
        PlayerBlessings = BLESSING_NONE;
        Big.draw(SCREEN_SURFACE, 0, 0);
        EXPECT_FALSE(Equipment.hasChild(Equipment.getBlessingIcon()));
    }
}

TEST_F(InventoryPanels, BothPanelsHoldTheCombatBlockAndTheStoreStripInTheirPlaces) {
    ExpertPvPAllowed = true;
    std::unique_ptr<CGUIComponent> BigWindow(CreateSidePanel(INVENTORY_WINDOW));
    std::unique_ptr<CGUIComponent> SmallWindow(CreateSidePanel(SMALL_INVENTORY_WINDOW));
    auto* Big = dynamic_cast<CBigInventoryWindow*>(BigWindow.get());
    auto* Small = dynamic_cast<CSmallInventoryWindow*>(SmallWindow.get());
    ASSERT_NE(Big, nullptr);
    ASSERT_NE(Small, nullptr);
    // Just x and y of Combat are filled in and compared; its width and height stay 0. In both
    // panels the store strip begins 17 above the bottom: 181 - 17 = 164 and 78 - 17 = 61.
    const struct {
        CBaseInventoryWidget* Panel;
        int Identifier, Height;
        TRectangle Combat;
        int StoreY;
        bool LargeCombat;
    } Cases[] = {{Big, INVENTORY_WINDOW, 181, {124, 4}, 164, true},
                 {Small, SMALL_INVENTORY_WINDOW, 78, {56, 4}, 61, false}};
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Identifier);
        EXPECT_EQ(Case.Panel->getIdentifier(), Case.Identifier);
        EXPECT_EQ(Case.Panel->getWidth(), 176);
        EXPECT_EQ(Case.Panel->getHeight(), Case.Height);
        CCombatButtonWindow* Combat = Case.Panel->getCombatButtonWindow();
        CStoreButtonWindow* Store = Case.Panel->getStoreButtonWindow();
        ASSERT_NE(Combat, nullptr);
        ASSERT_NE(Store, nullptr);
        EXPECT_TRUE(Case.Panel->hasChild(Combat));
        EXPECT_TRUE(Case.Panel->hasChild(Store));
        EXPECT_EQ(Combat->isLarge(), Case.LargeCombat);
        EXPECT_EQ(Combat->getRect().x, Case.Combat.x);
        EXPECT_EQ(Combat->getRect().y, Case.Combat.y);
        EXPECT_EQ(Store->getRect().y, Case.StoreY);
    }
    // The small panel's toggle follows the server's permission at every frame.
    EXPECT_TRUE(Small->getExpertPvPToggle()->Active);
    ExpertPvPAllowed = false;
    Small->draw(SCREEN_SURFACE, 0, 0);
    EXPECT_FALSE(Small->getExpertPvPToggle()->Active);
}

namespace {
// Every control below Root that is no block of controls, with its rectangle in Panel's coordinates.
void CollectControls(CGUIComponent* Root, int x, int y, std::vector<std::pair<CGUIComponent*, TRectangle>>& Found) {
    for (CGUIComponent* Child = Root->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
        // A child's rectangle is relative to its parent, so the offsets add up on the way down: a
        // control at (14, 0) in a block at (8, 4) is recorded at (22, 4).
        const TRectangle Rect{x + Child->getRect().x, y + Child->getRect().y, Child->getWidth(), Child->getHeight()};
        // A composite is searched but not recorded itself; otherwise it would count as overlapping
        // the controls inside it.
        if (dynamic_cast<CGUIComposite*>(Child) != nullptr)
            CollectControls(Child, Rect.x, Rect.y, Found);
        else
            Found.emplace_back(Child, Rect);
    }
}

// The strict comparisons let neighbours touch: a rectangle whose right() is 34 and one that begins
// at x = 34 do not overlap.
bool Overlap(const TRectangle& a, const TRectangle& b) {
    return a.x < b.right() && b.x < a.right() && a.y < b.bottom() && b.y < a.bottom();
}
}  // namespace

// The globals switch on the optional controls before the panels are built, so the layout is
// checked at its fullest, once with the expert buttons and once without.
TEST_F(InventoryPanels, EveryControlOfBothPanelsIsSeenAndReached) {
    ExpertPvPAllowed = true;
    PlayerBlessings = BLESSING_ADVENTURER;
    PlayerStateFlags = 0xFFFF;  // the condition rows full of icons, each with its tooltip
    for (const bool Expert : {false, true}) {
        ShowExpertButtons = Expert;
        CBigInventoryWindow Big(nullptr);
        CSmallInventoryWindow Small(nullptr);
        // The two panels have different types and a braced list in a range-based for needs a
        // single one, hence the casts to the common base.
        for (CBaseInventoryWidget* Panel :
             {static_cast<CBaseInventoryWidget*>(&Big), static_cast<CBaseInventoryWidget*>(&Small)}) {
            SCOPED_TRACE(testing::Message() << "panel " << Panel->getIdentifier() << ", expert buttons " << Expert);
            std::vector<std::pair<CGUIComponent*, TRectangle>> Controls;
            CollectControls(Panel, 0, 0, Controls);
            // Keeps the checks below from passing on a list that is empty or nearly so.
            ASSERT_GE(Controls.size(), 10u);
            for (std::size_t i = 0; i < Controls.size(); ++i) {
                const auto& [Control, Rect] = Controls[i];
                SCOPED_TRACE(testing::Message() << typeid(*Control).name() << " at " << Rect.x << "," << Rect.y);
                // Seen: inside the panel and under no other control.
                EXPECT_TRUE(Rect.x >= 0 && Rect.y >= 0 && Rect.right() <= Panel->getWidth() &&
                            Rect.bottom() <= Panel->getHeight());
                // Starting at i + 1 compares a pair once and no control with itself.
                for (std::size_t j = i + 1; j < Controls.size(); ++j) {
                    const CGUIComponent& Other = *Controls[j].first;
                    EXPECT_FALSE(Overlap(Rect, Controls[j].second)) << typeid(Other).name();
                }
                // Reached: the resting pointer over its middle shows what the control itself shows there.
                const int x = Rect.x + Rect.width / 2, y = Rect.y + Rect.height / 2;
                Requests->Tooltips.clear();
                // The control is asked in its own coordinates, then the panel at the same point in
                // panel coordinates. Equal lists show that the panel hands the pointer down to
                // this control; where the control shows no tooltip, the panel must show none
                // either.
                Control->handleMouseIdle(Rect.width / 2, Rect.height / 2);
                const std::vector<std::string> Own = Requests->Tooltips;
                Requests->Tooltips.clear();
                Panel->handleMouseIdle(x, y);
                EXPECT_EQ(Requests->Tooltips, Own);
            }
        }
    }
    ShowExpertButtons = false;

    // The small condition row draws its end piece past its rectangle: still left of "Stop", which is drawn first.
    CSmallInventoryWindow Small(nullptr);
    std::vector<std::pair<CGUIComponent*, TRectangle>> Controls;
    CollectControls(&Small, 0, 0, Controls);
    const auto Row = std::find_if(Controls.begin(), Controls.end(),
                                  [](const auto& Control) { return dynamic_cast<CPlayerStates*>(Control.first); });
    ASSERT_NE(Row, Controls.end());
    takeCalls();
    // Drawn at its place in the panel, so the recorded targets share their coordinates with StopX.
    // A piece may end exactly at StopX, but not beyond it.
    Row->first->draw(SCREEN_SURFACE, Row->second.x, Row->second.y);
    CCombatButtonWindow* Combat = Small.getCombatButtonWindow();
    const int StopX = Combat->getRect().x + Combat->getStopButton()->getRect().x;
    for (const TDrawCall& Call : takeCalls()) EXPECT_LE(Call.Target.right(), StopX);
    // The fixture's TearDown does not touch these flags, so the test puts them back. That has to
    // wait until the row has been drawn, which needs its icons.
    PlayerStateFlags = 0;

    // The help lens over the store button tells of the store.
    CBigInventoryWindow Big(nullptr);
    int x = 0, y = 0;
    CGUIComponent* StoreButton = Big.getStoreButtonWindow()->getStoreButton();
    x = Big.getStoreButtonWindow()->getRect().x + StoreButton->getRect().x + 5;
    y = Big.getStoreButtonWindow()->getRect().y + StoreButton->getRect().y + 5;
    EXPECT_TRUE(Big.handleHelp(x, y));
    EXPECT_EQ(Requests->HelpContext, 4);
}

TEST_F(InventoryPanels, TheHelpLensNamesThePanelOrTheExpertToggle) {
    CBigInventoryWindow Big(nullptr);
    CSmallInventoryWindow Small(nullptr);
    // The five contexts differ, so a value left from the case before cannot pass for the right
    // one. Points are in panel coordinates: position 4, at (54, 54) of the equipment, is (62, 58)
    // of the big panel.
    const struct {
        CGUIComponent* Panel;
        int x, y, Context;
    } Cases[] = {
        {&Big, 8 + SLOT_CENTRES[4].x, 4 + SLOT_CENTRES[4].y, 2},
        {&Big, 8 + 80, 4 + 130, 8},  // the capacity
        {&Small, 12, 40, 24},        // the "E" button
        {&Small, 30, 20, 9},         // the small capacity
        {&Small, 3, 25, 3},          // no display: the panel's own help
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(testing::Message() << Case.x << "," << Case.y);
        EXPECT_TRUE(Case.Panel->handleHelp(Case.x, Case.y));
        EXPECT_EQ(Requests->HelpContext, Case.Context);
    }
}
