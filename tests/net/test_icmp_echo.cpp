// ICMP echo client: request building and reply matching on crafted packets,
// then real pings of 127.0.0.1 through the raw socket here and through the
// datagram socket in a network namespace of the test's own.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>

#include "net/IcmpEcho.h"
#include "support/OwnNetns.h"

namespace {

using net::IcmpAnswerKind;
using Bytes = std::vector<std::uint8_t>;

// A fixed identifier carried by the crafted packets and passed to the matcher; the cases use kId +
// 1 and kId + 7 as foreign identifiers that must not match.
constexpr std::uint16_t kId = 0x4d2a;
// The sequence the client itself sends; the request test below reads it back as 3489, so crafted
// replies with kSeq look like answers to a real ping.
constexpr std::uint16_t kSeq = net::kIcmpEchoSequence;

// Builds a bare 20-byte IPv4 header: 0x45 is version 4 with a header length of 5 words. Only the
// TTL (byte 8) and protocol (byte 9) are set, while length, checksum and addresses stay zero, so
// the matcher is tested without them.
Bytes IpHeader(std::uint8_t ttl, std::uint8_t protocol) {
  Bytes ip(20, 0);
  ip[0] = 0x45;
  ip[8] = ttl;
  ip[9] = protocol;
  return ip;
}

// Builds the 8-byte ICMP echo header with a zero checksum and the identifier and sequence in
// big-endian order; for example, id 0x4d2a becomes bytes 0x4d, 0x2a.
Bytes Icmp(std::uint8_t type, std::uint8_t code, std::uint16_t id, std::uint16_t seq) {
  return {type, code, 0, 0, static_cast<std::uint8_t>(id >> 8), static_cast<std::uint8_t>(id),
          static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq)};
}

// Concatenates the parts in the order given, so a packet reads as outer header, ICMP header, then
// payload or quote.
Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// An ICMP error (type 3 or 11) from a router, quoting `quoted`.
Bytes ErrorQuoting(std::uint8_t type, std::uint8_t code, const Bytes& quoted) {
  // The outer header is protocol 1 (ICMP) with TTL 250. It is followed by an 8-byte error header
  // whose last four bytes stay zero, and then the quote.
  return Join({IpHeader(250, 1), Bytes{type, code, 0, 0, 0, 0, 0, 0}, quoted});
}

Bytes QuotedRequest(std::uint16_t id, std::uint16_t seq) {
  // A quoted request as a router returns it: the original IP header (TTL 1, as if it expired) and
  // the first 8 bytes of our echo request.
  return Join({IpHeader(1, 1), Icmp(8, 0, id, seq)});
}

struct MatchCase {
  const char* Name;
  Bytes Packet;
  IcmpAnswerKind Expected;
};

// An echo reply must match both identifier and sequence. Our own request, seen again on loopback,
// is type 8 and is ignored. An error counts only if it quotes an ICMP packet with our identifier
// and an intact 8-byte header. A timestamp request (type 13) is Unexpected rather than Ignore.
// Truncated packets and packets that are not IPv4 are ignored.
TEST(IcmpMatch, ClassifiesRawPackets) {
  const MatchCase cases[] = {
      {"echo reply to us", Join({IpHeader(64, 1), Icmp(0, 0, kId, kSeq), Bytes(44, 'E')}),
       IcmpAnswerKind::EchoReply},
      {"echo reply with a foreign identifier", Join({IpHeader(64, 1), Icmp(0, 0, kId + 1, kSeq)}),
       IcmpAnswerKind::Ignore},
      {"echo reply to another sequence", Join({IpHeader(64, 1), Icmp(0, 0, kId, kSeq + 1)}),
       IcmpAnswerKind::Ignore},
      {"our own echo request on the loopback", Join({IpHeader(128, 1), Icmp(8, 0, kId, kSeq)}),
       IcmpAnswerKind::Ignore},
      {"host unreachable quoting our request", ErrorQuoting(3, 1, QuotedRequest(kId, kSeq)),
       IcmpAnswerKind::Unreachable},
      {"unreachable quoting another ping", ErrorQuoting(3, 1, QuotedRequest(kId + 7, kSeq)),
       IcmpAnswerKind::Ignore},
      {"unreachable quoting a UDP datagram",
       ErrorQuoting(3, 3, Join({IpHeader(64, 17), Icmp(8, 0, kId, kSeq)})), IcmpAnswerKind::Ignore},
      {"unreachable with a cut quote", ErrorQuoting(3, 1, IpHeader(1, 1)), IcmpAnswerKind::Ignore},
      {"time exceeded quoting our request", ErrorQuoting(11, 0, QuotedRequest(kId, kSeq)),
       IcmpAnswerKind::TimeExceeded},
      {"timestamp request", Join({IpHeader(64, 1), Icmp(13, 0, kId, kSeq)}),
       IcmpAnswerKind::Unexpected},
      {"not ICMP", Join({IpHeader(64, 17), Icmp(0, 0, kId, kSeq)}), IcmpAnswerKind::Ignore},
      {"IP header only", IpHeader(64, 1), IcmpAnswerKind::Ignore},
      {"too short for an IP header", Bytes{0x45, 0, 0}, IcmpAnswerKind::Ignore},
      {"not IPv4", Join({Bytes{0x65}, Bytes(19, 0), Icmp(0, 0, kId, kSeq)}), IcmpAnswerKind::Ignore},
  };
  for (const auto& c : cases) {
    // Names the failing row in the output, since all rows share one EXPECT.
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(net::MatchRawAnswer(c.Packet, kId, kSeq).Kind, c.Expected);
  }
}

