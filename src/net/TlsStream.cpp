/*
 * Wraps an open TCP stream in an OpenSSL client session. Handshake builds a context and a session,
 * attaches a socket BIO bound to the inner stream's descriptor, sets server name indication and
 * the host or IP check, then runs the handshake. The handshake, Write and Read all go through
 * Impl::Drive, which repeats the SSL call and polls the descriptor in whichever direction OpenSSL
 * asks, until a deadline. Impl owns the SSL and SSL_CTX handles and TlsStream owns the inner
 * stream; Close ends the TLS session before closing that stream.
 */
#include "net/TlsStream.h"

#include <arpa/inet.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

#include <fmt/format.h>

namespace net {
namespace {

// OpenSSL's queued error texts, or errno's when OpenSSL has none.
std::string OpenSslErrors() {
  std::string text;
  // Each ERR_get_error pops one entry, so the loop empties the queue and joins every message with
  // "; ".
  while (const unsigned long code = ERR_get_error()) {
    char buffer[256];
    ERR_error_string_n(code, buffer, sizeof buffer);
    if (!text.empty()) text += "; ";
    text += buffer;
  }
  return text.empty() ? std::string(errno != 0 ? std::strerror(errno) : "unknown error") : text;
}

// A socket BIO that sends with MSG_NOSIGNAL: OpenSSL's own writes with
// write(2), and a peer that hung up would kill the process with SIGPIPE.
int BioWrite(BIO* bio, const char* data, int size) {
  // The descriptor is stored as a pointer-sized integer in the BIO's data by Handshake, and read
  // back here on each call.
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
  BIO_clear_retry_flags(bio);
  const ssize_t n = send(fd, data, static_cast<std::size_t>(size), MSG_NOSIGNAL);
  // Marking the retry makes SSL_get_error report SSL_ERROR_WANT_WRITE, so Drive polls for POLLOUT.
  // Any other failure returns -1 with errno set, which OpenSSL reports as SSL_ERROR_SYSCALL.
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_write(bio);
  return static_cast<int>(n);
}

// A recv of 0 is the peer's end of stream; Drive sees SSL_ERROR_SYSCALL with errno still 0 and
// treats it as a close.
int BioRead(BIO* bio, char* data, int size) {
  const int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(BIO_get_data(bio)));
  BIO_clear_retry_flags(bio);
  const ssize_t n = recv(fd, data, static_cast<std::size_t>(size), 0);
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) BIO_set_retry_read(bio);
  return static_cast<int>(n);
}

// Writes go straight to send, so a flush has nothing to do and succeeds; every other control
// command reports 0.
long BioControl(BIO*, int command, long, void*) { return command == BIO_CTRL_FLUSH ? 1 : 0; }

// The BIO is marked initialised at once; the descriptor arrives later through BIO_set_data.
int BioCreate(BIO* bio) {
  BIO_set_init(bio, 1);
  return 1;
}

const BIO_METHOD* NoSignalSocketMethod() {
  // Built once, on the first call, and kept for the life of the process, because every BIO made
  // from it points back to it.
  static BIO_METHOD* const method = [] {
    BIO_METHOD* m = BIO_meth_new(BIO_get_new_index() | BIO_TYPE_SOURCE_SINK, "ostravue socket");
    BIO_meth_set_write(m, BioWrite);
    BIO_meth_set_read(m, BioRead);
    BIO_meth_set_ctrl(m, BioControl);
    BIO_meth_set_create(m, BioCreate);
    return m;
  }();
  return method;
}

// Decides between the IP-address check and the host-name check, and keeps literal addresses out of
// server name indication. The buffer is sized for the larger of the two address kinds.
bool IsIpLiteral(const std::string& host) {
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, host.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, host.c_str(), buffer) == 1;
}

}  // namespace

// SSL_set_bio hands the BIO to the SSL object, so freeing Ssl also frees the BIO. Ssl is freed
// before its Context.
struct TlsStream::Impl {
  SSL_CTX* Context = nullptr;
  SSL* Ssl = nullptr;
  ~Impl() {
    if (Ssl != nullptr) SSL_free(Ssl);
    if (Context != nullptr) SSL_CTX_free(Context);
  }

