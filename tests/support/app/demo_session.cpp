#include "tests/support/app/demo_session.h"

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
