// ctest-resource-lock: dns53
// The DNS item: renderings, the stored query type, and whole checks against
// dnsmasq on port 53 of 127.0.0.2 and a scripted server on port 53 of
// 127.0.0.3 (the item always asks port 53).

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "checks/RegisterChecks.h"
#include "checks/UnitDnsMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "support/ChildProcess.h"
#include "support/DnsmasqServer.h"
#include "support/FakeLookup.h"
#include "support/ScriptedDnsServer.h"
#include "support/TempDataFolder.h"

namespace {

using net::DnsRecord;
using net::DnsType;

// Tests the DNS item in three layers: the helpers that turn durations and records into text, the
// mapping between query types and the index saved in the items file, and whole checks. Whole
// checks go either to a dnsmasq server shared by one suite, or to a scripted server that each test
// of the last fixture gets fresh and that can send unusual or broken replies. A check passes with
// status 0 and "Keyword found" only when the keyword occurs in the rendered answer. Every failure
// is status 1, with a description saying why.
TEST(DnsDuration, SpellsDaysHoursMinutesSeconds) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, ""},          {59, "59sec"},     {60, "1min"},     {3600, "1hour"},
      {7200, "2hour"},  {86400, "1day"},   {90061, "1day1hour1min1sec"},
      {1209600, "14day"}, {86401, "1day1sec"}, {4294967295u, "49710day6hour28min15sec"},
  };
  // Each nonzero unit is written with no separator, and zero units are left out, so 90061 =
  // 86400+3600+60+1 gives one of each unit. 4294967295 splits into 49710 days, which leaves 23295
  // seconds: 6 hours, 28 minutes and 15 seconds. Zero gives an empty string.
  for (const auto& [seconds, expected] : cases) EXPECT_EQ(DnsDurationText(seconds), expected) << seconds;
}

// Builds a record with only its type set; each render case fills in just the fields its type uses.
DnsRecord Record(DnsType type) {
  DnsRecord r;
  r.Type = static_cast<std::uint16_t>(type);
  return r;
}

TEST(DnsRendering, EachRecordTypeAsTabled) {
  DnsRecord a = Record(DnsType::A);
  a.Address = "192.0.2.1";
  DnsRecord ns = Record(DnsType::NS);
  ns.HostName = "ns1.example.test";
  DnsRecord mx = Record(DnsType::MX);
  mx.Preference = 10;
  mx.HostName = "mail.example.test";
  DnsRecord minfo = Record(DnsType::MINFO);
  minfo.RMailbox = "admin.example.test";
  minfo.EMailbox = "errors.example.test";
  DnsRecord txt = Record(DnsType::TXT);
  txt.Texts = {"v=spf1 -all", "second"};
  DnsRecord hinfo = Record(DnsType::HINFO);
  hinfo.Cpu = "x86_64";
  hinfo.Os = "Linux";
  // Type 28 is set by its number, and RenderDnsRecord gives it no text, as the expected empty
  // string below shows.
  DnsRecord aaaa;
  aaaa.Type = 28;
  aaaa.Address = "2001:db8::1";
  DnsRecord soa = Record(DnsType::SOA);
  soa.Soa = {"ns1.example.test", "hostmaster.example.test", 2026121301, 7200, 1800, 1209600, 0};

  // MX renders only its host name and not the preference, and MINFO renders only the responsible
  // mailbox. TXT ends every string with CR LF. Each SOA time is followed by its DnsDurationText in
  // parentheses, so a TTL of 0 gives "()", and the last SOA line has no CR LF.
  const std::pair<DnsRecord, std::string> cases[] = {
      {a, "192.0.2.1"},
      {ns, "ns1.example.test"},
      {mx, "mail.example.test"},
      {minfo, "admin.example.test"},
      {txt, "v=spf1 -all\r\nsecond\r\n"},
      {hinfo, "CPU =x86_64; OS= Linux"},
      {aaaa, ""},
      {soa,
       "Primary Domain Server = ns1.example.test\r\n"
       "ResponsiblePersion mail = hostmaster.example.test\r\n"
       "Serial = 2026121301\r\n"
       "Refresh = 7200 (2hour)\r\n"
       "Retry = 1800 (30min)\r\n"
       "Expire = 1209600 (14day)\r\n"
       "default TTL = 0 ()"},
  };
  for (const auto& [record, expected] : cases) {
    SCOPED_TRACE(record.Type);
    EXPECT_EQ(RenderDnsRecord(record), expected);
  }
  // RenderDnsAnswer joins the rendered records with nothing between them. The AAAA text is empty,
  // so the two addresses meet directly.
  net::DnsAnswer answer;
  DnsRecord second = a;
  second.Address = "192.0.2.2";
  answer.Records = {a, aaaa, second};
  EXPECT_EQ(RenderDnsAnswer(answer), "192.0.2.1192.0.2.2");
}

