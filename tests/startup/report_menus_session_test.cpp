// The context menus against the test server, through the whole client: a look on the monster answers with its
// description, attack and follow reach the server in order, a statement report on Bob's line reaches the server's
// log, and without bug reports the map and console menus offer no bug report entries.
#include <algorithm>
#include <cstring>
#include <regex>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "appstate/message_queue.h"
#include "appstate/report_context.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "mapview/console_context_menu.h"
#include "mapview/object_context_menu.h"
#include "net/client_messages.h"
#include "panels/console_tab.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "panels/text_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "world/creature.h"
#include "world/player.h"

namespace {
constexpr int TRIES = 5;
constexpr int LOOK_PASSES = 300;
constexpr const char* MOLE_DESCRIPTION = "You see a mole. It burrows through the soft ground.";

// Whether the buffer holds a line with the text.
bool Holds(CTextBuffer* Buffer, const std::string& Text) {
    for (int Index = 0; Index < Buffer->getLineCount(); ++Index)
        if (Text == Buffer->seekLine(Index)->getText()) return true;
    return false;
}

class TReportMenusSession : public TDemoSession {
protected:
    // The middle of the creature's field in main-window coordinates; false when it is not in view.
    static bool FieldOf(const char* Name, int& x, int& y) {
        const TCreature* Creature = GetCreatureByName(Name);
        const TCreature* Player = GetCreature(GetPlayerID());
        if (Creature == nullptr || Player == nullptr) return false;
        CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
        x = (PLAYER_CENTRE_X + FIELD * (Creature->PosX - Player->PosX)) * Map->getWidth() / IMAGE_WIDTH;
        y = (PLAYER_CENTRE_Y + FIELD * (Creature->PosY - Player->PosY)) * Map->getHeight() / IMAGE_HEIGHT;
        ToWindow(Map, x, y);
        return true;
    }

    // Right-clicks at (x, y) and waits for a menu of the type.
    template <typename TMenu>
    TMenu* openMenuAt(int x, int y) {
        Driver->movePointer(x, y);
        Driver->click(SDL_BUTTON_RIGHT, x, y);
        if (!Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_CONTEXT_MENU; }, PASS_LIMIT)) return nullptr;
        return dynamic_cast<TMenu*>(ModalWindow.get());
    }

    // The monsters wander: a click that missed the creature is tried again.
    CObjectContextMenu* openCreatureMenu(const char* Name) {
        for (int Try = 0; Try < TRIES; ++Try) {
            // A creature drawn between two fields is not under the pointer at its field: click once it stands.
            Driver->waitUntil(
                [Name] {
                    const TCreature* Creature = GetCreatureByName(Name);
                    return Creature == nullptr || (Creature->getWalkOffsetX() == 0 && Creature->getWalkOffsetY() == 0);
                },
                PASS_LIMIT);
            int x = 0, y = 0;
            if (!FieldOf(Name, x, y)) return nullptr;
            CObjectContextMenu* Menu = openMenuAt<CObjectContextMenu>(x, y);
            if (Menu != nullptr && Offers("Copy Name")) return Menu;
            if (ModalWindow != nullptr) endMenu();
        }
        return nullptr;
    }

    // A look that reached the field the creature had just left gets no answer, and is tried again. The first menu
    // is kept as the screenshot of the name given.
    bool lookAt(const char* Name, const std::string& Description, const std::string& Screenshot) {
        for (int Try = 0; Try < TRIES; ++Try) {
            if (openCreatureMenu(Name) == nullptr) return false;
            if (Try == 0) {
                EXPECT_TRUE(Driver->screenshot(Screenshot));
            }
            choose("Look");
            if (Driver->waitUntil([&] { return Holds(GetServerMessagesTextBuffer(), Description); }, LOOK_PASSES))
                return true;
        }
        return false;
    }

    // The menu on the first display line of the current tab whose text line passes Accept.
    template <typename Test>
    CConsoleContextMenu* openLineMenu(Test Accept) {
        CGUITextWindow* Text = Console()->getCurrentConsole()->getTextWindow();
        for (int y = 0; y < Text->getHeight(); ++y) {
            int Line = 0, Position = 0, Length = 0;
            if (!Text->hitTest(8, y, Line, Position, Length)) continue;
            const CTextLine* TextLine = Text->getTextLine(Line);
            if (TextLine == nullptr || !Accept(*TextLine)) continue;
            int x = 8, wy = y;
            ToWindow(Text, x, wy);
            return openMenuAt<CConsoleContextMenu>(x, wy);
        }
        return nullptr;
    }

    static std::vector<std::string> Texts() {
        std::vector<std::string> Result;
        for (CGUIComponent* Child = ModalWindow->getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child)) Result.push_back(Entry->getText());
        return Result;
    }

    static bool Offers(const std::string& Text) {
        const std::vector<std::string> Entries = Texts();
        return std::find(Entries.begin(), Entries.end(), Text) != Entries.end();
    }

    // Clicks the entry of the open menu, as the player does.
    void choose(const std::string& Text) {
        for (CGUIComponent* Child = ModalWindow->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
            if (Entry == nullptr || Text != Entry->getText()) continue;
            int x = 0, y = 0;
            Middle(Entry, x, y);
            Driver->movePointer(x, y);
            Driver->click(SDL_BUTTON_LEFT, x, y);
            Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT);
            return;
        }
        ADD_FAILURE() << "no entry " << Text;
    }

    void endMenu() {
        Driver->pressKey(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    }

    // The sequence number of the last logged message of the name, -1 when none is logged.
    long lastSequence(const std::string& Name) const {
        const std::string Log = Server->log();
        const std::regex Line(Name + " creature=[0-9]+ sequence=([0-9]+)");
        long Sequence = -1;
        for (auto Match = std::sregex_iterator(Log.begin(), Log.end(), Line); Match != std::sregex_iterator(); ++Match)
            Sequence = std::stol((*Match)[1]);
        return Sequence;
    }
};

