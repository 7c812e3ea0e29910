// Pure parts of the ICMP echo client: the request and the matching of
// whatever a socket hands us. Nothing here touches a socket, so every rule
// is tested on crafted packets and fuzzed.

#include <fmt/format.h>

#include "net/IcmpEcho.h"

namespace net {
namespace {

// Type numbers of the ICMP header's first byte, and the IPv4 protocol number that marks an ICMP
// payload.
constexpr int kEchoReply = 0;
constexpr int kUnreachable = 3;
constexpr int kEchoRequest = 8;
constexpr int kTimeExceeded = 11;
constexpr int kProtocolIcmp = 1;

// Reads a big-endian (network order) 16-bit value at `at`; the caller must make sure `at + 1` lies
// inside the span.
std::uint16_t Read16(std::span<const std::uint8_t> p, std::size_t at) {
  return static_cast<std::uint16_t>((p[at] << 8) | p[at + 1]);
}

// The identifier sits at bytes 4–5 and the sequence at bytes 6–7 of the ICMP header, so a message
// shorter than 8 bytes never matches.
bool IdentifiesUs(std::span<const std::uint8_t> icmp, std::uint16_t identifier,
                  std::uint16_t sequence) {
  return icmp.size() >= 8 && Read16(icmp, 4) == identifier && Read16(icmp, 6) == sequence;
}

// Length of a well-formed IPv4 header at the start of `p`, or 0.
std::size_t Ipv4HeaderLength(std::span<const std::uint8_t> p) {
  // The version nibble must be 4. The low nibble counts 32-bit words, so 0x45 gives 5 * 4 = 20
  // bytes and 0x4F gives 60. A count below 5, or a header running past the packet, gives 0.
  if (p.size() < 20 || (p[0] >> 4) != 4) return 0;
  std::size_t length = static_cast<std::size_t>(p[0] & 0x0f) * 4;
  return length >= 20 && length <= p.size() ? length : 0;
}

// An error message answers us only when the datagram it quotes is our echo
// request: an ICMP packet of type 8 with our identifier and sequence.
bool QuotesOurRequest(std::span<const std::uint8_t> icmp, std::uint16_t identifier,
                      std::uint16_t sequence) {
  if (icmp.size() < 8) return false;
  // An error message quotes the offending IP datagram right after its own 8-byte ICMP header.
  auto quoted = icmp.subspan(8);
  std::size_t header = Ipv4HeaderLength(quoted);
  // Reading quoted[9], the protocol field, stays in bounds because a non-zero header length means
  // at least 20 quoted bytes.
  if (header == 0 || quoted[9] != kProtocolIcmp) return false;
  auto request = quoted.subspan(header);
  return request.size() >= 8 && request[0] == kEchoRequest &&
         IdentifiesUs(request, identifier, sequence);
}

IcmpAnswerKind Classify(std::span<const std::uint8_t> icmp, std::uint16_t identifier,
                        std::uint16_t sequence) {
  if (icmp.size() < 8) return IcmpAnswerKind::Ignore;
  // Type 8 is ignored even when it carries our identifier and sequence, so a raw socket that sees
  // our own request on the loopback keeps waiting.
  switch (icmp[0]) {
    case kEchoReply:
      return IdentifiesUs(icmp, identifier, sequence) ? IcmpAnswerKind::EchoReply
                                                      : IcmpAnswerKind::Ignore;
    case kEchoRequest:  // ours on the loopback, or someone pinging this host
      return IcmpAnswerKind::Ignore;
    case kUnreachable:
      return QuotesOurRequest(icmp, identifier, sequence) ? IcmpAnswerKind::Unreachable
                                                          : IcmpAnswerKind::Ignore;
    case kTimeExceeded:
      return QuotesOurRequest(icmp, identifier, sequence) ? IcmpAnswerKind::TimeExceeded
                                                          : IcmpAnswerKind::Ignore;
    default:
      // Any other type is reported without checking whom it concerns, and the client turns that
      // into an error.
      return IcmpAnswerKind::Unexpected;
  }
}

}  // namespace

std::uint16_t IcmpChecksum(std::span<const std::uint8_t> data) {
  std::uint32_t sum = 0;
  // Adds whole 16-bit words in network order; a trailing odd byte counts as the high byte of a
  // word, so {0x01} adds 0x0100.
  for (std::size_t i = 0; i + 1 < data.size(); i += 2) sum += Read16(data, i);
  if (data.size() % 2 != 0) sum += static_cast<std::uint32_t>(data.back()) << 8;
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

std::vector<std::uint8_t> BuildEchoRequest(std::uint16_t identifier, std::uint16_t sequence,
                                           std::uint32_t tick) {
  // 8 + 44 = 52 bytes, all zero, so the code byte stays 0 and the checksum field is 0 while the
  // sum is taken.
  std::vector<std::uint8_t> packet(8 + kIcmpEchoDataSize, 0);
  packet[0] = kEchoRequest;
  packet[4] = static_cast<std::uint8_t>(identifier >> 8);
  packet[5] = static_cast<std::uint8_t>(identifier);
  packet[6] = static_cast<std::uint8_t>(sequence >> 8);
  packet[7] = static_cast<std::uint8_t>(sequence);
  // The tick fills bytes 8–11 high byte first; bytes 12–19 stay zero, and bytes 20–51 become the
  // 32 'E' bytes.
  for (int i = 0; i < 4; ++i) packet[8 + i] = static_cast<std::uint8_t>(tick >> (24 - 8 * i));
  for (std::size_t i = 8 + 4 + 8; i < packet.size(); ++i) packet[i] = 'E';
  // The sum covers the whole message with its checksum field still zero and is stored big-endian,
  // so summing the finished packet yields 0.
  std::uint16_t sum = IcmpChecksum(packet);
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum);
  return packet;
}

IcmpAnswer MatchRawAnswer(std::span<const std::uint8_t> packet, std::uint16_t identifier,
                          std::uint16_t sequence) {
  std::size_t header = Ipv4HeaderLength(packet);
  // A packet that is not IPv4 or does not carry ICMP gives the default answer: Ignore, Ttl 0,
  // IcmpLength 0.
  if (header == 0 || packet[9] != kProtocolIcmp) return {};
  IcmpAnswer answer = MatchIcmpMessage(packet.subspan(header), identifier, sequence);
  // TTL is byte 8 of the IP header; it is filled in even for ignored packets.
  answer.Ttl = packet[8];
  return answer;
}

IcmpAnswer MatchIcmpMessage(std::span<const std::uint8_t> message, std::uint16_t identifier,
                            std::uint16_t sequence) {
  IcmpAnswer answer;
  answer.Kind = Classify(message, identifier, sequence);
  // Any kind other than Ignore implies at least 8 bytes, so message[1] is in range; for Ignore,
  // Type and Code stay -1.
  if (answer.Kind != IcmpAnswerKind::Ignore) {
    answer.Type = message[0];
    answer.Code = message[1];
  }
  answer.IcmpLength = message.size();
  return answer;
}

std::string IcmpErrorText(int type, int code) {
  if (type == kTimeExceeded) {
    // Code 1 is reassembly; every other code, 0 included, reads as a TTL expiry.
    return code == 1 ? "Fragment reassembly time exceeded" : "Time to live exceeded";
  }
  if (type != kUnreachable) return fmt::format("ICMP message type {} code {}", type, code);
  switch (code) {
    case 0: return "Destination net unreachable";
    case 1: return "Destination host unreachable";
    case 2: return "Destination protocol unreachable";
    case 3: return "Destination port unreachable";
    case 4: return "Fragmentation needed";
    case 5: return "Source route failed";
    case 6: return "Destination net unknown";
    case 7: return "Destination host unknown";
    // Codes 8, 11 and 12 are not listed and fall to the numbered default text.
    case 9: case 10: case 13: return "Communication administratively prohibited";
    default: return fmt::format("Destination unreachable (code {})", code);
  }
}

}  // namespace net
