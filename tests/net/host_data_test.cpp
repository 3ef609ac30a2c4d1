/*
 * Checks the list of login servers and the walk that moves on to another server when one fails. A
 * test sets a table of endpoints, calls InitHostList to fill the list from it, and reads the list
 * by position through GetHost up to HostsEnd. The table, the list and the current position are
 * shared by the whole program, so tests that set endpoints put the empty table back at their end.
 */
#include "net/host_data.h"

#include <set>

#include "tests/support/support.h"

namespace {
// Name and port carry the same number, so entry 3 is "login3.example" on port 7003.
std::vector<THostData> Endpoints(int Count) {
    std::vector<THostData> Table;
    for (int Entry = 0; Entry < Count; ++Entry) {
        THostData Host;
        Host.HostName = "login" + std::to_string(Entry) + ".example";
        Host.Port = static_cast<std::uint16_t>(7000 + Entry);
        Table.push_back(Host);
    }
    return Table;
}

std::string Order() {
    std::string Names;
    for (int Position = 0; Position < HostsEnd(); ++Position) Names += GetHost(Position).HostName + " ";
    return Names;
}
}  // namespace

TEST(THostData, AddressTextAndState) {
    THostData Host;
    EXPECT_FALSE(Host.hasIPAddress());
    EXPECT_TRUE(Host.Enabled);
    Host.setIPAddress(10, 0, 0, 255);
    EXPECT_TRUE(Host.hasIPAddress());
    EXPECT_EQ(Host.getIPAddressText(), "10.0.0.255");
    Host.markBad(10061);
    EXPECT_FALSE(Host.Enabled);
    EXPECT_EQ(Host.LastError, 10061);
}

TEST(LoginServerList, BuiltInTableHoldsEightEndpointsOnTheLoginPort) {
    // With an empty table InitHostList takes the built-in endpoints.
    SetLoginEndpointsForTests({});
    InitHostList();
    ASSERT_EQ(HostsEnd(), 8);
    EXPECT_EQ(CurrentHost(), 0);
    for (int Position = 0; Position < HostsEnd(); ++Position) {
        EXPECT_EQ(GetHost(Position).HostName, "localhost");
        EXPECT_EQ(GetHost(Position).Port, LOGIN_SERVER_PORT);
        EXPECT_FALSE(GetHost(Position).hasIPAddress());
    }
}

TEST(LoginServerList, StartsGiveDifferentOrdersOfTheSameEndpoints) {
    SetLoginEndpointsForTests(Endpoints(8));
    std::set<std::string> Orders;
    std::set<std::string> Members;
    // Two starts can give the same order by chance, so twenty are made and two distinct orders
    // among them are enough.
    for (int Start = 0; Start < 20; ++Start) {
        InitHostList();
        Orders.insert(Order());
        for (int Position = 0; Position < HostsEnd(); ++Position) Members.insert(GetHost(Position).HostName);
    }
    EXPECT_GT(Orders.size(), 1u);
    EXPECT_EQ(Members.size(), 8u);
    SetLoginEndpointsForTests({});
}

TEST(LoginServerList, TheWalkSkipsFailedServersAndEndsAfterTheLast) {
    SetLoginEndpointsForTests(Endpoints(4));
    InitHostList();
    // The walk stands on host 0, which is marked here; host 2 is marked directly, so the walk goes
    // 0, 1, 3.
    ReportHostError(10061);
    GetHost(2).markBad(10060);
    EXPECT_EQ(NextHost(), 1);
    EXPECT_EQ(NextHost(), 3);
    ReportHostError(11001);
    EXPECT_EQ(NextHost(), HostsEnd());
    EXPECT_EQ(NextHost(), HostsEnd());
    // At the end there is no current host that could take the error.
    EXPECT_FAILS_WITH(ReportHostError(10061), "m_CurrentHost != hostsEnd()");

    RestartHostWalk();
    EXPECT_EQ(CurrentHost(), 0);
    for (int Position = 0; Position < HostsEnd(); ++Position) {
        EXPECT_TRUE(GetHost(Position).Enabled);
        EXPECT_EQ(GetHost(Position).LastError, 0);
    }
    SetLoginEndpointsForTests({});
}
