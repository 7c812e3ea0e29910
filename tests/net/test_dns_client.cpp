// DNS client: the query it builds, and its handling of every kind of answer,
// played by a scripted UDP server on a free port.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <ldns/ldns.h>

#include <chrono>

#include "net/DnsClient.h"
#include "support/ChildProcess.h"
#include "support/FakeLookup.h"
#include "support/ScriptedDnsServer.h"

namespace {

using net::DnsType;
using testing::HasSubstr;
using testsupport::ScriptedDnsReply;
using testsupport::ScriptedDnsServer;

// The client's wait for an answer; the silence test checks that it waits at least this long.
constexpr auto kShort = std::chrono::milliseconds(300);

// Records are given in zone-file text. The authority and additional sections stay empty unless a
// test fills them.
ScriptedDnsReply Answering(std::vector<std::string> records) {
  ScriptedDnsReply reply;
  reply.Answer = std::move(records);
  return reply;
}

// The built query is parsed back with ldns to check its header for each of the nine types: the
// chosen id 0xbeef is kept, RD is set, QR is clear because it is a question, and there is exactly
// one question of that type in class IN.
TEST(DnsQuery, AsksOneQuestionInClassInWithRecursionDesired) {
  for (DnsType type : {DnsType::A, DnsType::NS, DnsType::MX, DnsType::CNAME, DnsType::SOA,
                       DnsType::PTR, DnsType::HINFO, DnsType::MINFO, DnsType::TXT}) {
    SCOPED_TRACE(static_cast<int>(type));
    auto wire = net::BuildDnsQuery("example.test", type, 0xbeef);
    ldns_pkt* packet = nullptr;
    ASSERT_EQ(ldns_wire2pkt(&packet, wire.data(), wire.size()), LDNS_STATUS_OK);
    EXPECT_EQ(ldns_pkt_id(packet), 0xbeef);
    EXPECT_TRUE(ldns_pkt_rd(packet));
    EXPECT_FALSE(ldns_pkt_qr(packet));
    ASSERT_EQ(ldns_pkt_qdcount(packet), 1);
    ldns_rr* question = ldns_rr_list_rr(ldns_pkt_question(packet), 0);
    EXPECT_EQ(static_cast<int>(ldns_rr_get_type(question)), static_cast<int>(type));
    EXPECT_EQ(ldns_rr_get_class(question), LDNS_RR_CLASS_IN);
    ldns_pkt_free(packet);
  }
}

TEST(DnsQuery, PtrNamesFromAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"192.0.2.10", "10.2.0.192.in-addr.arpa"},
      {"127.0.0.1", "1.0.0.127.in-addr.arpa"},
      {"10.2.0.192.IN-ADDR.ARPA", "10.2.0.192.IN-ADDR.ARPA"},
      {"1.0.0.0.ip6.int", "1.0.0.0.ip6.int"},
      {"www.example.test", "www.example.test"},
  };
  for (const auto& [name, expected] : cases) {
    SCOPED_TRACE(name);
    EXPECT_EQ(net::PtrQuestionName(name), expected);
  }
}

TEST(DnsQuery, RefusesAnInvalidName) {
  // A 300-character name is longer than DNS allows for a label or a whole name, so building the
  // query must throw.
  std::string tooLong(300, 'a');
  EXPECT_THROW(net::BuildDnsQuery(tooLong, DnsType::A, 1), net::NetError);
}

// The buffer is all zero bytes, and the expected id 0 matches them. Sizes 0, 1 and 4 count as no
// answer and give no records without an error, while 5 and 11 bytes, still short of the 12-byte
// header, raise "too short".
TEST(DnsAnswerParse, TinyAnswersAreNoAnswerAndShortOnesAnError) {
  std::vector<std::uint8_t> bytes(11, 0);
  for (std::size_t size : {0, 1, 4}) {
    EXPECT_TRUE(net::ParseDnsAnswer(std::span(bytes.data(), size), 0).Records.empty()) << size;
  }
  for (std::size_t size : {5, 11}) {
    try {
      net::ParseDnsAnswer(std::span(bytes.data(), size), 0);
      ADD_FAILURE() << size << " bytes were accepted";
    } catch (const net::NetError& error) {
      EXPECT_THAT(error.what(), HasSubstr("too short")) << size;
    }
  }
}

// Each test gets its own scripted server. Ask installs the reply and resolves with a new client
// aimed at that server, waiting kShort, and ErrorOf turns a NetError into its message or "(no
// error)".
class DnsClientTest : public testing::Test {
 protected:
  net::DnsAnswer Ask(const std::string& name, DnsType type, ScriptedDnsReply reply) {
    Server.SetReply(std::move(reply));
    net::DnsClient client(Server.Address(), Server.Port(), kShort);
    return client.Resolve(name, type);
  }
  std::string ErrorOf(ScriptedDnsReply reply) {
    try {
      Ask("h.test", DnsType::A, std::move(reply));
    } catch (const net::NetError& error) {
      return error.what();
    }
    return "(no error)";
  }
  ScriptedDnsServer Server;
};

