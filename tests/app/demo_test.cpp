// The demo as a person meets it after ./run, on each engine: the title, the login form, the character list, the
// world; three steps east by key and one by a click on the map, on into the guide's view until it speaks, and out
// through the exit question.
#include <memory>
#include <string>

#include "app/main_window.h"
#include "chat/speech_bubble.h"
#include "graphics/window.h"
#include "gui/text_button.h"
#include "net/connection_state.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"
#include "tools/testserver/demo_map.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
void MapCentre(int& x, int& y) {
    int z = 0;
    GetMapCenter(x, y, z);
}

class TDemo : public TDemoSession {
protected:
    void clickButton(const char* Text) {
        auto* Button =
            Find<CGUITextButton>(MainWindow, [&](CGUITextButton& B) { return B.getText() == std::string(Text); });
        ASSERT_NE(Button, nullptr) << Text;
        int x = 0, y = 0;
        Middle(Button, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }

    // Lets the last step's movement end, so that the player stands on its field as drawn.
    void settle() {
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                const TCreature* Self = GetCreature(GetPlayerID());
                return Self != nullptr && Self->getWalkOffsetX() == 0 && Self->getWalkOffsetY() == 0;
            },
            PASS_LIMIT));
    }

    // A left click on the field dx, dy from the player's, through the main window to the stretched map.
    void clickField(int dx, int dy) {
        ASSERT_NE(MainWindow, nullptr);
        ASSERT_NE(MainWindow->getMapFrame(), nullptr);
        CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
        ASSERT_NE(Map, nullptr);
        int x = (PLAYER_CENTRE_X + dx * 32) * Map->getWidth() / IMAGE_WIDTH;
        int y = (PLAYER_CENTRE_Y + dy * 32) * Map->getHeight() / IMAGE_HEIGHT;
        ToWindow(Map, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }
};

TEST_F(TDemo, APlayerLogsInWalksMeetsTheGuideAndLeaves) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        startServerAndClient({"--fast-steps"}, "engine " + std::to_string(Engine));
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("demo_title" + Suffix));

        clickButton("Enter Game");
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Enter Game"); }, PASS_LIMIT));
        Driver->typeText("tester");
        Driver->pressKey(SDL_SCANCODE_TAB);
        Driver->typeText("open-sesame");
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("demo_form" + Suffix));
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
        EXPECT_TRUE(Driver->screenshot("demo_list" + Suffix));
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                int x = 0, y = 0;
                MapCentre(x, y);
                return GetConnectionState() == GAME_RUNNING && x == DEMO_START_X;
            },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->screenshot("demo_map_before" + Suffix));

        walkTo(DEMO_START_X + 3, DEMO_START_Y);
        ASSERT_FALSE(HasFatalFailure());
        settle();
        ASSERT_FALSE(HasFatalFailure());
        clickField(1, 0);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil(
            [] {
                int x = 0, y = 0;
                MapCentre(x, y);
                return x == DEMO_START_X + 4 && y == DEMO_START_Y;
            },
            PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->screenshot("demo_map_after" + Suffix));

        // The guide stands in its house to the north-east; from the crossing of the roads it is in view.
        walkTo(DEMO_START_X + 6, DEMO_START_Y - 1);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil([] { return GetNumberOfTalkboxes() > 0; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("demo_talkbox" + Suffix));

        PostWindowClose();
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Exit"); }, PASS_LIMIT));
        Driver->typeText("e");
        EXPECT_TRUE(Driver->waitUntil([&] { return !Driver->running(); }, 50));
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
