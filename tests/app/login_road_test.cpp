// The login road played as a player would, against the test server: the title screen's "Enter Game", the form, the
// wait, the character list and the world; a wrong password, the token request and the game server's waiting list.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/preferences.h"
#include "app/window_title.h"
#include "graphics/text_style.h"
#include "gui/composite.h"
#include "gui/edit.h"
#include "gui/listbox.h"
#include "gui/text_button.h"
#include "gui/text_rectangle.h"
#include "gui/wrapping_text.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/component_search.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/test_server.h"

namespace {
constexpr int PASS_LIMIT = 3000;

constexpr TTextStyle CAPTION_STYLE{4, {144, 144, 144}, CENTER_ALIGN};

// The open dialog's caption, or "" while none is open: the text of the frame in the caption style.
std::string OpenCaption() {
    auto* Frame = dynamic_cast<CGUIComposite*>(ModalWindow.get());
    for (CGUIComponent* Child = Frame != nullptr ? Frame->getFirstChild() : nullptr; Child != nullptr;
         Child = Child->getNext())
        if (auto* Text = dynamic_cast<CGUITextRectangle*>(Child);
            Text != nullptr && Text->getStyle() == CAPTION_STYLE && Text->getNumberOfLines() > 0)
            return Text->getLine(0);
    return "";
}

class TLoginRoad : public ::testing::TestWithParam<int> {
protected:
    void TearDown() override {
        Driver.reset();
        Server.reset();
        SetLoginEndpointsForTests({});
        TAccountManager::getInstance().setPassword("");
        Preferences.LinkedAuthenticator = false;
    }
    // The login endpoints are read when the network starts, with the client.
    void start(const std::vector<std::string>& Options, int Engine = 0) {
        Server = std::make_unique<TTestServer>(Options);
        THostData Endpoint;
        Endpoint.HostName = "127.0.0.1";
        Endpoint.Port = Server->loginPort();
        SetLoginEndpointsForTests({Endpoint});
        Driver = std::make_unique<TShellDriver>("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver->running());
    }
    // Runs passes until the dialog of that caption is open, noting every caption on the way.
    bool waitForDialog(const std::string& Caption, int Seconds = 10) {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
        return Driver->waitUntil(
                   [&] {
                       const std::string Open = OpenCaption();
                       if (!Open.empty() && (Captions.empty() || Captions.back() != Open)) Captions.push_back(Open);
                       return Open == Caption || std::chrono::steady_clock::now() > Deadline;
                   },
                   1 << 30) &&
               OpenCaption() == Caption;
    }
    void clickTitleButton(const char* Text) {
        ASSERT_NE(MainWindow, nullptr);
        auto* Button =
            Find<CGUITextButton>(MainWindow, [&](CGUITextButton& B) { return B.getText() == std::string(Text); });
        ASSERT_NE(Button, nullptr) << Text;
        int x = 0, y = 0;
        Middle(Button, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
    }
    // From the title screen through the form with the account's password.
    void logIn(const std::string& Password) {
        clickTitleButton("Enter Game");
        ASSERT_TRUE(waitForDialog("Enter Game"));
        Driver->typeText("tester");
        Driver->pressKey(SDL_SCANCODE_TAB);
        Driver->typeText(Password);
        ASSERT_TRUE(Driver->runPasses(2));
        EXPECT_TRUE(Driver->screenshot("login_road_form_engine" + std::to_string(GetParam())));
        Driver->pressKey(SDL_SCANCODE_RETURN);
    }
    // The lines of the character list now open.
    static std::vector<std::string> listLines() {
        std::vector<std::string> Lines;
        auto* List = Find<CGUIListbox>(ModalWindow.get(), [](CGUIListbox&) { return true; });
        for (int Line = 0; List != nullptr && Line < List->getNumberOfLines(); ++Line)
            Lines.push_back(List->getLineText(Line));
        return Lines;
    }
    bool waitForWorld() {
        return Driver->waitUntil(
            [] { return GetConnectionState() == GAME_RUNNING && MainWindow != nullptr && MainWindow->isGameMode(); },
            PASS_LIMIT);
    }

    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TShellDriver> Driver;
    std::vector<std::string> Captions;
};

TEST_P(TLoginRoad, FromTheTitleThroughTheCharacterListIntoTheWorld) {
    start({}, GetParam());
    logIn("open-sesame");
    ASSERT_TRUE(waitForDialog("Select Character"));
    EXPECT_EQ(Captions, (std::vector<std::string>{"Enter Game", "Connecting", "Select Character"}));
    EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
    EXPECT_EQ(listLines(), (std::vector<std::string>{"Aldric (Testland)", "Brina Vale (Testland)",
                                                     "Cora Wren (Previewland, Preview)"}));
    EXPECT_TRUE(Driver->screenshot("login_road_list_engine" + std::to_string(GetParam())));

    // Aldric, the first character that can enter, is chosen already.
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(waitForWorld());
    EXPECT_EQ(GetWindowTitle(), "Olvek - Aldric");
    EXPECT_EQ(OpenCaption(), "");
}

INSTANTIATE_TEST_SUITE_P(EachEngine, TLoginRoad, ::testing::Values(0, 1, 2));

class TLoginRoadBranches : public TLoginRoad {};

TEST_P(TLoginRoadBranches, AWrongPasswordIsRefusedAndTheFormComesBack) {
    start({});
    logIn("not-the-password");
    ASSERT_TRUE(waitForDialog("Sorry"));
    auto* Text = Find<CGUIWrappingTextRectangle>(ModalWindow.get(), [](CGUIWrappingTextRectangle&) { return true; });
    ASSERT_NE(Text, nullptr);
    EXPECT_EQ(Text->getLines(), std::vector<std::string>{"Account name or password is not correct."});
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(waitForDialog("Enter Game"));
    EXPECT_EQ(Captions, (std::vector<std::string>{"Enter Game", "Connecting", "Sorry", "Enter Game"}));
    EXPECT_EQ(GetConnectionState(), OFFLINE);
}

TEST_P(TLoginRoadBranches, AnAccountWithAnAuthenticatorIsAskedForItsToken) {
    start({"--reply", "token"});
    logIn("open-sesame");
    ASSERT_TRUE(waitForDialog("Two-Factor Authentication"));
    EXPECT_TRUE(Preferences.LinkedAuthenticator);
}

TEST_P(TLoginRoadBranches, ACharacterOnAnActivePreviewWorldIsRefused) {
    start({});
    logIn("open-sesame");
    ASSERT_TRUE(waitForDialog("Select Character"));
    Driver->pressKey(SDL_SCANCODE_DOWN);
    Driver->pressKey(SDL_SCANCODE_DOWN);
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(waitForDialog("Connection not possible"));
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(waitForDialog("Select Character"));
    EXPECT_EQ(GetConnectionState(), OFFLINE);
}

TEST_P(TLoginRoadBranches, TheGameServersWaitingListCountsDownAndThenConnects) {
    start({"--login-wait", "5"});
    logIn("open-sesame");
    ASSERT_TRUE(waitForDialog("Select Character"));
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(waitForDialog("Please wait"));
    auto* Countdown = Find<CGUITextRectangle>(ModalWindow.get(), [](CGUITextRectangle& T) {
        return T.getNumberOfLines() > 0 && std::string(T.getLine(0)).rfind("Trying to reconnect in", 0) == 0;
    });
    ASSERT_NE(Countdown, nullptr);
    EXPECT_TRUE(Driver->runPasses(5));
    EXPECT_TRUE(Driver->screenshot("login_road_waiting_list"));
    ASSERT_TRUE(waitForDialog("Connecting", 20));
    EXPECT_EQ(Captions, (std::vector<std::string>{"Enter Game", "Connecting", "Select Character", "Connecting",
                                                  "Please wait", "Connecting"}));
    ASSERT_TRUE(waitForWorld());
    EXPECT_EQ(GetWindowTitle(), "Olvek - Aldric");
}

// A login refusal, a game login error or a login advice whose text shows nothing opens an empty box, before login
// too; Enter closes it and the road goes on as after any such reply.
TEST_P(TLoginRoadBranches, ALoginTextThatShowsNothingOpensAnEmptyBox) {
    const struct {
        const char* Text;
        const char* Caption;
        const char* Next;  // the dialog after the box; none: the world
    } Cases[] = {
        {"refusal-empty", "Sorry", "Enter Game"},          {"error-empty", "Sorry", "Select Character"},
        {"error-nul", "Sorry", "Select Character"},        {"error-line-feed", "Sorry", "Select Character"},
        {"advice-empty", "For Your Information", nullptr},
    };
    for (const auto& Case : Cases) {
        SCOPED_TRACE(Case.Text);
        start({"--login-text", Case.Text});
        logIn("open-sesame");
        if (std::string(Case.Text) != "refusal-empty") {
            ASSERT_TRUE(waitForDialog("Select Character"));
            Driver->pressKey(SDL_SCANCODE_RETURN);
        }
        ASSERT_TRUE(waitForDialog(Case.Caption));
        auto* Text =
            Find<CGUIWrappingTextRectangle>(ModalWindow.get(), [](CGUIWrappingTextRectangle&) { return true; });
        ASSERT_NE(Text, nullptr);
        EXPECT_EQ(Text->getRect(), (TRectangle{18, 32, 212, 68}));
        Driver->pressKey(SDL_SCANCODE_RETURN);
        if (Case.Next != nullptr)
            EXPECT_TRUE(waitForDialog(Case.Next));
        else
            EXPECT_TRUE(waitForWorld());
        EXPECT_TRUE(Driver->running());
        Driver.reset();
        Server.reset();
    }
}

// Shift, Ctrl or Alt goes down over the form, the pointer leaves the window and the release goes to the one under it,
// unheard here. The desktop's keyboard state may have let go of it with it, or still hold it until the display server
// tells, at the pointer's return, that the key is up (an X display does; elsewhere that case is not played). Either
// way the form takes the letters, Tab and Return typed when the pointer is back, and the login goes out with them.
TEST_P(TLoginRoadBranches, AModifierReleasedInAnotherWindowLeavesTheFormTakingLetters) {
    start({});
    for (const SDL_Scancode Modifier : {SDL_SCANCODE_LSHIFT, SDL_SCANCODE_LCTRL, SDL_SCANCODE_LALT}) {
        for (const bool StateLetsGo : {true, false}) {
            SCOPED_TRACE(SDL_GetScancodeName(Modifier));
            SCOPED_TRACE(StateLetsGo ? "the keyboard state lets go"
                                     : "the display server tells at the pointer's return");
            clickTitleButton("Enter Game");
            ASSERT_TRUE(waitForDialog("Enter Game"));
            Driver->keyDown(Modifier);
            ASSERT_TRUE(Driver->runPasses(1));
            if (StateLetsGo) {
                Driver->releaseElsewhere(Modifier);
            } else if (!Driver->pointerBack({})) {
                Driver->keyUp(Modifier);
                Driver->pressKey(SDL_SCANCODE_ESCAPE);
                ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }));
                continue;
            }
            Driver->typeOnKeys("tester");
            Driver->pressKey(SDL_SCANCODE_TAB);
            Driver->typeOnKeys("open-sesame");
            ASSERT_TRUE(Driver->runPasses(1));
            std::vector<std::string> Texts;
            Find<CGUIEdit>(ModalWindow.get(), [&](CGUIEdit& Edit) {
                Texts.push_back(Edit.getText());
                return false;
            });
            ASSERT_EQ(Texts, (std::vector<std::string>{"tester", "open-sesame"}));
            Driver->pressKey(SDL_SCANCODE_RETURN);
            ASSERT_TRUE(waitForDialog("Select Character"));
            EXPECT_EQ(TAccountManager::getInstance().getLogin(), "tester");
            Driver->pressKey(SDL_SCANCODE_ESCAPE);
            ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr && GetConnectionState() == OFFLINE; }));
            TAccountManager::getInstance().setLogin("");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(FirstEngine, TLoginRoadBranches, ::testing::Values(0));
}  // namespace
