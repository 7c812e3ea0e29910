// The HTTP and HTTPS check kinds against nginx, tinyproxy, dante and the
// scripted servers of tests/support, loaded from items-file sections as the
// program loads them.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "checks/RegisterChecks.h"
#include "checks/UnithttpMonitorItem.h"
#include "checks/UnithttpsMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitMonitorItems.h"
#include "support/DanteServer.h"
#include "support/NginxServer.h"
#include "support/ScriptedHttpServer.h"
#include "support/ScriptedSocksProxy.h"
#include "support/TempDataFolder.h"
#include "support/TestCertificates.h"
#include "support/TinyproxyServer.h"

using namespace testsupport;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using ::testing::StartsWith;

namespace {

// Tests the HTTP (service type 0) and HTTPS (service type 1) items end to end. Each test writes an
// items-file section, loads it with LoadMonitorItemByName as the program does, and runs one check
// against nginx, a scripted HTTP server or a proxy. The suite starts one TLS-enabled nginx, and
// its CA is trusted through SSL_CERT_FILE. Each test has its own TempDataFolder. Proxy settings go
// into the options file through UseProxy and apply only to items with ThroughProxy=1. kNotContain
// is the exact description given when a keyword that must be absent is found.
constexpr const char* kNotContain = "\"Shoud Not Contain keyword\" found";

class HttpCheckTest : public ::testing::Test {
 protected:
  // The CA bundle is named through SSL_CERT_FILE before any check runs, so the certificate of the
  // suite's nginx verifies without IgnoreCertErrors.
  static void SetUpTestSuite() {
    RegisterAllChecks();
    Certs = new TestCertificates();
    setenv("SSL_CERT_FILE", Certs->CaCert().c_str(), 1);
    Nginx = new NginxServer(NginxOptions::Tls(Certs->ServerCert(), Certs->ServerKey()));
  }
  static void TearDownTestSuite() {
    // Objects are destroyed in the reverse order of creation, and then the variable is removed so
    // that later suites see the system default.
    delete Nginx;
    delete Certs;
    unsetenv("SSL_CERT_FILE");
  }

  // An item loaded from section "web" holding `keys` (CR LF separated).
  std::shared_ptr<ThttpMonitorItem> Load(const std::string& keys, int kind = 0) {
    // SetText replaces the whole items text, so each Load sees only this one section. The service
    // type picks the item class: 0 for HTTP and 1 for HTTPS; both load as a ThttpMonitorItem.
    ItemsIni->SetText("[web]\r\nServiceType=" + std::to_string(kind) + "\r\n" + keys);
    auto item = std::dynamic_pointer_cast<ThttpMonitorItem>(LoadMonitorItemByName(*ItemsIni, "web"));
    // This uses EXPECT instead of ASSERT because the function returns a value, so a failure here
    // is reported and the null item is still returned to the caller.
    EXPECT_NE(item, nullptr);
    if (item) item->Options = OptionsIni.get();  // as the collection hands it over
    return item;
  }

  // One check as a monitor cycle runs it.
  static TstatusInfo Check(ThttpMonitorItem& item) {
    TstatusInfo result = CheckOnce(item);
    // CheckOnce must leave HttpClient null, so nothing from one check's client carries into the
    // next check.
    EXPECT_EQ(item.HttpClient, nullptr) << "the client outlived its check";
    return result;
  }

  // Writes the Proxy section of the options file. The types used here are 1 for SOCKS 4, 2 for
  // SOCKS 4A, 3 for SOCKS 5 and 4 for an HTTP proxy. The server is always 127.0.0.1.
  static void UseProxy(int type, int port, const std::string& user = "", const std::string& pass = "") {
    OptionsIni->WriteInteger("Proxy", "ProxyType", type);
    OptionsIni->WriteString("Proxy", "ProxyServer", "127.0.0.1");
    OptionsIni->WriteInteger("Proxy", "ProxyPort", port);
    OptionsIni->WriteString("Proxy", "ProxyUser", user);
    OptionsIni->WriteString("Proxy", "ProxyPass", pass);
  }

