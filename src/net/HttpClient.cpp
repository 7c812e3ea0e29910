#include "net/HttpClient.h"

#include <curl/curl.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

#include "net/CommandValue.h"
#include "net/NetError.h"
#include "net/TextDecoding.h"
#include "platform/TextUtil.h"

namespace net {
namespace {

using Clock = std::chrono::steady_clock;

void GlobalInitOnce() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Easy handles go back to a small pool after a transfer and serve the next
// one: making a handle (its buffers, and on its first transfer the multi
// handle behind curl_easy_perform with that one's wake-up socket pair) cost
// as much as a third of a check. Nothing a check observes is carried over:
// curl_easy_reset clears every option and the authentication state, and
// the options that keep state across transfers are switched off for every
// transfer (see Configure): no connection outlives its transfer, no name
// lookup is cached, no TLS session is resumed. The pool holds at most
// MaxIdleHandles; more handles exist only while more checks run at once.
class HandlePool {
 public:
  CURL* Take() {
    {
      std::lock_guard lock(Mutex);
      if (!Idle.empty()) {
        CURL* curl = Idle.back();
        Idle.pop_back();
        return curl;
      }
    }
    return curl_easy_init();
  }

  void Give(CURL* curl) {
    curl_easy_reset(curl);
    // The reset clears CURLOPT_NOSIGNAL too. Without it curl_easy_cleanup
    // swaps SIGPIPE's handler and back (three sigaction calls, each taking
    // the process's signal lock, which thousands of threads then contend).
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    {
      std::lock_guard lock(Mutex);
      if (Idle.size() < MaxIdleHandles) {
        Idle.push_back(curl);
        return;
      }
    }
    curl_easy_cleanup(curl);
  }

 private:
  static constexpr std::size_t MaxIdleHandles = 16;
  std::mutex Mutex;
  std::vector<CURL*> Idle;
};

// Never destroyed: a monitor thread may still finish a transfer while the
// process exits.
HandlePool& Handles() {
  static HandlePool* pool = new HandlePool;
  return *pool;
}

struct CurlReturn {
  void operator()(CURL* curl) const { Handles().Give(curl); }
};
using CurlHandle = std::unique_ptr<CURL, CurlReturn>;

// What the callbacks gather during one transfer.
struct Transfer {
  CURL* Curl = nullptr;
  THttpResponse Response;
  std::size_t MaxBody = 0;
  std::chrono::milliseconds ReadTimeout{0};
  Clock::time_point LastData = Clock::now();
  bool ReadTimedOut = false;
};

std::string TrimLineEnd(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.remove_suffix(1);
  return std::string(line);
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const std::string_view line(data, size * count);
  t.LastData = Clock::now();
  // Every response (redirects, 100 Continue) starts with its status line;
  // the last one seen is the final response's.
  if (line.substr(0, 5) == "HTTP/") t.Response.StatusLine = TrimLineEnd(line);
  return size * count;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t bytes = size * count;
  t.LastData = Clock::now();
  const size_t room = t.MaxBody - t.Response.Body.size();
  if (bytes > room) {
    // Keep what fits and end the transfer: the rest is never looked at.
    t.Response.Body.append(data, room);
    t.Response.BodyCut = true;
    return 0;
  }
  t.Response.Body.append(data, bytes);
  return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t dlnow, curl_off_t, curl_off_t ulnow) {
  auto& t = *static_cast<Transfer*>(user);
  static_cast<void>(dlnow);
  static_cast<void>(ulnow);
  // The read time-out counts from the moment the connection stands; until
  // then the connect time-out rules.
  curl_off_t connected = 0;
  curl_easy_getinfo(t.Curl, CURLINFO_CONNECT_TIME_T, &connected);
  const auto now = Clock::now();
  if (connected == 0) {
    t.LastData = now;
    return 0;
  }
  if (now - t.LastData >= t.ReadTimeout) {
    t.ReadTimedOut = true;
    return 1;  // aborts the transfer
  }
  return 0;
}

// No connection outlives its check, and the request says so: the server
// then closes first and keeps the closed connection's TIME_WAIT, instead of
// this host, whose ports to one server would run out at a few hundred
// checks a second. Built once; curl only reads the list.
curl_slist* CloseHeader() {
  static curl_slist* const header = curl_slist_append(nullptr, "Connection: close");
  return header;
}

curl_proxytype ProxyType(THttpProxyKind kind) {
  switch (kind) {
    case THttpProxyKind::Socks4: return CURLPROXY_SOCKS4;
    case THttpProxyKind::Socks4A: return CURLPROXY_SOCKS4A;
    // The proxy resolves the host name, as SOCKS 4A does.
    case THttpProxyKind::Socks5: return CURLPROXY_SOCKS5_HOSTNAME;
    default: return CURLPROXY_HTTP;
  }
}

std::string ProxyKindName(THttpProxyKind kind) {
  switch (kind) {
    case THttpProxyKind::Socks4: return "SOCKS 4";
    case THttpProxyKind::Socks4A: return "SOCKS 4A";
    case THttpProxyKind::Socks5: return "SOCKS 5";
    default: return "HTTP";
  }
}

void SetProxy(CURL* curl, const THttpProxy& proxy) {
  if (proxy.Kind == THttpProxyKind::None) {
    // Direct, whatever http_proxy / all_proxy say.
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    return;
  }
  curl_easy_setopt(curl, CURLOPT_PROXY, proxy.Host.c_str());
  curl_easy_setopt(curl, CURLOPT_PROXYPORT, static_cast<long>(proxy.Port));
  curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(ProxyType(proxy.Kind)));
  // The proxy applies to every target, whatever no_proxy says.
  curl_easy_setopt(curl, CURLOPT_NOPROXY, "");
  if (!proxy.User.empty() || !proxy.Password.empty()) {
    curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, proxy.User.c_str());
    curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, proxy.Password.c_str());
    if (proxy.Kind == THttpProxyKind::Http)
      curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<long>(CURLAUTH_BASIC));
  }
  // Only the final response's status line is wanted, not the tunnel's.
  curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
}

