// The libcurl HTTP client against real servers (nginx, tinyproxy, dante) and
// the scripted ones of tests/support.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "net/HttpClient.h"
#include "net/TextDecoding.h"
#include "support/DanteServer.h"
#include "support/NginxServer.h"
#include "support/ScriptedHttpServer.h"
#include "support/ScriptedSocksProxy.h"
#include "support/TestCertificates.h"
#include "support/TinyproxyServer.h"

using namespace testsupport;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// One nginx with HTTP and HTTPS listeners for the whole file; its CA is
// trusted through SSL_CERT_FILE, as an operator would do.
class HttpClientTest : public ::testing::Test {
 protected:
  // Runs once before the suite's tests. The certificates come first because nginx is started with
  // the server certificate and key, and SSL_CERT_FILE must point at the test CA before any HTTPS
  // request, so the client trusts nginx through the environment.
  static void SetUpTestSuite() {
    Certs = new TestCertificates();
    setenv("SSL_CERT_FILE", Certs->CaCert().c_str(), 1);
    Nginx = new NginxServer(NginxOptions::Tls(Certs->ServerCert(), Certs->ServerKey()));
  }
  // Nginx goes before the certificates it uses. Unsetting SSL_CERT_FILE keeps later suites in the
  // same process from trusting the test CA.
  static void TearDownTestSuite() {
    delete Nginx;
    delete Certs;
    unsetenv("SSL_CERT_FILE");
  }

  // The common request: 5 s for connecting and reading and a fixed user agent, which the HEAD test
  // looks for in nginx's access log.
  static net::THttpRequest Request(const std::string& url,
                                   net::THttpMethod method = net::THttpMethod::Get) {
    net::THttpRequest r;
    r.Method = method;
    r.Url = url;
    r.UserAgent = "OstravueTest";
    r.ConnectTimeout = 5s;
    r.ReadTimeout = 5s;
    return r;
  }

  // The message of the EHttpError that the request raises ("" if none).
  static std::string ErrorOf(const net::THttpRequest& request) {
    // Only EHttpError is caught. Any other exception escapes and fails the test, and a request
    // that succeeds gives "".
    try {
      net::HttpRequest(request);
    } catch (const net::EHttpError& e) {
      return e.what();
    }
    return "";
  }

  // Static, so one server and one set of certificates serve the whole suite; the suite hooks
  // create and delete them.
  static TestCertificates* Certs;
  static NginxServer* Nginx;
};

TestCertificates* HttpClientTest::Certs = nullptr;
NginxServer* HttpClientTest::Nginx = nullptr;