  static TestCertificates* Certs;
  static NginxServer* Nginx;
  // This is constructed for each test, so every test works in a fresh data folder.
  TempDataFolder Data;
};

TestCertificates* HttpCheckTest::Certs = nullptr;
NginxServer* HttpCheckTest::Nginx = nullptr;

struct CheckCase {
  const char* Name;
  std::string Keys;  // besides ServiceType
  int Status;
  std::string Description;
};

TEST_F(HttpCheckTest, OutcomesOfTheRequestAndTheKeywordTests) {
  const std::string welcome = "Host=" + Nginx->HttpUrl("/index.html") + "\r\n";
  // Method 0 (the default) is HEAD, 1 is GET and 2 is POST. With HEAD only the status line is
  // searched. An error status ends the check before any keyword test. A redirect loop that uses up
  // the limit is not a failure and reports the last 302. Keyword is tested before NotKeyword, and
  // the first failing test decides the description.
  const CheckCase cases[] = {
      {"HEAD 200 gives its status line", "Host=" + Nginx->HttpUrl("/") + "\r\n", 0, "HTTP/1.1 200 OK"},
      {"HEAD keyword looks at the status line", welcome + "http_ShouldContain=1\r\nhttp_Keyword=200\r\n",
       0, "HTTP/1.1 200 OK"},
      {"HEAD has no body to search", welcome + "http_ShouldContain=1\r\nhttp_Keyword=html\r\n", 1,
       "keyword not found"},
      {"404 runs no keyword test",
       "Host=" + Nginx->HttpUrl("/missing") + "\r\nhttp_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=zz\r\n",
       1, "HTTP/1.1 404 Not Found"},
      {"500 is refused", "Host=" + Nginx->HttpUrl("/error") + "\r\n", 1,
       "HTTP/1.1 500 Internal Server Error"},
      {"302 without redirects", "Host=" + Nginx->HttpUrl("/redirect") + "\r\nhttp_HandleRedirects=0\r\n",
       1, "HTTP/1.1 302 Moved Temporarily"},
      {"302 followed by default",
       "Host=" + Nginx->HttpUrl("/redirect") + "\r\nhttp_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=Welcome\r\n",
       0, "HTTP/1.1 200 OK"},
      {"a used-up redirect limit counts as done", "Host=" + Nginx->HttpUrl("/loop") + "\r\n", 0,
       "HTTP/1.1 302 Moved Temporarily"},
      {"both keywords present: the second test fails",
       welcome + "http_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=Welcome\r\n"
                 "http_ShouldNotContain=1\r\nhttp_NotKeyword=Ostravue\r\n",
       1, kNotContain},
      {"the first failing test ends the check",
       welcome + "http_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=Absent\r\n"
                 "http_ShouldNotContain=1\r\nhttp_NotKeyword=Ostravue\r\n",
       1, "keyword not found"},
      {"NotKeyword absent passes",
       welcome + "http_Method=1\r\nhttp_ShouldNotContain=1\r\nhttp_NotKeyword=error\r\n", 0,
       "HTTP/1.1 200 OK"},
      {"keywords are case-sensitive",
       welcome + "http_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=welcome\r\n", 1,
       "keyword not found"},
      {"an empty Keyword is never found", welcome + "http_Method=1\r\nhttp_ShouldContain=1\r\n", 1,
       "keyword not found"},
      {"an empty NotKeyword never fails", welcome + "http_Method=1\r\nhttp_ShouldNotContain=1\r\n", 0,
       "HTTP/1.1 200 OK"},
      {"Method 7 checks with HEAD", welcome + "http_Method=7\r\nhttp_ShouldContain=1\r\nhttp_Keyword=200 OK\r\n",
       0, "HTTP/1.1 200 OK"},
      {"basic authentication",
       "Host=" + Nginx->HttpUrl("/private/") + "\r\nhttp_AuthRequire=1\r\nhttp_AuthUser=monitor\r\n"
       "http_AuthPass=secret\r\n", 0, "HTTP/1.1 200 OK"},
      {"credentials unused without AuthRequire",
       "Host=" + Nginx->HttpUrl("/private/") + "\r\nhttp_AuthUser=monitor\r\nhttp_AuthPass=secret\r\n", 1,
       "HTTP/1.1 401 Unauthorized"},
  };
  // Each case loads a new item from its own section text.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto item = Load(c.Keys);
    auto result = Check(*item);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Description, c.Description);
  }
}

