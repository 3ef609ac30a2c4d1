// The dialogs that edit and choose, in the whole client against the test server: part of a dropped stack moves,
// the empty book is written once and then read, the chosen outfit is worn, and a channel chosen from the list
// opens its tab. On each engine the amount dialog, the book and the outfit dialog are saved as screenshots.
#include <SDL.h>

#include <memory>
#include <string>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "dialogs/channel_dialog.h"
#include "dialogs/edit_text_dialog.h"
#include "dialogs/modal_dialog.h"
#include "dialogs/move_objects_dialog.h"
#include "dialogs/select_outfit_dialog.h"
#include "gui/edit_area.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "net/client_messages.h"
#include "panels/console_tab.h"
#include "panels/console_tab_window.h"
#include "panels/console_window.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/startup/session_parts.h"
#include "tests/support/dialogs/open_dialog.h"
#include "tools/forge/demo_types.h"
#include "tools/testserver/demo_map.h"
#include "world/creature.h"

namespace {
// The stack lies two fields east and three south of the demo world's start. The drag aims from the
// player's current position, so it needs this field and the next one east in view.
constexpr int COINS_X = DEMO_START_X + 2, COINS_Y = DEMO_START_Y + 3;

// The helpers use ASSERT, which on failure returns only from the helper itself. Each caller
// therefore checks HasFatalFailure before it goes on. After a clean return from a helper that
// opens a dialog, OpenBody is not null, so tests may use it directly.
class TGameDialogsSession : public TDemoSession {
protected:
    // CommandLine goes to the client and is how a test picks an engine; the server gets no options
    // of its own.
    void enter(const std::string& CommandLine = "") {
        startServerAndClient({}, CommandLine);
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(5));
    }
    // The middle of the map field in main-window coordinates.
    static void FieldPoint(int fx, int fy, int& x, int& y) {
        // Valid only once the player is in the world, since its position is the origin of the sum.
        const TCreature* Player = GetCreature(GetPlayerID());
        CGUIComponent* Map = MainWindow->getMapFrame()->getFirstChild();
        // The sum is made in pixels of the unscaled map image and then scaled to the size the map
        // is drawn at. With the player at the start, the coins are at PLAYER_CENTRE_X + 2 * FIELD
        // before scaling. Multiplying before the integer division keeps the rounding loss below
        // one pixel.
        x = (PLAYER_CENTRE_X + FIELD * (fx - Player->PosX)) * Map->getWidth() / IMAGE_WIDTH;
        y = (PLAYER_CENTRE_Y + FIELD * (fy - Player->PosY)) * Map->getHeight() / IMAGE_HEIGHT;
        ToWindow(Map, x, y);
    }
    void clickOn(CGUIComponent* Component) {
        int x = 0, y = 0;
        Middle(Component, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }
    // Drags the coins one field to the east, which asks how many.
    void dragCoins() {
        int x = 0, y = 0, tx = 0, ty = 0;
        FieldPoint(COINS_X, COINS_Y, x, y);
        FieldPoint(COINS_X + 1, COINS_Y, tx, ty);
        // The pointer is polled once a pass: each step gets its pass.
        Driver->movePointer(x, y);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->buttonDown(SDL_BUTTON_LEFT, x, y);
        ASSERT_TRUE(Driver->runPasses(1));
        // Halfway there with the button held, so that the client sees the pointer move between
        // press and release. Both fields are in one row, so y serves for the whole way.
        Driver->movePointer((x + tx) / 2, y);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->movePointer(tx, ty);
        ASSERT_TRUE(Driver->runPasses(1));
        Driver->buttonUp(SDL_BUTTON_LEFT, tx, ty);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CMoveObjectsDialog>() != nullptr; }, PASS_LIMIT));
    }
    void useBook() {
        // The use is sent as a message, without a click on the map, so neither the pointer nor the
        // view matters. Writing and reading open the same dialog class, so this wait serves both.
        SendUseObject(DEMO_BOOK_X, DEMO_BOOK_Y, DEMO_GROUND_FLOOR, DEMO_BOOK, 1, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CEditTextDialog>() != nullptr; }, PASS_LIMIT));
    }
    void requestOutfit() {
        SendRequestOutfit();
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CSelectOutfitDialog>() != nullptr; }, PASS_LIMIT));
    }
};

TEST_F(TGameDialogsSession, PartOfADroppedStackMoves) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    dragCoins();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(ModalFrame().getCaption(), "Move Objects");
    // The dialog starts with the whole stack of 7. Typing replaces that number: the server must
    // log 3 below, not 73.
    EXPECT_EQ(OpenBody<CMoveObjectsDialog>()->getCount(), 7);
    Driver->typeText("3");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    // The line break at the end pins the count: "count=3" alone would also match a count of 30.
    EXPECT_TRUE(Server->waitForLog("CMOVEOBJECT from=" + std::to_string(COINS_X) + "," + std::to_string(COINS_Y) +
                                   ",7 type=" + std::to_string(DEMO_GOLD_COIN) + " stack=1 to=" +
                                   std::to_string(COINS_X + 1) + "," + std::to_string(COINS_Y) + ",7 count=3\n"));
}