// HINFO is type 13, and its two quoted strings come back without quotes, the inner space kept.
// MINFO mailbox names lose their trailing dot.
TEST_F(DnsClientTest, ReadsHinfoAndMinfo) {
  auto hinfo = Ask("h.test", DnsType::HINFO, Answering({"h.test. 300 IN HINFO \"x86_64\" \"Linux 6\""}));
  ASSERT_EQ(hinfo.Records.size(), 1u);
  EXPECT_EQ(hinfo.Records[0].Type, 13);
  EXPECT_EQ(hinfo.Records[0].Cpu, "x86_64");
  EXPECT_EQ(hinfo.Records[0].Os, "Linux 6");

  auto minfo = Ask("h.test", DnsType::MINFO,
                   Answering({"h.test. 300 IN MINFO admin.h.test. errors.h.test."}));
  ASSERT_EQ(minfo.Records.size(), 1u);
  EXPECT_EQ(minfo.Records[0].RMailbox, "admin.h.test");
  EXPECT_EQ(minfo.Records[0].EMailbox, "errors.h.test");
}

// Answer, authority and additional records come back as one list in that order. The AAAA record
// (type 28) is kept even though the question asked for A.
TEST_F(DnsClientTest, ReadsAllThreeSectionsInOrder) {
  ScriptedDnsReply reply = Answering({"h.test. 300 IN A 192.0.2.7"});
  reply.Authority = {"test. 300 IN NS ns.test."};
  reply.Additional = {"ns.test. 300 IN AAAA 2001:db8::1", "ns.test. 300 IN A 192.0.2.53"};
  auto answer = Ask("h.test", DnsType::A, reply);
  ASSERT_EQ(answer.Records.size(), 4u);
  EXPECT_EQ(answer.Records[0].Address, "192.0.2.7");
  EXPECT_EQ(answer.Records[1].HostName, "ns.test");
  EXPECT_EQ(answer.Records[2].Type, 28);
  EXPECT_EQ(answer.Records[3].Address, "192.0.2.53");
  EXPECT_FALSE(answer.Truncated);
}

TEST_F(DnsClientTest, ReadsSoaMxAndTxtFields) {
  auto answer = Ask("h.test", DnsType::SOA,
                    Answering({"h.test. 300 IN SOA ns.h.test. root.h.test. 42 7200 1800 1209600 4294967295",
                               "h.test. 300 IN MX 20 mx.h.test.",
                               "h.test. 300 IN TXT \"one\" \"two words\""}));
  ASSERT_EQ(answer.Records.size(), 3u);
  const auto& soa = answer.Records[0].Soa;
  EXPECT_EQ(soa.MName, "ns.h.test");
  EXPECT_EQ(soa.RName, "root.h.test");
  EXPECT_EQ(soa.Serial, 42u);
  EXPECT_EQ(soa.Refresh, 7200u);
  EXPECT_EQ(soa.Retry, 1800u);
  EXPECT_EQ(soa.Expire, 1209600u);
  // 4294967295 is the largest 32-bit unsigned value, so this checks that SOA fields are read as
  // unsigned without wrapping.
  EXPECT_EQ(soa.Minimum, 4294967295u);
  EXPECT_EQ(answer.Records[1].Preference, 20);
  EXPECT_EQ(answer.Records[1].HostName, "mx.h.test");
  // Each character-string of a TXT record stays a separate entry.
  EXPECT_EQ(answer.Records[2].Texts, (std::vector<std::string>{"one", "two words"}));
}

TEST_F(DnsClientTest, SendsTheQuestionAsAsked) {
  // An empty reply is enough here, since only the question the server received is checked: the
  // IPv4 literal is rewritten to its reverse name, with type 12 (PTR), class 1 (IN) and RD set.
  Ask("192.0.2.10", DnsType::PTR, ScriptedDnsReply());
  auto questions = Server.Questions();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(questions[0].Name, "10.2.0.192.in-addr.arpa");
  EXPECT_EQ(questions[0].Type, 12);
  EXPECT_EQ(questions[0].Class, 1);
  EXPECT_TRUE(questions[0].RecursionDesired);
}

