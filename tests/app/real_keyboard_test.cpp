// The real keyboard and pointer of an X display whose keyboard focus follows the pointer (no window manager): a
// modifier goes down over the window and up after the pointer left it, in the window then under the pointer, as a
// player does; the client must not go on holding it once the pointer is back. Runs under Xvfb with xdotool, which
// plays the keys and the pointer through the server's own test extension.
#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/frame_drawing.h"
#include "app/input_routing.h"
#include "app/main_window.h"
#include "chat/talk.h"
#include "chat/talk_mode.h"
#include "chat/text_buffer.h"
#include "chat/text_line.h"
#include "gui/edit.h"
#include "gui/text_button.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/startup/x_display.h"
#include "tests/support/support.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
// xdotool needs the keyboard extension, which XKB_DISABLE takes from this process's Xlib in the run that tries the
// core protocol: the variable is the client's alone.
constexpr const char* XDOTOOL = "env -u XKB_DISABLE xdotool ";

// How often the server read the client message Name so far.
int Count(const std::string& Log, const std::string& Name) {
    int Found = 0;
    for (auto At = Log.find(Name); At != std::string::npos; At = Log.find(Name, At + 1)) ++Found;
    return Found;
}

int PlayerX() {
    int x = 0, y = 0, z = 0;
    GetMapCenter(x, y, z);
    return x;
}

class TRealKeyboard : public TDemoSession {
protected:
    void SetUp() override {
        const char* Driver = SDL_getenv("SDL_VIDEODRIVER");
        if (Driver != nullptr && std::string(Driver) != "x11") GTEST_SKIP() << "no X display here";
        if (SDL_getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X display here";
        if (std::system((std::string(XDOTOOL) + "version >/dev/null 2>&1").c_str()) != 0)
            GTEST_SKIP() << "xdotool is not installed";
    }
    // The server and the client, then the keyboard focus given to the window under the pointer, which SDL gave its
    // window when it showed it where no window manager runs.
    void start(const std::vector<std::string>& Options = {}) {
        startServerAndClient(Options);
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(LetTheKeyboardFocusFollowThePointer(Driver->window()));
        ASSERT_TRUE(Driver->runPasses(2));
    }
    // xdotool with Words, the client's passes before and after, so that it has read what the server sent.
    void xdo(const std::string& Words) {
        ASSERT_TRUE(Driver->runPasses(2));
        ASSERT_EQ(std::system((XDOTOOL + Words).c_str()), 0) << Words;
        ASSERT_TRUE(Driver->runPasses(4));
    }
    // The screen point of the window's client point x, y.
    std::string at(int x, int y) {
        int Left = 0, Top = 0;
        SDL_GetWindowPosition(Driver->window(), &Left, &Top);
        return std::to_string(Left + x) + " " + std::to_string(Top + y);
    }
    // A screen point beside the window, over the root window.
    std::string outside() {
        int Left = 0, Top = 0, Width = 0, Height = 0;
        SDL_GetWindowPosition(Driver->window(), &Left, &Top);
        SDL_GetWindowSize(Driver->window(), &Width, &Height);
        return Left > 20 ? "5 5" : std::to_string(Left + Width + 10) + " " + std::to_string(Top + Height + 10);
    }
    // Key (an xdotool key name) goes down with the pointer over the window's point x, y and up after the pointer
    // left the window; then the pointer comes back there.
    void releaseOutside(const std::string& Key, int x, int y) {
        xdo("mousemove " + at(x, y));
        xdo("keydown " + Key);
        xdo("mousemove " + outside());
        xdo("keyup " + Key);
        xdo("mousemove " + at(x, y));
    }
    // The client point of the map field dx, dy from the player's.
    static void field(int dx, int dy, int& x, int& y) {
        const TRectangle Frame = MainWindow->getMapFrame()->getRect();
        const TRectangle Map = MainWindow->getMapFrame()->getFirstChild()->getRect();
        x = Frame.x + Map.x + ((MAP_CENTER_RX - 1 + dx) * FIELD + FIELD / 2) * Map.width / IMAGE_WIDTH;
        y = Frame.y + Map.y + ((MAP_CENTER_RY - 1 + dy) * FIELD + FIELD / 2) * Map.height / IMAGE_HEIGHT;
    }
    // The console's input line, its only edit.
    static CGUIEdit* input() {
        return Find<CGUIEdit>(MainWindow->getConsole(), [](CGUIEdit&) { return true; });
    }
};

const char* const MODIFIERS[] = {"shift", "ctrl", "alt"};

// The login form takes the letters, Tab and Return typed after each modifier released outside, and logs in.
TEST_F(TRealKeyboard, TheLoginFormTakesLettersTabAndReturnAfterAModifierReleasedOutside) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    for (const char* Modifier : MODIFIERS) {
        SCOPED_TRACE(Modifier);
        auto* Button = Find<CGUITextButton>(MainWindow,
                                            [](CGUITextButton& B) { return B.getText() == std::string("Enter Game"); });
        ASSERT_NE(Button, nullptr);
        int x = 0, y = 0;
        Middle(Button, x, y);
        xdo("mousemove " + at(x, y) + " click 1");
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Enter Game"); }, PASS_LIMIT));
        releaseOutside(Modifier, x, y);
        xdo("type tester");
        xdo("key Tab");
        xdo("type open-sesame");
        std::vector<std::string> Texts;
        Find<CGUIEdit>(ModalWindow.get(), [&](CGUIEdit& Edit) {
            Texts.push_back(Edit.getText());
            return false;
        });
        ASSERT_EQ(Texts, (std::vector<std::string>{"tester", "open-sesame"}));
        xdo("key Return");
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
        EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
        xdo("key Escape");
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr && GetConnectionState() == OFFLINE; }));
        TAccountManager::getInstance().setLogin("");
    }
}

