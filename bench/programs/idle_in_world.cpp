// The whole client in the demo world, left alone: a test server of its own on loopback, the client in this process
// on the engine named by the first argument (default 0), the demo account logged in and Aldric chosen, then the
// program's own passes for the number of seconds in the second argument (default 20). It prints "in world" once
// the player stands in the world, so that bench/idle_cpu.py measures only the idle time after it.
#include <SDL.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appstate/message_queue.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/startup/shell_driver.h"
#include "tests/support/test_server.h"
#include "world/creature.h"
#include "world/map.h"

int main(int argc, char** argv) {
    const std::string Engine = argc > 1 ? argv[1] : "0";
    const int Seconds = argc > 2 ? std::atoi(argv[2]) : 20;
    TTestServer Server;
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = Server.loginPort();
    SetLoginEndpointsForTests({Endpoint});
    TShellDriver Driver("engine " + Engine);
    if (!Driver.running()) return 1;
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    if (!Driver.waitUntil([] { return ModalWindowShows("Select Character"); }, 3000)) return 2;
    Driver.pressKey(SDL_SCANCODE_RETURN);
    const bool InWorld = Driver.waitUntil(
        [] {
            int x = 0, y = 0, z = 0;
            GetMapCenter(x, y, z);
            return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr && x != 0;
        },
        3000);
    if (!InWorld) return 3;
    std::printf("in world\n");
    std::fflush(stdout);
    const auto End = std::chrono::steady_clock::now() + std::chrono::seconds(Seconds);
    while (std::chrono::steady_clock::now() < End)
        if (!Driver.runPasses()) return 4;
    return 0;
}
