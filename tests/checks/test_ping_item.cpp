// The PING item: its result line, its setting in the items file, and real
// pings of 127.0.0.1 (a silent loopback is made in a namespace of its own).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "checks/RegisterChecks.h"
#include "checks/UnitPingMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "support/ChildProcess.h"
#include "support/FakeLookup.h"
#include "support/OwnNetns.h"
#include "support/TempDataFolder.h"

namespace {

using testing::MatchesRegex;

// FormatPingLine writes "time<1 ms" for a round trip of 0 ms and "time=N ms" otherwise, after the
// byte count, source, sequence and TTL fields of the reply.
TEST(PingLine, HasTheFormOfAPingTool) {
  struct Case {
    int Ms;
    const char* Expected;
  };
  const Case cases[] = {
      {0, "72 bytes from 192.0.2.1: icmp_seq=3489 ttl=64 time<1 ms"},
      {1, "72 bytes from 192.0.2.1: icmp_seq=3489 ttl=64 time=1 ms"},
      {24, "72 bytes from 192.0.2.1: icmp_seq=3489 ttl=64 time=24 ms"},
  };
  for (const auto& c : cases) {
    net::PingReply reply;
    reply.BytesReceived = 72;
    reply.FromAddress = "192.0.2.1";
    reply.Sequence = 3489;
    reply.Ttl = 64;
    reply.RoundTripMs = c.Ms;
    EXPECT_EQ(FormatPingLine(reply), c.Expected);
  }
}

TEST(PingItem, IsKindFiveInTheFactory) {
  // Registration comes first so the factory knows kind 5; the item it builds must be a ping item
  // whose ServiceType is also 5.
  RegisterAllChecks();
  auto item = CreateMonitorItem(5);
  ASSERT_NE(std::dynamic_pointer_cast<TPingMonitorItem>(item), nullptr);
  EXPECT_EQ(item->ServiceType, 5);
}

// Loading from a section without the key gives 5; saving puts ping_ReceiveTimeout after the common
// keys, and a second store opened on the same path reads 2, so the saved value reached the file.
TEST(PingItem, ReceiveTimeoutInTheItemsFile) {
  testsupport::TempDir dir;
  TMultiLineMemIniFile ini(dir / "MonitorItems.txt");
  ini.WriteInteger("gateway", "ServiceType", 5);
  TPingMonitorItem loaded;
  loaded.Name = "gateway";
  loaded.LoadFromIni(ini);
  EXPECT_EQ(loaded.ReceiveTimeout, 5) << "default when the key is missing";

  loaded.ReceiveTimeout = 2;
  loaded.SaveToIni(ini);
  std::vector<std::string> keys;
  ini.ReadSection("gateway", keys);
  ASSERT_FALSE(keys.empty());
  EXPECT_EQ(keys.back(), "ping_ReceiveTimeout") << "after the common keys";
  TMultiLineMemIniFile reread(dir / "MonitorItems.txt");
  TPingMonitorItem again;
  again.Name = "gateway";
  again.LoadFromIni(reread);
  EXPECT_EQ(again.ReceiveTimeout, 2);
}

// Each time-out, the 0 and -1 included, must give status 0 and a line whose time part is either <1
// or =N.
TEST(PingItem, PingsLoopback) {
  // A hand-edited time-out of 0 or below waits the default 5 s, as a missing
  // key does, instead of giving up before the answer can arrive.
  for (int timeout : {5, 0, -1}) {
    SCOPED_TRACE(timeout);
    TPingMonitorItem item;
    item.Host = "127.0.0.1";
    item.ReceiveTimeout = timeout;
    TstatusInfo result = CheckOnce(item);
    EXPECT_EQ(result.Status, 0);
    EXPECT_THAT(
        result.Description,
        MatchesRegex("72 bytes from 127\\.0\\.0\\.1: icmp_seq=3489 ttl=64 time(<1|=[0-9]+) ms"));
  }
}

// The fake resolver knows gateway.test and is made to hang: the first check gives up after
// ReceiveTimeout, 1 s shown as 1000 ms; the second finds that lookup still running and fails
// without calling the resolver again, so Calls stays 1; after Release the third check resolves and
// pings.
TEST(PingItem, AHungNameLookupIsBoundedAndNeverPilesUp) {
  testsupport::FakeLookup lookup({{"gateway.test", {"127.0.0.1"}}});
  TPingMonitorItem item;
  item.Resolver = lookup.Resolver();
  item.Host = "gateway.test";
  item.ReceiveTimeout = 1;
  lookup.Hang();
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Description, "Resolving host \"gateway.test\" timed out after 1000 ms");
  result = CheckOnce(item);
  EXPECT_THAT(result.Description, testing::HasSubstr("from an earlier check has not ended"));
  EXPECT_EQ(lookup.Calls(), 1);
  lookup.Release();
  result = CheckOnce(item);
  EXPECT_THAT(result.Description, testing::StartsWith("72 bytes from 127.0.0.1: "));
}