void SetTls(CURL* curl, const THttpTls& tls) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, tls.VerifyPeer ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, tls.VerifyPeer ? 2L : 0L);
  // OpenSSL's own variables let an operator (or a test) name the CAs.
  if (const char* file = std::getenv("SSL_CERT_FILE"); file && *file)
    curl_easy_setopt(curl, CURLOPT_CAINFO, file);
  if (const char* dir = std::getenv("SSL_CERT_DIR"); dir && *dir)
    curl_easy_setopt(curl, CURLOPT_CAPATH, dir);
}

void SetMethod(CURL* curl, const THttpRequest& request, std::string& body) {
  switch (request.Method) {
    case THttpMethod::Head:
      curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
      break;
    case THttpMethod::Get:
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
      break;
    case THttpMethod::Post:
      body = EncodeFormData(request.PostData);
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, static_cast<long>(body.size()));
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
      break;
  }
}

std::chrono::milliseconds TransferTimeout(const THttpRequest& request) {
  return request.TransferTimeout.value_or(HttpTransferLimit(request.ConnectTimeout, request.ReadTimeout));
}

void Configure(CURL* curl, const THttpRequest& request, Transfer& transfer, char* errorBuffer,
               std::string& body) {
  const char* protocols = request.TlsTransport ? "http,https" : "http";
  curl_easy_setopt(curl, CURLOPT_URL, request.Url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, protocols);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // Each check sees the server and its address as they are now: the
  // transfer's connections close when it ends (a reused handle keeps none
  // for the next check), and no name lookup or TLS session is kept.
  curl_easy_setopt(curl, CURLOPT_FORBID_REUSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DNS_CACHE_TIMEOUT, 0L);
  curl_easy_setopt(curl, CURLOPT_SSL_SESSIONID_CACHE, 0L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, CloseHeader());
  curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, request.FollowRedirects ? 1L : 0L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, static_cast<long>(request.MaxRedirects));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(request.ConnectTimeout.count()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(TransferTimeout(request).count()));
  const auto slowSeconds = std::chrono::ceil<std::chrono::seconds>(request.ReadTimeout).count();
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::max<std::int64_t>(slowSeconds, 1)));
  curl_easy_setopt(curl, CURLOPT_USERAGENT, request.UserAgent.c_str());
  if (request.BasicAuth) {
    curl_easy_setopt(curl, CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
    curl_easy_setopt(curl, CURLOPT_USERNAME, request.AuthUser.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, request.AuthPass.c_str());
  }
  SetProxy(curl, request.Proxy);
  if (request.TlsTransport) SetTls(curl, *request.TlsTransport);
  SetMethod(curl, request, body);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
}

