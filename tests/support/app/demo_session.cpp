#include "tests/support/app/demo_session.h"

#include <SDL.h>

#include "app/input_routing.h"
#include "app/main_window.h"
#include "gui/composite.h"
#include "appstate/message_queue.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/dialog_texts.h"
#include "world/creature.h"
#include "world/map.h"

void TDemoSession::TearDown() {
    Driver.reset();
    Server.reset();
    SetLoginEndpointsForTests({});
    TAccountManager::getInstance().setPassword("");
}

void TDemoSession::startServerAndClient(const std::vector<std::string>& Options, const std::string& CommandLine) {
    Server = std::make_unique<TTestServer>(Options);
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = Server->loginPort();
    SetLoginEndpointsForTests({Endpoint});
    Driver = std::make_unique<TShellDriver>(CommandLine);
    ASSERT_TRUE(Driver->running());
}

void TDemoSession::enterWorldAsAldric() {
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
    ASSERT_EQ(Account.getCharacters().front().Name, "Aldric");
    Driver->pressKey(SDL_SCANCODE_RETURN);
    ASSERT_TRUE(Driver->waitUntil(
        [] {
            int x = 0, y = 0, z = 0;
            GetMapCenter(x, y, z);
            return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr && x != 0;
        },
        PASS_LIMIT));
}

void TDemoSession::enterWorldOnEngine(int Engine, const std::vector<std::string>& Options) {
    startServerAndClient(Options, "engine " + std::to_string(Engine));
    ASSERT_FALSE(HasFatalFailure());
    enterWorldAsAldric();
}

void TDemoSession::shoot(const std::string& Name) {
    ASSERT_TRUE(Driver->runPasses(2));
    EXPECT_TRUE(Driver->screenshot(Name));
}

void TDemoSession::closeDialog() {
    Driver->pressKey(SDL_SCANCODE_ESCAPE);
    ASSERT_TRUE(Driver->waitUntil([] { return ModalWindow == nullptr; }, PASS_LIMIT));
}

::testing::AssertionResult TDemoSession::dialogInsideTheWindow() {
    if (ModalWindow == nullptr) return ::testing::AssertionFailure() << "no dialog open";
    if (MainWindow == nullptr) return ::testing::AssertionFailure() << "no main window";
    const int Width = MainWindow->getWidth(), Height = MainWindow->getHeight();
    const TRectangle Frame = ModalWindow->getRect();
    const auto Outside = [](const TRectangle& Part, int W, int H) {
        return Part.x < 0 || Part.y < 0 || Part.right() > W || Part.bottom() > H;
    };
    const auto Show = [](const TRectangle& R) {
        return std::to_string(R.x) + ", " + std::to_string(R.y) + ", " + std::to_string(R.width) + " x " +
               std::to_string(R.height);
    };
    if (Outside(Frame, Width, Height))
        return ::testing::AssertionFailure() << "the dialog at " << Show(Frame) << " in a window of " << Width << " x "
                                             << Height;
    for (CGUIComponent* Part = ModalWindow->getFirstChild(); Part != nullptr; Part = Part->getNext())
        if (Outside(Part->getRect(), Frame.width, Frame.height))
            return ::testing::AssertionFailure() << "a part at " << Show(Part->getRect()) << " of a dialog of "
                                                 << Show(Frame);
    return ::testing::AssertionSuccess();
}

void TDemoSession::dragAndResizeTheDialog() {
    constexpr struct {
        int Width, Height;
    } SIZES[] = {{600, 500}, {1920, 1080}, {600, 500}};
    for (const auto& Size : SIZES) {
        SCOPED_TRACE(std::to_string(Size.Width) + " x " + std::to_string(Size.Height));
        Driver->resizeWindow(Size.Width, Size.Height);
        ASSERT_TRUE(Driver->waitUntil(
            [&] { return MainWindow != nullptr && MainWindow->getHeight() == Size.Height; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(2));
        ASSERT_TRUE(dialogInsideTheWindow());
        const int Right = Size.Width - 1, Bottom = Size.Height - 1;
        const struct {
            int x, y;
        } Edges[] = {{0, Size.Height / 2}, {Right, Size.Height / 2}, {Size.Width / 2, 0}, {Size.Width / 2, Bottom},
                     {0, 0}, {Right, Bottom}, {Right, 0}, {0, Bottom}};
        for (const auto& Edge : Edges) {
            SCOPED_TRACE(std::to_string(Edge.x) + ", " + std::to_string(Edge.y));
            ASSERT_NE(ModalWindow, nullptr);
            const TRectangle Frame = ModalWindow->getRect();
            const int TitleX = Frame.x + Frame.width / 2, TitleY = Frame.y + 5;
            Driver->buttonDown(SDL_BUTTON_LEFT, TitleX, TitleY);
            Driver->movePointer(Edge.x, Edge.y);
            Driver->buttonUp(SDL_BUTTON_LEFT, Edge.x, Edge.y);
            ASSERT_TRUE(Driver->runPasses(2));
            ASSERT_TRUE(dialogInsideTheWindow());
        }
    }
}

void TDemoSession::walkTo(int x, int y) {
    for (int Try = 0; Try < 60; ++Try) {
        int cx = 0, cy = 0, cz = 0;
        GetMapCenter(cx, cy, cz);
        if (cx == x && cy == y) return;
        const SDL_Scancode Key = cx < x   ? SDL_SCANCODE_RIGHT
                                 : cx > x ? SDL_SCANCODE_LEFT
                                 : cy < y ? SDL_SCANCODE_DOWN
                                          : SDL_SCANCODE_UP;
        Driver->pressKey(Key);
        Driver->waitUntil(
            [&] {
                int nx = 0, ny = 0, nz = 0;
                GetMapCenter(nx, ny, nz);
                return nx != cx || ny != cy;
            },
            200);
    }
    FAIL() << "did not reach " << x << "," << y;
}