TEST_F(HttpCheckTest, AMethodOutsideHeadGetPostIsHeadInMemoryToo) {
  // 7, -1 and 3 are not HEAD, GET or POST, so they load as HEAD; 2 loads as POST.
  for (const char* stored : {"7", "-1", "3"}) {
    SCOPED_TRACE(stored);
    auto item = Load("Host=" + Nginx->HttpUrl("/") + "\r\nhttp_Method=" + stored + "\r\n");
    EXPECT_EQ(item->Method, ThttpMonitorItem::MethodHead);
  }
  EXPECT_EQ(Load("Host=" + Nginx->HttpUrl("/") + "\r\nhttp_Method=2\r\n")->Method,
            ThttpMonitorItem::MethodPost);
}

TEST_F(HttpCheckTest, MissingKeysGiveTheDefaults) {
  auto item = Load("Host=" + Nginx->HttpUrl("/") + "\r\n");
  EXPECT_EQ(item->ServiceType, 0);
  EXPECT_EQ(item->Method, 0);
  EXPECT_TRUE(item->HandleRedirects);
  EXPECT_EQ(item->UserAgent, "Korvane");
  EXPECT_EQ(item->ConnectTimeout, 10);
  EXPECT_EQ(item->ReadTimeout, 10);
  EXPECT_FALSE(item->AuthRequire || item->ShouldContain || item->ShouldNotContain || item->IgnoreCertErrors);
  // PrepareClient turns the 10-second defaults into milliseconds and, for the HTTP kind, sets no
  // TLS transport. ReleaseClient clears the client again, so Check's null test holds.
  item->PrepareClient();
  EXPECT_EQ(item->HttpClient->ConnectTimeout, 10000ms);
  EXPECT_EQ(item->HttpClient->ReadTimeout, 10000ms);
  EXPECT_FALSE(item->HttpClient->TlsTransport.has_value());
  item->ReleaseClient();
  EXPECT_EQ(Check(*item).Status, 0);
  // The access log shows that the default HEAD method and the default user agent reached the
  // server.
  EXPECT_THAT(Nginx->WaitForAccessLog("HEAD / \"Korvane\""), HasSubstr("HEAD / \"Korvane\""));
}

TEST_F(HttpCheckTest, OddTimeOutsTakeTheDefaultOrOneDay) {
  // A connect time-out of 0 falls back to 10 s. 2147483 seconds is more than a day, so it is cut
  // to 86400 s, which is 86400000 ms.
  auto item = Load("Host=" + Nginx->HttpUrl("/") + "\r\nhttp_ConnectTimeout=0\r\n"
                   "http_ReadTimeout=2147483\r\n");
  item->PrepareClient();
  EXPECT_EQ(item->HttpClient->ConnectTimeout, 10000ms);
  EXPECT_EQ(item->HttpClient->ReadTimeout, 86400000ms);
  item->ReleaseClient();
}

TEST_F(HttpCheckTest, SavingWritesTheHttpKeysAfterTheCommonOnesInOrder) {
  // In the file, [ReturnString] stands for a line break, and loading turns it into CR LF.
  auto item = Load("Host=http://example.invalid/\r\nhttp_Method=2\r\n"
                   "http_PostData=a=1[ReturnString]b=2\r\n");
  EXPECT_EQ(item->PostData, "a=1\r\nb=2");
  ItemsIni->EraseSection("web");  // as the collection does before it saves an edited item
  item->SaveToIni(*ItemsIni);
  std::vector<std::string> keys;
  ItemsIni->ReadSection("web", keys);
  // The 14 HTTP keys come last. The key just before them is MaxrecordListed, the last common key,
  // and the first key is ServiceType.
  ASSERT_GE(keys.size(), 14u);
  EXPECT_EQ(keys[0], "ServiceType");
  const std::vector<std::string> tail(keys.end() - 14, keys.end());
  EXPECT_THAT(tail, ::testing::ElementsAre("http_Method", "http_HandleRedirects", "http_UserAgent",
                                           "http_ConnectTimeout", "http_ReadTimeout", "http_AuthRequire",
                                           "http_AuthUser", "http_AuthPass", "http_ShouldContain",
                                           "http_Keyword", "http_ShouldNotContain", "http_NotKeyword",
                                           "http_PostData", "http_IgnoreCertErrors"));
  EXPECT_EQ(keys[keys.size() - 15], "MaxrecordListed");
  // Saving reaches the file on disk and writes the CR LF back as [ReturnString].
  EXPECT_THAT(Data.ReadFile("MonitorItems.txt"), HasSubstr("http_PostData=a=1[ReturnString]b=2\r\n"));
}

