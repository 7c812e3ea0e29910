#pragma once
// TLS over an open stream, on OpenSSL: from the first byte (SMTPS, POP3S,
// FTPS) or as the upgrade after STARTTLS / STLS.
//
// RFC 8446  TLS 1.3, RFC 5246  TLS 1.2 (as OpenSSL implements them)
// RFC 6125  host name checks against the certificate (X509_check_host)
// RFC 6066  server name indication
//
// The peer's chain is verified against the system CA store, to which
// OpenSSL's own SSL_CERT_FILE / SSL_CERT_DIR add, and its name against the
// host, unless TlsOptions::VerifyPeer is off. A failed check says why, in
// OpenSSL's words: "TLS certificate verification failed for HOST:PORT:
// self-signed certificate".

#include <memory>

#include "net/TcpStream.h"

namespace net {

class TlsStream : public TcpStream {
 public:
  // Runs the client handshake over `inner` (which must have no unread bytes
  // buffered above it) within `timeout`. `host` is the name to verify when
  // options.ServerName is empty.
  static std::unique_ptr<TlsStream> Handshake(std::unique_ptr<TcpStream> inner,
                                              const std::string& host,
                                              const TlsOptions& options, Millis timeout);
  // The same as the last step of a connect: done by `deadline`, and the
  // messages name `budget`, the time-out of the whole connect.
  static std::unique_ptr<TlsStream> Handshake(std::unique_ptr<TcpStream> inner,
                                              const std::string& host, const TlsOptions& options,
                                              const Deadline& deadline, Millis budget);
  ~TlsStream() override;
  TlsStream(const TlsStream&) = delete;
  TlsStream& operator=(const TlsStream&) = delete;

  void Write(std::string_view data, Millis timeout) override;
  std::size_t Read(char* buffer, std::size_t size, Millis timeout) override;
  void Close() noexcept override;
  const std::string& PeerName() const override { return Inner_->PeerName(); }
  int Handle() const override { return Inner_->Handle(); }

 private:
  struct Impl;
  TlsStream(std::unique_ptr<TcpStream> inner, std::unique_ptr<Impl> impl);
  std::unique_ptr<TcpStream> Inner_;
  std::unique_ptr<Impl> Impl_;
};

}  // namespace net
