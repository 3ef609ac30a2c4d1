// The help lens in the demo world, on each engine, with the program's own wiring: Ctrl+H starts it, the pointer
// over the player's field opens its window beside the field, and a click ends it; the client runs on. Over the
// stairs in the house the window explains them.
#include <algorithm>
#include <chrono>
#include <string>

#include "app/help.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "app/screen_parts.h"
#include "appstate/action_state.h"
#include "chat/speech_bubble.h"
#include "gui/content_window.h"
#include "gui/text_rectangle.h"
#include "net/frame.h"
#include "net/message_types.h"
#include "net/player_handlers.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/support.h"
#include "tools/testserver/demo_map.h"
#include "world/creature.h"
#include "world/map.h"
#include "world/player_walk.h"

namespace {
class THelpLens : public TDemoSession {};

TEST_F(THelpLens, CtrlHThenThePointerOverAFieldShowsTheLensAndAClickEndsIt) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(5));

        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->pressKey(SDL_SCANCODE_H);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_HELP_LENS; }, PASS_LIMIT));

        CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
        ASSERT_NE(Map, nullptr);
        int x = PLAYER_CENTRE_X * Map->getWidth() / IMAGE_WIDTH;
        int y = PLAYER_CENTRE_Y * Map->getHeight() / IMAGE_HEIGHT;
        ToWindow(Map, x, y);
        // From elsewhere: the client takes a move only where the pointer changes its place.
        Driver->movePointer(0, 0);
        ASSERT_TRUE(Driver->runPasses(2));
        Driver->movePointer(x, y);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow != nullptr; }, PASS_LIMIT));
        // Beside the field, not over it.
        const TRectangle Lens = ModalWindow->getRect();
        const TRectangle Field = HelpRectangle();
        EXPECT_TRUE(Lens.x >= Field.x + Field.width || Lens.x + Lens.width <= Field.x ||
                    Lens.y >= Field.y + Field.height || Lens.y + Lens.height <= Field.y);
        EXPECT_GE(Lens.width, 43);
        EXPECT_TRUE(Driver->screenshot("help_lens_engine" + std::to_string(Engine)));

        Driver->click(SDL_BUTTON_LEFT, x, y);
        EXPECT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_NONE && ModalWindow == nullptr; },
                                      PASS_LIMIT));
        EXPECT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->running());
        Driver.reset();
        Server.reset();
    }
}
// The lines the lens window shows, each between bars.
std::string LensLines(CGUIComponent* Lens) {
    std::string Lines = "|";
    Find<CGUITextRectangle>(Lens, [&](CGUITextRectangle& Text) {
        for (int Line = 0; Line < Text.getNumberOfLines(); ++Line) Lines += std::string(Text.getLine(Line)) + "|";
        return false;
    });
    return Lines;
}

