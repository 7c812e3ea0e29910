// The socket side of the ICMP echo client: resolve, open the datagram or raw
// socket, send one request, wait for the answer within the time-out.

#include "net/IcmpEcho.h"

#include <arpa/inet.h>
#include <fmt/format.h>
#include <linux/errqueue.h>
#include <linux/icmp.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "net/Deadline.h"
#include "net/HostResolver.h"
#include "platform/Ticks.h"
#include "platform/UniqueFd.h"

namespace net {
namespace {

using Clock = Deadline::Clock;

std::string ErrnoText(int error) { return std::strerror(error); }

std::string Dotted(const in_addr& address) {
  char text[INET_ADDRSTRLEN] = {};
  ::inet_ntop(AF_INET, &address, text, sizeof text);
  return text;
}

// The first IPv4 address of `host`, looked up within `timeout`.
sockaddr_in Resolve(const std::string& host, std::chrono::milliseconds timeout, HostResolver* resolver) {
  // ipv4Only makes the first entry a sockaddr_in. Resolve raises when a lookup finds no address,
  // so front() is not reached on an empty result.
  const auto found = ResolveHost(host, 0, timeout, /*ipv4Only=*/true, resolver);
  sockaddr_in address{};
  std::memcpy(&address, &found.front().Address, sizeof address);
  return address;
}

// An unprivileged ICMP datagram socket, allowed only for groups in the kernel's ping_group_range
// (see ThrowNoSocket).
int OpenDatagram() { return ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP); }

int OpenRaw() {
  int fd = ::socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) return fd;
  // Only the types that can answer an echo request get through; this also
  // keeps every echo request (our own on the loopback) away.
  icmp_filter filter{};
  // The filter's set bits are the types to drop, so inverting the three wanted bits lets only echo
  // replies, unreachable and time-exceeded messages through.
  filter.data = ~((1U << ICMP_ECHOREPLY) | (1U << ICMP_DEST_UNREACH) | (1U << ICMP_TIME_EXCEEDED));
  ::setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
  return fd;
}

[[noreturn]] void ThrowNoSocket(int datagramError, int rawError) {
  throw NetError(fmt::format(
      "Cannot open an ICMP socket: the ICMP datagram socket is not allowed for this "
      "group (net.ipv4.ping_group_range; {}) and a raw socket needs CAP_NET_RAW ({})",
      ErrnoText(datagramError), ErrnoText(rawError)));
}

void SetOption(int fd, int level, int name, int value) {
  ::setsockopt(fd, level, name, &value, sizeof value);
}

// The identifier the kernel gave a bound datagram socket.
std::uint16_t DatagramIdentifier(int fd) {
  // Binding to port 0 lets the kernel choose the socket's identifier, and getsockname reads it
  // back from sin_port; the kernel writes it into outgoing requests and matches replies by it.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  if (::bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
    throw NetError("Cannot bind the ICMP datagram socket: " + ErrnoText(errno));
  }
  socklen_t length = sizeof local;
  ::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &length);
  return ntohs(local.sin_port);
}

// A raw socket sees every ICMP answer on the host, so a random identifier tells this client's
// replies from other pingers'.
std::uint16_t RandomIdentifier() {
  std::random_device random;
  return static_cast<std::uint16_t>(random());
}

struct Received {
  IcmpAnswer Answer;
  int Bytes = 0;
  in_addr From{};
};

[[noreturn]] void ThrowAnswer(int type, int code, const in_addr& from) {
  if (type == ICMP_DEST_UNREACH || type == ICMP_TIME_EXCEEDED) {
    throw NetError(fmt::format("{} from {}", IcmpErrorText(type, code), Dotted(from)));
  }
  throw NetError(fmt::format("Unexpected ICMP message (type {}, code {}) from {}", type, code,
                             Dotted(from)));
}

// A message header that receives into `io`, the peer address and the
// control buffer given.
msghdr MessageInto(sockaddr_in& peer, iovec& io, std::span<std::uint8_t> control) {
  msghdr message{};
  message.msg_name = &peer;
  message.msg_namelen = sizeof peer;
  message.msg_iov = &io;
  message.msg_iovlen = 1;
  message.msg_control = control.data();
  message.msg_controllen = control.size();
  return message;
}

// An unreachable or time-exceeded answer to a datagram socket arrives on
// its error queue, already matched to the socket by the kernel.
void ReadErrorQueue(int fd, std::uint16_t sequence) {
  // The error queue returns the original request, which fits easily in 576 bytes.
  std::uint8_t payload[576];
  std::uint8_t control[512];
  sockaddr_in target{};
  iovec io{payload, sizeof payload};
  msghdr message = MessageInto(target, io, control);
  ssize_t n = ::recvmsg(fd, &message, MSG_ERRQUEUE | MSG_DONTWAIT);
  if (n < 0) return;
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    if (c->cmsg_level != SOL_IP || c->cmsg_type != IP_RECVERR) continue;
    auto* error = reinterpret_cast<sock_extended_err*>(CMSG_DATA(c));
    // Bytes 6 and 7 of the returned ICMP header carry the sequence in network order; an error
    // about some other request ends the read quietly.
    if (n >= 8 && (static_cast<std::uint16_t>((payload[6] << 8) | payload[7])) != sequence) return;
    // A local sending error, not an ICMP answer, is raised with its errno text.
    if (error->ee_origin != SO_EE_ORIGIN_ICMP) {
      throw NetError("Sending the ICMP echo request failed: " + ErrnoText(error->ee_errno));
    }
    sockaddr_in offender{};
    std::memcpy(&offender, SO_EE_OFFENDER(error), sizeof offender);
    ThrowAnswer(error->ee_type, error->ee_code, offender.sin_addr);
  }
}

