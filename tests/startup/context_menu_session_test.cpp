// Context menus in the demo world with the program's own wiring: a right click on a creature opens its menu at the
// pointer on each engine, and Escape ends it; the one-entry menus of the automap and of the empty input line are
// drawn and used; a skills panel closed before its menu was built opens nothing. The client runs on.
#include <algorithm>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "appstate/display_mode.h"
#include "gui/edit.h"
#include "mapview/automap_context_menu.h"
#include "mapview/edit_context_menu.h"
#include "mapview/object_context_menu.h"
#include "panels/automap_display.h"
#include "panels/automap_window.h"
#include "panels/console_window.h"
#include "panels/skills_window.h"
#include "platform/clipboard.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/free_column.h"
#include "world/automap.h"
#include "world/creature.h"

namespace {

class TContextMenuSession : public TDemoSession {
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

    static std::vector<std::string> Texts() {
        std::vector<std::string> Result;
        for (CGUIComponent* Child = ModalWindow->getFirstChild(); Child != nullptr; Child = Child->getNext())
            if (auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child)) Result.push_back(Entry->getText());
        return Result;
    }

    // A right click in the middle of the component's point (x, y), until a context menu is open.
    void rightClick(CGUIComponent* Component, int x, int y) {
        ToWindow(Component, x, y);
        Driver->movePointer(x, y);
        Driver->click(SDL_BUTTON_RIGHT, x, y);
        ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_CONTEXT_MENU; }, PASS_LIMIT));
    }

    // A left click on the open menu's entry with the text.
    void choose(const std::string& Text) {
        for (CGUIComponent* Child = ModalWindow->getFirstChild(); Child != nullptr; Child = Child->getNext()) {
            auto* Entry = dynamic_cast<CGUIContextMenuAction*>(Child);
            if (Entry == nullptr || Text != Entry->getText()) continue;
            int x = 0, y = 0;
            Middle(Entry, x, y);  // the menu stands in the window's coordinates
            Driver->movePointer(x, y);
            Driver->click(SDL_BUTTON_LEFT, x, y);
            return;
        }
        ADD_FAILURE() << "no entry " << Text;
    }
};

TEST_F(TContextMenuSession, ARightClickOnBobOpensHisMenuAndEscapeEndsIt) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        // A quiet server: a monster wandering past Bob would take the click.
        enterWorldOnEngine(Engine, {"--silent-game"});
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(5));

        int x = 0, y = 0;
        ASSERT_TRUE(FieldOf("Bob", x, y));
        Driver->movePointer(x, y);
        Driver->click(SDL_BUTTON_RIGHT, x, y);
        ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_CONTEXT_MENU; }, PASS_LIMIT));
        ASSERT_NE(dynamic_cast<CObjectContextMenu*>(ModalWindow.get()), nullptr);
        const std::vector<std::string> Entries = Texts();
        ASSERT_FALSE(Entries.empty());
        EXPECT_EQ(Entries.front(), "Look");
        EXPECT_NE(std::find(Entries.begin(), Entries.end(), "Message to Bob"), Entries.end());
        EXPECT_EQ(Entries.back(), "Copy Name");
        EXPECT_EQ(ModalWindow->getRect().x, x);  // at the pointer
        EXPECT_TRUE(Driver->screenshot("object_menu_engine" + std::to_string(Engine)));

        Driver->pressKey(SDL_SCANCODE_ESCAPE);
        EXPECT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_NONE && ModalWindow == nullptr; },
                                      PASS_LIMIT));
        EXPECT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->running());
        Driver.reset();
        Server.reset();
    }
}

