/*
 * Places creatures around the player and checks which of them the battle list shows and in what
 * order, what clicks on a row do and what is drawn. The window works on shared state, such as the
 * creature table, the targets and the action state, which the tests set directly and TearDown puts
 * back. Clicks show up as client messages in Sent or as entries in the control message queue,
 * drawing as the calls that takeCalls hands over.
 */
#include "panels/attack_window.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "app/interaction_slots.h"
#include "app/tutorial_hints.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "chat/status_line.h"
#include "foundation/clock.h"
#include "foundation/text.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "mapview/map_window.h"
#include "net/message_types.h"
#include "platform/key_codes.h"
#include "tests/panels/console_scene.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object.h"
#include "world/player.h"

namespace {
// Ids that begin with 1 belong to players, those that begin with 4 to monsters; the outfit rule
// and trading depend on the difference.
constexpr std::uint32_t PLAYER = 0x10000001, BOB = 0x10000002, CORA = 0x10000003, RAT = 0x40000001, WOLF = 0x40000002;
constexpr int CX = 1000, CY = 1000, CZ = 7;
constexpr int ROW = 22;
}  // namespace

class BattleList : public ConsoleScene {
protected:
    void SetUp() override {
        ConsoleScene::SetUp();
        ClearCreatures();
        MapCenterX = CX, MapCenterY = CY, MapCenterZ = CZ;
        PlayerID = PLAYER;
        place(PLAYER, "Aldric", 0, 0);
        List = std::make_unique<CAttackWindow>();
        List->setSize(160, 100);
    }
    void TearDown() override {
        // The window goes first, while the creatures and the scene it was built on still exist.
        List.reset();
        AttackTargetID = FollowTargetID = 0;
        BattleListHighlightUntil = 0;
        SetUsedObject(TObject(), 0, 0, 0, 0);
        SetLookedObject(TObject(), 0, 0, 0, 0);
        SetActionState(ACTIONSTATE_NONE);
        ClearCreatures();
        ConsoleScene::TearDown();
    }
    // A creature dx, dy fields from the player, with an outfit and full health.
    static TCreature* place(std::uint32_t ID, const char* Name, int dx, int dy, int dz = 0) {
        TCreature* Creature = ReplaceCreature(0, ID);
        Creature->CreatureID = ID;
        CopyBounded(Creature->Name, Name, sizeof Creature->Name);
        Creature->PosX = CX + dx, Creature->PosY = CY + dy, Creature->PosZ = CZ + dz;
        Creature->OnMap = 1;
        Creature->HealthPercent = 100;
        // A monster with outfit 0 is left out of the list, so a creature gets another value unless
        // a test takes it away.
        Creature->OutfitType = 128;
        return Creature;
    }
    // Rows share the index of GetCreatureByIndex, which leaves out the player himself. The tests
    // call rows() first, so the order is up to date.
    static std::uint32_t rowCreature(int Row) { return GetCreatureByIndex(Row)->CreatureID; }
    // The creature id a sent message carries after its type.
    static std::uint32_t idOf(const std::vector<std::uint8_t>& Message) {
        std::uint32_t ID = 0;
        // Reads the bytes in the machine's own order, which has to match the wire's. The message
        // must be at least five bytes long.
        std::memcpy(&ID, Message.data() + 1, 4);
        return ID;
    }
    // One pixel is taken off before dividing: a height of 45 gives 44 / 22 = 2 rows.
    int rows() { return (List->getContentHeight() - 1) / ROW; }

    std::unique_ptr<CAttackWindow> List;
};

