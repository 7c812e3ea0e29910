/*
 * Runs a SOCKS 4, 4A and 5 proxy. AcceptLoop takes connections on its own thread and starts one
 * thread per client. That thread reads the version byte, runs the matching handshake, records the
 * request and, when it is granted, relays bytes to the loopback target. Every handshake read and
 * the relay poll also watch the listener's stop descriptor, so Stop in the destructor unblocks
 * them all. Requests_ is shared with the test thread under Mutex_.
 */
#include "support/ScriptedSocksProxy.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Each read in a handshake waits at most 5 s for data, so a stalled client holds its thread no
// longer than that per read.
constexpr int kHandshakeMs = 5000;

// Waits until fd is readable; false on stop, time-out or error.
bool WaitReadable(int fd, int stopFd, int timeoutMs) {
  pollfd fds[2] = {{fd, POLLIN, 0}, {stopFd, POLLIN, 0}};
  int r = poll(fds, 2, timeoutMs);
  // Readable includes hang-up and error events; the following recv then returns 0 or fails, and
  // the caller gives up.
  return r > 0 && fds[1].revents == 0 && fds[0].revents != 0;
}

bool ReadExact(int fd, int stopFd, void* buffer, size_t size) {
  auto* p = static_cast<unsigned char*>(buffer);
  // recv may return fewer bytes than asked, so the loop keeps reading, with a fresh time-out for
  // each read, until size is met.
  while (size > 0) {
    if (!WaitReadable(fd, stopFd, kHandshakeMs)) return false;
    ssize_t got = recv(fd, p, size, 0);
    if (got <= 0) return false;
    p += got;
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool ReadByte(int fd, int stopFd, unsigned char& byte) { return ReadExact(fd, stopFd, &byte, 1); }

bool ReadZeroTerminated(int fd, int stopFd, std::string& out) {
  // The read gives up at 1024 bytes without a NUL, so the string cannot grow without bound.
  for (unsigned char c = 0; out.size() < 1024;) {
    if (!ReadByte(fd, stopFd, c)) return false;
    if (c == 0) return true;
    out.push_back(static_cast<char>(c));
  }
  return false;
}

bool ReadCounted(int fd, int stopFd, std::string& out) {
  unsigned char len = 0;
  // There is a single length byte, so a counted field is 0 to 255 bytes long; a length of 0 reads
  // nothing more.
  if (!ReadByte(fd, stopFd, len)) return false;
  out.resize(len);
  return len == 0 || ReadExact(fd, stopFd, out.data(), len);
}

bool WriteAll(int fd, const void* data, size_t size) {
  const auto* p = static_cast<const unsigned char*>(data);
  while (size > 0) {
    // MSG_NOSIGNAL makes a write to a closed peer return an error instead of raising SIGPIPE.
    ssize_t sent = send(fd, p, size, MSG_NOSIGNAL);
    if (sent <= 0) return false;
    p += sent;
    size -= static_cast<size_t>(sent);
  }
  return true;
}

// Connects to a loopback target; -1 when the name does not resolve to a
// loopback address or the connect fails. Tests never reach other hosts.
int ConnectLoopback(const std::string& host, int port) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (getaddrinfo(host.c_str(), nullptr, &hints, &found) != 0 || !found) return -1;
  // The address is copied out before freeaddrinfo releases the list.
  sockaddr_in sa = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
  freeaddrinfo(found);
  if ((ntohl(sa.sin_addr.s_addr) >> 24) != 127) return -1;
  sa.sin_port = htons(static_cast<uint16_t>(port));
  int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  if (connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

std::string Ipv4Text(const unsigned char* ip) {
  char text[INET_ADDRSTRLEN] = {};
  inet_ntop(AF_INET, ip, text, sizeof text);
  return text;
}

}  // namespace

ScriptedSocksProxy::ScriptedSocksProxy(ScriptedSocksOptions options) : Options_(std::move(options)) {
  Acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedSocksProxy::~ScriptedSocksProxy() {
  // Stopping wakes every poll that watches the stop descriptor.
  Listener_.Stop();
  if (Acceptor_.joinable()) Acceptor_.join();
  // The acceptor is joined before this loop because only it adds to Connections_; after the join
  // the vector no longer changes.
  for (auto& t : Connections_) t.join();
}

std::vector<SocksRequest> ScriptedSocksProxy::Requests() const {
  std::lock_guard lock(Mutex_);
  return Requests_;
}

void ScriptedSocksProxy::Record(const SocksRequest& request) {
  std::lock_guard lock(Mutex_);
  Requests_.push_back(request);
}

void ScriptedSocksProxy::AcceptLoop() {
  // The client descriptor is captured by value, and Serve closes it when the thread ends.
  for (int client; (client = Listener_.Accept()) >= 0;)
    Connections_.emplace_back([this, client] { Serve(client); });
}

void ScriptedSocksProxy::Serve(int client) {
  SocksRequest request;
  int target = -1;
  unsigned char version = 0;
  bool relay = false;
  // Only version bytes 4 and 5 start a handshake; any other byte closes the connection with no
  // reply and no record.
  if (ReadByte(client, Listener_.StopFd(), version)) {
    if (version == 4) relay = Handshake4(client, request, target);
    if (version == 5) relay = Handshake5(client, request, target);
  }
  if (relay) Relay(client, target);
  // The target is closed here even when a handshake connected it and then failed to send its
  // reply.
  if (target >= 0) close(target);
  close(client);
}

bool ScriptedSocksProxy::Handshake4(int client, SocksRequest& request, int& target) {
  // VN=4 CD DSTPORT(2) DSTIP(4) USERID NUL [HOST NUL when DSTIP is 0.0.0.x]
  unsigned char head[7];
  if (!ReadExact(client, Listener_.StopFd(), head, sizeof head)) return false;
  request.Version = 4;
  request.Command = head[0];
  // The port is in network byte order: bytes 0x1F 0x90 give port 8080.
  request.Port = head[1] << 8 | head[2];
  const unsigned char* ip = head + 3;
  if (!ReadZeroTerminated(client, Listener_.StopFd(), request.UserId)) return false;
  // SOCKS 4A marks a host name with the address 0.0.0.x, where x is non-zero; the name then
  // follows the user id.
  request.HostName = ip[0] == 0 && ip[1] == 0 && ip[2] == 0 && ip[3] != 0;
  if (request.HostName) {
    if (!ReadZeroTerminated(client, Listener_.StopFd(), request.Address)) return false;
  } else {
    request.Address = Ipv4Text(ip);
  }
  // Only CONNECT (1) is relayed. Any other command, or Refuse, leaves target at -1, so the reply
  // code is 91.
  if (!Options_.Refuse && request.Command == 1) target = ConnectLoopback(request.Address, request.Port);
  request.Granted = target >= 0;
  Record(request);
  // The reply echoes the requested port and address after the 90 or 91 code. The result is true
  // only when the reply was written and the request granted, and that is what starts the relay.
  const unsigned char reply[8] = {0, static_cast<unsigned char>(request.Granted ? 90 : 91), head[1],
                                  head[2], ip[0], ip[1], ip[2], ip[3]};
  return WriteAll(client, reply, sizeof reply) && request.Granted;
}

bool ScriptedSocksProxy::Handshake5(int client, SocksRequest& request, int& target) {
  request.Version = 5;
  unsigned char count = 0;
  if (!ReadByte(client, Listener_.StopFd(), count)) return false;
  std::vector<unsigned char> methods(count);
  if (count > 0 && !ReadExact(client, Listener_.StopFd(), methods.data(), count)) return false;
  for (auto m : methods) request.Methods.push_back(m);
  const bool wantAuth = !Options_.Username.empty();
  auto offered = [&](unsigned char m) {
    for (auto x : methods)
      if (x == m) return true;
    return false;
  };
  // With a user name set, only method 2 is accepted; otherwise only method 0 is. 0xFF means none
  // of the client's methods fits, e.g. a client offering only {0} when a user name is set.
  request.Method = wantAuth ? (offered(2) ? 2 : 0xFF) : (offered(0) ? 0 : 0xFF);
  // A failed negotiation is recorded here, because the request ends before reaching the final
  // Record.
  if (request.Method == 0xFF) Record(request);
  const unsigned char choice[2] = {5, static_cast<unsigned char>(request.Method)};
  if (!WriteAll(client, choice, 2) || request.Method == 0xFF) return false;
  if (request.Method == 2) {
    // RFC 1929: VER=1 ULEN UNAME PLEN PASSWD -> VER=1 STATUS
    unsigned char sub = 0;
    const int stop = Listener_.StopFd();
    if (!ReadByte(client, stop, sub) || !ReadCounted(client, stop, request.Username) ||
        !ReadCounted(client, stop, request.Password))
      return false;
    // On wrong credentials the request is recorded with what the client sent, and status 1 is
    // written before the connection ends.
    const bool ok = request.Username == Options_.Username && request.Password == Options_.Password;
    if (!ok) Record(request);
    const unsigned char status[2] = {1, static_cast<unsigned char>(ok ? 0 : 1)};
    if (!WriteAll(client, status, 2) || !ok) return false;
  }
  // VER CMD RSV ATYP DST.ADDR DST.PORT
  unsigned char head[4];
  if (!ReadExact(client, Listener_.StopFd(), head, sizeof head)) return false;
  request.Command = head[1];
  // ATYP 1 is four IPv4 bytes, 3 is a counted host name and 4 is sixteen IPv6 bytes. Any other
  // type ends the connection with no reply and no record.
  if (head[3] == 1) {
    unsigned char ip[4];
    if (!ReadExact(client, Listener_.StopFd(), ip, 4)) return false;
    request.Address = Ipv4Text(ip);
  } else if (head[3] == 3) {
    request.HostName = true;
    if (!ReadCounted(client, Listener_.StopFd(), request.Address)) return false;
  } else if (head[3] == 4) {
    unsigned char ip6[16];
    if (!ReadExact(client, Listener_.StopFd(), ip6, 16)) return false;
    char text[INET6_ADDRSTRLEN] = {};
    inet_ntop(AF_INET6, ip6, text, sizeof text);
    request.Address = text;
  } else {
    return false;
  }
  unsigned char port[2];
  if (!ReadExact(client, Listener_.StopFd(), port, 2)) return false;
  request.Port = port[0] << 8 | port[1];
  // With Refuse set, the code stays 2 whatever the command.
  unsigned char code = 2;  // connection not allowed by ruleset
  if (!Options_.Refuse && request.Command == 1) {
    target = ConnectLoopback(request.Address, request.Port);
    code = target >= 0 ? 0 : 5;  // 5: connection refused
  } else if (!Options_.Refuse) {
    code = 7;  // command not supported
  }
  request.Granted = code == 0;
  Record(request);
  const unsigned char reply[10] = {5, code, 0, 1, 127, 0, 0, 1, port[0], port[1]};
  return WriteAll(client, reply, sizeof reply) && request.Granted;
}

void ScriptedSocksProxy::Relay(int client, int target) {
  // Copies both ways; an end of one direction is passed on as a half close,
  // and the relay ends when both directions have ended (or on stop).
  bool open[2] = {true, true};  // client->target, target->client
  const int from[2] = {client, target};
  const int to[2] = {target, client};
  char buffer[16384];
  while (open[0] || open[1]) {
    // A closed direction gets descriptor -1, which poll skips, so only open directions wake the
    // loop.
    pollfd fds[3] = {{open[0] ? client : -1, POLLIN, 0}, {open[1] ? target : -1, POLLIN, 0},
                     {Listener_.StopFd(), POLLIN, 0}};
    if (poll(fds, 3, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // Stop ends the relay at once, and Serve then closes both sockets.
    if (fds[2].revents != 0) return;
    for (int i = 0; i < 2; ++i) {
      if (!open[i] || fds[i].revents == 0) continue;
      ssize_t got = recv(from[i], buffer, sizeof buffer, 0);
      if (got <= 0 || !WriteAll(to[i], buffer, static_cast<size_t>(got))) {
        open[i] = false;
        // A failed read or write stops that direction and shuts down writing toward the other
        // side. That peer then sees end of stream while the reverse direction keeps flowing.
        shutdown(to[i], SHUT_WR);
      }
    }
  }
}

}  // namespace testsupport
