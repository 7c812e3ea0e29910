/*
 * Measures the least CPU a single HTTP, ICMP echo or DNS exchange costs when done with plain
 * system calls. Each public function builds its target address and request once, then hands
 * Measure a lambda that performs one exchange. Measure runs that lambda the requested number of
 * times and divides this thread's CPU time by the count. Every exchange opens a fresh socket and
 * closes it before returning, so nothing carries over between exchanges. Failures are counted, and
 * only the first error text is kept in Note.
 */
#include "Floors.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <linux/icmp.h>
#include <poll.h>
#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <vector>

namespace bench {

namespace {

// Counts CPU time of the calling thread only, user plus system. Time spent blocked in poll or recv
// waiting on the peer adds nothing, so the figure is the work this thread does.
double ThreadCpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

sockaddr_in Ipv4(const std::string& address, int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  // The port goes into network byte order; PingFloor passes 0 because ICMP has no port.
  a.sin_port = htons(static_cast<std::uint16_t>(port));
  inet_pton(AF_INET, address.c_str(), &a.sin_addr);
  return a;
}

// Waits up to 5 s for `fd` to be readable.
bool Readable(int fd) {
  pollfd p{fd, POLLIN, 0};
  // Returns false both on time-out (poll returns 0) and on a poll error (-1).
  return poll(&p, 1, 5000) == 1;
}

// Runs `exchange` (true: it succeeded) `count` times and divides this
// thread's CPU by the count.
FloorFigure Measure(int count, const std::function<bool(std::string& error)>& exchange) {
  FloorFigure figure;
  figure.Exchanges = count;
  const double cpu0 = ThreadCpuSeconds();
  for (int i = 0; i < count; ++i) {
    std::string error;
    if (exchange(error)) continue;
    ++figure.Failures;
    if (figure.Note.empty()) figure.Note = error;
  }
  const double cpu1 = ThreadCpuSeconds();
  // CpuMsPerExchange stays -1 when count is 0 or every exchange failed, which the header reads as
  // "could not run". Otherwise the CPU of all exchanges, failures included, is divided by count:
  // 1000 exchanges using 0.25 s give 0.25 ms.
  if (count > 0 && figure.Failures < count) figure.CpuMsPerExchange = (cpu1 - cpu0) * 1000.0 / count;
  return figure;
}

// Must be called right after the failing call, before anything else can overwrite errno.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

}  // namespace

FloorFigure HttpFloor(int port, int exchanges) {
  const sockaddr_in target = Ipv4("127.0.0.1", port);
  // Connection: close makes the server end the connection after its response, which is what ends
  // the read loop below at EOF.
  const std::string request = "HEAD / HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) +
                              "\r\nConnection: close\r\n\r\n";
  return Measure(exchanges, [&](std::string& error) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // The comma expression stores the error text and then returns false.
    if (fd < 0) return error = Errno("socket"), false;
    // Because of &&, send runs only after connect succeeds. MSG_NOSIGNAL turns a write to a closed
    // peer into an error instead of SIGPIPE.
    bool ok = connect(fd, reinterpret_cast<const sockaddr*>(&target), sizeof target) == 0 &&
              send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size());
    if (!ok) error = Errno("connect/send");
    char buffer[4096];
    std::size_t total = 0;
    while (ok) {
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) ok = false, error = Errno("recv");
      if (n <= 0) break;
      // Only the first chunk received is compared with the status line. Later chunks are counted
      // but not inspected; a mismatch sets ok false, so the loop ends on its next pass.
      if (total == 0 && std::strncmp(buffer, "HTTP/1.1 200", 12) != 0) ok = false, error = "not 200";
      total += static_cast<std::size_t>(n);
    }
    close(fd);
    // A server that closes without sending anything counts as a failure.
    return ok && total > 0;
  });
}