TEST_F(BattleList, ListsTheCreaturesWithinSevenFieldsBesideAndFiveAboveOrBelowOnThePlayersFloor) {
    // The cases stand on both sides of the limits, 5 and 6 in y, 7 and 8 in x. The last two are
    // near enough but one floor off.
    const struct {
        int dx, dy, dz;
        bool Listed;
    } Cases[] = {
        {0, 5, 0, true},  {0, 6, 0, false}, {0, -5, 0, true},  {0, -6, 0, false}, {7, 0, 0, true},
        {8, 0, 0, false}, {-7, 5, 0, true}, {-8, 0, 0, false}, {0, 0, -1, false}, {1, 1, 1, false},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(std::to_string(Case.dx) + "," + std::to_string(Case.dy) + "," + std::to_string(Case.dz));
        TCreature* Rat = place(RAT, "Rat", Case.dx, Case.dy, Case.dz);
        EXPECT_EQ(rows(), Case.Listed ? 1 : 0);
        EXPECT_EQ(List->getRowAt(10, 5), Case.Listed ? 0 : -1);
        Rat->PosZ = CZ + 3;  // out of view for the next case
        EXPECT_EQ(rows(), 0);
    }
}

TEST_F(BattleList, AMonsterWithoutOutfitIsLeftOutAndRowsFollowTheOrderOfComingIntoView) {
    TCreature* Shapeless = place(WOLF, "Wolf", 1, 0);
    Shapeless->OutfitType = 0;
    place(BOB, "Bob", 2, 0)->OutfitType = 0;  // a player is listed whatever he looks like
    place(RAT, "Rat", 3, 0);
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(rowCreature(0), BOB);
    EXPECT_EQ(rowCreature(1), RAT);
    // Bob walks out of view and back: he comes in again at the end.
    GetCreature(BOB)->PosX = CX + 9;
    // This query lets the list notice that Bob is gone. Without it his move away and back would
    // pass unseen, and he would keep his row.
    EXPECT_EQ(rows(), 1);
    GetCreature(BOB)->PosX = CX + 2;
    ASSERT_EQ(rows(), 2);
    EXPECT_EQ(rowCreature(0), RAT);
    EXPECT_EQ(rowCreature(1), BOB);
    EXPECT_EQ(List->getRowAt(10, 2 * ROW + 1), -1);
}

TEST_F(BattleList, APlainLeftClickTogglesTheAttackAndClearsTheFollowTarget) {
    place(RAT, "Rat", 1, 0);
    FollowTargetID = RAT;
    EXPECT_TRUE(List->handleLeftButtonUp(30, 5, 0));
    EXPECT_EQ(AttackTargetID, RAT);
    EXPECT_EQ(FollowTargetID, 0u);
    // The second click hits the creature already under attack and ends the attack, which is sent
    // as an attack on id 0.
    EXPECT_TRUE(List->handleLeftButtonUp(30, 5, 0));
    EXPECT_EQ(AttackTargetID, 0u);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0][0], CATTACK);
    EXPECT_EQ(idOf(Sent[0]), RAT);
    EXPECT_EQ(Sent[1][0], CATTACK);
    EXPECT_EQ(idOf(Sent[1]), 0u);
    // Below the last row nothing happens, but the click is taken.
    EXPECT_TRUE(List->handleLeftButtonUp(30, ROW + 3, 0));
    EXPECT_EQ(Sent.size(), 2u);
}

TEST_F(BattleList, ShiftLooksAndCtrlOrAPlainRightClickOpensTheBattleMenu) {
    place(RAT, "Rat", 1, 0);
    for (const bool Left : {true, false}) {
        Sent.clear();
        if (Left)
            List->handleLeftButtonUp(30, 5, KEY_SHIFT);
        else
            List->handleRightButtonUp(30, 5, KEY_SHIFT);
        ASSERT_EQ(Sent.size(), 1u);
        EXPECT_EQ(Sent[0][0], CLOOKATCREATURE);
        EXPECT_EQ(idOf(Sent[0]), RAT);
    }
    Sent.clear();
    List->handleLeftButtonUp(30, 5, KEY_CTRL);
    List->handleRightButtonUp(30, 5, KEY_CTRL);
    List->handleRightButtonUp(30, 5, 0);
    EXPECT_TRUE(Sent.empty());
    CMessageQueue& Queue = GetControlMessageQueue();
    // The menu is a matter for the interface: three clicks queue three control messages and send
    // nothing to the server.
    ASSERT_EQ(Queue.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const CMessageQueue::TMessageData Message = Queue.pop();
        EXPECT_EQ(Message.Type, ATTACK_CONTEXT_MENU);
        EXPECT_EQ(Message.Data1.number(), static_cast<std::intptr_t>(RAT));
        EXPECT_EQ(Message.Data2.number(), 0);
    }
}

