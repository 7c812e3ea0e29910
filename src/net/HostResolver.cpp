#include "net/HostResolver.h"

#include <arpa/inet.h>
#include <sys/socket.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

#include <fmt/format.h>

namespace net {
namespace {

struct Lookup {
  std::mutex Mutex;
  std::condition_variable Done;
  bool Finished = false;
  int Status = 0;
  std::vector<ResolvedAddress> Addresses;
};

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

}  // namespace

std::vector<ResolvedAddress> ResolveHost(const std::string& host, int port, Millis timeout,
                                         bool ipv4Only) {
  std::vector<ResolvedAddress> result;
  if (host.empty()) throw NetError("Cannot resolve host \"\": no host name given");
  // Address literals need no lookup and no thread.
  if (RunGetAddrInfo(host, port, AI_NUMERICHOST, ipv4Only, result) == 0) return result;

  auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, host, port, ipv4Only] {
    std::vector<ResolvedAddress> found;
    const int status = RunGetAddrInfo(host, port, 0, ipv4Only, found);
    std::lock_guard lock(lookup->Mutex);
    lookup->Status = status;
    lookup->Addresses = std::move(found);
    lookup->Finished = true;
    lookup->Done.notify_all();
  }).detach();

  std::unique_lock lock(lookup->Mutex);
  if (!lookup->Done.wait_for(lock, timeout, [&] { return lookup->Finished; }))
    throw TimeoutError(fmt::format("Resolving host \"{}\" timed out after {} ms", host,
                                   timeout.count()));
  if (lookup->Status != 0)
    throw NetError(fmt::format("Cannot resolve host \"{}\": {}", host,
                               gai_strerror(lookup->Status)));
  if (lookup->Addresses.empty())
    throw NetError(fmt::format("Cannot resolve host \"{}\": no address", host));
  return lookup->Addresses;
}

std::string AddressText(const ResolvedAddress& address) {
  char text[INET6_ADDRSTRLEN] = {};
  const void* raw = address.Family == AF_INET6
                        ? static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in6*>(&address.Address)->sin6_addr)
                        : static_cast<const void*>(
                              &reinterpret_cast<const sockaddr_in*>(&address.Address)->sin_addr);
  inet_ntop(address.Family, raw, text, sizeof text);
  return text;
}

}  // namespace net