TEST(DnsQueryType, StoredAsItsIndex) {
  // The stored index is the position in this list, so SOA is stored as 4. Any index outside 0-8
  // reads back as A instead of failing.
  const DnsType order[] = {DnsType::A,   DnsType::NS,    DnsType::MX,    DnsType::CNAME, DnsType::SOA,
                           DnsType::PTR, DnsType::HINFO, DnsType::MINFO, DnsType::TXT};
  for (int i = 0; i < 9; ++i) {
    EXPECT_EQ(DnsTypeFromIndex(i), order[i]) << i;
    EXPECT_EQ(DnsTypeIndex(order[i]), i);
  }
  for (int outside : {-1, 9, 42}) EXPECT_EQ(DnsTypeFromIndex(outside), DnsType::A) << outside;
}

TEST(DnsItem, SettingsInTheItemsFile) {
  RegisterAllChecks();
  // Service type 6 creates a DNS item through the registry that RegisterAllChecks fills.
  auto created = CreateMonitorItem(6);
  ASSERT_NE(std::dynamic_pointer_cast<TDnsMonitorItem>(created), nullptr);
  EXPECT_EQ(created->ServiceType, 6);

  testsupport::TempDir dir;
  TMultiLineMemIniFile ini(dir / "MonitorItems.txt");
  ini.WriteInteger("resolver", "ServiceType", 6);
  // 42 lies outside 0-8 and the other dns_ keys are missing, so loading shows the fallback type A
  // and the defaults: a 5-second time-out, an empty domain name and an empty keyword.
  ini.WriteInteger("resolver", "dns_QueryType", 42);
  TDnsMonitorItem item;
  item.Name = "resolver";
  item.LoadFromIni(ini);
  EXPECT_EQ(item.QueryType, DnsType::A) << "an index outside 0-8 reads as A";
  EXPECT_EQ(item.ReceiveTimeout, 5);
  EXPECT_EQ(item.DomainName, "");
  EXPECT_EQ(item.Keyword, "");

  item.DomainName = "example.test";
  item.QueryType = DnsType::SOA;
  item.Keyword = "ns1";
  item.ReceiveTimeout = 3;
  // The section is erased first so that ReadSection lists only what SaveToIni writes. The four DNS
  // keys come last, after the common keys, in this order.
  ini.EraseSection("resolver");
  item.SaveToIni(ini);
  std::vector<std::string> keys;
  ini.ReadSection("resolver", keys);
  ASSERT_GE(keys.size(), 4u);
  EXPECT_EQ(std::vector<std::string>(keys.end() - 4, keys.end()),
            (std::vector<std::string>{"dns_DomainName", "dns_QueryType", "dns_Keyword",
                                      "dns_ReceiveTimeout"}));
  // SOA is written as its index, 4, and not as its record type number.
  EXPECT_EQ(ini.ReadInteger("resolver", "dns_QueryType", -1), 4);
  TDnsMonitorItem again;
  again.Name = "resolver";
  again.LoadFromIni(ini);
  EXPECT_EQ(again.QueryType, DnsType::SOA);
  EXPECT_EQ(again.Keyword, "ns1");
  EXPECT_EQ(again.ReceiveTimeout, 3);
}

struct ItemCase {
  const char* DomainName;
  DnsType Type;
  const char* Keyword;
  int Status;
  const char* Description;  // a substring of it
};

// One dnsmasq server serves the whole suite. Check builds a new item for each case, with a
// 5-second time-out, and runs one check.
class DnsItemAgainstDnsmasq : public testing::Test {
 protected:
  static void SetUpTestSuite() { Server = std::make_unique<testsupport::DnsmasqServer>(); }
  static void TearDownTestSuite() { Server.reset(); }
  static TstatusInfo Check(const ItemCase& c) {
    TDnsMonitorItem item;
    item.Host = Server->Address();
    item.DomainName = c.DomainName;
    item.QueryType = c.Type;
    item.Keyword = c.Keyword;
    item.ReceiveTimeout = 5;
    return CheckOnce(item);
  }
  static std::unique_ptr<testsupport::DnsmasqServer> Server;
};
std::unique_ptr<testsupport::DnsmasqServer> DnsItemAgainstDnsmasq::Server;