TEST_F(BattleList, TargetModesUseTheObjectOnTheCreatureOrOfferItsTrade) {
    place(RAT, "Rat", 1, 0);
    place(BOB, "Bob", 2, 0);
    SetUsedObject(TObject(3031, 1), CX, CY, CZ, 2);
    // In this state a click uses the object on the creature instead of attacking it, so the attack
    // target stays 0.
    SetActionState(ACTIONSTATE_USE_WITH);
    List->handleLeftButtonUp(30, 5, 0);
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][0], CUSEONCREATURE);
    EXPECT_EQ(AttackTargetID, 0u);

    Sent.clear();
    SetLookedObject(TObject(3031, 1), CX, CY, CZ, 2);
    // The rat is turned down with a status text and no message; Bob, a player, gets the trade
    // offer.
    SetActionState(ACTIONSTATE_TRADE_WITH);
    List->handleLeftButtonUp(30, 5, 0);  // the rat
    EXPECT_TRUE(Sent.empty());
    EXPECT_STREQ(GetStatusMessage(), "Select a player to trade with.");
    List->handleLeftButtonUp(30, ROW + 5, 0);  // Bob
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0][0], CTRADEOBJECT);

    Sent.clear();
    // In these two states a click on a row neither sends a message nor opens a menu.
    for (const EActionState State : {ACTIONSTATE_DRAG, ACTIONSTATE_HOTKEY_OBJECT}) {
        SetActionState(State);
        List->handleLeftButtonUp(30, 5, 0);
    }
    EXPECT_TRUE(Sent.empty());
    EXPECT_EQ(GetControlMessageQueue().size(), 0);
}

TEST_F(BattleList, ALongNameIsCutWithDotsAndShownWholeAsTooltipAndIconsTakeItsRoom) {
    const char* Long = "Sir Bartholomew of the Long Name";
    TCreature* Knight = place(BOB, Long, 1, 0);
    place(RAT, "Rat", 2, 0);
    // The knight was placed first and has row 0, the rat row 1. The short name is tried first,
    // while the tooltip list is still empty.
    List->handleMouseIdle(30, ROW + 5);  // the rat's short name: no tooltip
    EXPECT_TRUE(Requests->Tooltips.empty());
    List->handleMouseIdle(30, 5);
    ASSERT_EQ(Requests->Tooltips.size(), 1u);
    EXPECT_EQ(Requests->Tooltips[0], Knight->Name);  // as long as a name gets

    EXPECT_EQ(GetMarkIconsWidth(Knight), 0);
    Knight->PKFlag = 3;
    Knight->GUILDFlag = 1;
    // Icons are 11 wide with 2 between them: two take 24, three take 37.
    EXPECT_EQ(GetMarkIconsWidth(Knight), 11 + 2 + 11);
    Knight->PARTYFlag = 1;  // counted even while the player's own party hides its icon
    EXPECT_EQ(GetMarkIconsWidth(Knight), 3 * 11 + 2 * 2);
}

