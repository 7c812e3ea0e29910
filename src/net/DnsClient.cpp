// The UDP side of the DNS client: one query datagram, then wait up to the
// time-out for one answer datagram from the server.

#include "net/DnsClient.h"

#include <fmt/format.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <random>

#include "net/Deadline.h"
#include "net/HostResolver.h"
#include "platform/UniqueFd.h"

namespace net {
namespace {

using Clock = Deadline::Clock;

std::uint16_t RandomIdentifier() {
  std::random_device random;
  return static_cast<std::uint16_t>(random());
}

// What one address of the server did with the query.
struct Attempt {
  std::optional<DnsAnswer> Answer;  // set when it answered
  std::optional<NetError> Failure;  // set when it refused or could not be asked
};

// Asks one address and waits for its answer until `deadline`. A parse error
// of an answer is raised: the server did answer, wrongly.
Attempt AskOne(const ResolvedAddress& address, const std::vector<std::uint8_t>& query,
               std::uint16_t identifier, const Deadline& deadline, const std::string& server,
               int port) {
  const std::string text = AddressText(address);
  const std::string where = text == server ? fmt::format("{} port {}", server, port)
                                           : fmt::format("{} ({}) port {}", server, text, port);
  // A socket connected to the server, so only its datagrams reach us.
  const UniqueFd socket(::socket(address.Family, SOCK_DGRAM | SOCK_CLOEXEC, 0));
  if (!socket.Valid() ||
      ::connect(socket.Get(), reinterpret_cast<const sockaddr*>(&address.Address), address.Length) != 0)
    return {{}, NetError(fmt::format("Cannot reach DNS server {}: {}", where, std::strerror(errno)))};
  if (::send(socket.Get(), query.data(), query.size(), 0) < 0)
    return {{}, NetError(fmt::format("Cannot send the DNS query to {}: {}", where, std::strerror(errno)))};
  std::vector<std::uint8_t> buffer(kDnsMaxAnswer);
  for (;;) {
    if (deadline.Passed()) return {};  // silence
    pollfd p{socket.Get(), POLLIN, 0};
    const int ready = ::poll(&p, 1, deadline.PollTimeout());
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return {};
    const ssize_t n = ::recv(socket.Get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n < 0 && errno == ECONNREFUSED)
      return {{}, NetError(fmt::format("No DNS server answers on {} (connection refused)", where))};
    if (n < 0)
      return {{}, NetError(fmt::format("Cannot read the DNS answer from {}: {}", where, std::strerror(errno)))};
    return {ParseDnsAnswer(std::span(buffer.data(), static_cast<std::size_t>(n)), identifier), {}};
  }
}

}  // namespace

DnsClient::DnsClient(std::string server, int port, std::chrono::milliseconds timeout,
                     std::shared_ptr<HostResolver> resolver)
    : Server_(std::move(server)), Port_(port), Timeout_(timeout), Resolver_(std::move(resolver)) {}

DnsAnswer DnsClient::Resolve(const std::string& name, DnsType type) {
  const auto deadline = Clock::now() + Timeout_;
  const std::uint16_t identifier = RandomIdentifier();
  const auto query = BuildDnsQuery(name, type, identifier);
  const auto addresses = ResolveHost(Server_, Port_, Timeout_, /*ipv4Only=*/false, Resolver_.get());
  std::optional<NetError> failure;
  bool silence = false;
  for (std::size_t i = 0; i < addresses.size(); ++i) {
    const auto left = deadline - Clock::now();
    if (left <= Clock::duration::zero()) break;
    const auto share = left / static_cast<long>(addresses.size() - i);
    Attempt attempt =
        AskOne(addresses[i], query, identifier, Deadline(Clock::now() + share), Server_, Port_);
    if (attempt.Answer) return *attempt.Answer;
    if (attempt.Failure) failure = attempt.Failure;
    else silence = true;
  }
  // Silence is no error to the check; only a server that nowhere listens is.
  if (failure && !silence) throw *failure;
  return {};
}

}  // namespace net
