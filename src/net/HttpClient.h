#pragma once
// The HTTP client of the HTTP and HTTPS checks, on libcurl.
//
// One call makes one request (HEAD, GET or POST of form fields) and gives back
// the final response's status line exactly as the server sent it (HTTP/1.1 is
// spoken, so the line carries its reason phrase) and its body, cut at a
// limit. Settings come in as a plain record; nothing is read from a store.
// The OpenSSL variables SSL_CERT_FILE and SSL_CERT_DIR, when set, name the
// CA certificates that verify servers (instead of the system store).
//
// Outcome:
//   - a final status 200..299 returns normally;
//   - following redirects, a used-up redirect limit also returns normally,
//     with the last (3xx) response;
//   - any other status raises EHttpError whose message is the status line
//     ("HTTP/1.1 404 Not Found");
//   - a network failure (name, connect, TLS, proxy, time-out) raises
//     EHttpError with curl's own text;
//   - a transfer still running after its TransferTimeout raises EHttpError
//     "Transfer not complete after N ms", so a server that trickles bytes or
//     streams for ever cannot hold a check; one that stays under 1 byte/s
//     for a whole read time-out fails earlier (curl's "Operation too slow");
//   - a proxy without a server raises EHttpError "KIND proxy: no proxy
//     server is set" instead of going direct.

#include <chrono>
#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace net {

enum class THttpMethod { Head, Get, Post };

enum class THttpProxyKind { None, Http, Socks4, Socks4A, Socks5 };

struct THttpProxy {
  THttpProxyKind Kind = THttpProxyKind::None;
  std::string Host;
  int Port = 0;
  std::string User;      // HTTP proxy basic auth; SOCKS 4 user id; SOCKS 5 user name
  std::string Password;  // HTTP proxy and SOCKS 5
};

// The TLS layer of a request. Without it an https URL (also as a redirect
// target) is refused; with it an http URL still goes unencrypted.
struct THttpTls {
  // Verify the server certificate (against the system CAs, or SSL_CERT_FILE /
  // SSL_CERT_DIR) and the host name.
  bool VerifyPeer = true;
};

struct THttpRequest {
  THttpMethod Method = THttpMethod::Head;
  std::string Url;  // absolute, "http://" or "https://"
  // POST only: form fields, one "name=value" per line (see EncodeFormData).
  std::string PostData;
  bool FollowRedirects = true;
  int MaxRedirects = 15;
  std::chrono::milliseconds ConnectTimeout{10000};
  // No data from the server for this long ends the request, and so does a
  // speed under 1 byte/s for this long (rounded up to whole seconds).
  std::chrono::milliseconds ReadTimeout{10000};
  // The whole transfer, connect included; none: HttpTransferLimit of the
  // two time-outs above.
  std::optional<std::chrono::milliseconds> TransferTimeout;
  std::string UserAgent;  // one line: a line break or NUL is refused
  bool BasicAuth = false;
  std::string AuthUser;
  std::string AuthPass;
  THttpProxy Proxy;
  std::optional<THttpTls> TlsTransport = THttpTls{};
  std::size_t MaxBodyBytes = 16 * 1024 * 1024;
};

struct THttpResponse {
  std::string StatusLine;  // without CR LF
  long StatusCode = 0;
  std::string Body;        // at most MaxBodyBytes, as received
  bool BodyCut = false;    // the body was longer and was cut there
  std::string ContentType; // of the final response; empty when it sent none
};

// The body as text in UTF-8, decoded by the charset that the Content-Type
// or a <meta> tag in the body names (net/TextDecoding.h); taken as UTF-8
// when neither names one.
std::string BodyText(const THttpResponse& response);

class EHttpError : public std::runtime_error {
 public:
  // statusCode: the refused status, or 0 for a network failure.
  EHttpError(const std::string& message, long statusCode = 0)
      : std::runtime_error(message), StatusCode(statusCode) {}
  const long StatusCode;
};

// Makes the request; raises EHttpError as described above.
THttpResponse HttpRequest(const THttpRequest& request);

// How long a whole transfer may take: the connect time-out plus the larger
// of four read time-outs and 60 s, at most 5 minutes. Long enough for a
// large page on a slow line, short enough that a check always ends.
std::chrono::milliseconds HttpTransferLimit(std::chrono::milliseconds connectTimeout,
                                            std::chrono::milliseconds readTimeout);

// The application/x-www-form-urlencoded body of POST data: the whole text is
// trimmed of blanks and line breaks; a single line is sent as it stands (it
// may already be an encoded body); of several lines, each "name=value" line
// gets its value (the text after the first "=") percent-encoded, empty lines
// are dropped, and the lines are joined with "&".
std::string EncodeFormData(std::string_view postData);

}  // namespace net
