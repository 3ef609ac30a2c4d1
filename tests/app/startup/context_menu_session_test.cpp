// The object menu in the demo world, on each engine, with the program's own wiring: a right click on a creature
// opens its menu at the pointer, and Escape ends it; the client runs on.
#include <algorithm>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/action_state.h"
#include "mapview/object_context_menu.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "world/creature.h"

namespace {
constexpr int ENGINES = 3;
constexpr int IMAGE_WIDTH = 480, IMAGE_HEIGHT = 352;
constexpr int PLAYER_CENTRE_X = 240, PLAYER_CENTRE_Y = 176;
constexpr int FIELD = 32;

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
}  // namespace
