#include "world_start.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "app/main_frame.h"
#include "appstate/message_queue.h"
#include "appstate/preferences.h"
#include "graphics/dx9/direct3d9.h"
#include "graphics/surface.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/dialog_texts.h"
#include "world/creature.h"
#include "world/map.h"

TWorldStart::TWorldStart(int argc, char** argv)
    : Engine(argc > 1 ? argv[1] : "0"), Seconds(argc > 2 ? std::atoi(argv[2]) : 20) {}

int TWorldStart::enter() {
    THostData Endpoint;
    Endpoint.HostName = "127.0.0.1";
    Endpoint.Port = Server.loginPort();
    SetLoginEndpointsForTests({Endpoint});
    // Engine 2 swapping the whole window at every present, as the baseline of presenting only what changed.
    if (std::getenv("OLVEK_BENCH_FULL_PRESENT") != nullptr) D3D9Machine.PartialPresent = false;
    Driver.emplace("engine " + Engine);
    if (!Driver->running()) return 1;
    TAccountManager& Account = TAccountManager::getInstance();
    Account.setLogin("tester");
    Account.setPassword("open-sesame");
    Account.setToken("");
    PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
    if (!Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, 3000)) return 2;
    Driver->pressKey(SDL_SCANCODE_RETURN);
    const bool InWorld = Driver->waitUntil(
        [] {
            int x = 0, y = 0, z = 0;
            GetMapCenter(x, y, z);
            return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr && x != 0;
        },
        3000);
    if (!InWorld) return 3;
    // A limit other than the configured one, for measuring at the rate a mended pacing would reach.
    if (const char* Limit = std::getenv("OLVEK_BENCH_FRAME_LIMIT")) {
        Preferences.ConfineFramerate = std::atoi(Limit);
        GetCurrentSurface()->setFrameRateLimit(Preferences.ConfineFramerate);
    }
    // The window's size not followed by the tick, as the baseline of following it on a display far away.
    if (std::getenv("OLVEK_BENCH_NO_SIZE_FOLLOWING") != nullptr && MainFrame != nullptr)
        MainFrame->FollowsWindowSize = false;
    std::printf("in world\n");
    std::fflush(stdout);
    return 0;
}
