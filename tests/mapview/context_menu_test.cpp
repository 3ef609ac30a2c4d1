#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "app/interaction_slots.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "appstate/report_context.h"
#include "foundation/paths.h"
#include "graphics/font.h"
#include "gui/layout.h"
#include "gui/skin.h"
#include "mapview/context_menu.h"
#include "mapview/lenshelp_window.h"
#include "mapview/object_context_menu.h"
#include "net/client_messages.h"
#include "net/game_login.h"
#include "platform/key_codes.h"
#include "tests/gui/fixed_font.h"
#include "tests/gui/gui_test_hooks.h"
#include "tests/support/support.h"
#include "tests/world/map_fixture.h"
#include "world/automap.h"
#include "world/container_view.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/object_types.h"
#include "world/player.h"
#include "tests/mapview/menu_entries.h"

namespace {
enum : int { MENU_TILE = 100, MENU_CHEST = 101, MENU_KEY = 102, MENU_APPLE = 103, LAST_MENU_TYPE = 103 };
constexpr std::uint32_t MENU_PLAYER = 0x10000001;
constexpr std::uint32_t MENU_BOB = 0x10000002;
constexpr std::uint32_t MENU_MONSTER = 0x40000005;

using TMessage = std::vector<std::uint8_t>;

// A menu that only records the events its entries send.
class CRecordingMenu : public CGUIContextMenu {
public:
    void handleEvent(int Event) override { Events.push_back(Event); }
    std::vector<int> Events;
};

class TContextMenuTest : public ::testing::Test {
protected:
    void SetUp() override {
        InitGUILayout();
        InitSkins();
        InstallFixedFontMetrics();
        SetActionState(ACTIONSTATE_CONTEXT_MENU);
    }
    void TearDown() override {
        SetActionState(ACTIONSTATE_NONE);
        ExitFonts();
    }
};

// A menu meeting the far edges opens to the left of and above the pointer; one larger than the main window stays
// at its top-left corner.
TEST_F(TContextMenuTest, MenuOpensAwayFromTheEdgesItWouldCross) {
    struct {
        int x, y, maxX, maxY;
        bool Left, Up;
    } Cases[] = {{100, 100, 800, 600, false, false}, {790, 590, 800, 600, true, true},
                 {790, 100, 800, 600, true, false},  {100, 590, 800, 600, false, true}};
    for (const auto& Case : Cases) {
        CRecordingMenu Menu;
        Menu.AddEntry(1, "Look");
        Menu.AddEntry(2, "Use");
        Menu.arrange(Case.x, Case.y, Case.maxX, Case.maxY);
        const TRectangle Area = Menu.getRect();
        EXPECT_EQ(Area.x, Case.Left ? Case.x - Area.width : Case.x) << Case.x << "," << Case.y;
        EXPECT_EQ(Area.y, Case.Up ? Case.y - Area.height : Case.y) << Case.x << "," << Case.y;
    }
    CRecordingMenu Small;
    Small.AddEntry(1, "A rather long entry for a tiny main window");
    Small.arrange(0, 0, 20, 10);
    EXPECT_EQ(Small.getRect().x, 0);
    EXPECT_EQ(Small.getRect().y, 0);
}

// Entries stack under each other at the widest entry's width inside a border of 4; the last loses the line gap.
TEST_F(TContextMenuTest, EntriesStackAtTheWidestWidthInsideTheBorder) {
    CRecordingMenu Menu;
    Menu.AddEntry(1, "Look", "(Shift)");
    Menu.AddEntry(2, "Use");
    Menu.arrange(10, 10, 800, 600);
    const int Font = SkinProperties.ContextMenu.EntryText.FontNumber;
    const int Wide = FixedTextWidth(4) + 40 + 4 + FixedTextWidth(7);
    CGUIComponent* First = Menu.getFirstChild();
    CGUIComponent* Second = First->getNext();
    EXPECT_EQ(First->getRect(), (TRectangle{4, 4, Wide, GetFontLineHeight(Font) + 4}));
    EXPECT_EQ(Second->getRect(), (TRectangle{4, 4 + First->getHeight(), Wide, GetFontHeight(Font) + 4}));
    EXPECT_EQ(Menu.getWidth(), Wide + 8);
    EXPECT_EQ(Menu.getHeight(), First->getHeight() + Second->getHeight() + 8);
}

TEST_F(TContextMenuTest, TextsLongerThanTheirFieldsFail) {
    CRecordingMenu Menu;
    Menu.AddEntry(1, std::string(49, 'x').c_str(), std::string(19, 'y').c_str());
    EXPECT_EQ(MenuEntries(Menu), std::vector<std::string>({std::string(49, 'x') + "|" + std::string(19, 'y')}));
    EXPECT_FAILS_WITH(Menu.AddEntry(2, std::string(50, 'x').c_str()), "strlen(Text)<50");
    EXPECT_FAILS_WITH(Menu.AddEntry(2, "Look", std::string(20, 'y').c_str()), "Shortcut==NULL || strlen(Shortcut)<20");
    EXPECT_FAILS_WITH(Menu.AddEntry(2, nullptr), "Text!=NULL");
}

// A separator goes only between two entries, once however often it was asked for.
TEST_F(TContextMenuTest, SeparatorsStandOnlyBetweenEntries) {
    CRecordingMenu Trailing;
    Trailing.AddEntry(1, "Look");
    Trailing.SeparatorPending = true;
    Trailing.arrange(0, 0, 800, 600);
    EXPECT_EQ(MenuEntries(Trailing), std::vector<std::string>({"Look"}));

    CRecordingMenu Twice;
    Twice.SeparatorPending = true;
    Twice.AddEntry(1, "Look");
    Twice.SeparatorPending = true;
    Twice.SeparatorPending = true;
    Twice.AddEntry(2, "Use");
    EXPECT_EQ(MenuEntries(Twice), std::vector<std::string>({"Look", "-", "Use"}));

    CRecordingMenu Nothing;
    Nothing.arrange(0, 0, 800, 600);
    EXPECT_EQ(MenuEntries(Nothing), std::vector<std::string>({""}));
}

// Any release, the right button or Escape ends the menu; only a release over an entry sends its event.
TEST_F(TContextMenuTest, TheMenuEndsOnEveryReleaseAndOnEscape) {
    CRecordingMenu Menu;
    Menu.AddEntry(7, "Look");
    Menu.AddEntry(8, "Use");
    Menu.arrange(0, 0, 800, 600);
    Menu.handleLeftButtonUp(1, 1, 0);  // the border
    EXPECT_TRUE(Menu.Events.empty());
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    SetActionState(ACTIONSTATE_CONTEXT_MENU);
    ChooseMenuEntry(Menu, "Use");
    EXPECT_EQ(Menu.Events, std::vector<int>({8}));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    SetActionState(ACTIONSTATE_CONTEXT_MENU);
    Menu.handleKey('a');
    EXPECT_EQ(GetActionState(), ACTIONSTATE_CONTEXT_MENU);
    Menu.handleKey(KEY_ESCAPE);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    SetActionState(ACTIONSTATE_CONTEXT_MENU);
    EXPECT_TRUE(Menu.handleRightButtonUp(5, 5, 0));
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
}

// Width and height keep the remainder 3 of the step 4 within 43 x 43 and 322 x 447.
TEST_F(TContextMenuTest, TheLensWindowKeepsItsSizeRules) {
    CLenshelpWindow Tiny("a");
    EXPECT_EQ(Tiny.getWidth(), 43);
    EXPECT_EQ(Tiny.getHeight(), 43);
    CLenshelpWindow Wide(std::string(200, 'w').c_str());
    EXPECT_EQ(Wide.getWidth(), 322);
    struct {
        int Width, Height, ExpectedWidth, ExpectedHeight;
    } Cases[] = {{100, 100, 103, 103}, {103, 104, 103, 107}, {1000, 1000, 322, 447}, {0, -5, 43, 43}};
    for (const auto& Case : Cases) {
        Tiny.setSize(Case.Width, Case.Height);
        EXPECT_EQ(Tiny.getWidth(), Case.ExpectedWidth) << Case.Width;
        EXPECT_EQ(Tiny.getHeight(), Case.ExpectedHeight) << Case.Height;
    }
}

TEST_F(TContextMenuTest, TheLensWindowStandsBesideTheHelpRectangle) {
    CLenshelpWindow Lens("a");
    Lens.setSize(103, 103);
    struct {
        TRectangle Help;
        int PointerX, x, y;
    } Cases[] = {
        {{0, 0, 50, 50}, 10, 53, 3},         // to the right, top edges aligned (0 counts as the margin)
        {{500, 100, 50, 50}, 10, 394, 100},  // to the left
        {{0, 0, 800, 600}, 10, 694, 3},      // nothing fits: the corner away from the pointer
        {{0, 0, 800, 600}, 700, 3, 3},
        {{300, 0, 200, 600}, 10, 194, 3},    // left, the rectangle's bottom beyond the window
    };
    for (const auto& Case : Cases) {
        Lens.place(Case.Help, 800, 600, Case.PointerX);
        EXPECT_EQ(Lens.getRect(), (TRectangle{Case.x, Case.y, 103, 103})) << Case.Help.x << "," << Case.PointerX;
    }
}

class TObjectMenuTest : public TContextMenuTest {
protected:
    void SetUp() override {
        TContextMenuTest::SetUp();
        LoadItemTestTypes(Folder.file("types.dat"), {{{BANK}}, {{4}}, {{7}}, {{}}});
        InitPaths(Folder.path());
        InitMap();
        MapCenterX = 100, MapCenterY = 100, MapCenterZ = 7;
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = MENU_PLAYER;
        addCreature(MENU_PLAYER, "Alice");
        addCreature(MENU_BOB, "Bob");
        addCreature(MENU_MONSTER, "Rat");
        Preferences.ClassicControl = false;
        CanReportBugs = false;
        SetClientMessageSender([this](const TMessage& Message) { Sent.push_back(Message); });
    }