TEST_F(THelpLens, OverTheStairsTheLensExplainsThem) {
    // Inside the house, a step in from its door: the stairs lie two fields west and four north.
    const int DoorX = DEMO_ORIGIN_X + 28, DoorY = DEMO_ORIGIN_Y + 9;
    const int InsideX = DoorX, InsideY = DoorY - 1;
    const int StairsDX = -2, StairsDY = -4;
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine, {"--fast-steps"});
        ASSERT_FALSE(HasFatalFailure());
        // Along the road to the door as one path; a monster that steps into the way stops it, and the rest goes by
        // key.
        const int Snapbacks = GetSnapbackCount();
        BeginPacket(CGOPATH);
        PutByte(DoorX - DEMO_START_X + DEMO_START_Y - DoorY);
        for (int i = 0; i < DoorX - DEMO_START_X; ++i) PutByte(STEP_EAST);
        for (int i = 0; i < DEMO_START_Y - DoorY; ++i) PutByte(STEP_NORTH);
        SendPacket(true);
        const auto Until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        Driver->waitUntil(
            [&] {
                int x = 0, y = 0, z = 0;
                GetMapCenter(x, y, z);
                return (x == DoorX && y == DoorY) || GetSnapbackCount() != Snapbacks ||
                       std::chrono::steady_clock::now() > Until;
            },
            1 << 30);
        walkTo(DoorX, DoorY);
        walkTo(InsideX, InsideY);
        ASSERT_FALSE(HasFatalFailure());
        // The guide's greeting stands over the stairs: the client's time runs on until its bubbles are gone.
        TDrivenClock Clock;
        for (int Pass = 0; Pass < 600 && GetNumberOfTalkboxes() > 0; ++Pass) {
            Clock.advanceMilliseconds(100);
            ASSERT_TRUE(Driver->runPasses(1));
        }
        EXPECT_EQ(GetNumberOfTalkboxes(), 0);

        Driver->keyDown(SDL_SCANCODE_LCTRL);
        Driver->pressKey(SDL_SCANCODE_H);
        Driver->keyUp(SDL_SCANCODE_LCTRL);
        ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_HELP_LENS; }, PASS_LIMIT));
        CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
        ASSERT_NE(Map, nullptr);
        int x = (PLAYER_CENTRE_X + StairsDX * 32) * Map->getWidth() / IMAGE_WIDTH;
        int y = (PLAYER_CENTRE_Y + StairsDY * 32) * Map->getHeight() / IMAGE_HEIGHT;
        ToWindow(Map, x, y);
        Driver->movePointer(0, 0);
        ASSERT_TRUE(Driver->runPasses(2));
        Driver->movePointer(x, y);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow != nullptr; }, PASS_LIMIT));
        EXPECT_EQ(GetHelpContext(), 1106);
        const std::string Lines = LensLines(ModalWindow.get());
        EXPECT_NE(Lines.find("|Stairs|"), std::string::npos) << Lines;
        EXPECT_NE(Lines.find("|To climb stairs just move your character onto them.|"), std::string::npos) << Lines;
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("help_lens_stairs_engine" + std::to_string(Engine)));

        // The console's text shows its buttons inline.
        int cx = 0, cy = 0;
        Middle(MainWindow->getConsole(), cx, cy);
        Driver->movePointer(cx, cy);
        ASSERT_TRUE(Driver->waitUntil([] { return GetHelpContext() == 20 && ModalWindow != nullptr; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("help_lens_console_engine" + std::to_string(Engine)));

        Driver->click(SDL_BUTTON_LEFT, x, y);
        EXPECT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_NONE && ModalWindow == nullptr; },
                                      PASS_LIMIT));
        Driver.reset();
        Server.reset();
    }
}

bool Overlap(const TRectangle& A, const TRectangle& B) {
    return A.x < B.x + B.width && B.x < A.x + A.width && A.y < B.y + B.height && B.y < A.y + A.height;
}

// Where the component lies in the window.
TRectangle OnScreen(CGUIComponent* Component) {
    int x = 0, y = 0;
    ToWindow(Component, x, y);
    return {x, y, Component->getWidth(), Component->getHeight()};
}

// The field dx, dy from the player's, in the window: the map image stretched to the map window.
TRectangle FieldOnScreen(int dx, int dy) {
    CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
    const int Left = PLAYER_CENTRE_X - 16 + dx * 32, Top = PLAYER_CENTRE_Y - 16 + dy * 32;
    int x = Left * Map->getWidth() / IMAGE_WIDTH, y = Top * Map->getHeight() / IMAGE_HEIGHT;
    const int Right = (Left + 32) * Map->getWidth() / IMAGE_WIDTH,
              Bottom = (Top + 32) * Map->getHeight() / IMAGE_HEIGHT;
    const int Width = Right - x, Height = Bottom - y;
    ToWindow(Map, x, y);
    return {x, y, Width, Height};
}

