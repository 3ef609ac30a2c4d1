/*
 * Keeps the list of login endpoints and tries them one at a time. InitHostList fills and shuffles
 * the list and comes first, since a connect with an empty list only reports a failure.
 * ConnectLoginServer works on the entry at m_CurrentHost: it asks for its address or opens a
 * socket to it, and an error marks the entry bad, so the next pass moves on.
 */
#include "net/host_data.h"

#include <algorithm>
#include <memory>
#include <random>

#include "appstate/message_queue.h"
#include "foundation/error.h"
#include "net/connection_state.h"
#include "net/player_socket.h"

namespace {
constexpr int LOGIN_ENDPOINT_COUNT = 8;
constexpr const char* LOGIN_HOST_NAMES[LOGIN_ENDPOINT_COUNT] = {
    "localhost", "localhost", "localhost", "localhost", "localhost", "localhost", "localhost", "localhost",
};

std::vector<THostData> EndpointsForTests;
std::vector<THostData> Hosts;
int m_CurrentHost = 0;

std::vector<THostData> EndpointTable() {
    if (!EndpointsForTests.empty()) return EndpointsForTests;
    std::vector<THostData> Table;
    for (const char* Name : LOGIN_HOST_NAMES) {
        THostData Entry;
        Entry.HostName = Name;
        Entry.Port = LOGIN_SERVER_PORT;
        Table.push_back(Entry);
    }
    return Table;
}
}  // namespace

void THostData::setIPAddress(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d) {
    Address[0] = a;
    Address[1] = b;
    Address[2] = c;
    Address[3] = d;
}

std::string THostData::getIPAddressText() const {
    return std::to_string(Address[0]) + "." + std::to_string(Address[1]) + "." + std::to_string(Address[2]) + "." +
           std::to_string(Address[3]);
}

bool THostData::hasIPAddress() const { return Address[0] != 0 || Address[1] != 0 || Address[2] != 0 || Address[3] != 0; }

void THostData::markBad(int Error) {
    LastError = Error;
    Enabled = false;
}

void InitHostList() try {
    Hosts.clear();
    m_CurrentHost = 0;
    for (const THostData& Entry : EndpointTable()) {
        // The reference lasts only until the next AddHost, which may move the vector's elements.
        // Only name and port are copied from the table, so each entry starts without an address.
        THostData& Host = GetHost(AddHost());
        Host.setHostName(Entry.HostName);
        Host.Port = Entry.Port;
    }
    // Spreads the players over the equivalent servers; the order then holds for the whole run.
    std::mt19937 Generator(std::random_device{}());
    std::shuffle(Hosts.begin(), Hosts.end(), Generator);
    m_CurrentHost = 0;
} PASS_ON()

int AddHost() {
    Hosts.emplace_back();
    m_CurrentHost = 0;
    return static_cast<int>(Hosts.size()) - 1;
}

int NextHost() {
    // At the end there is nothing to move past.
    if (m_CurrentHost < HostsEnd()) ++m_CurrentHost;
    for (int Position = m_CurrentHost; Position < HostsEnd(); ++Position) {
        if (Hosts[Position].Enabled) {
            m_CurrentHost = Position;
            return Position;
        }
    }
    return m_CurrentHost;
}

void ReportHostError(int Error) try {
    CHECK_AS(m_CurrentHost != HostsEnd(), "m_CurrentHost != hostsEnd()", Error);
    Hosts[m_CurrentHost].markBad(Error);
} PASS_ON(Error)

void ConnectLoginServer() try {
    for (;;) {
        // NextHost runs only if the current entry is unusable. An entry that is still enabled is
        // used again, so a repeated call does not skip a server.
        if ((m_CurrentHost == HostsEnd() || !Hosts[m_CurrentHost].Enabled) && NextHost() == HostsEnd()) {
            // The text shows the error of the last entry in shuffled order, not of the first that
            // failed.
            const int LastError = Hosts.empty() ? 0 : Hosts.back().LastError;
            auto Text = std::make_unique<char[]>(NETWORK_ERROR_TEXT_SIZE);
            GetNetworkErrorText(Text.get(), LastError, ERROR_TYPE_LOGIN);
            PostControlMessage(MESSAGE_BOX, "Connection failed", Text.release());    // the message owns the text
            return;
        }
        const THostData& Host = Hosts[m_CurrentHost];
        // Without an address the walk pauses with this entry still current and enabled. A later
        // call comes back to it and connects if the address has been filled in by then.
        if (!Host.hasIPAddress()) {
            SetConnectionState(RESOLVING_ADMIN);
            ResolveHost(Host.HostName.c_str());
            return;
        }
        SetConnectionState(CONNECTING_ADMIN);
        int Error = CreateSocket();
        if (Error == 0) Error = ConnectSocket(Host.getIPAddressText().c_str(), Host.Port, true);
        if (Error == 0) return;
        ReportHostError(Error);
    }
} PASS_ON()

int CurrentHost() { return m_CurrentHost; }

int HostsEnd() { return static_cast<int>(Hosts.size()); }

THostData& GetHost(int Position) try {
    // With an empty list the upper bound is -1, so no position passes.
    CHECK(In(Position, 0, HostsEnd() - 1), Position);
    return Hosts[Position];
} PASS_ON(Position)

void RestartHostWalk() {
    // Addresses already resolved and the shuffled order are kept; only the marks of earlier
    // failures go.
    for (THostData& Host : Hosts) {
        Host.Enabled = true;
        Host.LastError = 0;
    }
    m_CurrentHost = 0;
}

void SetLoginEndpointsForTests(std::vector<THostData> Endpoints) { EndpointsForTests = std::move(Endpoints); }