    void TearDown() override {
        SetClientMessageSender(nullptr);
        AttackTargetID = FollowTargetID = 0;
        LookedCreatureID = 0;
        SetLookedObject(TObject(), 0, 0, 0, 0);
        SetUsedObject(TObject(), 0, 0, 0, 0);
        GetControlMessageQueue().clear();
        Preferences = TPreferences();
        for (TCreature& Creature : Creatures) Creature = TCreature();
        PlayerID = 0;
        CanReportBugs = false;
        ClearMap();
        FreeObjectTypes();
        TContextMenuTest::TearDown();
    }

    static void addCreature(std::uint32_t ID, const char* Name) {
        TCreature* Creature = ReplaceCreature(0, ID);
        Creature->CreatureID = ID;
        std::strncpy(Creature->Name, Name, sizeof(Creature->Name) - 1);
    }

    // A right click on the creature standing on a field off the window, with Used as the field's use object.
    static void lookAtCreature(std::uint32_t ID, const TObject& Used) {
        SetLookedObject(TObject(CREATURE, static_cast<int>(ID)), 0xFFFF, 3, 0, 0);
        SetUsedObject(Used, 0xFFFF, 3, 0, 0);
        LookedCreatureID = ID;
    }

    TTemporaryFolder Folder;
    std::vector<TMessage> Sent;
};

TEST_F(TObjectMenuTest, AMonsterOffersLookUseAttackFollowAndCopyName) {
    lookAtCreature(MENU_MONSTER, TObject(MENU_APPLE));
    CObjectContextMenu Menu(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu), std::vector<std::string>({"Look|(Shift)", "Use|(Ctrl)", "-", "Attack|(Alt)", "Follow",
                                                       "-", "Copy Name"}));
    Preferences.ClassicControl = true;
    CObjectContextMenu Classic(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Classic),
              std::vector<std::string>({"Look", "Use", "-", "Attack", "Follow", "-", "Copy Name"}));
}

