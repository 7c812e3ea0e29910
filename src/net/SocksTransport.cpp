/*
 * Opens a TCP connection to a target through a SOCKS 4, 4A or 5 proxy. ConnectThroughSocks
 * connects to the proxy with ConnectTcp, runs the handshake for the proxy's version on that
 * socket, and returns the socket with its peer name changed to the target. Every handshake step
 * goes through a Handshake object, which reads and writes raw bytes against the one deadline of
 * the whole connect and rewords each failure with the proxy's name and the overall budget. Nothing
 * is buffered: each step reads exactly the bytes its protocol reply holds, so the returned stream
 * starts at the target's first byte.
 */
#include "net/SocksTransport.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdint>
#include <cstring>

#include <fmt/format.h>

#include "net/HostResolver.h"

namespace net {
namespace {

using Bytes = std::string;

// The handshake with one proxy: sends and reads raw bytes by the deadline
// of the whole connect, and words every failure with the proxy's name.
class Handshake {
 public:
  // Timeout_ is only quoted in messages. Every wait uses what is left of the copied deadline, so a
  // slow proxy step leaves less time for later steps rather than restarting the clock.
  Handshake(const SocksProxy& proxy, SocketStream& stream, const Deadline& deadline, Millis timeout)
      : Stream_(stream), Timeout_(timeout), Deadline_(deadline),
        Name_(fmt::format("{} proxy {}", SocksVersionName(proxy.Ver),
                          FormatPeer(proxy.Host, proxy.Port))) {}

  const std::string& Name() const { return Name_; }

  void Send(const Bytes& data) {
    try {
      Stream_.Write(data, Left());
    } catch (const TimeoutError&) {
      throw TimeoutError(fmt::format("{} did not answer within {} ms", Name_, Timeout_.count()));
    } catch (const NetError& e) {
      throw NetError(fmt::format("{} dropped the connection: {}", Name_, e.what()));
    }
  }

  // Read may return fewer bytes than asked, so this loops until exactly `count` bytes have
  // arrived. A zero read means the proxy hung up in the middle of a reply, and it becomes a
  // NetError rather than a short result.
  Bytes Receive(std::size_t count) {
    Bytes data(count, '\0');
    std::size_t got = 0;
    while (got < count) {
      std::size_t n = 0;
      try {
        n = Stream_.Read(data.data() + got, count - got, Left());
      } catch (const TimeoutError&) {
        throw TimeoutError(fmt::format("{} did not answer within {} ms", Name_, Timeout_.count()));
      } catch (const NetError& e) {
        throw NetError(fmt::format("{} dropped the connection: {}", Name_, e.what()));
      }
      if (n == 0) throw NetError(fmt::format("{} closed the connection during the handshake", Name_));
      got += n;
    }
    return data;
  }

  [[noreturn]] void Fail(const std::string& what) const {
    throw NetError(fmt::format("{} {}", Name_, what));
  }

 private:
  Millis Left() const { return Deadline_.Remaining(); }