// The automap where no mark is offers "Set Mark" alone; the menu draws, and the mark set through it shows.
TEST_F(TContextMenuSession, SetMarkOnTheAutomapOpensTheMarkEditorAndTheMarkShows) {
    enterWorldOnEngine(ENGINE_DIRECTX5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(5));
    CAutomapWindow* Automap = Find<CAutomapWindow>(MainWindow, [](CAutomapWindow&) { return true; });
    ASSERT_NE(Automap, nullptr);
    CAutomapDisplay* Display = Automap->getDisplay();
    // Some fields north-west of the player, where the demo world has no mark.
    const int x = AUTOMAP_DISPLAY_SIZE / 2 - 12, y = AUTOMAP_DISPLAY_SIZE / 2 - 12;
    ASSERT_EQ(Display->getMarkAt(x, y).x, 0);
    rightClick(Display, x, y);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dynamic_cast<CAutomapContextMenu*>(ModalWindow.get()), nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Set Mark"});
    ASSERT_TRUE(Driver->runPasses(3));
    EXPECT_TRUE(Driver->screenshot("automap_set_mark_menu"));

    choose("Set Mark");
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow != nullptr && GetActionState() == ACTIONSTATE_DIALOG; },
                                  PASS_LIMIT));
    Driver->typeText("Picnic");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    EXPECT_STREQ(Display->getMarkAt(x, y).Text, "Picnic");
    ASSERT_TRUE(Driver->runPasses(3));
    EXPECT_TRUE(Driver->screenshot("automap_mark_set"));
    EXPECT_TRUE(Driver->running());
}

// The empty input line with an empty clipboard offers "Select All" alone; the menu draws and Escape ends it.
TEST_F(TContextMenuSession, TheEmptyInputLineOffersSelectAllAlone) {
    enterWorldOnEngine(ENGINE_DIRECTX5);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(WriteClipboardLatin1(""));
    auto* Console = dynamic_cast<CConsoleWindow*>(MainWindow->getConsole());
    ASSERT_NE(Console, nullptr);
    CGUIEdit* Input = Console->getInput();
    ASSERT_STREQ(Input->getText(), "");
    rightClick(Input, Input->getWidth() / 2, Input->getHeight() / 2);
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_NE(dynamic_cast<CEditContextMenu*>(ModalWindow.get()), nullptr);
    EXPECT_EQ(Texts(), std::vector<std::string>{"Select All"});
    ASSERT_TRUE(Driver->runPasses(3));
    EXPECT_TRUE(Driver->screenshot("input_line_menu"));
    Driver->pressKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(Driver->running());
}

// A right click on the skills panel and Ctrl+S in the same input: the panel is gone before the menu would be built,
// so no menu opens (the sanitizer build catches a menu built on the freed panel).
TEST_F(TContextMenuSession, ASkillsPanelClosedBeforeItsMenuOpensNoMenu) {
    enterWorldOnEngine(ENGINE_DIRECTX5);
    ASSERT_FALSE(HasFatalFailure());
    if (FreeColumnWindow(SKILLS_WINDOW) == nullptr) MainWindow->openContentWindow(SKILLS_WINDOW);
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW) != nullptr; }, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    int x = 0, y = 0;
    Middle(FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW), x, y);
    Driver->movePointer(x, y);
    Driver->click(SDL_BUTTON_RIGHT, x, y);
    Driver->keyDown(SDL_SCANCODE_LCTRL);
    Driver->pressKey(SDL_SCANCODE_S);
    Driver->keyUp(SDL_SCANCODE_LCTRL);
    ASSERT_TRUE(Driver->runPasses(5));
    EXPECT_EQ(FreeColumnWindow(SKILLS_WINDOW), nullptr);
    EXPECT_EQ(ModalWindow, nullptr);
    EXPECT_EQ(GetActionState(), ACTIONSTATE_NONE);

    // Opened again, the panel's menu opens as before.
    MainWindow->openContentWindow(SKILLS_WINDOW);
    ASSERT_TRUE(Driver->waitUntil([] { return FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW) != nullptr; }, PASS_LIMIT));
    ASSERT_TRUE(Driver->runPasses(2));
    CSkillsWindow* Skills = FreeColumnBody<CSkillsWindow>(SKILLS_WINDOW);
    rightClick(Skills, Skills->getWidth() / 2, Skills->getHeight() / 2);
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(Skills->ContextMenu, ModalWindow.get());
    Driver->pressKey(SDL_SCANCODE_ESCAPE);
    EXPECT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    EXPECT_TRUE(Driver->running());
}
}  // namespace