TEST_F(TObjectMenuTest, APlayerGetsThePlayerBlock) {
    lookAtCreature(MENU_BOB, TObject(MENU_KEY));
    AttackTargetID = MENU_BOB;
    CObjectContextMenu Menu(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Menu),
              std::vector<std::string>({"Look|(Shift)", "Use with ...|(Ctrl)", "-", "Stop Attack|(Alt)", "Follow",
                                        "-", "Message to Bob", "Add to VIP list", "Ignore Bob", "Invite to Party",
                                        "-", "Report Name", "Report Bot/Macro", "-", "Copy Name"}));
    // The reports go to the wizard with a context on the player's name, which the message owns.
    for (const char* Entry : {"Report Name", "Report Bot/Macro"}) {
        ChooseMenuEntry(Menu, Entry);
        ASSERT_EQ(GetControlMessageQueue().size(), 1);
        CMessageQueue::TMessageData Posted = GetControlMessageQueue().pop();
        EXPECT_EQ(Posted.Type, REPORT_RULE_VIOLATION);
        EXPECT_EQ(Posted.Data1.number(), 0);
        const auto* Context = Posted.Data2.pointer<TReportContext>();
        ASSERT_NE(Context, nullptr);
        EXPECT_STREQ(Context->Name, "Bob");
        EXPECT_EQ(Context->IsBotReport, std::string(Entry) == "Report Bot/Macro");
        Posted.freeData();
    }
}

