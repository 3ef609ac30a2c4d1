// The whole client driven in this process on each engine, as the player meets the end of a connection: a login
// with nobody listening, a game server that stops answering, and closing the window in the game.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "appstate/message_queue.h"
#include "graphics/window.h"
#include "gui/text_button.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/component_search.h"
#include "tests/support/app/demo_session.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/loopback.h"
#include "tests/support/support.h"
#include "tests/support/test_server.h"
#include "world/creature.h"
#include "world/map.h"

namespace {
// The driven clock's step per pass: the timer ticks once per pass however far the clock went.
constexpr int PASS_MILLISECONDS = 500;

std::uint64_t RealNanoseconds() {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

class TConnectionNotice : public TDemoSession {
protected:
    // The login endpoints are read when the network starts, with the client.
    void startClient(int Engine, std::uint16_t LoginPort) {
        THostData Endpoint;
        Endpoint.HostName = "127.0.0.1";
        Endpoint.Port = LoginPort;
        SetLoginEndpointsForTests({Endpoint});
        Driver = std::make_unique<TShellDriver>("engine " + std::to_string(Engine));
        ASSERT_TRUE(Driver->running());
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("open-sesame");
        Account.setToken("");
        PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    }
};

TEST_F(TConnectionNotice, ALoginWithNobodyListeningEndsInConnectionFailed) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        TLoopbackListener Nobody;
        Nobody.close();
        startClient(Engine, Nobody.port());
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Connection failed"); }, PASS_LIMIT));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_TRUE(Driver->screenshot("connection_failed_engine_" + std::to_string(Engine)));
        Driver->pressKey(SDL_SCANCODE_RETURN);
        EXPECT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, 10));
        Driver.reset();
    }
}

TEST_F(TConnectionNotice, AServerThatStopsAnsweringShowsTheNoticeThenConnectionLost) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        TDrivenClock Clock;
        auto WaitDriven = [&](const std::function<bool()>& Condition) {
            return Driver->waitUntil(
                [&] {
                    Clock.advanceMilliseconds(PASS_MILLISECONDS);
                    return Condition();
                },
                PASS_LIMIT);
        };
        Server->stop();
        ASSERT_TRUE(WaitDriven([] { return ModalWindowShows("Connection lost. Please wait."); }));
        std::vector<std::string> Texts = ModalWindowTexts();
        std::sort(Texts.begin(), Texts.end());
        EXPECT_EQ(Texts, (std::vector<std::string>{"Abort", "Connection lost. Please wait.", "Warning"}));
        EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
        EXPECT_TRUE(Driver->screenshot("connection_notice_engine_" + std::to_string(Engine)));

        // Seen once under a loaded parallel run and not since: what the client showed then says why.
        ASSERT_TRUE(WaitDriven([] { return ModalWindowShows("Connection lost"); }))
            << "modal window: " << testing::PrintToString(ModalWindowTexts()) << ", connection state "
            << GetConnectionState() << ", game screen " << MainWindow->isGameMode();
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_FALSE(MainWindow->isGameMode());
        EXPECT_TRUE(Driver->screenshot("connection_lost_engine_" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}

// Abort on the notice gives the game up: the title comes back with the character list, which still shows what the
// login server said of the account, and a new login builds the game screen again.
TEST_F(TConnectionNotice, AbortOnTheNoticeReturnsToTheTitleAndANewLoginEntersTheWorld) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        // The clock runs ahead while the server is silent, then on at the real pace: were it to go back, the frame
        // pacing would wait out the lead.
        TDrivenClock Clock;
        Server->stop();
        ASSERT_TRUE(Driver->waitUntil(
            [&] {
                Clock.advanceMilliseconds(PASS_MILLISECONDS);
                return ModalWindowShows("Connection lost. Please wait.");
            },
            PASS_LIMIT));
        const std::uint64_t Lead = Clock.nanoseconds() - RealNanoseconds();
        auto WaitPaced = [&](const std::function<bool()>& Condition) {
            return Driver->waitUntil(
                [&] {
                    Clock.setNanoseconds(RealNanoseconds() + Lead);
                    return Condition();
                },
                PASS_LIMIT);
        };

        auto* Abort = Find<CGUITextButton>(ModalWindow.get(),
                                           [](CGUITextButton& B) { return B.getText() == std::string("Abort"); });
        ASSERT_NE(Abort, nullptr);
        int x = 0, y = 0;
        Middle(Abort, x, y);
        Driver->click(SDL_BUTTON_LEFT, x, y);
        ASSERT_TRUE(WaitPaced([] { return ModalWindowShows("Select Character"); }));
        EXPECT_EQ(GetConnectionState(), OFFLINE);
        EXPECT_FALSE(MainWindow->isGameMode());
        EXPECT_TRUE(ModalWindowShows("Gratis Premium Account"));
        EXPECT_TRUE(Driver->screenshot("aborted_game_engine_" + std::to_string(Engine)));

        Server->resume();
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(
            WaitPaced([] { return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr; }));
        EXPECT_TRUE(MainWindow->isGameMode());
        EXPECT_TRUE(Driver->runPasses(5));
        EXPECT_TRUE(Driver->screenshot("game_after_abort_engine_" + std::to_string(Engine)));
        Driver.reset();
        Server.reset();
    }
}