  SocketStream& Stream_;
  Millis Timeout_;
  Deadline Deadline_;
  std::string Name_;
};

// Network byte order, high byte first: 1080 becomes 0x04 0x38, and 443 becomes 0x01 0xBB. Only the
// low 16 bits are kept, so callers check the range 1..65535 first.
Bytes PortBytes(int port) {
  return Bytes{static_cast<char>((port >> 8) & 0xff), static_cast<char>(port & 0xff)};
}

// inet_pton returns 1 only for a complete literal, so a host name or a malformed address yields
// false.
bool ParseIPv4(const std::string& host, in_addr& out) { return inet_pton(AF_INET, host.c_str(), &out) == 1; }
bool ParseIPv6(const std::string& host, in6_addr& out) { return inet_pton(AF_INET6, host.c_str(), &out) == 1; }

std::string Socks4Refusal(unsigned code) {
  switch (code) {
    case 91: return "request rejected or failed";
    case 92: return "request rejected: the proxy cannot reach the client's identd";
    case 93: return "request rejected: identd reported a different user id";
    default: return fmt::format("unknown reply code {}", code);
  }
}

void Socks4(Handshake& h, const SocksProxy& proxy, const std::string& target, int port,
            const Deadline& deadline, HostResolver* resolver) {
  in_addr address{};
  bool sendName = false;
  // A target that is already an IPv4 literal is sent as it is, in both 4 and 4A.
  if (!ParseIPv4(target, address)) {
    if (proxy.Ver == SocksProxy::Version::Socks4A) {
      sendName = true;
      address.s_addr = htonl(1);  // 0.0.0.1: "the name follows"
    } else {
      // SOCKS 4 carries only an IPv4 address: resolve here.
      const auto found = ResolveHost(target, port, deadline.Remaining(), /*ipv4Only=*/true, resolver);
      // Only the first result is used. The lookup asks for IPv4 only, which is what the cast to
      // sockaddr_in relies on, and it shares the connect deadline.
      address = reinterpret_cast<const sockaddr_in*>(&found.front().Address)->sin_addr;
    }
  }
  // Request layout: version 4, command 1 (CONNECT), the port, the 4 address bytes already in
  // network order, and the user id ended by NUL. For 4A the target name follows, also ended by
  // NUL.
  Bytes request{4, 1};
  request += PortBytes(port);
  request.append(reinterpret_cast<const char*>(&address.s_addr), 4);
  request += proxy.Username;
  request.push_back('\0');
  if (sendName) {
    request += target;
    request.push_back('\0');
  }
  h.Send(request);
  // The reply is always 8 bytes. Only byte 1, the status, is examined, and any value but 90 fails.
  const Bytes reply = h.Receive(8);
  const auto code = static_cast<unsigned char>(reply[1]);
  if (code != 90)
    h.Fail(fmt::format("refused the connection to {}: {}", FormatPeer(target, port),
                       Socks4Refusal(code)));
}

std::string Socks5Refusal(unsigned code) {
  switch (code) {
    case 1: return "general SOCKS server failure";
    case 2: return "connection not allowed by ruleset";
    case 3: return "network unreachable";
    case 4: return "host unreachable";
    case 5: return "connection refused";
    case 6: return "TTL expired";
    case 7: return "command not supported";
    case 8: return "address type not supported";
    default: return fmt::format("unknown reply code {}", code);
  }
}

// The user name and password go as version 1, then each field as one length byte followed by its
// bytes. A length above 255 cannot be encoded, so it is refused before anything is sent. A
// non-zero status in the two-byte reply means the credentials were rejected.
void Socks5Login(Handshake& h, const SocksProxy& proxy) {
  if (proxy.Username.size() > 255 || proxy.Password.size() > 255)
    h.Fail("cannot take a user name or password longer than 255 bytes");
  Bytes request{1};
  request.push_back(static_cast<char>(proxy.Username.size()));
  request += proxy.Username;
  request.push_back(static_cast<char>(proxy.Password.size()));
  request += proxy.Password;
  h.Send(request);
  const Bytes reply = h.Receive(2);
  if (reply[1] != 0) h.Fail("rejected the user name or password");
}

void Socks5Greeting(Handshake& h, const SocksProxy& proxy) {
  const bool withLogin = !proxy.Username.empty();
  // Method 0 (no authentication) is always offered, and method 2 (user name and password) is
  // offered too when a user name is set. The proxy picks one of them.
  Bytes greeting = withLogin ? Bytes{5, 2, 0, 2} : Bytes{5, 1, 0};
  h.Send(greeting);
  const Bytes reply = h.Receive(2);
  if (reply[0] != 5) h.Fail("answered with another protocol version");
  const auto method = static_cast<unsigned char>(reply[1]);
  if (method == 0) return;
  if (method == 2 && withLogin) return Socks5Login(h, proxy);
  // 0xff means the proxy took none of the offered methods. Without a user name, both a choice of 2
  // and 0xff are reported as needing credentials. With a user name, 0xff or any unexpected method
  // gets the generic message.
  if (method == 2 || (method == 0xff && !withLogin))
    h.Fail("requires a user name and password");
  h.Fail("accepts none of the offered authentication methods");
}

// The address field is type 1 with 4 bytes for IPv4, type 4 with 16 bytes for IPv6, and otherwise
// type 3 with a length byte and the name. For example, "mail.test" becomes 3, 9 and then its nine
// characters. Socks5 has already refused names over 255 bytes.
Bytes Socks5Address(const std::string& target) {
  in_addr v4{};
  in6_addr v6{};
  if (ParseIPv4(target, v4)) return Bytes{1} + Bytes(reinterpret_cast<const char*>(&v4), 4);
  if (ParseIPv6(target, v6)) return Bytes{4} + Bytes(reinterpret_cast<const char*>(&v6), 16);
  Bytes out{3};
  out.push_back(static_cast<char>(target.size()));
  return out + target;
}

void Socks5(Handshake& h, const SocksProxy& proxy, const std::string& target, int port) {
  if (target.size() > 255) h.Fail("cannot take a host name longer than 255 bytes");
  Socks5Greeting(h, proxy);
  // The CONNECT request is version 5, command 1, a reserved 0, the address field, then the port.
  h.Send(Bytes{5, 1, 0} + Socks5Address(target) + PortBytes(port));
  // The reply head is version, status, reserved byte and bound address type. The bound address and
  // port follow and are read below.
  const Bytes head = h.Receive(4);
  const auto code = static_cast<unsigned char>(head[1]);
  if (code != 0)
    h.Fail(fmt::format("refused the connection to {}: {}", FormatPeer(target, port),
                       Socks5Refusal(code)));
  // The bound address that follows is of no use to us, but must be consumed.
  switch (head[3]) {
    case 1: h.Receive(4 + 2); break;
    case 4: h.Receive(16 + 2); break;
    // A bound address given as a name is a length byte, then that many bytes, plus the 2 port
    // bytes. A length of 9 therefore means 11 more bytes.
    case 3: h.Receive(static_cast<unsigned char>(h.Receive(1)[0]) + 2u); break;
    default: h.Fail("sent a reply with an unknown address type");
  }
}

}  // namespace

// The return after the switch covers a Version value outside the three enumerators.
std::string SocksVersionName(SocksProxy::Version version) {
  switch (version) {
    case SocksProxy::Version::Socks4: return "SOCKS 4";
    case SocksProxy::Version::Socks4A: return "SOCKS 4A";
    case SocksProxy::Version::Socks5: return "SOCKS 5";
  }
  return "SOCKS";
}

std::unique_ptr<SocketStream> ConnectThroughSocks(const SocksProxy& proxy,
                                                  const std::string& targetHost,
                                                  int targetPort, Millis timeout,
                                                  HostResolver* resolver) {
  return ConnectThroughSocks(proxy, targetHost, targetPort, Deadline::After(timeout), timeout, resolver);
}

std::unique_ptr<SocketStream> ConnectThroughSocks(const SocksProxy& proxy,
                                                  const std::string& targetHost,
                                                  int targetPort, const Deadline& deadline,
                                                  Millis budget, HostResolver* resolver) {
  const std::string kind = SocksVersionName(proxy.Ver);
  // This is checked before any connect, so an unset proxy fails at once.
  if (proxy.Host.empty()) throw NetError(kind + " proxy: no proxy server is set");
  std::unique_ptr<SocketStream> stream;
  try {
    // Failures in reaching the proxy itself are rewrapped with the version name. The split between
    // time-out and other errors is kept, so callers can still tell the two apart.
    stream = ConnectTcp(proxy.Host, proxy.Port, deadline, budget, resolver);
  } catch (const TimeoutError& e) {
    throw TimeoutError(fmt::format("{} proxy unreachable: {}", kind, e.what()));
  } catch (const NetError& e) {
    throw NetError(fmt::format("{} proxy unreachable: {}", kind, e.what()));
  }
  Handshake h(proxy, *stream, deadline, budget);
  // The port is checked only once the proxy is connected, so the message goes through h.Fail and
  // names the proxy.
  if (targetPort <= 0 || targetPort > 65535)
    h.Fail(fmt::format("cannot connect to {}: invalid port", FormatPeer(targetHost, targetPort)));
  // Socks4 and Socks4A share one path. Only that path takes the resolver, because SOCKS 5 hands
  // the name to the proxy.
  if (proxy.Ver == SocksProxy::Version::Socks5)
    Socks5(h, proxy, targetHost, targetPort);
  else
    Socks4(h, proxy, targetHost, targetPort, deadline, resolver);
  // From here on the bytes are the target's, so later read and write errors name the target, not
  // the proxy.
  stream->SetPeerName(FormatPeer(targetHost, targetPort));
  return stream;
}

}  // namespace net