TEST_F(HttpCheckTest, PostSendsThePostDataAsFormFields) {
  ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 12\r\nConnection: close\r\n\r\nthanks, Jane");
  auto item = Load("Host=" + server.Url("/form") +
                   "\r\nhttp_Method=2\r\nhttp_PostData=name=Jane Doe[ReturnString]city=K&L\r\n"
                   "http_ShouldContain=1\r\nhttp_Keyword=Jane\r\n");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Description, "HTTP/1.1 200 OK");
  ASSERT_EQ(server.Requests().size(), 1u);
  EXPECT_THAT(server.Requests()[0], StartsWith("POST /form HTTP/1.1\r\n"));
  // Each PostData line becomes one form field, and the fields are joined by &. Values are
  // percent-encoded, so the space becomes %20 and the & inside a value becomes %26.
  EXPECT_THAT(server.Requests()[0], ::testing::EndsWith("\r\n\r\nname=Jane%20Doe&city=K%26L"));
}

TEST_F(HttpCheckTest, TheHttpKindRefusesHttpsAndTheHttpsKindTakesHttp) {
  // The HTTP kind refuses an https URL outright, while the HTTPS kind accepts both schemes.
  auto http = Load("Host=" + Nginx->HttpsUrl("/") + "\r\n", 0);
  auto refused = Check(*http);
  EXPECT_EQ(refused.Status, 1);
  EXPECT_EQ(refused.Description,
            "https URL refused: this check has no TLS (use an HTTPS item for https addresses)");

  auto https = Load("Host=" + Nginx->HttpUrl("/") + "\r\n", 1);
  EXPECT_NE(std::dynamic_pointer_cast<ThttpsMonitorItem>(https), nullptr);
  EXPECT_EQ(https->ServiceType, 1);
  EXPECT_EQ(Check(*https).Description, "HTTP/1.1 200 OK");
  auto overTls = Load("Host=" + Nginx->HttpsUrl("/") + "\r\n", 1);
  EXPECT_EQ(Check(*overTls).Description, "HTTP/1.1 200 OK");
}

TEST_F(HttpCheckTest, AnUntrustedCertificateFailsUnlessIgnored) {
  // This second nginx has a certificate that is not signed by the trusted CA. The TLS layer's own
  // error text reaches the description.
  NginxServer selfSigned(NginxOptions::Tls(Certs->SelfSignedCert(), Certs->SelfSignedKey()));
  auto item = Load("Host=" + selfSigned.HttpsUrl("/") + "\r\n", 1);
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, HasSubstr("SSL certificate problem: self-signed certificate"));

  item = Load("Host=" + selfSigned.HttpsUrl("/") + "\r\nhttp_IgnoreCertErrors=1\r\n", 1);
  result = Check(*item);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Description, "HTTP/1.1 200 OK");
}