TEST_F(DnsClientTest, BrokenAnswersRaiseErrorsNamingTheProblem) {
  struct Case {
    const char* Name;
    void (*Spoil)(ScriptedDnsReply&);
    const char* Expected;
  };
  // Each case spoils a valid reply. IdentifierOffset 1 makes the answer's id differ from the
  // question's, rcodes 3, 5 and 2 must be reported by name, 8 bytes is short of the header, and 36
  // bytes ends inside the A record.
  const Case cases[] = {
      {"wrong identifier", [](ScriptedDnsReply& r) { r.IdentifierOffset = 1; }, "identifier"},
      {"name error", [](ScriptedDnsReply& r) { r.Rcode = 3; }, "NXDOMAIN"},
      {"refused", [](ScriptedDnsReply& r) { r.Rcode = 5; }, "REFUSED"},
      {"server failure", [](ScriptedDnsReply& r) { r.Rcode = 2; }, "SERVFAIL"},
      {"answer shorter than the header", [](ScriptedDnsReply& r) { r.CutTo = 8; },
       "too short: 8 bytes"},
      {"answer cut inside a record", [](ScriptedDnsReply& r) { r.CutTo = 36; },
       "Malformed DNS answer"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedDnsReply reply = Answering({"h.test. 300 IN A 192.0.2.7"});
    c.Spoil(reply);
    EXPECT_THAT(ErrorOf(reply), HasSubstr(c.Expected));
  }
}

TEST_F(DnsClientTest, TruncatedAnswerKeepsItsRecordsAndSaysSo) {
  ScriptedDnsReply reply = Answering({"h.test. 300 IN A 192.0.2.7"});
  // A set TC bit shows up as Truncated, and the records that did arrive are still parsed and
  // returned.
  reply.Truncated = true;
  auto answer = Ask("h.test", DnsType::A, reply);
  EXPECT_TRUE(answer.Truncated);
  ASSERT_EQ(answer.Records.size(), 1u);
}

// Silence costs the full kShort wait (minus 50 ms of slack) and gives an empty answer, not an
// error. A 4-byte answer is below the 5-byte floor and is likewise no answer.
TEST_F(DnsClientTest, SilenceAndTinyAnswersGiveNoRecordsAndNoError) {
  auto start = std::chrono::steady_clock::now();
  ScriptedDnsReply silent = Answering({"h.test. 300 IN A 192.0.2.7"});
  silent.Silent = true;
  EXPECT_TRUE(Ask("h.test", DnsType::A, silent).Records.empty());
  EXPECT_GE(std::chrono::steady_clock::now() - start, kShort - std::chrono::milliseconds(50));
  ScriptedDnsReply tiny = Answering({"h.test. 300 IN A 192.0.2.7"});
  tiny.CutTo = 4;
  EXPECT_TRUE(Ask("h.test", DnsType::A, tiny).Records.empty());
}

// A server name with several addresses ("localhost": ::1 and 127.0.0.1) is
// asked at each in turn until one answers.
TEST(DnsClient, AServerNameWithSeveralAddressesIsAskedUntilOneAnswers) {
  ScriptedDnsServer answering;  // 127.0.0.1
  answering.SetReply(Answering({"h.test. 300 IN A 192.0.2.7"}));
  const int port = answering.Port();
  // The second server shares the first one's port on another loopback address, so a single port
  // number reaches both.
  ScriptedDnsServer silent("127.0.0.3", port);
  ScriptedDnsReply nothing;
  nothing.Silent = true;
  silent.SetReply(nothing);
  // Nobody listens on 127.0.0.2 and 127.0.0.4: they refuse at once.
  testsupport::FakeLookup lookup({{"refusing.test", {"127.0.0.2", "127.0.0.1"}},
                                  {"silent.test", {"127.0.0.3", "127.0.0.1"}},
                                  {"nowhere.test", {"127.0.0.2", "127.0.0.4"}}});
  for (const char* server : {"refusing.test", "silent.test"}) {
    SCOPED_TRACE(server);
    net::DnsClient client(server, port, std::chrono::seconds(2), lookup.Resolver());
    const auto answer = client.Resolve("h.test", DnsType::A);
    ASSERT_EQ(answer.Records.size(), 1u);
    EXPECT_EQ(answer.Records[0].Address, "192.0.2.7");
  }
  EXPECT_EQ(silent.Questions().size(), 1u);
  EXPECT_EQ(answering.Questions().size(), 2u);

  net::DnsClient nowhere("nowhere.test", port, std::chrono::seconds(2), lookup.Resolver());
  try {
    nowhere.Resolve("h.test", DnsType::A);
    FAIL() << "expected an error";
  } catch (const net::NetError& error) {
    // Both addresses refuse. The message names the server name, the last address tried and the
    // reason.
    EXPECT_EQ(std::string(error.what()), "No DNS server answers on nowhere.test (127.0.0.4) port " +
                                             std::to_string(port) + " (connection refused)");
  }
}

TEST(DnsClient, NoServerOnThePortIsAnError) {
  // Nothing listens on this port, so the error must name the refusal and the port.
  int port = testsupport::FreeUdpPort();
  net::DnsClient client("127.0.0.1", port, kShort);
  try {
    client.Resolve("h.test", DnsType::A);
    FAIL() << "expected an error";
  } catch (const net::NetError& error) {
    EXPECT_THAT(error.what(), HasSubstr("connection refused"));
    EXPECT_THAT(error.what(), HasSubstr(std::to_string(port)));
  }
}

}  // namespace
