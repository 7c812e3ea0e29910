#include "metrics/MetricsServer.h"

#include <microhttpd.h>
#include <netdb.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string_view>
#include <utility>

#include "metrics/MetricsText.h"

namespace {

// Enough for the headers of any scraper; a larger request gets an error
// answer from libmicrohttpd instead of more memory.
constexpr std::size_t ConnectionMemory = 32 * 1024;
constexpr unsigned ConnectionLimit = 64;
constexpr unsigned IdleTimeoutSeconds = 30;

[[noreturn]] void Fail(const TMetricsAddress& address, const std::string& reason) {
  throw std::runtime_error("Cannot serve metrics on " + address.Text() + ": " + reason);
}

bool IsLoopback(const sockaddr* address) {
  if (address->sa_family == AF_INET) {
    const auto* in = reinterpret_cast<const sockaddr_in*>(address);
    return (ntohl(in->sin_addr.s_addr) >> 24) == 127;
  }
  if (address->sa_family == AF_INET6) {
    const auto* in6 = reinterpret_cast<const sockaddr_in6*>(address);
    if (IN6_IS_ADDR_LOOPBACK(&in6->sin6_addr)) return true;
    return IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr) && in6->sin6_addr.s6_addr[12] == 127;
  }
  return false;
}

int BoundPort(int fd) {
  sockaddr_storage bound{};
  socklen_t length = sizeof bound;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length) != 0) return 0;
  if (bound.ss_family == AF_INET6) return ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
  return ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
}

struct TListener {
  int Fd = -1;
  bool Loopback = false;
};

// A listening socket on the first address `address` resolves to that can
// be bound.
TListener Listen(const TMetricsAddress& address) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
  addrinfo* found = nullptr;
  const int rc =
      ::getaddrinfo(address.Host.c_str(), std::to_string(address.Port).c_str(), &hints, &found);
  if (rc != 0) Fail(address, rc == EAI_SYSTEM ? std::strerror(errno) : ::gai_strerror(rc));
  std::unique_ptr<addrinfo, decltype(&::freeaddrinfo)> owner(found, &::freeaddrinfo);
  std::string reason = "no address to listen on";
  for (const addrinfo* a = found; a != nullptr; a = a->ai_next) {
    const int fd =
        ::socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
    if (fd < 0) {
      reason = std::strerror(errno);
      continue;
    }
    // A restart right after a stop must not wait for old connections.
    const int on = 1;
    ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    if (::bind(fd, a->ai_addr, a->ai_addrlen) == 0 && ::listen(fd, SOMAXCONN) == 0)
      return TListener{fd, IsLoopback(a->ai_addr)};
    reason = std::strerror(errno);
    ::close(fd);
  }
  Fail(address, reason);
}

// Signals that belong to the thread waiting for them, not to the server's.
sigset_t ProcessSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (const int s :
       {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGCHLD, SIGALRM, SIGPIPE})
    sigaddset(&set, s);
  return set;
}

void FreeText(void* text) { delete static_cast<std::string*>(text); }

MHD_Result Queue(MHD_Connection* connection, unsigned status, std::string body,
                 const char* contentType, const char* allow = nullptr) {
  auto text = std::make_unique<std::string>(std::move(body));
  MHD_Response* response = MHD_create_response_from_buffer_with_free_callback_cls(
      text->size(), text->data(), &FreeText, text.get());
  if (response == nullptr) return MHD_NO;
  text.release();  // the response frees it
  MHD_add_response_header(response, MHD_HTTP_HEADER_CONTENT_TYPE, contentType);
  if (allow != nullptr) MHD_add_response_header(response, MHD_HTTP_HEADER_ALLOW, allow);
  const MHD_Result result = MHD_queue_response(connection, status, response);
  MHD_destroy_response(response);
  return result;
}

}  // namespace

struct TMetricsServer::TDaemon {
  TPageSource Page;
  MHD_Daemon* Daemon = nullptr;

  // Every request is answered at its first call, before any body arrives;
  // libmicrohttpd then discards the body and closes the connection.
  static MHD_Result Answer(void* self, MHD_Connection* connection, const char* url,
                           const char* method, const char* /*version*/, const char* /*uploadData*/,
                           std::size_t* uploadSize, void** /*requestState*/) {
    if (*uploadSize != 0) {
      *uploadSize = 0;
      return MHD_YES;
    }
    constexpr const char* Plain = "text/plain; charset=utf-8";
    try {
      if (std::string_view(url) != "/metrics")
        return Queue(connection, MHD_HTTP_NOT_FOUND, "Not found: only /metrics is served\n", Plain);
      const std::string_view m(method);
      if (m != MHD_HTTP_METHOD_GET && m != MHD_HTTP_METHOD_HEAD)
        return Queue(connection, MHD_HTTP_METHOD_NOT_ALLOWED, "Method not allowed\n", Plain,
                     "GET, HEAD");
      return Queue(connection, MHD_HTTP_OK, static_cast<TDaemon*>(self)->Page(),
                   MetricsContentType);
    } catch (const std::exception& e) {
      return Queue(connection, MHD_HTTP_INTERNAL_SERVER_ERROR,
                   std::string("Cannot build the metrics: ") + e.what() + "\n", Plain);
    } catch (...) {
      return MHD_NO;
    }
  }
};

TMetricsServer::TMetricsServer(const TMetricsAddress& address, TPageSource page)
    : FAddress(address), FDaemon(std::make_unique<TDaemon>()) {
  FDaemon->Page = std::move(page);
  const TListener listener = Listen(address);
  FLoopback = listener.Loopback;
  FPort = BoundPort(listener.Fd);

  // The server thread inherits the signal mask of the thread creating it.
  const sigset_t blocked = ProcessSignals();
  sigset_t previous;
  pthread_sigmask(SIG_BLOCK, &blocked, &previous);
  FDaemon->Daemon = MHD_start_daemon(
      MHD_USE_INTERNAL_POLLING_THREAD | MHD_USE_AUTO, 0, nullptr, nullptr, &TDaemon::Answer,
      FDaemon.get(), MHD_OPTION_LISTEN_SOCKET, static_cast<MHD_socket>(listener.Fd),
      MHD_OPTION_CONNECTION_LIMIT, ConnectionLimit, MHD_OPTION_CONNECTION_TIMEOUT,
      IdleTimeoutSeconds, MHD_OPTION_CONNECTION_MEMORY_LIMIT, ConnectionMemory, MHD_OPTION_END);
  const int startError = errno;
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  // Whether a failed start has closed the socket is not documented; it is
  // left open rather than risk closing a descriptor another thread reuses.
  if (FDaemon->Daemon == nullptr)
    Fail(address, std::string("the HTTP server did not start (") + std::strerror(startError) + ")");
}

TMetricsServer::~TMetricsServer() {
  // Ends the server thread, then closes the listening socket and every
  // connection.
  MHD_stop_daemon(FDaemon->Daemon);
}

std::string TMetricsServer::Url() const {
  TMetricsAddress bound = FAddress;
  bound.Port = FPort;
  return "http://" + bound.Text() + "/metrics";
}
