// ctest-resource-lock: dns53
// ostravue --check on the PING, DNS and Database kinds: ping 127.0.0.1,
// a DNS item against dnsmasq on port 53 of 127.0.0.2, an SQLite database.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

#include "net/OdbcConnection.h"
#include "support/ChildProcess.h"
#include "support/DnsmasqServer.h"
#include "support/OdbcTestDrivers.h"

namespace {

using testsupport::RunCommand;
using testsupport::TempDir;

// Start of each --check output line: OK or Error, a local date and time, a number, then the item's
// description. Each case's expected description is appended to this pattern.
const std::string kLineStart = R"((OK|Error) -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- )";

std::string Section(const std::string& name, int kind, const std::string& host,
                    const std::string& keys) {
  // Builds one items-file section with CR LF line ends, and KEYS must carry their own trailing CR
  // LF. Section("a", 5, "h", "") gives the lines [a], ServiceType=5 and Host=h, each ended by CR
  // LF.
  return "[" + name + "]\r\nServiceType=" + std::to_string(kind) + "\r\nHost=" + host + "\r\n" + keys;
}

TEST(PingDnsDbCommandLine, OneCheckPerKind) {
  testsupport::DnsmasqServer dns;
  TempDir root("ostravue-pdd-cli");
  std::string database = root / "monitor.db";
  {
    // The inner scope ends this connection before any check process opens the same file. The hosts
    // table is left empty, so the orders query succeeds with no rows.
    net::OdbcConnection setup;
    setup.Open(testsupport::SqliteConnectionString(database));
    setup.Execute("CREATE TABLE hosts (name TEXT)");
  }
  std::string sqlite = testsupport::SqliteConnectionString(database);
  std::filesystem::create_directories(root / "Ostravue");
  // Five items: one ping, two DNS queries for the same name that differ only in the keyword looked
  // for in the answer, and two SQLite queries, one of them on a table that does not exist.
  testsupport::WriteTextFile(
      root / "Ostravue/MonitorItems.txt",
      Section("loopback", 5, "127.0.0.1", "ping_ReceiveTimeout=5\r\n") +
          Section("resolver", 6, dns.Address(),
                  "dns_DomainName=www.example.test\r\ndns_QueryType=0\r\n"
                  "dns_Keyword=192.0.2.2\r\ndns_ReceiveTimeout=5\r\n") +
          Section("resolver-miss", 6, dns.Address(),
                  "dns_DomainName=www.example.test\r\ndns_QueryType=0\r\n"
                  "dns_Keyword=198.51.100.1\r\ndns_ReceiveTimeout=5\r\n") +
          Section("orders", 7, sqlite, "SQLStr=SELECT * FROM hosts\r\nSQLKeyword=\r\n") +
          Section("orders-bad", 7, sqlite, "SQLStr=SELECT * FROM missing_table\r\n"));

  struct Case {
    const char* Name;
    int ExitCode;
    std::string Description;  // a regular expression
  };
  const Case cases[] = {
      {"loopback", 0, R"(72 bytes from 127\.0\.0\.1: icmp_seq=3489 ttl=64 time(<1|=\d+) ms)"},
      {"resolver", 0, "Keyword found"},
      {"resolver-miss", 1, "keyword not found"},
      {"orders", 0, "Database Check OK"},
      {"orders-bad", 1, ".*no such table: missing_table.*"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto result = RunCommand({OSTRAVUE_BINARY, "--data-dir", root.Path(), "--check", c.Name});
    EXPECT_EQ(result.ExitCode, c.ExitCode) << result.Output;
    // regex_match needs the whole output to be exactly that one line and its newline, so any extra
    // output fails the case.
    EXPECT_TRUE(std::regex_match(result.Output, std::regex(kLineStart + c.Description + "\n")))
        << result.Output;
    // The status word must agree with the exit code: OK appears only with exit code 0.
    EXPECT_EQ(result.Output.substr(0, 2) == "OK", c.ExitCode == 0) << result.Output;
  }
}

}  // namespace