// In the world a plain click walks and a typed line is said after each modifier released outside; Shift-clicks,
// Ctrl+A, C and V in the input line and Alt+F8 held for real still work.
TEST_F(TRealKeyboard, InTheWorldAClickWalksAndALineIsSaidAfterAModifierReleasedOutside) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    int Step = 2;
    for (const char* Modifier : MODIFIERS) {
        SCOPED_TRACE(Modifier);
        int x = 0, y = 0;
        field(Step, 0, x, y);
        const int Goal = PlayerX() + Step;
        releaseOutside(Modifier, x, y);
        xdo("click 1");
        ASSERT_TRUE(Driver->waitUntil([&] { return PlayerX() == Goal; }, PASS_LIMIT));
        Step = -Step;
        const std::string Line = std::string("hello after ") + Modifier;
        xdo("type '" + Line + "'");
        xdo("key Return");
        ASSERT_TRUE(Driver->waitUntil([&] { return SaidInChatBy("Aldric", Line); }, PASS_LIMIT));
    }
    EXPECT_EQ(Server->log().find("game message 140"), std::string::npos) << "a click looked";

    int x = 0, y = 0;
    field(0, 1, x, y);
    xdo("mousemove " + at(x, y));
    xdo("keydown shift");
    xdo("click 1");
    xdo("keyup shift");
    EXPECT_TRUE(Server->waitForLog("game message 140 CLOOKATOBJECT at="));

    xdo("type abc");
    xdo("key ctrl+a ctrl+c BackSpace ctrl+v ctrl+v");
    EXPECT_STREQ(input()->getText(), "abcabc");
    input()->clear();

    const bool Shown = IsFrameRateOverlayShown();
    xdo("key alt+F8");
    EXPECT_NE(IsFrameRateOverlayShown(), Shown);
}

// Num Lock changed with the pointer beside the window, then over it, and again: keypad 2 and 8 step south and north
// while the display holds Num Lock off and type "28" into the input line while it holds it on; never both, never
// nothing.
TEST_F(TRealKeyboard, TheKeypadFollowsTheNumLockTheDisplayShowsWhereverItChanged) {
    start({"--fast-steps"});
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    int x = 0, y = 0;
    field(0, -3, x, y);
    xdo("mousemove " + at(x, y));
    const struct {
        const char* Name;
        bool Outside;
    } Changes[] = {{"beside", true}, {"over", false}, {"beside again", true}, {"over again", false}};
    for (const auto& Change : Changes) {
        SCOPED_TRACE(Change.Name);
        if (Change.Outside) {
            xdo("mousemove " + outside());
            xdo("key Num_Lock");
            xdo("mousemove " + at(x, y));
        } else {
            xdo("key Num_Lock");
        }
        bool On = false;
        ASSERT_TRUE(NumLockOfTheDisplay(Driver->window(), On));
        const int South = Count(Server->log(), "CGOSOUTH"), North = Count(Server->log(), "CGONORTH");
        input()->clear();
        xdo("key KP_Down");
        if (!On) {
            EXPECT_TRUE(Driver->waitUntil([&] { return Count(Server->log(), "CGOSOUTH") > South; }, PASS_LIMIT));
        }
        xdo("key KP_Up");
        if (!On) {
            EXPECT_TRUE(Driver->waitUntil([&] { return Count(Server->log(), "CGONORTH") > North; }, PASS_LIMIT));
        }
        EXPECT_STREQ(input()->getText(), On ? "28" : "");
        // The line said comes back after the server has read every step sent before it.
        const std::string Line = On ? "28" : "after the steps";
        input()->clear();
        xdo("type '" + Line + "'");
        xdo("key Return");
        ASSERT_TRUE(Driver->waitUntil([&] { return SaidInChatBy("Aldric", Line); }, PASS_LIMIT));
        EXPECT_EQ(Count(Server->log(), "CGOSOUTH") - South, On ? 0 : 1);
        EXPECT_EQ(Count(Server->log(), "CGONORTH") - North, On ? 0 : 1);
    }
}

// Shift pressed with the pointer beside the window and held on the way in: a click on the map looks; once Shift is
// let go of over the window, a click walks again.
TEST_F(TRealKeyboard, AShiftPressedBesideTheWindowAndHeldOnTheWayInMakesAClickLook) {
    start();
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
    ASSERT_FALSE(HasFatalFailure());
    int x = 0, y = 0;
    field(0, 1, x, y);
    xdo("mousemove " + outside());
    xdo("keydown shift");
    xdo("mousemove " + at(x, y));
    xdo("click 1");
    xdo("keyup shift");
    EXPECT_TRUE(Server->waitForLog("game message 140 CLOOKATOBJECT at="));
    EXPECT_EQ(Server->log().find("game message 100"), std::string::npos) << "the click walked";

    field(2, 0, x, y);
    const int Goal = PlayerX() + 2;
    xdo("mousemove " + at(x, y) + " click 1");
    EXPECT_TRUE(Driver->waitUntil([&] { return PlayerX() == Goal; }, PASS_LIMIT));
    EXPECT_EQ(Count(Server->log(), "game message 140"), 1) << "Shift held on after its release";
}
}  // namespace