TEST(IcmpMatch, ReportsTtlTypeAndCodeOfTheAnswer) {
  // The TTL 57 comes from byte 8 of the outer IP header. IcmpLength counts only the ICMP part: 8
  // header bytes plus 44 filler bytes make 52.
  auto reply = net::MatchRawAnswer(Join({IpHeader(57, 1), Icmp(0, 0, kId, kSeq), Bytes(44, 'E')}),
                                   kId, kSeq);
  EXPECT_EQ(reply.Ttl, 57);
  EXPECT_EQ(reply.IcmpLength, 52u);

  // For an error, Type and Code are those of the error message (3/13), not those of the quoted
  // request.
  auto error = net::MatchRawAnswer(ErrorQuoting(3, 13, QuotedRequest(kId, kSeq)), kId, kSeq);
  EXPECT_EQ(error.Type, 3);
  EXPECT_EQ(error.Code, 13);
  EXPECT_EQ(net::IcmpErrorText(error.Type, error.Code), "Communication administratively prohibited");
}

// A datagram ICMP socket hands over the message without an IP header, so MatchIcmpMessage reads
// the ICMP header at byte 0. A wrong sequence (1) and a type-8 request are both ignored.
TEST(IcmpMatch, DatagramMessagesCarryNoIpHeader) {
  EXPECT_EQ(net::MatchIcmpMessage(Icmp(0, 0, kId, kSeq), kId, kSeq).Kind, IcmpAnswerKind::EchoReply);
  EXPECT_EQ(net::MatchIcmpMessage(Icmp(0, 0, kId, 1), kId, kSeq).Kind, IcmpAnswerKind::Ignore);
  EXPECT_EQ(net::MatchIcmpMessage(Icmp(8, 0, kId, kSeq), kId, kSeq).Kind, IcmpAnswerKind::Ignore);
}

TEST(IcmpMatch, ErrorTexts) {
  EXPECT_EQ(net::IcmpErrorText(3, 0), "Destination net unreachable");
  EXPECT_EQ(net::IcmpErrorText(3, 1), "Destination host unreachable");
  EXPECT_EQ(net::IcmpErrorText(3, 3), "Destination port unreachable");
  // A code without its own text falls back to the generic destination-unreachable text with the
  // number, as here with code 15.
  EXPECT_EQ(net::IcmpErrorText(3, 15), "Destination unreachable (code 15)");
  EXPECT_EQ(net::IcmpErrorText(11, 0), "Time to live exceeded");
  EXPECT_EQ(net::IcmpErrorText(11, 1), "Fragment reassembly time exceeded");
}