// Keywords are typed in UTF-8; a page in another character set is decoded
// before it is searched.
TEST_F(HttpCheckTest, KeywordsAreSearchedInTheTextWhateverItsCharset) {
  const std::string gbk = "\xD6\xD0\xCE\xC4";  // "中文" in GBK
  const std::string big5 = "\xA4\xA4\xA4\xE5";  // "中文" in Big5
  // 1100 spaces push the meta tag past the 1024 bytes that are scanned for a charset.
  const std::string padding(1100, ' ');
  // The charset comes first from the Content-Type header, then from a meta tag in the first 1024
  // bytes, and otherwise UTF-8 is used. The page is decoded before it is searched, and an unknown
  // label leaves the bytes as they are.
  const struct {
    const char* Name;
    std::string ContentType;  // header line, or empty for none
    std::string Body;
    std::string Keyword;
    int Status;
    const char* Description;
  } cases[] = {
      {"GBK by the header", "text/html; charset=GBK", "<p>" + gbk + "</p>", "中文", 0, "HTTP/1.1 200 OK"},
      {"Big5 by the header, quoted", "text/html; charset=\"big5\"", big5, "中文", 0, "HTTP/1.1 200 OK"},
      {"Windows-1252 by the header", "text/plain;charset=windows-1252", "caf\xE9", "café", 0, "HTTP/1.1 200 OK"},
      {"a legacy label reads as browsers read it", "text/html; charset=ISO-8859-1", "caf\xE9", "café", 0,
       "HTTP/1.1 200 OK"},
      {"meta charset", "text/html", "<html><head><meta charset=\"gbk\"></head>" + gbk, "中文", 0,
       "HTTP/1.1 200 OK"},
      {"meta http-equiv", "",
       "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1252\">caf\xE9", "café", 0,
       "HTTP/1.1 200 OK"},
      {"the header wins over meta", "text/html; charset=utf-8", "<meta charset=\"gbk\">中文", "中文", 0,
       "HTTP/1.1 200 OK"},
      {"no charset: UTF-8", "text/html", "<p>中文</p>", "中文", 0, "HTTP/1.1 200 OK"},
      {"meta after the first 1024 bytes is not looked at", "text/html",
       padding + "<meta charset=\"gbk\">" + gbk, "中文", 1, "keyword not found"},
      {"an unknown charset searches the bytes", "text/html; charset=x-no-such-set", "plain words", "words",
       0, "HTTP/1.1 200 OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // Content-Length counts the body's bytes as they are sent, before any decoding.
    std::string reply = "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(c.Body.size()) + "\r\n";
    if (!c.ContentType.empty()) reply += "Content-Type: " + c.ContentType + "\r\n";
    ScriptedHttpServer server(reply + "Connection: close\r\n\r\n" + c.Body);
    auto item = Load("Host=" + server.Url("/") + "\r\nhttp_Method=1\r\nhttp_ShouldContain=1\r\nhttp_Keyword=" +
                     c.Keyword + "\r\n");
    auto result = Check(*item);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Description, c.Description);
  }
  // The keyword that must not be there is looked for in the text too.
  ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=GBK\r\nContent-Length: 4\r\n"
                            "Connection: close\r\n\r\n" + gbk);
  auto item = Load("Host=" + server.Url("/") + "\r\nhttp_Method=1\r\nhttp_ShouldNotContain=1\r\n"
                   "http_NotKeyword=中文\r\n");
  EXPECT_EQ(Check(*item).Description, kNotContain);
}

TEST_F(HttpCheckTest, AUserAgentWithALineBreakIsRefusedBeforeSending) {
  ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
  // [ReturnString] puts a line break into the user agent. The check refuses it before sending, so
  // the server sees no request.
  auto item = Load("Host=" + server.Url("/") + "\r\nhttp_UserAgent=Korvane[ReturnString]X-Injected: 1\r\n");
  EXPECT_EQ(item->UserAgent, "Korvane\r\nX-Injected: 1");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Description, "The HTTP user agent must not contain a line break");
  EXPECT_TRUE(server.Requests().empty());
}

TEST_F(HttpCheckTest, ASilentServerEndsAtTheReadTimeout) {
  // With std::nullopt the server sends no reply, so only the read time-out ends the check.
  ScriptedHttpServer silent(std::nullopt);
  auto item = Load("Host=" + silent.Url("/") + "\r\nhttp_ReadTimeout=1\r\n");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_EQ(result.Description, "Read timed out: no data from the server for 1000 ms");
  EXPECT_LT(result.TimeTaken, 5000u);  // generous: only shows the wait was bounded
}

TEST_F(HttpCheckTest, ARefusedConnectionIsAFailedCheck) {
  // FreeTcpPort gives a port with no listener, so the connection is refused. The port and the
  // elapsed milliseconds vary, so the text is matched by a pattern.
  auto item = Load("Host=http://127.0.0.1:" + std::to_string(FreeTcpPort()) + "/\r\n");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, ::testing::MatchesRegex("Failed to connect to 127\\.0\\.0\\.1 port [0-9]+ "
                                                          "after [0-9]+ ms: Couldn't connect to server"));
}

TEST_F(HttpCheckTest, AnAnswerOver16MiBIsSearchedInItsFirst16MiB) {
  // The file is 9 + 16 MiB + 9 bytes long. HEAD-MARK starts at offset 0, and TAIL-MARK starts at
  // 16 MiB + 9, past the cut. A miss adds a note about the cut, and a NotKeyword past the cut is
  // not seen, so that check passes.
  const std::size_t limit = 16u * 1024 * 1024;
  WriteTextFile(Nginx->DocumentRoot() + "/huge.txt", "HEAD-MARK" + std::string(limit, 'x') + "TAIL-MARK");
  const std::string get = "Host=" + Nginx->HttpUrl("/huge.txt") + "\r\nhttp_Method=1\r\n";
  const CheckCase cases[] = {
      {"keyword beyond the cut", get + "http_ShouldContain=1\r\nhttp_Keyword=TAIL-MARK\r\n", 1,
       "keyword not found (only the first 16 MiB of the answer were searched)"},
      {"keyword inside the cut", get + "http_ShouldContain=1\r\nhttp_Keyword=HEAD-MARK\r\n", 0,
       "HTTP/1.1 200 OK"},
      {"NotKeyword beyond the cut", get + "http_ShouldNotContain=1\r\nhttp_NotKeyword=TAIL-MARK\r\n", 0,
       "HTTP/1.1 200 OK"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto result = Check(*Load(c.Keys));
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Description, c.Description);
  }
}

