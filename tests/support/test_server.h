// Starts the real test server on ports the system picks, for integration tests that run the client's network
// code against it; the server ends with the object.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class TTestServer {
public:
    // Options as on the server's command line; the ports are always chosen by the system.
    explicit TTestServer(const std::vector<std::string>& Options = {});
    ~TTestServer();
    TTestServer(const TTestServer&) = delete;
    TTestServer& operator=(const TTestServer&) = delete;

    std::uint16_t loginPort() const { return LoginPort; }
    std::uint16_t gamePort() const { return GamePort; }
    std::uint16_t storePort() const { return StorePort; }  // the store's image server (HTTP)
    // What the server has written to its log so far.
    std::string log() const;
    // Waits up to five seconds for Text to appear in the log.
    bool waitForLog(const std::string& Text) const;

    // Stops the process as a hung server would: its connections stay open and answer nothing until it ends or
    // resumes.
    void stop();
    // Lets a stopped server run on.
    void resume();

private:
    int Pid = -1;
    std::uint16_t LoginPort = 0;
    std::uint16_t GamePort = 0;
    std::uint16_t StorePort = 0;
    std::string LogPath;
};