TEST_F(TGameDialogsSession, TheEmptyBookIsWrittenOnceAndThenRead) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    useBook();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(ModalFrame().getCaption(), "Edit Text");
    Driver->typeText("Dear diary,");
    // Return starts a new line in this text and does not confirm, so the dialog is closed with its
    // Ok button.
    Driver->pressKey(SDL_SCANCODE_RETURN);
    Driver->typeText("it rained.");
    ASSERT_TRUE(Driver->waitUntil(
        [] { return std::string(OpenBody<CEditTextDialog>()->getEdit()->getText()) == "Dear diary,\nit rained."; },
        PASS_LIMIT));
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    // The log writes the line break as the four characters \x0a but counts it as one: 11 + 1 + 10
    // = 22.
    EXPECT_TRUE(Server->waitForLog("CEDITTEXT object=" + std::to_string(DEMO_BOOK) +
                                   " text=\"Dear diary,\\x0ait rained.\" (22)\n"));

    // The log wait above comes first, so the book is used again only after the server has the
    // text.
    useBook();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_STREQ(ModalFrame().getCaption(), "Show Text");
    EXPECT_STREQ(OpenBody<CEditTextDialog>()->getEdit()->getText(), "Dear diary,\nit rained.");
    EXPECT_FALSE(OpenBody<CEditTextDialog>()->isEditable());
}

TEST_F(TGameDialogsSession, TheChosenOutfitIsWornAndAChosenChannelOpensItsTab) {
    enter();
    ASSERT_FALSE(HasFatalFailure());
    requestOutfit();
    ASSERT_FALSE(HasFatalFailure());
    CSelectOutfitDialog* Outfits = OpenBody<CSelectOutfitDialog>();
    EXPECT_EQ(Outfits->getMountName(), "No Mount");
    // The event is handed straight to the dialog. The name and addons are asserted because the
    // checks after Ok depend on this choice.
    Outfits->handleEvent(CSelectOutfitDialog::EVENT_NEXT_OUTFIT);
    ASSERT_EQ(Outfits->getOutfitName(), "Wanderer");
    ASSERT_EQ(Outfits->getSelectedAddons(), 1);
    clickOn(ModalFrame().getOkButton());
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            // Looks at the creature in the world, not at the dialog, so the choice must have taken
            // effect there. The lambda runs again on later passes, hence the null check.
            const TCreature* Player = GetCreature(GetPlayerID());
            return Player != nullptr && Player->OutfitType == DEMO_OUTFIT_WANDERER && Player->Addons == 1;
        },
        PASS_LIMIT));
    EXPECT_TRUE(Server->waitForLog("CSETOUTFIT outfit=" + std::to_string(DEMO_OUTFIT_WANDERER)));

    SendRequestChannels();
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CChannelDialog>() != nullptr; }, PASS_LIMIT));
    CGUIListbox* List = OpenBody<CChannelDialog>()->getList();
    ASSERT_EQ(List->getNumberOfLines(), 5);
    EXPECT_EQ(List->getLineText(1), "Game Chat");
    EXPECT_EQ(List->getLineText(4), "NPCs");
    // Lines count from 0, so this is the second of five. The channel's number in the log is 5,
    // which shows that the line's index is not what is sent.
    List->selectLine(1);
    clickOn(ModalFrame().getOkButton());
    // Waits for both, as the dialog may close before the tab is there.
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr && HasTab("Game Chat"); }, PASS_LIMIT));
    EXPECT_TRUE(Server->waitForLog("CJOINCHANNEL channel=5\n"));
}

// Each engine gets a new client and server, so the stack is whole and the book unwritten again at
// the start of each round.
TEST_F(TGameDialogsSession, ScreensOnEachEngine) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        const std::string Suffix = "_engine" + std::to_string(Engine);
        enter("engine " + std::to_string(Engine));
        ASSERT_FALSE(HasFatalFailure());
        dragCoins();
        ASSERT_FALSE(HasFatalFailure());
        Driver->typeText("4");
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("game_dialogs_amount" + Suffix));
        Driver->pressKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));

        useBook();
        ASSERT_FALSE(HasFatalFailure());
        Driver->typeText("A tale of the meadow.");
        clickOn(ModalFrame().getOkButton());
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
        // Without this wait, the second use could reach the book before its text is stored.
        EXPECT_TRUE(Server->waitForLog("CEDITTEXT"));
        useBook();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("game_dialogs_book" + Suffix));
        Driver->pressKey(SDL_SCANCODE_ESCAPE);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));

        requestOutfit();
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("game_dialogs_outfit" + Suffix));
        // The outfit dialog is still open here and ends with the client, which goes before the
        // server it is connected to.
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
