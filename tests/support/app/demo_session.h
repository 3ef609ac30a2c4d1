// The whole client against a test server of its own: the server on loopback as the client's only login endpoint,
// the client driven in this process, and the way into the demo world as the demo account.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/startup/shell_driver.h"
#include "tests/support/test_server.h"

// The map image: 15 x 11 fields of 32 pixels, the player's field in the middle.
inline constexpr int IMAGE_WIDTH = 480, IMAGE_HEIGHT = 352;
inline constexpr int PLAYER_CENTRE_X = 240, PLAYER_CENTRE_Y = 176;
inline constexpr int FIELD = 32;  // a field's width and height on the map image

class TDemoSession : public ::testing::Test {
protected:
    static constexpr int PASS_LIMIT = 3000;

    // Ends the client before its server, and forgets the endpoint and the password.
    void TearDown() override;
    // A new server with Options, then the client with CommandLine; the login endpoints are read when the network
    // starts, with the client.
    void startServerAndClient(const std::vector<std::string>& Options, const std::string& CommandLine = "");
    // The demo account put in through the account manager, until the character list shows.
    void logInAsTester();
    // logInAsTester, then Aldric, the first character, chosen in the list, until the player stands in the world.
    void enterWorldAsAldric();
    // A new server with Options and the client on engine Engine, into the world as Aldric.
    void enterWorldOnEngine(int Engine, const std::vector<std::string>& Options = {});
    // Steps by key until the player stands at (x, y), first along x, then along y; a wandering monster in the way
    // only delays it.
    void walkTo(int x, int y);
    // A screenshot named Name once two passes have drawn the screen.
    void shoot(const std::string& Name);
    // Escape, until the modal dialog is gone.
    void closeDialog();
    // With a dialog open: the dialog dragged by its title bar into the four corners of the window, so to every edge;
    // then the window made as small as it may be (or, when it is that already, 1920 x 1080) and the drags again. A
    // pass draws each step, and the dialog with its frame's parts stays inside the window.
    void dragAndResizeTheDialog();
    // Whether the open dialog and the parts of its frame lie inside the window; a failure names what stands out.
    static ::testing::AssertionResult dialogInsideTheWindow();

    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TShellDriver> Driver;
};

// Whether the chat shows Text said by the character Speaker.
bool SaidInChatBy(const std::string& Speaker, const std::string& Text);