TEST_F(DnsItemAgainstDnsmasq, KeywordTests) {
  // Matching is a case-sensitive substring search in the rendered answer. Both A addresses are
  // found and the upper-case NS name is not. Multi-line SOA and TXT keywords must carry their CR
  // LF. An empty keyword is never found. An unknown name fails with NXDOMAIN in the description.
  // The PTR case gives an address as the domain name.
  const ItemCase cases[] = {
      {"www.example.test", DnsType::A, "192.0.2.1", 0, "Keyword found"},
      {"www.example.test", DnsType::A, "192.0.2.2", 0, "Keyword found"},
      {"example.test", DnsType::NS, "ns1.example.test", 0, "Keyword found"},
      {"example.test", DnsType::NS, "NS1.EXAMPLE.TEST", 1, "keyword not found"},
      {"example.test", DnsType::MX, "mail.example.test", 0, "Keyword found"},
      {"web.example.test", DnsType::CNAME, "www.example.test", 0, "Keyword found"},
      {"example.test", DnsType::SOA, "Refresh = 7200 (2hour)\r\n", 0, "Keyword found"},
      {"example.test", DnsType::SOA, "Primary Domain Server = ns1.example.test\r\n", 0,
       "Keyword found"},
      {"192.0.2.10", DnsType::PTR, "host10.example.test", 0, "Keyword found"},
      {"example.test", DnsType::TXT, "v=spf1 -all\r\nsecond string\r\n", 0, "Keyword found"},
      {"www.example.test", DnsType::A, "", 1, "keyword not found"},
      {"www.example.test", DnsType::A, "192.0.2.9", 1, "keyword not found"},
      {"nothing.example.test", DnsType::A, "192.0.2.1", 1, "NXDOMAIN"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.DomainName) + " / " + c.Keyword);
    TstatusInfo result = Check(c);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_THAT(result.Description, testing::HasSubstr(c.Description));
  }
}

TEST_F(DnsItemAgainstDnsmasq, TwoAddressesRenderBackToBack) {
  // The order of the records in dnsmasq's answer is not fixed, so either concatenation is
  // accepted.
  net::DnsClient client(Server->Address(), 53, std::chrono::seconds(5));
  std::string text = RenderDnsAnswer(client.Resolve("www.example.test", DnsType::A));
  EXPECT_THAT(text, testing::AnyOf("192.0.2.1192.0.2.2", "192.0.2.2192.0.2.1"));
}

TEST_F(DnsItemAgainstDnsmasq, ThroughProxyStillAsksTheServerDirectly) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "[Proxy]\r\nProxyType=3\r\nProxyServer=127.0.0.1\r\nProxyPort=1\r\n");
  data.Reopen();
  TDnsMonitorItem item;
  item.Host = Server->Address();
  item.DomainName = "www.example.test";
  item.Keyword = "192.0.2.1";
  item.ReceiveTimeout = 5;
  item.ThroughProxy = true;
  item.Options = OptionsIni.get();
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_EQ(result.Description, "Keyword found");
}

// Answers dnsmasq does not give, from a scripted server on 127.0.0.3:53.
class DnsItemAgainstScript : public testing::Test {
 protected:
  // Each call sets the scripted reply, then checks h.test with a 1-second time-out, so the failing
  // cases end quickly.
  TstatusInfo Check(const testsupport::ScriptedDnsReply& reply, const std::string& keyword,
                        DnsType type = DnsType::A) {
    Server.SetReply(reply);
    TDnsMonitorItem item;
    item.Host = Server.Address();
    item.DomainName = "h.test";
    item.QueryType = type;
    item.Keyword = keyword;
    item.ReceiveTimeout = 1;
    return CheckOnce(item);
  }
  testsupport::ScriptedDnsServer Server{"127.0.0.3", 53};
};

testsupport::ScriptedDnsReply Answering(std::vector<std::string> records) {
  testsupport::ScriptedDnsReply reply;
  reply.Answer = std::move(records);
  return reply;
}

TEST_F(DnsItemAgainstScript, AuthorityAndAdditionalTakePart) {
  // Records in the authority and additional sections are rendered after the answer records, so a
  // keyword that appears only there still passes.
  auto reply = Answering({"h.test. 300 IN A 192.0.2.7"});
  reply.Authority = {"test. 300 IN NS ns.only-in-authority.test."};
  reply.Additional = {"ns.only-in-authority.test. 300 IN AAAA 2001:db8::1"};
  EXPECT_EQ(Check(reply, "ns.only-in-authority.test").Description, "Keyword found");
  // The AAAA record renders as nothing: the texts of A and NS meet directly.
  EXPECT_EQ(Check(reply, "192.0.2.7ns.only-in-authority.test").Status, 0);
  EXPECT_EQ(Check(reply, "2001:db8::1").Description, "keyword not found");
}