TEST_F(HttpCheckTest, ProxyType4SendsTheRequestToTheHttpProxyWithItsCredentials) {
  TinyproxyServer proxy;
  // Type 4 sends the request to tinyproxy with the full URL, which then appears in its log.
  UseProxy(4, proxy.Port(), TinyproxyServer::kUser, TinyproxyServer::kPass);
  auto item = Load("Host=" + Nginx->HttpUrl("/index.html") + "\r\nThroughProxy=1\r\n");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Description, "HTTP/1.1 200 OK");
  EXPECT_THAT(proxy.Log(), HasSubstr("HEAD " + Nginx->HttpUrl("/index.html")));

  // The proxy refuses a wrong password. The pattern accepts 401 or 407, under HTTP/1.0 or
  // HTTP/1.1.
  UseProxy(4, proxy.Port(), TinyproxyServer::kUser, "wrong");
  result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, ::testing::MatchesRegex("HTTP/1\\.[01] 40[17] .*"));

  // Without ThroughProxy the options' proxy is not used.
  auto direct = Load("Host=" + Nginx->HttpUrl("/") + "\r\n");
  EXPECT_EQ(Check(*direct).Status, 0);
}

TEST_F(HttpCheckTest, Socks5ThroughDanteForHttpAndHttps) {
  // Type 3 goes through a real SOCKS 5 server. For HTTPS, the TLS session runs inside the tunnel
  // to nginx's HTTPS port, and that port appears in dante's log.
  DanteServer dante;
  UseProxy(3, dante.Port());
  auto http = Load("Host=" + Nginx->HttpUrl("/") + "\r\nThroughProxy=1\r\n", 0);
  EXPECT_EQ(Check(*http).Description, "HTTP/1.1 200 OK");
  auto https = Load("Host=" + Nginx->HttpsUrl("/") + "\r\nThroughProxy=1\r\n", 1);
  auto result = Check(*https);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Description, "HTTP/1.1 200 OK");
  EXPECT_THAT(dante.Log(), HasSubstr("127.0.0.1." + std::to_string(Nginx->HttpsPort())));
  EXPECT_FALSE(https->SocksInfo.has_value()) << "TearDownProxy left the SOCKS settings";
}

struct SocksCheckCase {
  const char* Name;
  int ProxyType;
  int Kind;
  int Version;
  const char* Address;
  const char* UserId;
};

TEST_F(HttpCheckTest, SocksProxyTypesThroughTheScriptedProxy) {
  const SocksCheckCase cases[] = {
      {"SOCKS 4", 1, 0, 4, "127.0.0.1", "alice"},
      {"SOCKS 4A", 2, 0, 4, "localhost", "alice"},
      {"SOCKS 5 with user name and password", 3, 0, 5, "localhost", ""},
      {"HTTPS over SOCKS 4A", 2, 1, 4, "localhost", "alice"},
      {"HTTPS over SOCKS 5", 3, 1, 5, "localhost", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    ScriptedSocksOptions options;
    if (c.Version == 5) {
      options.Username = "alice";
      options.Password = "s3cret";
    }
    ScriptedSocksProxy proxy(options);
    UseProxy(c.ProxyType, proxy.Port(), "alice", "s3cret");
    const int port = c.Kind == 0 ? Nginx->HttpPort() : Nginx->HttpsPort();
    const std::string scheme = c.Kind == 0 ? "http" : "https";
    auto item = Load("Host=" + scheme + "://localhost:" + std::to_string(port) + "/\r\nThroughProxy=1\r\n",
                     c.Kind);
    auto result = Check(*item);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Description, "HTTP/1.1 200 OK");
    auto seen = proxy.Requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].Version, c.Version);
    EXPECT_EQ(seen[0].Address, c.Address);
    EXPECT_EQ(seen[0].Port, port);
    EXPECT_EQ(seen[0].UserId, c.UserId);
    if (c.Version == 5) {
      EXPECT_EQ(seen[0].Username, "alice");
      EXPECT_EQ(seen[0].Password, "s3cret");
    }
  }
}