namespace {

// Ones' complement sum of big-endian 16-bit words, with an odd trailing byte padded by a zero low
// byte and carries folded back. Example: words 0x0800 and 0x0001 sum to 0x0801, and the result is
// 0xF7FE.
std::uint16_t Checksum(const std::uint8_t* data, std::size_t size) {
  std::uint32_t sum = 0;
  for (std::size_t i = 0; i + 1 < size; i += 2) sum += static_cast<std::uint32_t>(data[i] << 8 | data[i + 1]);
  if (size % 2) sum += static_cast<std::uint32_t>(data[size - 1] << 8);
  while (sum >> 16) sum = (sum & 0xffff) + (sum >> 16);
  return static_cast<std::uint16_t>(~sum);
}

// One echo request and its reply on a new ICMP socket: a datagram socket
// when the system allows one (the kernel then sets the identifier and the
// checksum), else a raw socket that lets only echo replies through, as the
// ping check does.
bool EchoOnce(const sockaddr_in& target, bool datagram, std::uint16_t sequence, std::string& error) {
  const int fd = datagram ? socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP)
                          : socket(AF_INET, SOCK_RAW | SOCK_CLOEXEC, IPPROTO_ICMP);
  if (fd < 0) return error = Errno("ICMP socket"), false;
  // The identifier is the process id cut to 16 bits. On a datagram socket the kernel replaces it,
  // which is why the reply match skips the identifier there.
  const std::uint16_t identifier = static_cast<std::uint16_t>(getpid());
  if (!datagram) {
    icmp_filter filter{};
    // In ICMP_FILTER a set bit drops that type, so every type is dropped except echo reply.
    filter.data = ~(1U << ICMP_ECHOREPLY);
    setsockopt(fd, SOL_RAW, ICMP_FILTER, &filter, sizeof filter);
  }
  // The 44 data bytes are those the check sends.
  std::uint8_t packet[8 + 44] = {};
  // Type goes at byte 0. The code (byte 1) and the checksum bytes 2 and 3 stay zero, so the
  // checksum can be summed over them.
  packet[0] = ICMP_ECHO;
  packet[4] = static_cast<std::uint8_t>(identifier >> 8);
  packet[5] = static_cast<std::uint8_t>(identifier);
  packet[6] = static_cast<std::uint8_t>(sequence >> 8);
  packet[7] = static_cast<std::uint8_t>(sequence);
  // Bytes 20 to 51 hold 'E'; data bytes 8 to 19 stay zero.
  std::memset(packet + 20, 'E', 32);
  // The checksum covers the whole 52-byte packet while its own field is zero, then is stored
  // big-endian.
  const std::uint16_t sum = Checksum(packet, sizeof packet);
  packet[2] = static_cast<std::uint8_t>(sum >> 8);
  packet[3] = static_cast<std::uint8_t>(sum);
  bool ok = sendto(fd, packet, sizeof packet, 0, reinterpret_cast<const sockaddr*>(&target),
                   sizeof target) == static_cast<ssize_t>(sizeof packet);
  if (!ok) error = Errno("sendto");
  std::uint8_t reply[256];
  // A raw socket sees every echo reply to this host: wait for ours.
  while (ok) {
    if (!Readable(fd)) {
      ok = false, error = "no echo reply within 5 s";
      break;
    }
    const ssize_t n = recv(fd, reply, sizeof reply, 0);
    // Reads on a raw socket include the IPv4 header, whose length is the low nibble of its first
    // byte in 32-bit words (0x45 gives 20 bytes). A datagram socket delivers the ICMP message
    // alone.
    const std::size_t header = datagram ? 0 : static_cast<std::size_t>(reply[0] & 0x0f) * 4;
    // Short reads, and a failed recv (n < 0), are skipped and the wait goes on.
    if (n < static_cast<ssize_t>(header + 8)) continue;
    const std::uint8_t* icmp = reply + header;
    if (icmp[0] != ICMP_ECHOREPLY) continue;
    if (!datagram && (icmp[4] != packet[4] || icmp[5] != packet[5])) continue;
    // Only a reply carrying our sequence number ends the wait with ok still true.
    if (icmp[6] == packet[6] && icmp[7] == packet[7]) break;
  }
  close(fd);
  return ok;
}

}  // namespace

FloorFigure PingFloor(const std::string& ipv4, int exchanges) {
  const sockaddr_in target = Ipv4(ipv4, 0);
  // This socket only tests whether the system allows unprivileged ICMP datagram sockets; it is
  // closed at once and lies outside the timed loop.
  const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, IPPROTO_ICMP);
  const bool datagram = probe >= 0;
  if (datagram) close(probe);
  std::uint16_t sequence = 0;
  FloorFigure figure = Measure(exchanges, [&](std::string& error) {
    // Sequence numbers start at 1 and wrap past 65535 through the 16-bit type.
    return EchoOnce(target, datagram, ++sequence, error);
  });
  // Note always begins with the socket kind, for example "raw socket; no echo reply within 5 s".
  figure.Note = (datagram ? "datagram socket" : "raw socket") + (figure.Note.empty() ? "" : "; " + figure.Note);
  return figure;
}

FloorFigure DnsFloor(const std::string& serverIpv4, const std::string& name, int exchanges) {
  const sockaddr_in target = Ipv4(serverIpv4, 53);
  // Header (id 0x4242, recursion desired, one question), the name as
  // labels, type A, class IN.
  std::vector<std::uint8_t> query = {0x42, 0x42, 0x01, 0x00, 0, 1, 0, 0, 0, 0, 0, 0};
  std::size_t start = 0;
  // The <= emits the label after the last dot. For "a.b" the loop pushes 1,'a' and then 1,'b', and
  // stops once start reaches 4.
  while (start <= name.size()) {
    std::size_t dot = name.find('.', start);
    if (dot == std::string::npos) dot = name.size();
    query.push_back(static_cast<std::uint8_t>(dot - start));
    query.insert(query.end(), name.begin() + static_cast<long>(start), name.begin() + static_cast<long>(dot));
    start = dot + 1;
  }
  // The zero byte ends the name, followed by type 1 and class 1 as two-byte big-endian values.
  query.insert(query.end(), {0, 0, 1, 0, 1});
  return Measure(exchanges, [&](std::string& error) {
    const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return error = Errno("socket"), false;
    bool ok = sendto(fd, query.data(), query.size(), 0, reinterpret_cast<const sockaddr*>(&target),
                     sizeof target) == static_cast<ssize_t>(query.size());
    if (!ok) error = Errno("sendto");
    // Waiting before recv makes a lost datagram fail after 5 s instead of blocking.
    if (ok && !Readable(fd)) ok = false, error = "no answer within 5 s";
    std::uint8_t answer[512];
    if (ok) {
      // A failed recv (-1) also falls under n < 12. The reply is cut to the 512-byte buffer, and
      // only its 12-byte header is looked at.
      const ssize_t n = recv(fd, answer, sizeof answer, 0);
      // Our id, a response, no error, at least one answer record.
      if (n < 12 || answer[0] != 0x42 || answer[1] != 0x42 || !(answer[2] & 0x80) ||
          (answer[3] & 0x0f) != 0 || (answer[6] == 0 && answer[7] == 0))
        ok = false, error = "no answer record";
    }
    close(fd);
    return ok;
  });
}

}  // namespace bench