TEST_F(DnsItemAgainstScript, HinfoAndMinfo) {
  auto hinfo = Answering({"h.test. 300 IN HINFO \"x86_64\" \"Linux\""});
  EXPECT_EQ(Check(hinfo, "CPU =x86_64; OS= Linux", DnsType::HINFO).Status, 0);
  auto minfo = Answering({"h.test. 300 IN MINFO admin.h.test. errors.h.test."});
  EXPECT_EQ(Check(minfo, "admin.h.test", DnsType::MINFO).Status, 0);
  EXPECT_EQ(Check(minfo, "errors.h.test", DnsType::MINFO).Status, 1)
      << "only the responsible mailbox is rendered";
}

TEST_F(DnsItemAgainstScript, FailuresAndTheirTexts) {
  auto silent = Answering({});
  // A server that never replies ends after the 1-second time-out as a plain keyword miss, with no
  // time-out text.
  silent.Silent = true;
  TstatusInfo result = Check(silent, "192.0.2.7");
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Description, "keyword not found") << "silence is not a time-out text";

  auto wrongId = Answering({"h.test. 300 IN A 192.0.2.7"});
  // IdentifierOffset makes the reply's ID differ from the query's ID, and the check reports the
  // mismatch.
  wrongId.IdentifierOffset = 9;
  EXPECT_THAT(Check(wrongId, "192.0.2.7").Description, testing::HasSubstr("identifier"));

  auto refused = Answering({});
  // Rcode 5 is reported by its name, REFUSED.
  refused.Rcode = 5;
  EXPECT_THAT(Check(refused, "192.0.2.7").Description, testing::HasSubstr("REFUSED"));

  auto truncated = Answering({"h.test. 300 IN A 192.0.2.7"});
  // A truncated reply is still searched. Only a miss adds the note that the server truncated its
  // answer.
  truncated.Truncated = true;
  EXPECT_EQ(Check(truncated, "192.0.2.7").Description, "Keyword found");
  EXPECT_EQ(Check(truncated, "192.0.2.8").Description,
            "keyword not found\r\n(the server truncated its answer)");
}

// The server's name is looked up within the item's time-out, and a system
// resolver that hangs holds one lookup of the item, not one per check.
TEST_F(DnsItemAgainstScript, AHungNameLookupIsBoundedAndNeverPilesUp) {
  Server.SetReply(Answering({"h.test. 300 IN A 192.0.2.7"}));
  testsupport::FakeLookup lookup({{"dns.test", {"127.0.0.3"}}});
  TDnsMonitorItem item;
  item.Resolver = lookup.Resolver();
  item.Host = "dns.test";
  item.DomainName = "h.test";
  item.Keyword = "192.0.2.7";
  item.ReceiveTimeout = 1;
  // Hang makes the fake resolver block. With ReceiveTimeout 1, the first check stops waiting after
  // 1000 ms. The second check finds that lookup still running and fails at once without calling
  // the resolver again, so Calls stays 1. After Release, the next check looks the name up again
  // and passes.
  lookup.Hang();
  TstatusInfo result = CheckOnce(item);
  EXPECT_EQ(result.Description, "Resolving host \"dns.test\" timed out after 1000 ms");
  result = CheckOnce(item);
  EXPECT_EQ(
      result.Description,
      "Cannot resolve host \"dns.test\": the lookup of \"dns.test\" from an earlier check has not "
      "ended (the system resolver does not answer)");
  EXPECT_EQ(lookup.Calls(), 1);
  lookup.Release();
  result = CheckOnce(item);
  EXPECT_EQ(result.Description, "Keyword found");
  EXPECT_EQ(lookup.Calls(), 2);
}

TEST_F(DnsItemAgainstScript, ATimeOutOfZeroOrBelowWaitsTheDefault) {
  Server.SetReply(Answering({"h.test. 300 IN A 192.0.2.7"}));
  // Both 0 and -3 fall back to a default wait, and the prompt answer is found within it.
  for (int timeout : {0, -3}) {
    SCOPED_TRACE(timeout);
    TDnsMonitorItem item;
    item.Host = Server.Address();
    item.DomainName = "h.test";
    item.Keyword = "192.0.2.7";
    item.ReceiveTimeout = timeout;
    TstatusInfo result = CheckOnce(item);
    EXPECT_EQ(result.Description, "Keyword found");
  }
}

}  // namespace