TEST_F(HttpCheckTest, AProxyWithoutAServerFailsTheCheck) {
  // With an empty ProxyServer, each proxy type fails with its own text, and the text is the same
  // for both kinds.
  const std::pair<int, const char*> cases[] = {
      {1, "SOCKS 4 proxy: no proxy server is set"},
      {2, "SOCKS 4A proxy: no proxy server is set"},
      {3, "SOCKS 5 proxy: no proxy server is set"},
      {4, "HTTP proxy: no proxy server is set"},
  };
  for (const auto& [type, error] : cases) {
    SCOPED_TRACE(type);
    UseProxy(type, 1080);
    OptionsIni->WriteString("Proxy", "ProxyServer", "");
    for (int kind : {0, 1}) {
      auto item = Load("Host=" + Nginx->HttpUrl("/") + "\r\nThroughProxy=1\r\n", kind);
      auto result = Check(*item);
      EXPECT_EQ(result.Status, 1);
      EXPECT_EQ(result.Description, error);
    }
  }
}

TEST_F(HttpCheckTest, ARefusingSocksProxyFailsTheCheck) {
  ScriptedSocksOptions options;
  // Refuse makes the scripted proxy reject the connection, so the description starts with the
  // handshake error.
  options.Refuse = true;
  ScriptedSocksProxy proxy(options);
  UseProxy(3, proxy.Port());
  auto item = Load("Host=" + Nginx->HttpUrl("/") + "\r\nThroughProxy=1\r\n");
  auto result = Check(*item);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, StartsWith("proxy handshake error"));
}

TEST_F(HttpCheckTest, RunsOnItsMonitorThreadThroughAProxy) {
  ScriptedSocksProxy proxy;
  UseProxy(3, proxy.Port());
  // Interval=1 lets the monitor thread run at least two checks within the 10-second deadline that
  // the loop waits for.
  auto item = Load("Host=" + Nginx->HttpsUrl("/") + "\r\nThroughProxy=1\r\nInterval=1\r\n", 1);
  item->Start();
  const auto deadline = std::chrono::steady_clock::now() + 10s;
  while (item->Snapshot().Statistics.CheckCount < 2 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(20ms);
  item->Stop();
  // The results are read only after the monitor threads have ended, so the snapshot no longer
  // changes.
  ASSERT_TRUE(WaitForMonitorThreads(5s));
  const auto snapshot = item->Snapshot();
  ASSERT_GE(snapshot.Results.size(), 2u);
  for (const auto& r : snapshot.Results) {
    EXPECT_EQ(r.Status, 0);
    EXPECT_EQ(r.Description, "HTTP/1.1 200 OK");
  }
  // Each check made its own request through the proxy.
  EXPECT_GE(proxy.Requests().size(), 2u);
}

TEST_F(HttpCheckTest, CheckModePrintsTheResultLine) {
  Data.WriteFile("MonitorItems.txt", "[Web Page]\r\nServiceType=0\r\nHost=" + Nginx->HttpUrl("/") + "\r\n");
  // --check runs the named item once and prints one line. The lower-case name "web page" still
  // finds the section [Web Page].
  auto r = RunCommand({OSTRAVUE_BINARY, "--data-dir", Data.Root(), "--check", "web page"});
  // A passing check gives exit code 0. The line holds OK, the date and time, a number and the
  // description, joined by " -- ".
  EXPECT_EQ(r.ExitCode, 0) << r.Output;
  EXPECT_THAT(r.Output, ::testing::MatchesRegex(
                            "OK -- [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2} -- [0-9]+ -- "
                            "HTTP/1\\.1 200 OK\r?\n"));

  Data.WriteFile("MonitorItems.txt",
                 "[Web Page]\r\nServiceType=0\r\nHost=" + Nginx->HttpUrl("/missing") + "\r\n");
  r = RunCommand({OSTRAVUE_BINARY, "--data-dir", Data.Root(), "--check", "Web Page"});
  // A 404 fails the check, which gives exit code 1.
  EXPECT_EQ(r.ExitCode, 1) << r.Output;
  EXPECT_THAT(r.Output, HasSubstr(" -- HTTP/1.1 404 Not Found"));
}

}  // namespace