// On each engine: the monster's menu, the look's answer in the server log tab, that line's menu; attack and follow
// go out one after the other.
TEST_F(TReportMenusSession, TheMonsterMenuLooksAttacksAndFollows) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(5));

        ASSERT_NE(openCreatureMenu("Mole"), nullptr);
        const std::vector<std::string> Entries = Texts();
        EXPECT_EQ(Entries.front(), "Look");
        for (const char* Entry : {"Attack", "Follow", "Copy Name", "Report Coordinate"})
            EXPECT_TRUE(Offers(Entry)) << Entry;
        EXPECT_FALSE(Offers("Message to Mole"));
        endMenu();
        ASSERT_TRUE(lookAt("Mole", MOLE_DESCRIPTION, "monster_menu_engine" + std::to_string(Engine)));

        ASSERT_NE(openCreatureMenu("Mole"), nullptr);
        choose("Attack");
        ASSERT_TRUE(Driver->waitUntil([this] { return lastSequence("CATTACK") >= 0; }, PASS_LIMIT));
        EXPECT_EQ(AttackTargetID, GetCreatureByName("Mole")->CreatureID);
        ASSERT_NE(openCreatureMenu("Mole"), nullptr);
        EXPECT_TRUE(Offers("Stop Attack"));
        choose("Follow");
        ASSERT_TRUE(Driver->waitUntil([this] { return lastSequence("CFOLLOW") >= 0; }, PASS_LIMIT));
        EXPECT_EQ(lastSequence("CFOLLOW"), lastSequence("CATTACK") + 1);
        EXPECT_EQ(FollowTargetID, GetCreatureByName("Mole")->CreatureID);
        EXPECT_EQ(AttackTargetID, 0u);

        // The look's answer is a server line, which can be reported as a message.
        Console()->selectServerLogTab();
        ASSERT_TRUE(Driver->runPasses(3));
        ASSERT_NE(openLineMenu([](const CTextLine& Line) { return MOLE_DESCRIPTION == std::string(Line.getText()); }),
                  nullptr);
        EXPECT_TRUE(Offers("Report Message"));
        EXPECT_TRUE(Offers("Copy Message"));
        EXPECT_TRUE(Driver->screenshot("console_line_menu_engine" + std::to_string(Engine)));
        endMenu();
        EXPECT_TRUE(Driver->running());
        Driver.reset();
        Server.reset();
    }
}

