#pragma once
// One byte stream to a server, whatever carries it: a plain TCP socket, a
// socket opened through a SOCKS proxy, or TLS over either (from the first
// byte, or upgraded later with STARTTLS). The line protocols talk only to
// this interface.
//
// Every wait takes a time-out in milliseconds; a wait that runs out raises
// net::TimeoutError, any other failure net::NetError, each naming the peer.

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "net/Deadline.h"
#include "net/NetError.h"
#include "platform/UniqueFd.h"

namespace net {

class TcpStream {
 public:
  virtual ~TcpStream() = default;
  // Sends all of `data` within `timeout`.
  virtual void Write(std::string_view data, Millis timeout) = 0;
  // Reads what is there (at least one byte) within `timeout`; 0 means the
  // peer closed the stream.
  virtual std::size_t Read(char* buffer, std::size_t size, Millis timeout) = 0;
  // Closes the stream now; later calls fail. Never throws.
  virtual void Close() noexcept = 0;
  // "host:port" of the server as the caller named it, for messages.
  virtual const std::string& PeerName() const = 0;
  // The socket under the stream (TLS needs it).
  virtual int Handle() const = 0;
};

// A connected TCP socket. Owns the descriptor.
class SocketStream : public TcpStream {
 public:
  SocketStream(UniqueFd fd, std::string peerName);
  ~SocketStream() override;

  void Write(std::string_view data, Millis timeout) override;
  std::size_t Read(char* buffer, std::size_t size, Millis timeout) override;
  void Close() noexcept override;
  const std::string& PeerName() const override { return PeerName_; }
  int Handle() const override { return Fd_.Get(); }
  // After a SOCKS handshake the stream speaks to the target, not the proxy.
  void SetPeerName(std::string peerName) { PeerName_ = std::move(peerName); }

 private:
  UniqueFd Fd_;
  std::string PeerName_;
};

// "host:port", with brackets around an IPv6 literal.
std::string FormatPeer(const std::string& host, int port);

class HostResolver;

// Resolves `host` (with `resolver`, or one of its own when null) and opens a
// TCP connection to the first address that answers, all within
// `connectTimeout`. Errors:
//   Cannot resolve host "HOST": REASON
//   Cannot connect to HOST:PORT: REASON
//   Connection to HOST:PORT timed out after N ms
std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, Millis connectTimeout,
                                         HostResolver* resolver = nullptr);
// The same as one step of a larger connect: done by `deadline`, and the
// messages name `budget`, the time-out of the whole connect.
std::unique_ptr<SocketStream> ConnectTcp(const std::string& host, int port, const Deadline& deadline,
                                         Millis budget, HostResolver* resolver);

// A SOCKS proxy that opens the connection for us (net/SocksTransport.h).
struct SocksProxy {
  enum class Version { Socks4, Socks4A, Socks5 };
  Version Ver = Version::Socks5;
  std::string Host;
  int Port = 1080;
  std::string Username;  // SOCKS 4(A) user id; SOCKS 5 user name (empty: no auth)
  std::string Password;  // SOCKS 5 only; never printed
};

// TLS settings (net/TlsStream.h).
struct TlsOptions {
  // Check the certificate chain against the system CA store (or
  // SSL_CERT_FILE / SSL_CERT_DIR) and the name against the host.
  bool VerifyPeer = true;
  // Name to verify and to send as SNI; empty: the host connected to.
  std::string ServerName;
};

// How to reach a server: directly or through a SOCKS proxy, and whether TLS
// starts with the first byte.
struct ConnectOptions {
  std::string Host;
  int Port = 0;
  // Name lookups, TCP connect, SOCKS handshake and TLS handshake together.
  Millis ConnectTimeout{5000};
  std::optional<SocksProxy> Socks;  // none: direct
  std::optional<TlsOptions> Tls;    // none: plain; else TLS from the first byte
  // Looks up the names (server, proxy); none: a resolver for each lookup.
  std::shared_ptr<HostResolver> Resolver;
};

// Opens the stream that `options` describe.
std::unique_ptr<TcpStream> OpenStream(const ConnectOptions& options);

}  // namespace net
