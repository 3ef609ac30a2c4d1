// Server endpoints, the list of login servers and the walk through it on failures.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class THostData {
public:
    THostData() = default;
    THostData(const THostData&) = default;
    THostData& operator=(const THostData&) = default;
    virtual ~THostData() = default;

    void setHostName(const std::string& Name) { HostName = Name; }
    void setIPAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d);
    std::string getIPAddressText() const;
    bool hasIPAddress() const;
    void markBad(int Error);

    std::string HostName;
    std::uint8_t Address[4] = {0, 0, 0, 0};    // network order; 0.0.0.0 is not resolved yet
    std::uint16_t Port = 0;
    bool Enabled = true;
    int LastError = 0;
};

constexpr std::uint16_t LOGIN_SERVER_PORT = 7171;

// Builds the list from the endpoint table and shuffles it; the walk starts at the first entry.
void InitHostList();
// Appends a default entry; returns its position.
int AddHost();
// Moves to the next enabled entry after the current one; answers HostsEnd when none is left.
int NextHost();
void ReportHostError(int Error);
void ConnectLoginServer();

int CurrentHost();
int HostsEnd();
THostData& GetHost(int Position);
// Before every new login: every entry enabled again without error, the walk back at the first entry.
void RestartHostWalk();

// Replaces the built-in endpoint table for the next InitHostList; an empty table restores the built-in one.
void SetLoginEndpointsForTests(std::vector<THostData> Endpoints);
