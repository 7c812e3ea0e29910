#pragma once
// ICMP echo (RFC 792): one echo request, one answer.
//
// The client prefers the unprivileged ICMP datagram socket: the kernel then
// picks the identifier and hands each socket only the answers to its own
// requests. When the system does not allow it (net.ipv4.ping_group_range),
// a raw socket is used with an ICMP_FILTER that lets only the types that can
// answer an echo request through. Either way a reply is matched by identifier
// and sequence number, so concurrent pings never take each other's answers,
// and our own echo request, seen on the loopback by a raw socket, never
// counts as an answer.
//
// Building the request and matching a received packet are pure functions,
// so they can be tested on crafted packets.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "net/NetError.h"

namespace net {

inline constexpr std::uint16_t kIcmpEchoSequence = 3489;
inline constexpr std::size_t kIcmpEchoDataSize = 44;
inline constexpr int kIcmpEchoTtl = 128;

// The standard Internet checksum (one's complement of the one's complement
// sum of 16-bit words).
std::uint16_t IcmpChecksum(std::span<const std::uint8_t> data);

// An echo request: the 8-byte header, then 44 data bytes: the sending tick
// (4 bytes), 8 zero bytes, 32 bytes "E".
std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                           std::uint32_t tick);

enum class IcmpAnswerKind {
  Ignore,        // not an answer to our request: keep waiting
  EchoReply,     // the target answered
  Unreachable,   // destination unreachable, quoting our request
  TimeExceeded,  // time exceeded, quoting our request
  Unexpected,    // an ICMP type that never answers an echo request
};

struct IcmpAnswer {
  IcmpAnswerKind Kind = IcmpAnswerKind::Ignore;
  int Type = -1;
  int Code = -1;
  int Ttl = 0;                   // from the IP header; 0 when there is none
  std::size_t IcmpLength = 0;    // bytes of the ICMP message
};

// Classifies one packet as a raw socket delivers it: an IPv4 header, then
// the ICMP message.
IcmpAnswer MatchRawAnswer(std::span<const std::uint8_t> packet, std::uint16_t identifier,
                          std::uint16_t sequence);

// Classifies one ICMP message without IP header, as a datagram socket
// delivers it. Only echo replies come this way (errors arrive on the
// socket's error queue).
IcmpAnswer MatchIcmpMessage(std::span<const std::uint8_t> message, std::uint16_t identifier,
                            std::uint16_t sequence);

// "Destination host unreachable", "Time to live exceeded", ...
std::string IcmpErrorText(int type, int code);

struct PingReply {
  int BytesReceived = 0;  // IP header (20 bytes on the datagram socket) + ICMP message
  std::string FromAddress = "0.0.0.0";
  int Sequence = 0;
  int Ttl = 0;
  int RoundTripMs = 0;
};

enum class IcmpSocketChoice { Auto, DatagramOnly, RawOnly };

class HostResolver;

// One echo request per Ping. Resolution failures, sockets that cannot be
// opened, send failures, unreachable and time-exceeded answers and
// unexpected ICMP types raise NetError; silence returns BytesReceived 0.
class IcmpEchoClient {
 public:
  // The host name is looked up with `resolver` (one of its own for each
  // lookup when null) within the receive time-out.
  explicit IcmpEchoClient(std::string host,
                          std::chrono::milliseconds receiveTimeout = std::chrono::seconds(5),
                          IcmpSocketChoice choice = IcmpSocketChoice::Auto,
                          std::shared_ptr<HostResolver> resolver = nullptr);
  PingReply Ping();
  // Which socket the last Ping used: "datagram" or "raw"; empty before.
  const std::string& SocketKind() const { return SocketKind_; }

 private:
  std::string Host_;
  std::chrono::milliseconds Timeout_;
  IcmpSocketChoice Choice_;
  std::shared_ptr<HostResolver> Resolver_;
  std::string SocketKind_;
};

}  // namespace net