// The expected layout is 52 bytes: the 8-byte header, the given value 0xa1b2c3d4 stored big-endian
// at bytes 8 to 11, 8 zero bytes, and then 32 'E' filler bytes.
TEST(IcmpRequest, HasHeaderTickZerosAndFiller) {
  Bytes request = net::BuildEchoRequest(0x1234, kSeq, 0xa1b2c3d4);
  ASSERT_EQ(request.size(), 52u);
  EXPECT_EQ(request[0], 8);
  EXPECT_EQ(request[1], 0);
  EXPECT_EQ((request[4] << 8) | request[5], 0x1234);
  EXPECT_EQ((request[6] << 8) | request[7], 3489);
  // Summing a message that already holds its checksum completes the ones'-complement sum, so the
  // checksum over it comes out as 0.
  EXPECT_EQ(net::IcmpChecksum(request), 0) << "a correct checksum sums to zero";
  EXPECT_EQ(Bytes(request.begin() + 8, request.begin() + 12), (Bytes{0xa1, 0xb2, 0xc3, 0xd4}));
  EXPECT_EQ(Bytes(request.begin() + 12, request.begin() + 20), Bytes(8, 0));
  EXPECT_EQ(Bytes(request.begin() + 20, request.end()), Bytes(32, 'E'));
}

TEST(IcmpRequest, ChecksumOfOddLengthAndKnownValue) {
  // RFC 1071's example words 0001 f203 f4f5 f6f7 sum to ddf2, checksum 220d.
  EXPECT_EQ(net::IcmpChecksum(Bytes{0x00, 0x01, 0xf2, 0x03, 0xf4, 0xf5, 0xf6, 0xf7}), 0x220d);
  // An odd trailing byte is summed as the high half of a word padded with zero: 0x01 becomes
  // 0x0100, whose checksum is ~0x0100 = 0xfeff.
  EXPECT_EQ(net::IcmpChecksum(Bytes{0x01}), static_cast<std::uint16_t>(~0x0100));
}

TEST(IcmpEchoClient, RawSocketPingsLoopback) {
  // Needs the right to open a raw socket. The 72 received bytes are the 20-byte IP header plus the
  // 52-byte message; Linux loopback replies carry TTL 64.
  net::IcmpEchoClient client("127.0.0.1", std::chrono::seconds(5), net::IcmpSocketChoice::RawOnly);
  net::PingReply reply = client.Ping();
  EXPECT_EQ(client.SocketKind(), "raw");
  EXPECT_EQ(reply.BytesReceived, 72);
  EXPECT_EQ(reply.FromAddress, "127.0.0.1");
  EXPECT_EQ(reply.Sequence, 3489);
  EXPECT_EQ(reply.Ttl, 64);
  EXPECT_LT(reply.RoundTripMs, 1000);
}

// Every raw ICMP socket receives a copy of every incoming ICMP packet, so each of the four clients
// also sees the others' replies. The test counts the clients that still return a 72-byte reply.
TEST(IcmpEchoClient, ConcurrentPingsEachGetTheirOwnReply) {
  std::vector<std::thread> threads;
  // Atomic because the four threads increment it concurrently.
  std::atomic<int> answered{0};
  for (int i = 0; i < 4; ++i) {
    threads.emplace_back([&answered] {
      net::IcmpEchoClient client("127.0.0.1", std::chrono::seconds(5),
                                 net::IcmpSocketChoice::RawOnly);
      if (client.Ping().BytesReceived == 72) ++answered;
    });
  }
  for (auto& t : threads) t.join();
  EXPECT_EQ(answered, 4);
}

// The tests below run only inside RunTestsInOwnNetns.

void SetEchoIgnoreAll(bool ignore) {
  // Writing "1" stops this namespace's kernel from answering echo requests; "0" restores
  // answering.
  std::ofstream("/proc/sys/net/ipv4/icmp_echo_ignore_all") << (ignore ? "1" : "0");
}

TEST(IcmpInOwnNetns, DatagramSocketPingsLoopback) {
  // Outside the test's own namespace these tests skip. The OwnNetns test reruns them inside one
  // and fails if any of them skips.
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  net::IcmpEchoClient client("127.0.0.1", std::chrono::seconds(5),
                             net::IcmpSocketChoice::DatagramOnly);
  net::PingReply reply = client.Ping();
  EXPECT_EQ(client.SocketKind(), "datagram");
  // The datagram socket receives no IP header, yet the count includes one, so both socket kinds
  // report 72.
  EXPECT_EQ(reply.BytesReceived, 72) << "counted as a raw socket counts it";
  EXPECT_EQ(reply.FromAddress, "127.0.0.1");
  EXPECT_EQ(reply.Sequence, 3489);
  EXPECT_EQ(reply.Ttl, 64);
}