// The report on a line Bob said goes out as the report dialog sends it, and the server logs it decoded.
TEST_F(TReportMenusSession, AStatementReportOnBobReachesTheServer) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    SendTalk(TALK_SAY, "hi Bob");
    const auto BobsLine = [](const CTextLine& Line) { return std::strcmp(Line.getSpeaker(), "Bob") == 0; };
    ASSERT_TRUE(Driver->waitUntil(
        [&] {
            CTextBuffer* Local = GetDefaultTextBuffer();
            for (int Index = 0; Index < Local->getLineCount(); ++Index)
                if (BobsLine(*Local->seekLine(Index))) return true;
            return false;
        },
        PASS_LIMIT));
    Console()->selectDefaultTab();
    ASSERT_TRUE(Driver->runPasses(3));

    CConsoleContextMenu* Menu = openLineMenu(BobsLine);
    ASSERT_NE(Menu, nullptr);
    for (const char* Entry : {"Message to Bob", "Report Statement", "Report Name", "Copy Name"})
        EXPECT_TRUE(Offers(Entry)) << Entry;
    // Chosen in place, so that the report's context can be taken before the game step hands it on.
    for (CGUIComponent* Child = Menu->getFirstChild(); Child != nullptr; Child = Child->getNext())
        if (auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
            Entry != nullptr && std::string(Entry->getText()) == "Report Statement")
            Entry->handleLeftButtonUp(0, 0, 0);
    CMessageQueue& Queue = GetControlMessageQueue();
    ASSERT_GT(Queue.size(), 0);
    CMessageQueue::TMessageData Posted = Queue.pop();
    ASSERT_EQ(Posted.Type, REPORT_RULE_VIOLATION);
    auto* Context = Posted.Data2.pointer<TReportContext>();
    ASSERT_NE(Context, nullptr);
    Context->makeCurrent();  // the current context owns it now
    TReport* Report = Context->createReport();
    ASSERT_NE(Report, nullptr);
    ASSERT_EQ(Report->getKind(), REPORT_STATEMENT);
    for (int Index = 0; Index < Report->getNumberOfReasons(); ++Index)
        if (std::string(Report->getReasons()[Index].Title) == "advertising a trade for real money")
            Report->SelectedReason = Index;
    ASSERT_NE(Report->getSelectedEntry(), nullptr);
    std::strcpy(Report->Comment, "spam");
    const std::uint32_t Statement = Context->StatementID;
    EXPECT_NE(Statement, 0u);
    SendRuleViolationReport(Report->getKind(), Report->getSelectedEntry()->Code, Context->Name, Report->Comment,
                            Report->Translation ? Report->Translation.get() : "", Statement);
    const std::string Expected =
        "CRULEVIOLATIONREPORT kind=1 reason=" + std::to_string(Report->getSelectedEntry()->Code) +
        " name=\"Bob\" (3) comment=\"spam\" (4) translation=\"\" (0) statement=" + std::to_string(Statement);
    ASSERT_TRUE(Driver->waitUntil([&] { return Server->log().find(Expected) != std::string::npos; }, PASS_LIMIT))
        << Server->log();
    EXPECT_TRUE(Driver->running());
}

// The player entries on Bob get the server's answers: the party invitation shows on both characters and can be
// taken back, the private conversation opens.
TEST_F(TReportMenusSession, ThePlayerEntriesOnBobAreAnswered) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(5));
    ASSERT_NE(openCreatureMenu("Bob"), nullptr);
    choose("Invite to Party");
    ASSERT_TRUE(Driver->waitUntil([] { return GetCreatureByName("Bob")->PARTYFlag == 2; }, PASS_LIMIT));
    ASSERT_NE(openCreatureMenu("Bob"), nullptr);
    choose("Revoke Bob's Invitation");
    ASSERT_TRUE(Driver->waitUntil([] { return GetCreatureByName("Bob")->PARTYFlag == 0; }, PASS_LIMIT));
    ASSERT_NE(openCreatureMenu("Bob"), nullptr);
    choose("Message to Bob");
    // The tab may open in the background, so soon after entering the world.
    EXPECT_TRUE(Driver->waitUntil(
        [] {
            return Find<CConsoleTab>(
                       Console(), [](CConsoleTab& Tab) { return std::string(Tab.getCaption()) == "Bob"; }) != nullptr;
        },
        PASS_LIMIT));
}

// Without bug reports from the server, neither the map's object menu nor a console line offers a bug report.
TEST_F(TReportMenusSession, WithoutBugReportsTheMenusOfferNone) {
    startServerAndClient({"--no-bug-reports"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(5));
    ASSERT_NE(openCreatureMenu("Mole"), nullptr);
    EXPECT_TRUE(Offers("Look"));
    EXPECT_FALSE(Offers("Report Coordinate"));
    endMenu();
    ASSERT_TRUE(lookAt("Mole", MOLE_DESCRIPTION, "monster_menu_without_bug_reports"));
    Console()->selectServerLogTab();
    ASSERT_TRUE(Driver->runPasses(3));
    ASSERT_NE(openLineMenu([](const CTextLine& Line) { return MOLE_DESCRIPTION == std::string(Line.getText()); }),
              nullptr);
    EXPECT_TRUE(Offers("Copy Message"));
    EXPECT_FALSE(Offers("Report Message"));
    endMenu();
}
}  // namespace