// curl's detailed text often ends in its general one ("Failed to connect to
// HOST port N after 0 ms: Couldn't connect to server"): say that once.
std::string NetworkErrorText(CURLcode code, const char* errorBuffer) {
  const std::string general = curl_easy_strerror(code);
  const std::string detail = TrimLineEnd(errorBuffer);
  if (detail.empty()) return general;
  if (detail.find(general) != std::string::npos) return detail;
  return general + ": " + detail;
}

bool IsHttps(const std::string& url) { return StartsWithNoCaseAscii(url, "https://"); }

}  // namespace

THttpResponse HttpRequest(const THttpRequest& request) {
  if (!request.TlsTransport && IsHttps(request.Url))
    throw EHttpError("https URL refused: this check has no TLS (use an HTTPS item for https addresses)");
  // curl takes an empty proxy for none and would go direct: a broken proxy
  // set-up would show as OK.
  if (request.Proxy.Kind != THttpProxyKind::None && request.Proxy.Host.empty())
    throw EHttpError(ProxyKindName(request.Proxy.Kind) + " proxy: no proxy server is set");
  try {
    net::RequireOneLine(request.UserAgent, "HTTP user agent");
  } catch (const net::NetError& e) {
    throw EHttpError(e.what());
  }
  GlobalInitOnce();
  CurlHandle curl(Handles().Take());
  if (!curl) throw EHttpError("HTTP client could not be created (curl_easy_init failed)");
  Transfer transfer;
  transfer.Curl = curl.get();
  transfer.MaxBody = request.MaxBodyBytes;
  transfer.ReadTimeout = request.ReadTimeout;
  char errorBuffer[CURL_ERROR_SIZE] = {};
  std::string body;
  Configure(curl.get(), request, transfer, errorBuffer, body);

  const auto limit = TransferTimeout(request);
  const auto started = Clock::now();
  const CURLcode code = curl_easy_perform(curl.get());
  curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &transfer.Response.StatusCode);
  const char* contentType = nullptr;
  if (curl_easy_getinfo(curl.get(), CURLINFO_CONTENT_TYPE, &contentType) == CURLE_OK && contentType)
    transfer.Response.ContentType = contentType;
  THttpResponse& response = transfer.Response;
  if (transfer.ReadTimedOut)
    throw EHttpError("Read timed out: no data from the server for " +
                     std::to_string(request.ReadTimeout.count()) + " ms");
  // curl gives the same code for every time-out; only the whole transfer's
  // runs as long as its limit. (curl's clock and ours may differ by a hair.)
  const auto ranFor = Clock::now() - started;
  if (code == CURLE_OPERATION_TIMEDOUT && ranFor >= limit - std::chrono::milliseconds(50))
    throw EHttpError("Transfer not complete after " + std::to_string(limit.count()) + " ms");
  const bool cutHere = code == CURLE_WRITE_ERROR && response.BodyCut;
  if (code == CURLE_TOO_MANY_REDIRECTS) return response;  // the last 3xx counts as done
  if (code != CURLE_OK && !cutHere) throw EHttpError(NetworkErrorText(code, errorBuffer));
  if (response.StatusCode < 200 || response.StatusCode > 299)
    throw EHttpError(response.StatusLine, response.StatusCode);
  return response;
}

std::string BodyText(const THttpResponse& response) {
  return net::DecodeToUtf8(response.Body, net::ResponseCharset(response.ContentType, response.Body));
}

std::chrono::milliseconds HttpTransferLimit(std::chrono::milliseconds connectTimeout,
                                            std::chrono::milliseconds readTimeout) {
  using std::chrono::milliseconds;
  const milliseconds reading = std::max(4 * readTimeout, milliseconds(60000));
  return std::min(connectTimeout + reading, milliseconds(5 * 60 * 1000));
}

std::string EncodeFormData(std::string_view postData) {
  const std::string_view blanks = " \t\r\n";
  const auto first = postData.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  postData = postData.substr(first, postData.find_last_not_of(blanks) - first + 1);
  if (postData.find_first_of("\r\n") == std::string_view::npos) return std::string(postData);
  std::string out;
  size_t start = 0;
  while (start <= postData.size()) {
    size_t end = postData.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = postData.size();
    std::string_view line = postData.substr(start, end - start);
    start = end + 1;
    if (line.empty()) continue;
    if (!out.empty()) out += '&';
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) {
      out += line;
      continue;
    }
    std::string_view value = line.substr(eq + 1);
    char* escaped = curl_easy_escape(nullptr, value.data(), static_cast<int>(value.size()));
    out += line.substr(0, eq + 1);
    if (escaped) out += escaped;
    curl_free(escaped);
  }
  return out;
}

}  // namespace net
