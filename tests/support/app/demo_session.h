// The whole client against a test server of its own: the server on loopback as the client's only login endpoint,
// the client driven in this process, and the way into the demo world as the demo account.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/app/startup/shell_driver.h"
#include "tests/support/test_server.h"

class TDemoSession : public ::testing::Test {
protected:
    static constexpr int PASS_LIMIT = 3000;

    // Ends the client before its server, and forgets the endpoint and the password.
    void TearDown() override;
    // A new server with Options, then the client with CommandLine; the login endpoints are read when the network
    // starts, with the client.
    void startServerAndClient(const std::vector<std::string>& Options, const std::string& CommandLine = "");
    // The demo account put in through the account manager and Aldric, the first character, chosen in the list, until
    // the player stands in the world.
    void enterWorldAsAldric();
    // Steps by key until the player stands at (x, y), first along x, then along y; a wandering monster in the way
    // only delays it.
    void walkTo(int x, int y);

    std::unique_ptr<TTestServer> Server;
    std::unique_ptr<TShellDriver> Driver;
};
