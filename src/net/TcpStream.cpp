/*
 * Opens and drives TCP connections on non-blocking sockets. ConnectTcp resolves a host and tries
 * its addresses in turn. SocketStream sends and receives on the connected socket, waiting with
 * poll when the socket is not ready. OpenStream chains a direct or SOCKS connect with an optional
 * TLS handshake. The connect steps share one Deadline built from the overall budget, while each
 * Write or Read starts its own deadline from the time-out it is given.
 */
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

// Waits for `events` on fd until `deadline`; false on time-out.
bool WaitFor(int fd, short events, const Deadline& deadline) {
  // poll's time-out is taken from the deadline again on each pass, so a retry after EINTR does not
  // restart the full wait.
  for (;;) {
    pollfd p{fd, events, 0};
    const int n = poll(&p, 1, deadline.PollTimeout());
    if (n > 0) return true;
    if (n == 0) return false;
    if (errno != EINTR) return true;  // let the following call report the error
  }
}

// One non-blocking connect to one address; returns the socket, or none with
// errno set (ETIMEDOUT when the time ran out).
UniqueFd ConnectOne(const ResolvedAddress& address, const Deadline& deadline) {
  // The socket is non-blocking from creation, so connect returns at once and the wait can be
  // bounded. SOCK_CLOEXEC keeps the descriptor out of child processes.
  UniqueFd fd(socket(address.Family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
  if (!fd.Valid()) return fd;
  // A zero return means the connect completed at once, which can happen for local addresses.
  if (connect(fd.Get(), reinterpret_cast<const sockaddr*>(&address.Address), address.Length) == 0)
    return fd;
  if (errno != EINPROGRESS) {
    // errno is saved because closing the socket in Reset may overwrite it, and the caller reads
    // errno to report why the attempt failed.
    const int saved = errno;
    fd.Reset();
    errno = saved;
    return fd;
  }
  // Writability only marks the end of the attempt, success or failure alike. The outcome is then
  // read from SO_ERROR.
  if (!WaitFor(fd.Get(), POLLOUT, deadline)) {
    fd.Reset();
    errno = ETIMEDOUT;
    return fd;
  }
  int error = 0;
  socklen_t length = sizeof error;
  getsockopt(fd.Get(), SOL_SOCKET, SO_ERROR, &error, &length);
  if (error != 0) {
    fd.Reset();
    errno = error;
  }
  return fd;
}

}  // namespace

std::string FormatPeer(const std::string& host, int port) {
  // Any colon is taken to mean an IPv6 literal: "::1" with 25 gives "[::1]:25", and "mail.test"
  // with 25 gives "mail.test:25".
  if (host.find(':') != std::string::npos) return fmt::format("[{}]:{}", host, port);
  return fmt::format("{}:{}", host, port);
}

SocketStream::SocketStream(UniqueFd fd, std::string peerName)
    : Fd_(std::move(fd)), PeerName_(std::move(peerName)) {}

SocketStream::~SocketStream() = default;

void SocketStream::Close() noexcept { Fd_.Reset(); }

// One deadline covers the whole buffer, not each send. send may take only part of the data, so the
// sent prefix is dropped and the rest is sent again. MSG_NOSIGNAL turns a closed peer into an
// EPIPE error instead of a SIGPIPE signal.
void SocketStream::Write(std::string_view data, Millis timeout) {
  if (!Fd_.Valid()) throw NetError(fmt::format("Connection to {} is closed", PeerName_));
  const auto deadline = Deadline::After(timeout);
  while (!data.empty()) {
    const ssize_t n = send(Fd_.Get(), data.data(), data.size(), MSG_NOSIGNAL);
    if (n > 0) {
      data.remove_prefix(static_cast<std::size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!WaitFor(Fd_.Get(), POLLOUT, deadline))
        throw TimeoutError(fmt::format("Sending to {} timed out after {} ms", PeerName_,
                                       timeout.count()));
      continue;
    }
    throw NetError(fmt::format("Cannot send to {}: {}", PeerName_, std::strerror(errno)));
  }
}

// Returns after one successful recv, whatever it got, and a 0 passes through as end of stream. It
// polls only when nothing is ready, for at most `timeout` from the call.
std::size_t SocketStream::Read(char* buffer, std::size_t size, Millis timeout) {
  if (!Fd_.Valid()) throw NetError(fmt::format("Connection to {} is closed", PeerName_));
  const auto deadline = Deadline::After(timeout);
  for (;;) {
    const ssize_t n = recv(Fd_.Get(), buffer, size, 0);
    if (n >= 0) return static_cast<std::size_t>(n);
    if (errno == EINTR) continue;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!WaitFor(Fd_.Get(), POLLIN, deadline))
        throw TimeoutError(fmt::format("No data from {} within {} ms", PeerName_,
                                       timeout.count()));
      continue;
    }
    throw NetError(fmt::format("Cannot read from {}: {}", PeerName_, std::strerror(errno)));
  }
}

std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, Millis connectTimeout,
                                         HostResolver* resolver) {
  return ConnectTcp(host, port, Deadline::After(connectTimeout), connectTimeout, resolver);
}

std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, const Deadline& deadline,
                                         Millis budget, HostResolver* resolver) {
  const std::string peer = FormatPeer(host, port);
  // The port is checked before any lookup, so an invalid port fails without touching the network.
  if (port <= 0 || port > 65535)
    throw NetError(fmt::format("Cannot connect to {}: invalid port", peer));
  const auto addresses = ResolveHost(host, port, deadline.Remaining(), /*ipv4Only=*/false, resolver);
  // lastError starts as ETIMEDOUT, so a TimeoutError results when the deadline passes before any
  // address is tried or when the last attempt timed out. Otherwise only the last address's errno
  // is reported, and earlier ones are dropped.
  int lastError = ETIMEDOUT;
  for (const auto& address : addresses) {
    // Addresses are tried one at a time in resolver order, and each attempt may use all the time
    // that is left.
    if (deadline.Passed()) break;
    UniqueFd fd = ConnectOne(address, deadline);
    if (fd.Valid()) return std::make_unique<SocketStream>(std::move(fd), peer);
    lastError = errno;
  }
  if (lastError == ETIMEDOUT)
    throw TimeoutError(fmt::format("Connection to {} timed out after {} ms", peer, budget.count()));
  throw NetError(fmt::format("Cannot connect to {}: {}", peer, std::strerror(lastError)));
}

std::unique_ptr<TcpStream> OpenStream(const ConnectOptions& options) {
  // Lookups, connect and handshakes are one connect with one time-out, so a
  // slow step leaves less to the next, and the whole never takes longer.
  const Millis budget = options.ConnectTimeout;
  const auto deadline = Deadline::After(budget);
  std::unique_ptr<TcpStream> stream;
  if (options.Socks)
    stream = ConnectThroughSocks(*options.Socks, options.Host, options.Port, deadline, budget,
                                 options.Resolver.get());
  else
    stream = ConnectTcp(options.Host, options.Port, deadline, budget, options.Resolver.get());
  if (!options.Tls) return stream;
  // The handshake is given options.Host, the target, even through a proxy. It shares the same
  // deadline, so it only gets what connecting left.
  return TlsStream::Handshake(std::move(stream), options.Host, *options.Tls, deadline, budget);
}

}  // namespace net