  // Runs `op` (an SSL_* call) until it completes, waiting on the socket as
  // OpenSSL asks; returns op's positive result or 0 for a clean close.
  template <typename Op>
  int Drive(Op op, int fd, const Deadline& deadline, const std::string& what,
            const std::string& peer, Millis timeout) {
    for (;;) {
      // Both are reset on each round so the result is classified only by this call's errors; an
      // errno of 0 on SSL_ERROR_SYSCALL is what separates a hang-up from a socket error.
      ERR_clear_error();
      errno = 0;
      const int result = op();
      if (result > 0) return result;
      const int error = SSL_get_error(Ssl, result);
      short events = 0;
      if (error == SSL_ERROR_WANT_READ) events = POLLIN;
      else if (error == SSL_ERROR_WANT_WRITE) events = POLLOUT;
      else if (error == SSL_ERROR_ZERO_RETURN) return 0;
      else if (error == SSL_ERROR_SYSCALL && errno == 0) return 0;  // peer hung up
      else throw NetError(fmt::format("TLS {} with {} failed: {}", what, peer, OpenSslErrors()));
      pollfd p{fd, events, 0};
      // Each wait gets only what is left of the deadline. A return of 0 means it expired; EINTR or
      // a ready socket loops back to repeat the same call with the same arguments, which OpenSSL
      // requires after a WANT result.
      const int n = poll(&p, 1, deadline.PollTimeout());
      if (n == 0)
        throw TimeoutError(fmt::format("TLS {} with {} timed out after {} ms", what, peer,
                                       timeout.count()));
      if (n < 0 && errno != EINTR)
        throw NetError(fmt::format("TLS {} with {} failed: {}", what, peer, std::strerror(errno)));
    }
  }
};

TlsStream::TlsStream(std::unique_ptr<TcpStream> inner, std::unique_ptr<Impl> impl)
    : Inner_(std::move(inner)), Impl_(std::move(impl)) {}

// Destruction closes the TLS session and the inner stream.
TlsStream::~TlsStream() { Close(); }

std::unique_ptr<TlsStream> TlsStream::Handshake(std::unique_ptr<TcpStream> inner,
                                                const std::string& host,
                                                const TlsOptions& options, Millis timeout) {
  // The whole handshake must finish within `timeout`, which is also the figure the time-out
  // message names.
  return Handshake(std::move(inner), host, options, Deadline::After(timeout), timeout);
}

