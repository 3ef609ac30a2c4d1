// The map of the demo world as the player sees it after logging in, on each engine: screenshots for a person to
// look at, and the engines' pictures of the map held against each other.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/control.h"
#include "app/frame_drawing.h"
#include "app/main_window.h"
#include "app/shared/message_queue.h"
#include "app/shared/preferences.h"
#include "graphics/surface.h"
#include "net/account.h"
#include "net/connection_state.h"
#include "net/host_data.h"
#include "tests/support/app/dialog_texts.h"
#include "tests/support/app/shell_driver.h"
#include "tests/support/test_server.h"
#include "world/creature.h"

namespace {
constexpr int PASS_LIMIT = 3000;
constexpr int ENGINES = 3;
constexpr int TOLERANCE = 3;

class TMapView : public ::testing::Test {
protected:
    void start(const std::vector<std::string>& Options) {
        Server = std::make_unique<TTestServer>(Options);
        THostData Endpoint;
        Endpoint.HostName = "127.0.0.1";
        Endpoint.Port = Server->loginPort();
        SetLoginEndpointsForTests({Endpoint});
        Driver = std::make_unique<TShellDriver>();
        ASSERT_TRUE(Driver->running());
        TAccountManager& Account = TAccountManager::getInstance();
        Account.setLogin("tester");
        Account.setPassword("open-sesame");
        Account.setToken("");
        PostControlMessage(CONNECT_LOGIN_SERVICE, 0, 0);
        // The list comes up with Aldric, the first character, chosen.
        ASSERT_TRUE(Driver->waitUntil([] { return ModalWindowShows("Select Character"); }, PASS_LIMIT));
        ASSERT_EQ(Account.getCharacters().front().Name, "Aldric");
        Driver->pressKey(SDL_SCANCODE_RETURN);
        ASSERT_TRUE(Driver->waitUntil(
            [] { return GetConnectionState() == GAME_RUNNING && GetCreature(GetPlayerID()) != nullptr; }, PASS_LIMIT));
        ASSERT_TRUE(Driver->runPasses(10));
    }
    void TearDown() override {
        Driver.reset();
        Server.reset();
        SetLoginEndpointsForTests({});
        TAccountManager::getInstance().setPassword("");
    }

    // The map unstretched in a smaller frame, as the engine in use composes it: copies at their own size
    // are what every engine must draw alike, where each stretches in its own way.
    std::vector<TColor> unstretchedMap() {
        const int Kept = Preferences.NoStretching;
        Preferences.NoStretching = 1;
        CGUIComponent* Frame = MainWindow->getMapFrame();
        const int Width = Frame->getWidth(), Height = Frame->getHeight();
        Frame->setSize(COMPARED.width, COMPARED.height);
        TRect Area = COMPARED;
        Area.x += MainWindow->getRect().x + Frame->getRect().x;
        Area.y += MainWindow->getRect().y + Frame->getRect().y;
        ComposeFrame();
        std::vector<TColor> Pixels = GetCurrentSurface()->readPixels(SCREEN_SURFACE, Area);
        GetCurrentSurface()->presentFrame();
        Frame->setSize(Width, Height);
        Preferences.NoStretching = Kept;
        return Pixels;
    }

    // Screenshots on every engine; the engines' maps agree within the tolerance apart from what moves on its own
    // between their frames (a wandering monster, the wisp and its light, water, flames): a tenth of the pixels at most,
    // where an engine drawing its own way differs in most of them.
    void compareEngines(const std::string& Name) {
        std::vector<TColor> First;
        for (int Engine = 0; Engine < ENGINES; ++Engine) {
            SCOPED_TRACE(Engine);
            SwitchGraphicsEngine(Engine);
            ASSERT_TRUE(Driver->runPasses(5));
            ASSERT_EQ(curEngine, Engine);
            EXPECT_TRUE(Driver->screenshot(Name + "_engine" + std::to_string(Engine)));
            const std::vector<TColor> Pixels = unstretchedMap();
            if (Engine == 0) {
                First = Pixels;
                continue;
            }
            ASSERT_EQ(Pixels.size(), First.size());
            int Differing = 0;
            for (std::size_t i = 0; i < Pixels.size(); ++i) {
                const TColor A = Pixels[i], B = First[i];
                if (std::abs(A.R - B.R) > TOLERANCE || std::abs(A.G - B.G) > TOLERANCE ||
                    std::abs(A.B - B.B) > TOLERANCE)
                    ++Differing;
            }
            EXPECT_LE(Differing, int(Pixels.size()) / MOVING_SHARE) << "of " << Pixels.size();
        }
    }

    static constexpr TRect COMPARED{0, 0, 400, 300};
    static constexpr int MOVING_SHARE = 10;
    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TShellDriver> Driver;
};
}  // namespace

TEST_F(TMapView, TheDemoWorldByDayLooksAlikeOnEveryEngine) {
    start({});
    compareEngines("map_view_day");
}

TEST_F(TMapView, TheDemoWorldByNightLooksAlikeOnEveryEngine) {
    start({"--night"});
    compareEngines("map_view_night");
}
