// The options dialogs in the whole client against the test server: the PvP-frames box follows the flag of the
// login success, turning the time stamps off re-lays the console's lines at the next frame, and Help hands an
// https address to the opener.
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "dialogs/console_options_dialog.h"
#include "dialogs/dialog_factory.h"
#include "dialogs/general_options_dialog.h"
#include "dialogs/modal_dialog.h"
#include "gui/checkbox.h"
#include "net/game_login.h"
#include "panels/console_text_window.h"
#include "panels/console_window.h"
#include "panels/line_format.h"
#include "panels/text_window.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/dialogs/open_dialog.h"

namespace {
// The opener set in changePvPFrames is a lambda without captures, so the list it appends to has to
// live outside the test. It keeps its entries from one test to the next and is therefore cleared
// before use.
std::vector<std::string> OpenedAddresses;

// Reads the text window of the console now shown, at the first line number that window reports.
// The placeholders do not begin with "Alice", so the last check of the time stamp test fails on
// them and prints which part was absent.
std::string FirstConsoleLine() {
    auto* Console = MainWindow != nullptr ? dynamic_cast<CConsoleWindow*>(MainWindow->getConsole()) : nullptr;
    if (Console == nullptr) return "<no console>";
    CGUITextWindow* Window = Console->getCurrentConsole()->getTextWindow();
    const TLineFormat* Format = Window->getLineFormat(Window->getFirstLineNumber());
    return Format != nullptr ? std::string(Format->LineText, Format->LineLength) : "<no line>";
}

class TOptionsSession : public TDemoSession {
protected:
    // The general options in the world of a server that allows the PvP frames or not; the box is clicked and Ok
    // pressed.
    void changePvPFrames(bool Allowed) {
        // The server allows the frames unless told otherwise, so only the refusing case passes an
        // argument.
        startServerAndClient(Allowed ? std::vector<std::string>{} : std::vector<std::string>{"--no-pvp-frames"});
        // A failed ASSERT inside a helper returns from that helper alone; without this check the
        // test would go on with no client running.
        ASSERT_FALSE(HasFatalFailure());
        enterWorldAsAldric();
        ASSERT_FALSE(HasFatalFailure());
        EXPECT_EQ(PvPFramesAllowed, Allowed);
        DialogServices().OpenURL = [](const char* Address) { OpenedAddresses.push_back(Address); };
        OpenedAddresses.clear();
        // Starting from 1 makes the outcome readable: a click that takes effect leaves 0, one that
        // an inactive box ignores leaves 1.
        Preferences.CreaturePvPFrames = 1;
        PostControlMessage(GENERAL_OPTIONS, 0, 0);
        ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CGeneralOptionsDialog>() != nullptr; }, PASS_LIMIT));
        CGUICheckbox* Box = OpenBody<CGeneralOptionsDialog>()->getBox(CGeneralOptionsDialog::CREATURE_PVP_FRAMES);
        EXPECT_EQ(Box->isActive(), Allowed);
        Box->handleLeftButtonUp(1, 1, 0);
        OpenBody<CGeneralOptionsDialog>()->handleEvent(701);
        EXPECT_EQ(OpenedAddresses.size(), 1u);
        if (!OpenedAddresses.empty()) {
            // rfind with position 0 matches only at the very start, so the result is 0 for an
            // https address and npos for others.
            EXPECT_EQ(OpenedAddresses[0].rfind("https://", 0), 0u) << OpenedAddresses[0];
        }
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
        // Read only after the dialog has closed, since Ok is what stores the choice.
        EXPECT_EQ(Preferences.CreaturePvPFrames, Allowed ? 0 : 1);
    }
};

TEST_F(TOptionsSession, AWorldWithoutPvPFramesKeepsTheStoredChoice) { changePvPFrames(false); }

TEST_F(TOptionsSession, AWorldWithPvPFramesLetsTheChoiceChange) { changePvPFrames(true); }

TEST_F(TOptionsSession, TimestampsTurnedOffLeaveTheConsoleLinesAtTheNextFrame) {
    startServerAndClient({});
    ASSERT_FALSE(HasFatalFailure());
    // Set before the line is added, so that the console first lays it out with a stamp.
    Preferences.TimeStamps = true;
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    AddTalkToTextBuffer(GetDefaultTextBuffer(), 1, "hello there", TALK_SAY, "Alice", 0);
    ASSERT_TRUE(Driver->runPasses(2));
    // The position of the speaker's name tells the two layouts apart: a stamp ahead pushes it past
    // 0, without one the line begins with it.
    EXPECT_NE(FirstConsoleLine().find("Alice"), 0u) << FirstConsoleLine();

    PostControlMessage(CONSOLE_OPTIONS, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return OpenBody<CConsoleOptionsDialog>() != nullptr; }, PASS_LIMIT));
    OpenBody<CConsoleOptionsDialog>()->getBox(CConsoleOptionsDialog::TIME_STAMPS)->handleLeftButtonUp(1, 1, 0);
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
    // No talk is added after the dialog closes, so a changed first line can only come from laying
    // out the old one again.
    ASSERT_TRUE(Driver->runPasses(1));
    EXPECT_FALSE(Preferences.TimeStamps);
    EXPECT_EQ(FirstConsoleLine().find("Alice"), 0u) << FirstConsoleLine();
}
}  // namespace