Received ReceiveOne(int fd, bool datagram, std::uint16_t identifier, std::uint16_t sequence) {
  std::uint8_t buffer[65536];
  std::uint8_t control[256];
  sockaddr_in from{};
  iovec io{buffer, sizeof buffer};
  msghdr message = MessageInto(from, io, control);
  Received got;
  // MSG_DONTWAIT: poll already reported data. An empty or failed read returns the default-built
  // Received.
  ssize_t n = ::recvmsg(fd, &message, MSG_DONTWAIT);
  if (n <= 0) return got;
  std::span<const std::uint8_t> data(buffer, static_cast<std::size_t>(n));
  got.From = from.sin_addr;
  // A raw socket delivers the IP header as well, so MatchRawAnswer gets the whole packet and n
  // already counts the header.
  if (!datagram) {
    got.Answer = MatchRawAnswer(data, identifier, sequence);
    got.Bytes = static_cast<int>(n);
    return got;
  }
  got.Answer = MatchIcmpMessage(data, identifier, sequence);
  // A datagram socket gives the ICMP message alone; the 20 bytes of a minimal IPv4 header are
  // added, so a 64-byte message counts as 84.
  got.Bytes = 20 + static_cast<int>(n);  // as a raw socket would count it
  for (cmsghdr* c = CMSG_FIRSTHDR(&message); c != nullptr; c = CMSG_NXTHDR(&message, c)) {
    // This TTL arrives only because Ping enabled IP_RECVTTL on datagram sockets.
    if (c->cmsg_level == SOL_IP && c->cmsg_type == IP_TTL) {
      int ttl = 0;
      std::memcpy(&ttl, CMSG_DATA(c), sizeof ttl);
      got.Answer.Ttl = ttl;
    }
  }
  return got;
}

}  // namespace

IcmpEchoClient::IcmpEchoClient(std::string host, std::chrono::milliseconds receiveTimeout,
                               IcmpSocketChoice choice, std::shared_ptr<HostResolver> resolver)
    : Host_(std::move(host)), Timeout_(receiveTimeout), Choice_(choice), Resolver_(std::move(resolver)) {}

PingReply IcmpEchoClient::Ping() {
  sockaddr_in target = Resolve(Host_, Timeout_, Resolver_.get());
  // Both errors start as EPERM, so ThrowNoSocket names a reason even for a socket it never tried,
  // such as the datagram socket under RawOnly.
  int fd = -1, datagramError = EPERM, rawError = EPERM;
  bool datagram = false;
  if (Choice_ != IcmpSocketChoice::RawOnly) {
    fd = OpenDatagram();
    datagram = fd >= 0;
    if (fd < 0) datagramError = errno;
  }
  if (fd < 0 && Choice_ != IcmpSocketChoice::DatagramOnly) {
    fd = OpenRaw();
    if (fd < 0) rawError = errno;
  }
  if (fd < 0) ThrowNoSocket(datagramError, rawError);
  // Closes the socket on every exit, including the throws below.
  const UniqueFd socket(fd);
  SocketKind_ = datagram ? "datagram" : "raw";
  SetOption(fd, SOL_IP, IP_TTL, kIcmpEchoTtl);
  if (datagram) {
    SetOption(fd, SOL_IP, IP_RECVTTL, 1);
    SetOption(fd, SOL_IP, IP_RECVERR, 1);
  }
  std::uint16_t identifier = datagram ? DatagramIdentifier(fd) : RandomIdentifier();
  auto request = BuildEchoRequest(identifier, kIcmpEchoSequence, GetTickCount32());

  // start is taken before sendto, so the round trip includes the send. The deadline covers only
  // sending and receiving; resolving took its own time-out.
  auto start = Clock::now();
  const Deadline deadline(start + Timeout_);
  if (::sendto(fd, request.data(), request.size(), 0, reinterpret_cast<sockaddr*>(&target),
               sizeof target) < 0) {
    throw NetError(fmt::format("Cannot send the ICMP echo request to {} ({}): {}", Host_,
                               Dotted(target.sin_addr), ErrnoText(errno)));
  }
  PingReply reply;
  while (!deadline.Passed()) {
    pollfd p{fd, POLLIN, 0};
    int ready = ::poll(&p, 1, deadline.PollTimeout());
    // After an interrupted poll, the loop retries with the time that is left.
    if (ready < 0 && errno == EINTR) continue;
    // A time-out (0) or a poll error ends the wait; the reply returned then has none of its fields
    // set here.
    if (ready <= 0) break;
    // An error-queue entry is read before normal data. An entry for another sequence is dropped,
    // and the loop goes on.
    if (datagram && (p.revents & POLLERR)) ReadErrorQueue(fd, kIcmpEchoSequence);
    if (!(p.revents & POLLIN)) continue;
    Received got = ReceiveOne(fd, datagram, identifier, kIcmpEchoSequence);
    // Messages meant for other pingers are skipped, and the wait goes on until the deadline.
    if (got.Answer.Kind == IcmpAnswerKind::Ignore) continue;
    if (got.Answer.Kind != IcmpAnswerKind::EchoReply) {
      ThrowAnswer(got.Answer.Type, got.Answer.Code, got.From);
    }
    // Truncated to whole milliseconds, so a 0.8 ms answer counts as 0.
    reply.RoundTripMs = static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count());
    reply.BytesReceived = got.Bytes;
    reply.FromAddress = Dotted(got.From);
    reply.Sequence = kIcmpEchoSequence;
    reply.Ttl = got.Answer.Ttl;
    return reply;
  }
  return reply;
}

}  // namespace net