// Closing the window in the game asks first: Escape or C goes back, L logs out, E ends the program without a logout.
TEST_F(TConnectionNotice, ClosingTheWindowInTheGameOffersLogoutCancelAndExit) {
    for (int Engine = 0; Engine < ENGINES; ++Engine) {
        SCOPED_TRACE(Engine);
        enterWorldOnEngine(Engine);
        ASSERT_FALSE(HasFatalFailure());
        // Escape and C go back to the game; the close button asks once.
        for (const bool Escape : {true, false}) {
            SCOPED_TRACE(Escape ? "Escape" : "C");
            Driver->closeWindow();
            // The question, not the connection notice, which shares its caption.
            ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Logout"); }, PASS_LIMIT));
            for (const char* Text : {"Warning", "Cancel", "Exit"}) EXPECT_TRUE(ModalWindowShows(Text)) << Text;
            if (!Escape) {
                EXPECT_TRUE(Driver->screenshot("exit_question_engine_" + std::to_string(Engine)));
            }
            if (Escape)
                Driver->pressKey(SDL_SCANCODE_ESCAPE);
            else
                Driver->typeText("c");
            EXPECT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, 100));
            EXPECT_TRUE(Driver->runPasses(5));
            EXPECT_EQ(ModalWindow, nullptr);
            EXPECT_EQ(GetConnectionState(), GAME_RUNNING);
        }

        Driver->closeWindow();
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Logout"); }, PASS_LIMIT));
        if (Engine == 0) {
            Driver->typeText("e");
            EXPECT_TRUE(Driver->waitUntil([&] { return !Driver->running(); }, 20));
            EXPECT_EQ(Server->log().find("game message 20 CLOGOUT\n"), std::string::npos);
        } else {
            Driver->typeText("L");
            // The question goes; the character list may follow it at once.
            EXPECT_TRUE(Driver->waitUntil([] { return !ModalWindowShows("Logout"); }, 100));
            // Passes, not a fixed wait: on a loaded machine the server may log late.
            ASSERT_TRUE(Driver->waitUntil([&] { return Server->log().find("game message 20 CLOGOUT\n") != std::string::npos; },
                                          PASS_LIMIT));
            ASSERT_TRUE(Driver->waitUntil([] { return GetConnectionState() == OFFLINE; }, PASS_LIMIT));
            EXPECT_TRUE(Driver->runPasses(5));
            EXPECT_FALSE(MainWindow->isGameMode());
            EXPECT_TRUE(Driver->running());
        }
        Driver.reset();
        Server.reset();
    }
}
}  // namespace