// The party entries follow the own party flag and the other player's; a leader revoking an invitation sees the
// invited player's name in the entry, as anyone else revoking does.
TEST_F(TObjectMenuTest, PartyEntriesFollowBothPartyFlags) {
    struct {
        int Own, Other;
        std::vector<std::string> Entries;
    } Cases[] = {
        {0, 1, {"Join Bob's Party"}},
        {0, 11, {}},
        {2, 0, {"Invite to Party"}},
        {1, 2, {"Revoke Bob's Invitation"}},
        {1, 0, {}},
        {3, 5, {"Join Aggression"}},
        {4, 2, {"Revoke Bob's Invitation"}},
        {4, 5, {"Pass Leadership to Bob", "Join Aggression"}},
        {6, 11, {"Join Aggression"}},
        {8, 0, {"Invite to Party"}},
        {10, 4, {"Invite to Party", "Join Aggression"}},
    };
    for (const auto& Case : Cases) {
        GetCreature(MENU_PLAYER)->PARTYFlag = Case.Own;
        GetCreature(MENU_BOB)->PARTYFlag = Case.Other;
        CAttackContextMenu Menu(MENU_BOB, 10, 10, 800, 600);
        std::vector<std::string> Texts = MenuEntries(Menu);
        const auto Ignore = std::find(Texts.begin(), Texts.end(), "Ignore Bob");
        ASSERT_NE(Ignore, Texts.end());
        const auto Separator = std::find(Ignore, Texts.end(), "-");
        EXPECT_EQ(std::vector<std::string>(Ignore + 1, Separator), Case.Entries) << Case.Own << "/" << Case.Other;
    }
    GetCreature(MENU_PLAYER)->PARTYFlag = 12;
    EXPECT_FAILS_WITH(CAttackContextMenu(MENU_BOB, 10, 10, 800, 600), "unknown player party flag");
}

// Every flag the creature reader takes may stand on the player's own creature as on the other player's: both menus
// on the other player build for each pair, and the highest own flag, which names no role of the player's, offers no
// party entries.
TEST_F(TObjectMenuTest, EveryPartyFlagTheReaderTakesBuildsBothMenus) {
    const auto PartyEntries = [](const std::vector<std::string>& Texts) {
        const auto Ignore = std::find(Texts.begin(), Texts.end(), "Ignore Bob");
        if (Ignore == Texts.end()) return std::vector<std::string>{"(no player block)"};
        return std::vector<std::string>(Ignore + 1, std::find(Ignore, Texts.end(), "-"));
    };
    lookAtCreature(MENU_BOB, TObject(MENU_KEY));
    for (int Own = 0; Own <= HIGHEST_PARTY_FLAG; ++Own) {
        for (int Other = 0; Other <= HIGHEST_PARTY_FLAG; ++Other) {
            SCOPED_TRACE(::testing::Message() << "own " << Own << ", other " << Other);
            GetCreature(MENU_PLAYER)->PARTYFlag = Own;
            GetCreature(MENU_BOB)->PARTYFlag = Other;
            std::vector<std::string> OnTheMap, InTheBattleList;
            EXPECT_NO_THROW(OnTheMap = MenuEntries(*std::make_unique<CObjectContextMenu>(10, 10, 800, 600)));
            EXPECT_NO_THROW(InTheBattleList =
                                MenuEntries(*std::make_unique<CAttackContextMenu>(MENU_BOB, 10, 10, 800, 600)));
            EXPECT_EQ(PartyEntries(OnTheMap), PartyEntries(InTheBattleList));
            if (Own == HIGHEST_PARTY_FLAG) {
                EXPECT_EQ(PartyEntries(OnTheMap), std::vector<std::string>());
            }
        }
    }
}