TEST(IcmpInOwnNetns, AutoPrefersTheDatagramSocketWhenAllowed) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  // With no socket choice given, the client picks a socket by itself and is expected to prefer the
  // datagram kind.
  net::IcmpEchoClient client("127.0.0.1", std::chrono::seconds(5));
  EXPECT_EQ(client.Ping().BytesReceived, 72);
  EXPECT_EQ(client.SocketKind(), "datagram");
}

TEST(IcmpInOwnNetns, SilentHostIsNotAnsweredByOurOwnRequest) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  // While the kernel is silent, the only ICMP packet on loopback is our own request, which must
  // not be taken as a reply. The 300 ms timeout keeps the wait short. EXPECT failures do not abort
  // the test, so answering is still restored afterwards.
  SetEchoIgnoreAll(true);
  for (auto choice : {net::IcmpSocketChoice::RawOnly, net::IcmpSocketChoice::DatagramOnly}) {
    net::IcmpEchoClient client("127.0.0.1", std::chrono::milliseconds(300), choice);
    net::PingReply reply = client.Ping();
    SCOPED_TRACE(client.SocketKind());
    EXPECT_EQ(reply.BytesReceived, 0);
    EXPECT_EQ(reply.FromAddress, "0.0.0.0");
  }
  SetEchoIgnoreAll(false);
}

TEST(IcmpInOwnNetns, UnreachableNamesTheReportingAddress) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  std::string target = testsupport::AddUnansweredNeighbour();
  for (auto choice : {net::IcmpSocketChoice::RawOnly, net::IcmpSocketChoice::DatagramOnly}) {
    net::IcmpEchoClient client(target, std::chrono::seconds(5), choice);
    try {
      client.Ping();
      // ADD_FAILURE rather than FAIL, so the loop still tries the other socket kind.
      ADD_FAILURE() << "expected an error";
    } catch (const net::NetError& error) {
      EXPECT_STREQ(error.what(), "Destination host unreachable from 192.0.2.1") << client.SocketKind();
    }
  }
}

TEST(IcmpInOwnNetns, UnresolvableHostNamesTheHost) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  // Without a network the resolver fails at once and nothing leaves the host.
  net::IcmpEchoClient client("no-such-host.invalid", std::chrono::seconds(1));
  try {
    client.Ping();
    FAIL() << "expected an error";
  } catch (const net::NetError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("\"no-such-host.invalid\""));
  }
}

TEST(IcmpInOwnNetns, NeitherSocketAllowedGivesAClearError) {
  if (!testsupport::InOwnNetns()) GTEST_SKIP() << "runs inside IcmpEchoClient.OwnNetns";
  // "1 0" is an empty group range (low above high), so no group may open a datagram ping socket;
  // the full range is written back at the end.
  std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "1 0";
  net::IcmpEchoClient client("127.0.0.1", std::chrono::seconds(1),
                             net::IcmpSocketChoice::DatagramOnly);
  try {
    client.Ping();
    ADD_FAILURE() << "expected an error";
  } catch (const net::NetError& error) {
    EXPECT_THAT(error.what(), testing::HasSubstr("Cannot open an ICMP socket"));
    EXPECT_THAT(error.what(), testing::HasSubstr("ping_group_range"));
  }
  std::ofstream("/proc/sys/net/ipv4/ping_group_range") << "0 2147483647";
}

TEST(IcmpEchoClient, OwnNetns) {
  // Reruns this binary's IcmpInOwnNetns tests in a fresh network namespace. Exactly six such tests
  // exist, hence "6 tests".
  auto result = testsupport::RunTestsInOwnNetns("IcmpInOwnNetns.*");
  EXPECT_EQ(result.ExitCode, 0) << result.Output;
  EXPECT_THAT(result.Output, testing::HasSubstr("[  PASSED  ] 6 tests"));
  EXPECT_THAT(result.Output, testing::Not(testing::HasSubstr("SKIPPED")));
}

}  // namespace