class THelpLensTexts : public TDemoSession {
protected:
    // The pointer comes from the window's corner onto the middle of Target; the lens must open with Context's text
    // beside Target, not over it, and show more than its title.
    void lensOver(const TRectangle& Target, int Context, const std::string& Title, const std::string& Screenshot) {
        SCOPED_TRACE(Title);
        Driver->movePointer(0, 0);
        ASSERT_TRUE(Driver->runPasses(2));
        Driver->movePointer(Target.x + Target.width / 2, Target.y + Target.height / 2);
        ASSERT_TRUE(
            Driver->waitUntil([&] { return GetHelpContext() == Context && ModalWindow != nullptr; }, PASS_LIMIT))
            << GetHelpContext();
        ASSERT_TRUE(Driver->runPasses(2));
        const std::string Lines = LensLines(ModalWindow.get());
        EXPECT_NE(Lines.find("|" + Title + "|"), std::string::npos) << Lines;
        // The title and at least two lines of explanation.
        EXPECT_GE(std::count(Lines.begin(), Lines.end(), '|'), 4) << Lines;
        EXPECT_FALSE(Overlap(ModalWindow->getRect(), Target));
        EXPECT_TRUE(Driver->screenshot(Screenshot));
    }
};

TEST_F(THelpLensTexts, OverTheWorldAndThePanelsTheLensExplainsWhatItPointsAt) {
    enterWorldOnEngine(2, {"--fast-steps"});
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Driver->runPasses(5));
    // Bob stands two fields west and one north of the start, the house's chest three east of its door's inside.
    const int BobDX = DEMO_BOB_X - DEMO_START_X, BobDY = DEMO_BOB_Y - DEMO_START_Y;
    Driver->keyDown(SDL_SCANCODE_LCTRL);
    Driver->pressKey(SDL_SCANCODE_H);
    Driver->keyUp(SDL_SCANCODE_LCTRL);
    ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_HELP_LENS; }, PASS_LIMIT));

    lensOver(FieldOnScreen(0, 0), 1001, "Your Character", "help_lens_text_player");
    lensOver(FieldOnScreen(BobDX, BobDY), 1000, "Creatures", "help_lens_text_creature");
    lensOver(OnScreen(MainWindow->getConsole()), 20, "Console", "help_lens_text_console");
    CGUIComponent* Automap = Find<CGenericContentWindow>(
        MainWindow, [](CGenericContentWindow& Window) { return Window.getIdentifier() == AUTOMAP_WINDOW; });
    ASSERT_NE(Automap, nullptr);
    lensOver(OnScreen(Automap), AUTOMAP_HELP_CONTEXT, "Automap", "help_lens_text_automap");
    CGUIComponent* Inventory = Find<CGenericContentWindow>(
        MainWindow, [](CGenericContentWindow& Window) { return Window.getIdentifier() == INVENTORY_WINDOW; });
    ASSERT_NE(Inventory, nullptr);
    // The equipment slots, below the window's title strip.
    const TRectangle Slots = OnScreen(Inventory);
    lensOver({Slots.x + Slots.width / 4, Slots.y + Slots.height / 3, 2, 2}, 2, "Inventory", "help_lens_text_inventory");
    Driver->pressKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_NONE; }, PASS_LIMIT));

    const int DoorX = DEMO_ORIGIN_X + 28, DoorY = DEMO_ORIGIN_Y + 9;
    walkTo(DoorX, DEMO_START_Y);
    walkTo(DoorX, DoorY);
    walkTo(DoorX, DoorY - 1);
    walkTo(DoorX + 2, DoorY - 1);
    ASSERT_FALSE(HasFatalFailure());
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    ASSERT_EQ(std::pair(x, y), std::pair(DoorX + 2, DoorY - 1));
    // The map looks up the field under the pointer as it is drawn: the last step must have ended.
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            const TCreature* Self = GetCreature(GetPlayerID());
            return Self != nullptr && Self->getWalkOffsetX() == 0 && Self->getWalkOffsetY() == 0;
        },
        PASS_LIMIT));
    Driver->keyDown(SDL_SCANCODE_LCTRL);
    Driver->pressKey(SDL_SCANCODE_H);
    Driver->keyUp(SDL_SCANCODE_LCTRL);
    ASSERT_TRUE(Driver->waitUntil([] { return GetActionState() == ACTIONSTATE_HELP_LENS; }, PASS_LIMIT));
    lensOver(FieldOnScreen(1, 0), 1002, "Containers", "help_lens_text_container");
}
}  // namespace
