/*
 * Resolves host names within a time-out by running a blocking lookup function on a detached helper
 * thread, while address literals are parsed at once by getaddrinfo in numeric mode. A State shared
 * by the resolver and each helper thread carries the mutex, the condition variable and the Busy
 * flag, so each resolver has at most one lookup out. Resolve first waits for an earlier thread to
 * end, then starts its own and waits for that thread's Lookup record to be marked finished. The
 * thread holds shared copies of both State and Lookup, so a caller that gives up early leaves that
 * thread nothing dangling to write into.
 */
#include "net/HostResolver.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>

#include <fmt/format.h>

namespace net {
namespace {

// Appends every address getaddrinfo gives for `host` and the decimal port, and returns its status;
// on failure `out` is left as it was. AI_NUMERICSERV keeps the port text from being looked up as a
// service name.
int RunGetAddrInfo(const std::string& host, int port, int flags, bool ipv4Only,
                   std::vector<ResolvedAddress>& out) {
  addrinfo hints{};
  hints.ai_family = ipv4Only ? AF_INET : AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = flags | AI_NUMERICSERV;
  addrinfo* list = nullptr;
  const std::string service = std::to_string(port);
  const int status = getaddrinfo(host.c_str(), service.c_str(), &hints, &list);
  if (status != 0) return status;
  for (addrinfo* a = list; a != nullptr; a = a->ai_next) {
    ResolvedAddress r;
    r.Family = a->ai_family;
    r.Length = a->ai_addrlen;
    std::memcpy(&r.Address, a->ai_addr, a->ai_addrlen);
    out.push_back(r);
  }
  freeaddrinfo(list);
  return 0;
}

// One lookup's result, shared with its helper thread.
struct Lookup {
  // Written only by the helper thread while it holds State's mutex, and read by the waiter under
  // the same mutex.
  bool Finished = false;
  int Status = 0;
  std::vector<ResolvedAddress> Addresses;
};

}  // namespace

struct HostResolver::State {
  explicit State(LookupFunction lookup) : Run(std::move(lookup)) {}
  const LookupFunction Run;
  std::mutex Mutex;
  std::condition_variable Changed;
  bool Busy = false;      // a lookup is out (its thread has not ended)
  std::string BusyHost;   // the name it looks up
};

int SystemLookup(const std::string& host, int port, bool ipv4Only, std::vector<ResolvedAddress>& out) {
  return RunGetAddrInfo(host, port, 0, ipv4Only, out);
}

HostResolver::HostResolver(LookupFunction lookup)
    : State_(std::make_shared<State>(std::move(lookup))) {}

std::vector<ResolvedAddress> HostResolver::Resolve(const std::string& host, int port, Millis timeout,
                                                   bool ipv4Only) {
  std::vector<ResolvedAddress> result;
  if (host.empty()) throw NetError("Cannot resolve host \"\": no host name given");
  // Address literals need no lookup and no thread.
  if (RunGetAddrInfo(host, port, AI_NUMERICHOST, ipv4Only, result) == 0) return result;

  // One deadline covers both waits below: with a 5000 ms time-out and an earlier lookup that ends
  // after 3000 ms, this lookup has only the remaining 2000 ms.
  const auto deadline = Deadline::After(timeout);
  std::unique_lock lock(State_->Mutex);
  if (!State_->Changed.wait_until(lock, deadline.At(), [&] { return !State_->Busy; }))
    throw NetError(fmt::format(
        "Cannot resolve host \"{}\": the lookup of \"{}\" from an earlier check has not ended "
        "(the system resolver does not answer)",
        host, State_->BusyHost));

  auto lookup = std::make_shared<Lookup>();
  try {
    // The thread captures State_ and lookup by shared pointer, so both outlive a Resolve that
    // times out and even the resolver itself; a late result lands in a Lookup that nobody reads
    // any more.
    std::thread([state = State_, lookup, host, port, ipv4Only] {
      std::vector<ResolvedAddress> found;
      const int status = state->Run(host, port, ipv4Only, found);
      std::lock_guard done(state->Mutex);
      lookup->Status = status;
      lookup->Addresses = std::move(found);
      lookup->Finished = true;
      state->Busy = false;
      state->Changed.notify_all();
    }).detach();
  } catch (const std::system_error& e) {
    throw NetError(fmt::format("Cannot resolve host \"{}\": no thread for the lookup ({})", host,
                               e.what()));
  }
  // Busy is set after the thread starts, yet the thread cannot clear it first: this function still
  // holds the mutex, and the thread's lock_guard blocks until wait_until below releases it.
  State_->Busy = true;
  State_->BusyHost = host;

  if (!State_->Changed.wait_until(lock, deadline.At(), [&] { return lookup->Finished; }))
    throw TimeoutError(fmt::format("Resolving host \"{}\" timed out after {} ms", host,
                                   timeout.count()));
  if (lookup->Status != 0)
    throw NetError(fmt::format("Cannot resolve host \"{}\": {}", host, gai_strerror(lookup->Status)));
  // A lookup function that reports success but finds nothing fails here as well.
  if (lookup->Addresses.empty())
    throw NetError(fmt::format("Cannot resolve host \"{}\": no address", host));
  return lookup->Addresses;
}

std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, Millis timeout,
                                         bool ipv4Only, HostResolver* resolver) {
  if (resolver) return resolver->Resolve(host, port, timeout, ipv4Only);
  // A resolver made for one call; when it times out, its State stays alive as long as the helper
  // thread runs.
  HostResolver once;
  return once.Resolve(host, port, timeout, ipv4Only);
}

ResolvedAddress MakeResolvedAddress(const std::string& address, int port) {
  std::vector<ResolvedAddress> found;
  // AI_NUMERICHOST makes a host name fail here rather than start a lookup.
  if (RunGetAddrInfo(address, port, AI_NUMERICHOST, false, found) != 0 || found.empty())
    throw NetError(fmt::format("\"{}\" is not an address", address));
  return found.front();
}

std::string AddressText(const ResolvedAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  // Any family other than AF_INET6 is read as IPv4; INET6_ADDRSTRLEN is large enough for either
  // text form.
  const void* raw = address.Family == AF_INET6
                        ? static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in6*>(&address.Address)->sin6_addr)
                        : static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in*>(&address.Address)->sin_addr);
  inet_ntop(address.Family, raw, text, sizeof text);
  return text;
}

}  // namespace net
