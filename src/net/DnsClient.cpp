// The UDP side of the DNS client: one query datagram, then wait up to the
// time-out for one answer datagram from the server.

#include "net/DnsClient.h"

#include <fmt/format.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

class UdpSocket {
 public:
  explicit UdpSocket(int fd) : Fd_(fd) {}
  ~UdpSocket() { if (Fd_ >= 0) ::close(Fd_); }
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;
  int Fd() const { return Fd_; }

 private:
  int Fd_;
};

// A UDP socket connected to the server, so only its datagrams reach us.
int ConnectUdp(const std::string& server, int port) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* found = nullptr;
  std::string service = std::to_string(port);
  int rc = ::getaddrinfo(server.c_str(), service.c_str(), &hints, &found);
  if (rc != 0 || found == nullptr) {
    throw NetError(fmt::format("Cannot resolve DNS server \"{}\": {}", server, ::gai_strerror(rc)));
  }
  int fd = ::socket(found->ai_family, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  int error = errno;
  if (fd >= 0 && ::connect(fd, found->ai_addr, found->ai_addrlen) != 0) {
    error = errno;
    ::close(fd);
    fd = -1;
  }
  ::freeaddrinfo(found);
  if (fd < 0) {
    throw NetError(fmt::format("Cannot reach DNS server {} port {}: {}", server, port,
                               std::strerror(error)));
  }
  return fd;
}

std::uint16_t RandomIdentifier() {
  std::random_device random;
  return static_cast<std::uint16_t>(random());
}

}  // namespace

DnsClient::DnsClient(std::string server, int port, std::chrono::milliseconds timeout)
    : Server_(std::move(server)), Port_(port), Timeout_(timeout) {}

DnsAnswer DnsClient::Resolve(const std::string& name, DnsType type) {
  std::uint16_t identifier = RandomIdentifier();
  auto query = BuildDnsQuery(name, type, identifier);
  UdpSocket socket(ConnectUdp(Server_, Port_));
  auto deadline = Clock::now() + Timeout_;
  if (::send(socket.Fd(), query.data(), query.size(), 0) < 0) {
    throw NetError(fmt::format("Cannot send the DNS query to {} port {}: {}", Server_, Port_,
                               std::strerror(errno)));
  }
  std::vector<std::uint8_t> buffer(kDnsMaxAnswer);
  for (;;) {
    auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) return {};  // silence: no records, no error
    pollfd p{socket.Fd(), POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    ssize_t n = ::recv(socket.Fd(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0 && errno == ECONNREFUSED) {
      throw NetError(fmt::format("No DNS server answers on {} port {} (connection refused)",
                                 Server_, Port_));
    }
    if (n < 0) {
      throw NetError(fmt::format("Cannot read the DNS answer from {} port {}: {}", Server_, Port_,
                                 std::strerror(errno)));
    }
    return ParseDnsAnswer(std::span(buffer.data(), static_cast<std::size_t>(n)), identifier);
  }
}

}  // namespace net