TEST_F(BattleList, DrawsEachRowsHealthBarAndMarksTheAttackTarget) {
    // Players who look like nothing: the rows are drawn without an outfit.
    TCreature* Bob = place(BOB, "Bob", 1, 0);
    Bob->HealthPercent = 50;
    Bob->OutfitType = 0;
    place(CORA, "Cora", 2, 0)->OutfitType = 0;
    AttackTargetID = CORA;
    // Throws away the calls recorded so far, so that the counts below belong to this draw.
    takeCalls();
    List->draw(SCREEN_SURFACE, 10, 20);
    const std::vector<TDrawCall> Calls = takeCalls();
    int Bars = 0, Frames = 0;
    for (const TDrawCall& Call : Calls) {
        if (Call.Kind == EDrawCall::FILL && Call.Target.x == 10 + 24 && Call.Target.height == 3) {
            // Bob's bar lies 15 below the top of his row, at y 35, and half health makes it 60 of
            // 120 wide. Cora's, one row lower at 57, is full.
            EXPECT_EQ(Call.Target.width, Call.Target.y == 20 + 15 ? 60 : 120);
            ++Bars;
        }
        if (Call.Kind == EDrawCall::FRAME && Call.Target.x == 10 + 1 && Call.Target.width == 20) {
            EXPECT_EQ(Call.Target.y, 20 + ROW + 1);  // only Cora's row is marked
            EXPECT_EQ(Call.Color, (TColor{224, 64, 64}));
            ++Frames;
        }
    }
    EXPECT_EQ(Bars, 2);
    EXPECT_EQ(Frames, 1);
    EXPECT_EQ(BattleListHoverCreature, 0u);

    // Minimised, the body draws nothing at all.
    List->minimize();
    List->draw(SCREEN_SURFACE, 10, 20);
    EXPECT_TRUE(takeCalls().empty());
}

TEST_F(BattleList, AHealthPercentFromTheServerPast100FillsTheBarOnlyToItsFrame) {
    // Without the limit 101 and 255 percent would give widths of 121 and 306. At 0 percent no bar
    // is drawn, not even one of width 0.
    const struct { int Percent, Width; } Cases[] = {{0, 0}, {50, 60}, {100, 120}, {101, 120}, {255, 120}};
    TCreature* Bob = place(BOB, "Bob", 1, 0);
    Bob->OutfitType = 0;
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Percent);
        Bob->HealthPercent = Case.Percent;
        takeCalls();
        List->draw(SCREEN_SURFACE, 10, 20);
        int Bars = 0;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::FILL && Call.Target.x == 10 + 24 && Call.Target.height == 3) {
                EXPECT_EQ(Call.Target.width, Case.Width);
                ++Bars;
            }
        EXPECT_EQ(Bars, Case.Width > 0 ? 1 : 0);
    }
}

TEST_F(BattleList, TheTutorialFrameBlinksAroundTheListUntilItsTimeIsOver) {
    // Draws once and counts the frames in the tutorial colour, which have to leave out the 12
    // pixels of the scroll bar: 160 - 12 = 148.
    const auto TutorialFrames = [this] {
        takeCalls();
        List->draw(SCREEN_SURFACE, 10, 20);
        int Frames = 0;
        for (const TDrawCall& Call : takeCalls())
            if (Call.Kind == EDrawCall::FRAME && Call.Color == (TColor{255, 160, 0})) {
                // Around the list, not its scroll bar.
                EXPECT_EQ(std::vector({Call.Target.x, Call.Target.y, Call.Target.width, Call.Target.height}),
                          std::vector({10, 20, 160 - 12, 100}));
                ++Frames;
            }
        return Frames;
    };
    EXPECT_EQ(TutorialFrames(), 0);
    // The frame needs both a deadline still ahead and blink phase 1, so the phase is switched
    // while the deadline stands.
    BattleListHighlightUntil = GetMilliseconds() + 10000;
    Requests->BlinkPhase = 1;
    EXPECT_EQ(TutorialFrames(), 1);
    Requests->BlinkPhase = 0;
    EXPECT_EQ(TutorialFrames(), 0);
    // Back to phase 1, so that the missing frame is due to the time alone. The draw that finds the
    // deadline passed also sets it to 0.
    Requests->BlinkPhase = 1;
    Clock->advanceMilliseconds(10001);
    EXPECT_EQ(TutorialFrames(), 0);
    EXPECT_EQ(BattleListHighlightUntil, 0);
}