std::unique_ptr<TlsStream> TlsStream::Handshake(std::unique_ptr<TcpStream> inner,
                                                const std::string& host, const TlsOptions& options,
                                                const Deadline& deadline, Millis budget) {
  // Taken before `inner` is moved into the new stream, for use in every error message.
  const std::string peer = inner->PeerName();
  const std::string name = options.ServerName.empty() ? host : options.ServerName;
  auto impl = std::make_unique<Impl>();
  impl->Context = SSL_CTX_new(TLS_client_method());
  if (impl->Context == nullptr)
    throw NetError(fmt::format("TLS set-up for {} failed: {}", peer, OpenSslErrors()));
  SSL_CTX_set_min_proto_version(impl->Context, TLS1_2_VERSION);
  if (options.VerifyPeer) {
    // The system store; OpenSSL also honours SSL_CERT_FILE and SSL_CERT_DIR here.
    SSL_CTX_set_default_verify_paths(impl->Context);
    SSL_CTX_set_verify(impl->Context, SSL_VERIFY_PEER, nullptr);
  } else {
    SSL_CTX_set_verify(impl->Context, SSL_VERIFY_NONE, nullptr);
  }
  // If either allocation fails, the BIO is released here because it has not yet been handed to the
  // SSL object.
  impl->Ssl = SSL_new(impl->Context);
  BIO* bio = BIO_new(NoSignalSocketMethod());
  if (impl->Ssl == nullptr || bio == nullptr) {
    BIO_free(bio);
    throw NetError(fmt::format("TLS set-up for {} failed: {}", peer, OpenSslErrors()));
  }
  BIO_set_data(bio, reinterpret_cast<void*>(static_cast<std::intptr_t>(inner->Handle())));
  SSL_set_bio(impl->Ssl, bio, bio);
  const bool literal = IsIpLiteral(name);
  // Server name indication is sent only for a non-empty host name, never for an IP literal.
  if (!literal && !name.empty()) SSL_set_tlsext_host_name(impl->Ssl, name.c_str());
  if (options.VerifyPeer) {
    X509_VERIFY_PARAM* param = SSL_get0_param(impl->Ssl);
    // The name is checked against the peer's certificate during the handshake; a name OpenSSL will
    // not accept aborts the set-up.
    const int ok = literal ? X509_VERIFY_PARAM_set1_ip_asc(param, name.c_str())
                           : X509_VERIFY_PARAM_set1_host(param, name.c_str(), 0);
    if (ok != 1) throw NetError(fmt::format("TLS set-up for {} failed: bad host name", peer));
  }
  SSL_set_connect_state(impl->Ssl);

  SSL* ssl = impl->Ssl;
  try {
    // A result of 0 means the peer closed the connection before the handshake finished.
    const int done = impl->Drive([ssl] { return SSL_do_handshake(ssl); }, inner->Handle(),
                                 deadline, "handshake", peer, budget);
    if (done == 0) throw NetError(fmt::format("TLS handshake with {} failed: connection closed", peer));
  } catch (const TimeoutError&) {
    // A timeout is passed on unchanged.
    throw;
  } catch (const NetError&) {
    // When the chain or the name failed verification, OpenSSL's verification reason replaces the
    // more general handshake error.
    const long verify = SSL_get_verify_result(ssl);
    if (options.VerifyPeer && verify != X509_V_OK)
      throw NetError(fmt::format("TLS certificate verification failed for {}: {}", peer,
                                 X509_verify_cert_error_string(verify)));
    throw;
  }
  return std::unique_ptr<TlsStream>(new TlsStream(std::move(inner), std::move(impl)));
}

void TlsStream::Write(std::string_view data, Millis timeout) {
  if (Impl_ == nullptr) throw NetError(fmt::format("Connection to {} is closed", PeerName()));
  // A single deadline covers the whole write. For example, 3 MiB of data makes three SSL_write
  // calls of 1 MiB each, and all three share the time left.
  const auto deadline = Deadline::After(timeout);
  SSL* ssl = Impl_->Ssl;
  while (!data.empty()) {
    // Capped at 1 MiB so the length fits SSL_write's int.
    const int chunk = static_cast<int>(std::min<std::size_t>(data.size(), 1 << 20));
    const char* bytes = data.data();
    const int n = Impl_->Drive([ssl, bytes, chunk] { return SSL_write(ssl, bytes, chunk); },
                               Handle(), deadline, "send", PeerName(), timeout);
    // A result of 0 means the peer closed the connection while data remained to be sent.
    if (n == 0) throw NetError(fmt::format("Connection closed by {}", PeerName()));
    data.remove_prefix(static_cast<std::size_t>(n));
  }
}

std::size_t TlsStream::Read(char* buffer, std::size_t size, Millis timeout) {
  if (Impl_ == nullptr) throw NetError(fmt::format("Connection to {} is closed", PeerName()));
  SSL* ssl = Impl_->Ssl;
  const int chunk = static_cast<int>(std::min<std::size_t>(size, 1 << 20));
  // Returns at most 1 MiB per call, or 0 when the peer closed cleanly, which callers see as end of
  // stream.
  const int n = Impl_->Drive([ssl, buffer, chunk] { return SSL_read(ssl, buffer, chunk); },
                             Handle(), Deadline::After(timeout), "read", PeerName(), timeout);
  return static_cast<std::size_t>(n);
}

void TlsStream::Close() noexcept {
  // Sends close_notify once without waiting for the peer's reply. Once Impl_ is reset, later Reads
  // and Writes throw and a second Close skips this step.
  if (Impl_ != nullptr && Impl_->Ssl != nullptr) SSL_shutdown(Impl_->Ssl);  // best effort, non-blocking
  Impl_.reset();
  if (Inner_ != nullptr) Inner_->Close();
}

}  // namespace net