// The server may give the player's record to another creature at any time, also between the click and the menu or
// between the menu and the choice: what only the record holds (the party state, the mount) is then left out or
// kept as the menu showed it.
TEST_F(TObjectMenuTest, WithoutThePlayersRecordTheMenusLeaveOutWhatItHolds) {
    GetCreature(MENU_PLAYER)->PARTYFlag = 4;  // a leader who does not share
    lookAtCreature(MENU_PLAYER, TObject(MENU_KEY));
    CObjectContextMenu Own(10, 10, 800, 600);
    ASSERT_NE(FindMenuEntry(Own, "Enable Shared Experience"), nullptr);
    ReplaceCreature(MENU_PLAYER, 0x40000009);
    ASSERT_EQ(GetCreature(MENU_PLAYER), nullptr);
    ChooseMenuEntry(Own, "Enable Shared Experience");
    SendSetSharedExperience(true);
    ASSERT_EQ(Sent.size(), 2u);
    EXPECT_EQ(Sent[0], Sent[1]);

    CObjectContextMenu OwnWithoutRecord(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(OwnWithoutRecord),
              std::vector<std::string>({"Look|(Shift)", "Use with ...|(Ctrl)", "-", "Set Outfit", "-", "Copy Name"}));
    CAttackContextMenu Bob(MENU_BOB, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Bob),
              std::vector<std::string>({"Attack", "Follow", "-", "Message to Bob", "Add to VIP list", "Ignore Bob", "-",
                                        "Report Name", "Report Bot/Macro", "-", "Copy Name"}));
}

// A container in an open container opens in its own view or in a new one; elsewhere only in a new one.
TEST_F(TObjectMenuTest, AContainerOpensInPlaceOnlyInsideAContainer) {
    TContainerViewManager::getInstance()->openContainerView(0, TObject(MENU_CHEST), "bag", false, true, false, 20, 1, 0);
    SetLookedObject(TObject(MENU_CHEST), 0xFFFF, 64, 0, 0);
    SetUsedObject(TObject(MENU_CHEST), 0xFFFF, 64, 0, 0);
    CObjectContextMenu Inside(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Inside), std::vector<std::string>({"Look|(Shift)", "Open|(Ctrl)", "Open in new window"}));
    Sent.clear();
    ChooseMenuEntry(Inside, "Open");
    ASSERT_EQ(Sent.size(), 1u);
    EXPECT_EQ(Sent[0].back(), 0);  // the view it lies in

    SetLookedObject(TObject(MENU_CHEST), 100, 100, 7, 1);
    SetUsedObject(TObject(MENU_CHEST), 100, 100, 7, 1);
    CanReportBugs = true;
    AppendMapObject(8, 6, 0, TObject(MENU_TILE));
    CObjectContextMenu OnMap(10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(OnMap), std::vector<std::string>({"Look|(Shift)", "Open|(Ctrl)", "Browse Field",
                                                        "Report Coordinate"}));
    TContainerViewManager::getInstance()->m_ContainerViews.clear();
}

// Attacking the followed creature ends the following before the attack goes out; the menu's actions reach the
// server as the builders write them.
TEST_F(TObjectMenuTest, AttackOnTheFollowedCreatureClearsTheFollowTarget) {
    lookAtCreature(MENU_MONSTER, TObject());
    FollowTargetID = MENU_MONSTER;
    CObjectContextMenu Menu(10, 10, 800, 600);
    ASSERT_NE(FindMenuEntry(Menu, "Stop Follow"), nullptr);
    ChooseMenuEntry(Menu, "Attack");
    EXPECT_EQ(AttackTargetID, MENU_MONSTER);
    EXPECT_EQ(FollowTargetID, 0u);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);
    ChooseMenuEntry(Menu, "Look");
    CAttackContextMenu Attack(MENU_MONSTER, 10, 10, 800, 600);
    EXPECT_EQ(MenuEntries(Attack), std::vector<std::string>({"Stop Attack", "Follow", "-", "Copy Name"}));
    ChooseMenuEntry(Attack, "Follow");
    EXPECT_EQ(FollowTargetID, MENU_MONSTER);
    EXPECT_EQ(AttackTargetID, 0u);
    ASSERT_EQ(Sent.size(), 3u);
    // Attack and follow carry the creature and the next sequence number.
    const auto Sequence = [](const TMessage& Message) {
        return Message[5] | Message[6] << 8 | Message[7] << 16 | Message[8] << 24;
    };
    ASSERT_EQ(Sent[0].size(), 9u);
    ASSERT_EQ(Sent[2].size(), 9u);
    EXPECT_EQ(TMessage(Sent[0].begin(), Sent[0].begin() + 5), (TMessage{0xA1, 0x05, 0x00, 0x00, 0x40}));
    EXPECT_EQ(Sent[1][0], 0x8C);
    EXPECT_EQ(TMessage(Sent[2].begin(), Sent[2].begin() + 5), (TMessage{0xA2, 0x05, 0x00, 0x00, 0x40}));
    EXPECT_EQ(Sequence(Sent[2]), Sequence(Sent[0]) + 1);
}
}  // namespace
