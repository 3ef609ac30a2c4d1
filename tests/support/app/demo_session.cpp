#include "tests/support/app/demo_session.h"

#include <SDL.h>

#include "app/input_routing.h"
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
