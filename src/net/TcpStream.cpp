#include "net/TcpStream.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include <fmt/format.h>

#include "net/HostResolver.h"
#include "net/SocksTransport.h"
#include "net/TlsStream.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

// Waits for `events` on fd; false on time-out.
bool WaitFor(int fd, short events, Millis timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, static_cast<int>(Remaining(deadline).count()));
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// One non-blocking connect to one address; returns the socket or -1 with
// errno set (ETIMEDOUT when the time ran out).
int ConnectOne(const ResolvedAddress& address, Clock::time_point deadline) {
  const int fd = socket(address.Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<const sockaddr*>(&address.Address), address.Length) == 0)
    return fd;
  if (errno != EINPROGRESS) {
    const int saved = errno;
    close(fd);
    errno = saved;
    return -1;
  }
  if (!WaitFor(fd, POLLOUT, Remaining(deadline))) {
    close(fd);
    errno = ETIMEDOUT;
    return -1;
  }
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
  if (error != 0) {
    close(fd);
    errno = error;
    return -1;
  }
  return fd;
}

}  // namespace

std::string FormatPeer(const std::string& host, int port) {
  if (host.find(':') != std::string::npos) return fmt::format("[{}]:{}", host, port);
  return fmt::format("{}:{}", host, port);
}

SocketStream::SocketStream(int fd, std::string peerName) : Fd_(fd), PeerName_(std::move(peerName)) {}

SocketStream::~SocketStream() { Close(); }

void SocketStream::Close() noexcept {
  if (Fd_ >= 0) close(Fd_);
  Fd_ = -1;
}

void SocketStream::Write(std::string_view data, Millis timeout) {
  if (Fd_ < 0) throw NetError(fmt::format("Connection to {} is closed", PeerName_));
  const auto deadline = Clock::now() + timeout;
  while (!data.empty()) {
    const ssize_t n = send(Fd_, data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(Fd_, POLLOUT, Remaining(deadline)))
        throw TimeoutError(fmt::format("Sending to {} timed out after {} ms", PeerName_,
                                       timeout.count()));
      continue;
    }
    throw NetError(fmt::format("Cannot send to {}: {}", PeerName_, std::strerror(errno)));
  }
}

std::size_t SocketStream::Read(char* buffer, std::size_t size, Millis timeout) {
  if (Fd_ < 0) throw NetError(fmt::format("Connection to {} is closed", PeerName_));
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    const ssize_t n = recv(Fd_, buffer, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(Fd_, POLLIN, Remaining(deadline)))
        throw TimeoutError(fmt::format("No data from {} within {} ms", PeerName_,
                                       timeout.count()));
      continue;
    }
    throw NetError(fmt::format("Cannot read from {}: {}", PeerName_, std::strerror(errno)));
  }
}

std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, Millis connectTimeout,
                                         HostResolver* resolver) {
  const std::string peer = FormatPeer(host, port);
  if (port <= 0 || port > 65535)
    throw NetError(fmt::format("Cannot connect to {}: invalid port", peer));
  const auto deadline = Clock::now() + connectTimeout;
  const auto addresses = ResolveHost(host, port, connectTimeout, /*ipv4Only=*/false, resolver);
  int lastError = ETIMEDOUT;
  for (const auto& address : addresses) {
    if (Remaining(deadline).count() == 0) break;
    const int fd = ConnectOne(address, deadline);
    if (fd >= 0) return std::make_unique<SocketStream>(fd, peer);
    lastError = errno;
  }
  if (lastError == ETIMEDOUT)
    throw TimeoutError(fmt::format("Connection to {} timed out after {} ms", peer,
                                   connectTimeout.count()));
  throw NetError(fmt::format("Cannot connect to {}: {}", peer, std::strerror(lastError)));
}

std::unique_ptr<TcpStream> OpenStream(const ConnectOptions& options) {
  std::unique_ptr<TcpStream> stream;
  if (options.Socks)
    stream = ConnectThroughSocks(*options.Socks, options.Host, options.Port, options.ConnectTimeout,
                                 options.Resolver.get());
  else
    stream = ConnectTcp(options.Host, options.Port, options.ConnectTimeout, options.Resolver.get());
  if (!options.Tls) return stream;
  // The handshake is a step of its own, with the same limit as the connect.
  return TlsStream::Handshake(std::move(stream), options.Host, *options.Tls,
                              options.ConnectTimeout);
}

}  // namespace net