// The options file points a SOCKS 5 proxy at port 1, yet a ping item with ThroughProxy set must
// still get its reply from 127.0.0.1.
TEST(PingItem, ThroughProxyChangesNothing) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "[Proxy]\r\nProxyType=3\r\nProxyServer=127.0.0.1\r\nProxyPort=1\r\n");
  data.Reopen();
  TPingMonitorItem item;
  item.Host = "127.0.0.1";
  item.ReceiveTimeout = 5;
  item.ThroughProxy = true;
  item.Options = OptionsIni.get();
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_THAT(result.Description, testing::StartsWith("72 bytes from 127.0.0.1"));
}

// The tests below run only inside RunTestsInOwnNetns.

TEST(PingItemInOwnNetns, SilenceIsPingFailed) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside PingItem.OwnNetns";
  // Loopback stops answering echo requests inside the namespace; both the raw and the datagram
  // socket must then report PING Failed, and the setting goes back to 0 so later tests in the same
  // namespace get replies.
  std::ofstream("/proc/sys/net/ipv4/icmp_echo_ignore_all") << "1";
  for (auto choice : {net::IcmpSocketChoice::RawOnly, net::IcmpSocketChoice::DatagramOnly}) {
    TPingMonitorItem item;
    item.Host = "127.0.0.1";
    item.ReceiveTimeout = 1;
    item.SocketChoice = choice;
    TstatusInfo result = CheckOnce(item);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Description, "PING Failed");
  }
  std::ofstream("/proc/sys/net/ipv4/icmp_echo_ignore_all") << "0";
}

TEST(PingItemInOwnNetns, DatagramSocketGivesTheSameLine) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside PingItem.OwnNetns";
  TPingMonitorItem item;
  item.Host = "127.0.0.1";
  item.ReceiveTimeout = 5;
  item.SocketChoice = net::IcmpSocketChoice::DatagramOnly;
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 0);
  EXPECT_THAT(
      result.Description,
      MatchesRegex("72 bytes from 127\\.0\\.0\\.1: icmp_seq=3489 ttl=64 time(<1|=[0-9]+) ms"));
}

TEST(PingItemInOwnNetns, UnreachableIsAFailureNamingTheRouter) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside PingItem.OwnNetns";
  TPingMonitorItem item;
  item.Host = testsupport::AddUnansweredNeighbour();
  item.ReceiveTimeout = 5;
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Description, "Destination host unreachable from 192.0.2.1");
}

// Only the host name has to appear in the description, whatever the resolver's wording.
TEST(PingItemInOwnNetns, UnresolvableHostIsAnError) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside PingItem.OwnNetns";
  TPingMonitorItem item;
  item.Host = "no-such-host.invalid";
  item.ReceiveTimeout = 1;
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, testing::HasSubstr("no-such-host.invalid"));
}

// The four namespace tests run in a child process; a skip there would mean the namespace was not
// entered, so both four passes and no SKIPPED are required.
TEST(PingItem, OwnNetns) {
  auto result = testsupport::RunTestsInOwnNetns("PingItemInOwnNetns.*");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_THAT(result.Output, testing::HasSubstr("[  PASSED  ] 4 tests"));
  EXPECT_THAT(result.Output, testing::Not(testing::HasSubstr("SKIPPED")));
}

}  // namespace