// StatusLine is the first response line without its line end. The access-log line must carry the
// method, the path and the user agent sent.
TEST_F(HttpClientTest, HeadGivesTheStatusLineAsSentAndNoBody) {
  auto response = net::HttpRequest(Request(Nginx->HttpUrl("/"), net::THttpMethod::Head));
  EXPECT_EQ(response.StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(response.StatusCode, 200);
  EXPECT_EQ(response.Body, "");
  EXPECT_THAT(Nginx->WaitForAccessLog("HEAD / \"OstravueTest\""), HasSubstr("HEAD / \"OstravueTest\""));
}

TEST_F(HttpClientTest, GetGivesTheBody) {
  auto response = net::HttpRequest(Request(Nginx->HttpUrl("/index.html")));
  EXPECT_EQ(response.StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(response.Body, NginxServer::kWelcomeBody);
  // BodyCut stays false when the whole body was kept.
  EXPECT_FALSE(response.BodyCut);
}

// When Error is set the request must fail with that message, which is the server's final status
// line. Otherwise it must succeed with StatusLine and Body.
struct StatusCase {
  const char* Path;
  bool Follow;
  bool Auth;
  const char* Password;
  const char* Error;       // expected net::EHttpError message, or nullptr
  const char* StatusLine;  // on success
  const char* Body;        // on success
};

// A final 4xx or 5xx status, a 302 that is not followed and a 401 from missing or wrong basic
// credentials all fail. When redirects are followed and the limit of 3 runs out on /loop, the last
// 302 comes back as a success with an empty body.
TEST_F(HttpClientTest, FinalStatusDecidesTheOutcome) {
  const StatusCase cases[] = {
      {"/missing", true, false, "", "HTTP/1.1 404 Not Found", nullptr, nullptr},
      {"/error", true, false, "", "HTTP/1.1 500 Internal Server Error", nullptr, nullptr},
      {"/redirect", false, false, "", "HTTP/1.1 302 Moved Temporarily", nullptr, nullptr},
      {"/redirect", true, false, "", nullptr, "HTTP/1.1 200 OK", NginxServer::kWelcomeBody},
      // A used-up redirect limit counts as a completed request.
      {"/loop", true, false, "", nullptr, "HTTP/1.1 302 Moved Temporarily", ""},
      {"/private/", true, false, "", "HTTP/1.1 401 Unauthorized", nullptr, nullptr},
      {"/private/", true, true, "wrong", "HTTP/1.1 401 Unauthorized", nullptr, nullptr},
      {"/private/", true, true, NginxServer::kAuthPass, nullptr, "HTTP/1.1 200 OK", "private area\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Path) + (c.Follow ? " follow" : "") + (c.Auth ? " auth" : ""));
    auto request = Request(Nginx->HttpUrl(c.Path));
    request.FollowRedirects = c.Follow;
    request.MaxRedirects = 3;
    request.BasicAuth = c.Auth;
    request.AuthUser = NginxServer::kAuthUser;
    request.AuthPass = c.Password;
    if (c.Error) {
      EXPECT_EQ(ErrorOf(request), c.Error);
      continue;
    }
    auto response = net::HttpRequest(request);
    EXPECT_EQ(response.StatusLine, c.StatusLine);
    EXPECT_EQ(response.Body, c.Body);
  }
}

TEST_F(HttpClientTest, ARefusedStatusCarriesItsCode) {
  try {
    net::HttpRequest(Request(Nginx->HttpUrl("/missing")));
    FAIL() << "no error";
  } catch (const net::EHttpError& e) {
    // Beside the message, the error carries the numeric status of the refused reply.
    EXPECT_EQ(e.StatusCode, 404);
  }
}

TEST_F(HttpClientTest, ABodyOverTheLimitIsCutThere) {
  WriteTextFile(Nginx->DocumentRoot() + "/big.txt", std::string(5000, 'a') + "TAIL");
  auto request = Request(Nginx->HttpUrl("/big.txt"));
  // The file holds 5000 "a" plus "TAIL", 5004 bytes. A limit of 1000 keeps the first 1000 bytes
  // and sets BodyCut, while a limit of exactly 5004 keeps everything and leaves BodyCut clear.
  request.MaxBodyBytes = 1000;
  auto response = net::HttpRequest(request);
  EXPECT_EQ(response.StatusLine, "HTTP/1.1 200 OK");
  EXPECT_EQ(response.Body, std::string(1000, 'a'));
  EXPECT_TRUE(response.BodyCut);
  request.MaxBodyBytes = 5004;  // exactly fits
  response = net::HttpRequest(request);
  EXPECT_EQ(response.Body.size(), 5004u);
  EXPECT_FALSE(response.BodyCut);
}

TEST_F(HttpClientTest, ANetworkFailureGivesCurlsTextOnce) {
  auto refused = Request("http://127.0.0.1:" + std::to_string(FreeTcpPort()) + "/");
  // The regex must match the whole message, so libcurl's text appears once with no second copy or
  // added prefix.
  EXPECT_THAT(ErrorOf(refused), ::testing::MatchesRegex("Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ "
                                                        "after [0-9]+ ms: Couldn't connect to server"));
}

TEST_F(HttpClientTest, ASilentServerEndsAtTheReadTimeout) {
  // Constructed with no reply, the server accepts the request and never answers.
  ScriptedHttpServer silent(std::nullopt);
  auto request = Request(silent.Url("/"));
  request.ReadTimeout = 300ms;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(ErrorOf(request), "Read timed out: no data from the server for 300 ms");
  // Generous: only shows that the wait was bounded by the read time-out.
  EXPECT_LT(std::chrono::steady_clock::now() - start, 4s);
  // One recorded request shows the client did not retry after the time-out.
  EXPECT_EQ(silent.Requests().size(), 1u);
}

// A reply whose head comes at once and whose body then trickles in a byte
// every `interval`.
std::unique_ptr<ScriptedHttpServer> TricklingServer(std::size_t bodyBytes,
                                                    std::chrono::milliseconds interval) {
  // Content-Length matches the body, so the client keeps waiting for every byte. Trickle sends the
  // first head.size() bytes at once and the rest one byte per interval.
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(bodyBytes) + "\r\nConnection: close\r\n\r\n";
  auto server = std::make_unique<ScriptedHttpServer>(head + std::string(bodyBytes, 'a'));
  server->Trickle(head.size(), interval);
  return server;
}

TEST_F(HttpClientTest, ATricklingServerEndsAtTheTransferLimit) {
  // Every byte comes well within the read time-out, yet the whole would
  // take 6 s.
  auto server = TricklingServer(60, 100ms);
  auto request = Request(server->Url("/"));
  request.ReadTimeout = 1s;
  request.TransferTimeout = 1500ms;
  EXPECT_EQ(ErrorOf(request), "Transfer not complete after 1500 ms");
}

TEST_F(HttpClientTest, ATransferUnderOneBytePerSecondForAReadTimeoutFails) {
  // One byte every 1.5 s is about 0.67 bytes/s. The error expects libcurl's low-speed text with a
  // floor of 1 byte/s over the 2 s read time-out, so the request fails although no single gap
  // reaches 2 s.
  auto server = TricklingServer(10, 1500ms);
  auto request = Request(server->Url("/"));
  request.ReadTimeout = 2s;  // longer than the gap between two bytes
  EXPECT_THAT(ErrorOf(request),
              HasSubstr("Operation too slow. Less than 1 bytes/sec transferred the last 2 seconds"));
}

TEST(TextDecoding, CharsetFromTheHeaderOrMetaAndBadBytesMarked) {
  // The charset parameter of the header wins over the meta tag and comes back lowercased, without
  // quotes or spaces. A meta charset is used when the header has none, in any letter case, and
  // "charset=" outside a meta tag is ignored.
  EXPECT_EQ(net::ResponseCharset("text/html; Charset = \"GB2312\"", "<meta charset=big5>"), "gb2312");
  EXPECT_EQ(net::ResponseCharset("text/html", "<META CHARSET='Big5'>"), "big5");
  EXPECT_EQ(net::ResponseCharset("text/html", "<p>charset=gbk</p>"), "") << "only inside a meta tag";
  const struct {
    std::string Bytes;
    const char* Charset;
    std::string Text;
  } cases[] = {
      {"\xD6\xD0\xCE\xC4", "GB2312", "中文"},
      {"\xD6\xD0\xCE", "gbk", "中\xEF\xBF\xBD"},         // a character cut off at the end
      {"a\x81 b", "gbk", "a\xEF\xBF\xBD b"},               // a lead byte without its trail
      {"caf\xE9", "", "caf\xE9"},                         // no charset: the bytes as they are
      {"caf\xC3\xA9", "UTF-8", "caf\xC3\xA9"},
  };
  // An incomplete or invalid multibyte sequence becomes U+FFFD (bytes EF BF BD). With no charset
  // the bytes come back unchanged, even when they are not valid UTF-8.
  for (const auto& c : cases) EXPECT_EQ(net::DecodeToUtf8(c.Bytes, c.Charset), c.Text) << c.Charset;
}

TEST(HttpTransferLimit, ConnectPlusFourReadsAtLeastAMinuteAtMostFiveMinutes) {
  const struct {
    std::chrono::milliseconds Connect, Read, Limit;
  } cases[] = {
      {10s, 10s, 70s},  // the defaults
      {5s, 1s, 65s},
      {10s, 20s, 90s},
      {30s, 100s, 300s},
      {24h, 24h, 300s},
  };
  // The expected limits fit connect + max(60 s, 4 × read), capped at 300 s: 10 + max(60, 40) = 70,
  // 5 + 60 = 65, 10 + 80 = 90, and 30 + 400 = 430 capped to 300.
  for (const auto& c : cases)
    EXPECT_EQ(net::HttpTransferLimit(c.Connect, c.Read), c.Limit) << c.Read.count();
}

TEST_F(HttpClientTest, AUserAgentWithALineBreakOrNulIsRefused) {
  ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  auto request = Request(server.Url("/"));
  request.UserAgent = "Ostravue\r\nX-Injected: 1";
  EXPECT_EQ(ErrorOf(request), "The HTTP user agent must not contain a line break");
  // The length 9 keeps the embedded NUL, which a plain literal would end at. The server sees no
  // request at all, so both user agents are refused before any connection.
  request.UserAgent = std::string("Ostra\0vue", 9);
  EXPECT_EQ(ErrorOf(request), "The HTTP user agent must not contain a NUL character");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpClientTest, AProxyWithoutAServerFailsInsteadOfGoingDirect) {
  const std::pair<net::THttpProxyKind, const char*> cases[] = {
      {net::THttpProxyKind::Socks4, "SOCKS 4 proxy: no proxy server is set"},
      {net::THttpProxyKind::Socks4A, "SOCKS 4A proxy: no proxy server is set"},
      {net::THttpProxyKind::Socks5, "SOCKS 5 proxy: no proxy server is set"},
      {net::THttpProxyKind::Http, "HTTP proxy: no proxy server is set"},
  };
  for (const auto& [kind, error] : cases) {
    auto request = Request(Nginx->HttpUrl("/index.html"));
    // The proxy is given as kind, host, port, user and password. An empty host must raise an error
    // naming the proxy kind and not fall back to a direct connection.
    request.Proxy = {kind, "", 1080, "", ""};
    EXPECT_EQ(ErrorOf(request), error);
  }
}

// The client never reuses a connection, and tells the server so: the server
// closes first and holds the TIME_WAIT, not this host's ports.
TEST_F(HttpClientTest, EveryRequestAsksTheServerToClose) {
  // HEAD and GET alike must carry "Connection: close" in the request head.
  for (const auto method : {net::THttpMethod::Head, net::THttpMethod::Get}) {
    ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    net::HttpRequest(Request(server.Url("/"), method));
    ASSERT_EQ(server.Requests().size(), 1u);
    EXPECT_THAT(server.Requests()[0], HasSubstr("\r\nConnection: close\r\n"));
  }
}

TEST_F(HttpClientTest, PostSendsEncodedFormFields) {
  ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 6\r\nConnection: close\r\n\r\nposted");
  auto request = Request(server.Url("/form"), net::THttpMethod::Post);
  // Each line is trimmed and becomes one field, and the encoded body is exactly
  // "name=Jane%20Doe&q=a%26b%3Dc". The space is encoded as %20, and the "&" and second "=" inside
  // the value of q are encoded too.
  request.PostData = "  name=Jane Doe\r\nq=a&b=c\r\n";
  auto response = net::HttpRequest(request);
  EXPECT_EQ(response.Body, "posted");
  ASSERT_EQ(server.Requests().size(), 1u);
  const std::string sent = server.Requests()[0];
  EXPECT_THAT(sent, StartsWith("POST /form HTTP/1.1\r\n"));
  EXPECT_THAT(sent, HasSubstr("Content-Type: application/x-www-form-urlencoded\r\n"));
  EXPECT_THAT(sent, HasSubstr("User-Agent: OstravueTest\r\n"));
  EXPECT_THAT(sent, ::testing::EndsWith("\r\n\r\nname=Jane%20Doe&q=a%26b%3Dc"));
}

// Text of only whitespace gives "". A single line is only trimmed, not encoded, so "a=b c" keeps
// its space. With several lines, empty lines are dropped, the key is split off at the first "="
// ("b==2" gives b=%3D2), a line without "=" stays as it is, "~-._" stays unencoded and each byte
// of a UTF-8 character is encoded.
TEST(EncodeFormData, EncodesValuesOfSeveralLinesAndTrimsASingleOne) {
  const struct {
    const char* In;
    const char* Out;
  } cases[] = {
      {"", ""},
      {" \r\n ", ""},
      {"  a=b c  \r\n", "a=b c"},  // a single line is sent as it stands
      {"a=1\r\nb=x y\r\nc", "a=1&b=x%20y&c"},
      {"a=1\n\nb==2\r\n", "a=1&b=%3D2"},  // value = text after the first "="
      {"k=\xC3\xA9\r\nz=~-._", "k=%C3%A9&z=~-._"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.In);
    EXPECT_EQ(net::EncodeFormData(c.In), c.Out);
  }
}

TEST_F(HttpClientTest, HttpsVerifiesTheServerUnlessTold) {
  auto trusted = Request(Nginx->HttpsUrl("/index.html"));
  EXPECT_EQ(net::HttpRequest(trusted).Body, NginxServer::kWelcomeBody);

  // The self-signed certificate is not issued by the CA in SSL_CERT_FILE, so verification fails
  // with libcurl's certificate message. Turning VerifyPeer off lets the same request through.
  NginxServer selfSigned(NginxOptions::Tls(Certs->SelfSignedCert(), Certs->SelfSignedKey()));
  auto untrusted = Request(selfSigned.HttpsUrl("/index.html"));
  EXPECT_THAT(ErrorOf(untrusted), HasSubstr("SSL certificate problem: self-signed certificate"));
  untrusted.TlsTransport->VerifyPeer = false;
  EXPECT_EQ(net::HttpRequest(untrusted).StatusLine, "HTTP/1.1 200 OK");
}

TEST_F(HttpClientTest, HttpsChecksTheHostName) {
  // The certificate is issued by the trusted CA but for another name, so the host name check
  // fails. With VerifyPeer off the request succeeds, so that switch skips the name check as well.
  NginxServer otherName(NginxOptions::Tls(Certs->WrongNameCert(), Certs->WrongNameKey()));
  auto request = Request(otherName.HttpsUrl("/index.html"));
  EXPECT_THAT(ErrorOf(request), HasSubstr("no alternative certificate subject name matches target host name '127.0.0.1'"));
  request.TlsTransport->VerifyPeer = false;
  EXPECT_EQ(net::HttpRequest(request).StatusLine, "HTTP/1.1 200 OK");
}

TEST_F(HttpClientTest, WithoutTlsAnHttpsUrlIsRefused) {
  auto request = Request(Nginx->HttpsUrl("/"));
  // Without TLS settings an https URL is refused with its own message, not a libcurl error.
  request.TlsTransport.reset();
  EXPECT_EQ(ErrorOf(request),
            "https URL refused: this check has no TLS (use an HTTPS item for https addresses)");
}

TEST_F(HttpClientTest, HttpProxyWithCredentials) {
  TinyproxyServer proxy;
  auto request = Request(Nginx->HttpUrl("/index.html"));
  request.Proxy = {net::THttpProxyKind::Http, "127.0.0.1", proxy.Port(), TinyproxyServer::kUser,
                   TinyproxyServer::kPass};
  EXPECT_EQ(net::HttpRequest(request).Body, NginxServer::kWelcomeBody);
  // The proxy log holds the full URL, as a request through an HTTP proxy names its whole target.
  EXPECT_THAT(proxy.Log(), HasSubstr(Nginx->HttpUrl("/index.html")));

  // tinyproxy refuses with its own status line (401 rather than 407).
  request.Proxy.Password = "wrong";
  // The pattern allows HTTP/1.0 or 1.1 and status 401 or 407, so any refusing reply from tinyproxy
  // matches.
  EXPECT_THAT(ErrorOf(request), ::testing::MatchesRegex("HTTP/1\\.[01] 40[17] .*"));
}

TEST_F(HttpClientTest, Socks5ProxyWithoutAuthentication) {
  DanteServer dante;
  auto request = Request(Nginx->HttpUrl("/index.html"));
  request.Proxy = {net::THttpProxyKind::Socks5, "127.0.0.1", dante.Port(), "", ""};
  EXPECT_EQ(net::HttpRequest(request).Body, NginxServer::kWelcomeBody);
  // TLS runs through the tunnel as well.
  auto https = Request(Nginx->HttpsUrl("/index.html"));
  https.Proxy = request.Proxy;
  EXPECT_EQ(net::HttpRequest(https).Body, NginxServer::kWelcomeBody);
  // dante logs the target as address and port joined by a dot.
  EXPECT_THAT(dante.Log(), HasSubstr("127.0.0.1." + std::to_string(Nginx->HttpPort())));
}

// Address is the destination as the proxy received it, and HostName tells whether that was a name
// and not an address. UserId is the SOCKS 4 user id field.
struct SocksCase {
  const char* Name;
  net::THttpProxyKind Kind;
  const char* Host;  // of the URL
  int Version;
  const char* Address;  // as the proxy saw it
  bool HostName;
  const char* UserId;
};

TEST_F(HttpClientTest, SocksProxiesSeeWhatTheirVersionCarries) {
  const SocksCase cases[] = {
      {"SOCKS 4 resolves locally", net::THttpProxyKind::Socks4, "localhost", 4, "127.0.0.1", false, "someone"},
      {"SOCKS 4A sends the name", net::THttpProxyKind::Socks4A, "localhost", 4, "localhost", true, "someone"},
      {"SOCKS 5 sends the name", net::THttpProxyKind::Socks5, "localhost", 5, "localhost", true, ""},
      {"SOCKS 5 with an address", net::THttpProxyKind::Socks5, "127.0.0.1", 5, "127.0.0.1", false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The scripted proxy asks for a user name only when Username is set, so only the SOCKS 5 cases
    // go through username and password authentication.
    ScriptedSocksProxy proxy({.Username = c.Version == 5 ? "someone" : "", .Password = "pw", .Refuse = false});
    auto request = Request("http://" + std::string(c.Host) + ":" + std::to_string(Nginx->HttpPort()) +
                           "/index.html");
    request.Proxy = {c.Kind, "127.0.0.1", proxy.Port(), "someone", "pw"};
    EXPECT_EQ(net::HttpRequest(request).Body, NginxServer::kWelcomeBody);
    auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Version, c.Version);
    // Command 1 is the SOCKS CONNECT request for every version.
    EXPECT_EQ(seen[0].Command, 1);
    EXPECT_EQ(seen[0].Address, c.Address);
    EXPECT_EQ(seen[0].HostName, c.HostName);
    EXPECT_EQ(seen[0].Port, Nginx->HttpPort());
    EXPECT_EQ(seen[0].UserId, c.UserId);
    if (c.Version == 5) {
      // Method 2 is the SOCKS 5 username/password method, and the credentials must arrive as
      // given.
      EXPECT_EQ(seen[0].Method, 2);
      EXPECT_EQ(seen[0].Username, "someone");
      EXPECT_EQ(seen[0].Password, "pw");
    }
  }
}

TEST_F(HttpClientTest, ARefusingSocksProxyIsANetworkFailure) {
  // A proxy that refuses the connect must give libcurl's handshake error. Exactly one recorded
  // request shows the client did not retry.
  for (auto kind : {net::THttpProxyKind::Socks4, net::THttpProxyKind::Socks5}) {
    ScriptedSocksOptions refuse;
    refuse.Refuse = true;
    ScriptedSocksProxy proxy(refuse);
    auto request = Request(Nginx->HttpUrl("/"));
    request.Proxy = {kind, "127.0.0.1", proxy.Port(), "", ""};
    const std::string error = ErrorOf(request);
    EXPECT_THAT(error, StartsWith("proxy handshake error: Can't complete SOCKS"));
    EXPECT_EQ(proxy.Requests().size(), 1u);
  }
  // A wrong password for a proxy that needs login must fail. The proxy must have received "bad"
  // and not granted access.
  ScriptedSocksProxy needsAuth({.Username = "u", .Password = "p", .Refuse = false});
  auto request = Request(Nginx->HttpUrl("/"));
  request.Proxy = {net::THttpProxyKind::Socks5, "127.0.0.1", needsAuth.Port(), "u", "bad"};
  EXPECT_FALSE(ErrorOf(request).empty());
  ASSERT_EQ(needsAuth.Requests().size(), 1u);
  EXPECT_EQ(needsAuth.Requests()[0].Password, "bad");
  EXPECT_FALSE(needsAuth.Requests()[0].Granted);
}

}  // namespace
