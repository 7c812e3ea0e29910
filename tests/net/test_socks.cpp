// Opening connections through SOCKS 4, 4A and 5 proxies: what the proxy is
// asked, that the dialog then runs through it, and the errors when the proxy
// refuses, wants credentials, falls silent or cannot be reached.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "net/DialogEngine.h"
#include "net/SocksTransport.h"
#include "support/ChildProcess.h"
#include "support/FakeLookup.h"
#include "support/ScriptedLineServer.h"
#include "support/ScriptedSocksProxy.h"

namespace {

using net::SocksProxy;
using testsupport::ScriptedLineServer;
using testsupport::ScriptedSocksOptions;
using testsupport::ScriptedSocksProxy;

// One budget, used for both the connect and the reads, in the tests that do not set their own.
const net::Millis Timeout{2000};

// Opens a dialog to `target`:`port` through `proxy` and reads the greeting.
std::string GreetingThrough(const SocksProxy& proxy, const std::string& target, int port) {
  // Expects the target's "220 hello" greeting, then sends NOOP and returns its reply. Reaching the
  // NOOP reply shows the dialog ran through the proxy.
  net::DialogSettings settings;
  settings.Host = target;
  settings.Port = port;
  settings.ConnectTimeout = Timeout;
  settings.ReadTimeout = Timeout;
  settings.Socks = proxy;
  net::DialogEngine engine(settings);
  engine.Open();
  EXPECT_EQ(engine.ReadReply(net::NumericReplyGrammar()).Text(), "220 hello");
  const auto reply = engine.Command("NOOP", net::NumericReplyGrammar());
  // The peer name reports the target, not the proxy in between.
  EXPECT_EQ(engine.PeerName(), net::FormatPeer(target, port));
  return reply.Text();
}

// Returns a proxy on loopback; an empty user and password mean no credentials are offered.
SocksProxy Proxy(SocksProxy::Version version, int port, std::string user = "", std::string pass = "") {
  SocksProxy p;
  p.Ver = version;
  p.Host = "127.0.0.1";
  p.Port = port;
  p.Username = std::move(user);
  p.Password = std::move(pass);
  return p;
}

// WantHostName tells whether the CONNECT request carried a name rather than an address.
// WantVersion is 4 for both SOCKS 4 and 4A.
struct SocksCase {
  const char* Name;
  SocksProxy::Version Ver;
  const char* Target;
  const char* ProxyUser;  // the proxy demands these (SOCKS 5)
  const char* ClientUser;
  int WantVersion;
  bool WantHostName;
  std::vector<int> WantMethods;  // SOCKS 5 only
};

class SocksConnect : public ::testing::TestWithParam<SocksCase> {};

TEST_P(SocksConnect, AsksTheProxyAndRelays) {
  const SocksCase& c = GetParam();
  ScriptedSocksOptions options;
  // An empty ProxyUser lets the proxy accept without authentication. Password "pw" is demanded
  // only along with a user, and the client sends "pw" whenever it has a user, so the credentials
  // match.
  options.Username = c.ProxyUser;
  options.Password = *c.ProxyUser ? "pw" : "";
  ScriptedSocksProxy proxy(options);
  ScriptedLineServer server({"220 hello", "200 ok"});

  EXPECT_EQ(GreetingThrough(Proxy(c.Ver, proxy.Port(), c.ClientUser, *c.ClientUser ? "pw" : ""),
                            c.Target, server.Port()),
            "200 ok");
  // The server closes once the client is done; by then it has seen only the NOOP sent through the
  // proxy.
  ASSERT_TRUE(server.WaitForClose());
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"NOOP"});

  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& r = requests[0];
  EXPECT_EQ(r.Version, c.WantVersion);
  // Command 1 is the SOCKS CONNECT request.
  EXPECT_EQ(r.Command, 1);
  EXPECT_EQ(r.Port, server.Port());
  EXPECT_EQ(r.HostName, c.WantHostName);
  EXPECT_EQ(r.Address, c.WantHostName ? std::string(c.Target) : "127.0.0.1");
  // Only version 4 carries a user id in the request. Version 5 instead offers a list of methods
  // and sends the user name in a separate sub-negotiation.
  if (c.WantVersion == 4) {
    EXPECT_EQ(r.UserId, c.ClientUser);
  } else {
    EXPECT_EQ(r.Methods, c.WantMethods);
    EXPECT_EQ(r.Username, c.ProxyUser);
  }
}

// With a user, SOCKS 5 offers methods 0 (no authentication) and 2 (user name and password);
// without one, it offers only 0.
const SocksCase SocksCases[] = {
    {"Socks4Address", SocksProxy::Version::Socks4, "127.0.0.1", "", "ident", 4, false, {}},
    {"Socks4ResolvesNamesItself", SocksProxy::Version::Socks4, "localhost", "", "", 4, false, {}},
    {"Socks4AHandsTheNameOver", SocksProxy::Version::Socks4A, "localhost", "", "ident", 4, true, {}},
    {"Socks4AAddress", SocksProxy::Version::Socks4A, "127.0.0.1", "", "", 4, false, {}},
    {"Socks5NoAuth", SocksProxy::Version::Socks5, "127.0.0.1", "", "", 5, false, {0}},
    {"Socks5Name", SocksProxy::Version::Socks5, "localhost", "", "", 5, true, {0}},
    {"Socks5Credentials", SocksProxy::Version::Socks5, "127.0.0.1", "alice", "alice", 5, false, {0, 2}},
};

INSTANTIATE_TEST_SUITE_P(Versions, SocksConnect, ::testing::ValuesIn(SocksCases),
                         [](const auto& info) { return std::string(info.param.Name); });

struct FailureCase {
  const char* Name;
  SocksProxy::Version Ver;
  bool Refuse;
  const char* ProxyUser;
  const char* ClientUser;
  const char* ClientPass;
  std::string Want;  // {proxy} and {target} are filled in
};

class SocksFailure : public ::testing::TestWithParam<FailureCase> {};

TEST_P(SocksFailure, NamesTheProxyAndTheReason) {
  const FailureCase& c = GetParam();
  ScriptedSocksOptions options;
  options.Refuse = c.Refuse;
  options.Username = c.ProxyUser;
  options.Password = *c.ProxyUser ? "right" : "";
  ScriptedSocksProxy proxy(options);
  ScriptedLineServer server({"220 hello"});
  std::string want = c.Want;
  // "{proxy}" is 7 characters and appears in every row, so it is replaced without a check.
  // "{target}" is 8 characters and appears only in the refusal rows.
  want.replace(want.find("{proxy}"), 7, "127.0.0.1:" + std::to_string(proxy.Port()));
  if (auto at = want.find("{target}"); at != std::string::npos)
    want.replace(at, 8, "127.0.0.1:" + std::to_string(server.Port()));
  try {
    net::ConnectThroughSocks(Proxy(c.Ver, proxy.Port(), c.ClientUser, c.ClientPass), "127.0.0.1",
                             server.Port(), Timeout);
    ADD_FAILURE() << "no error";
  } catch (const net::NetError& e) {
    EXPECT_EQ(std::string(e.what()), want);
  }
  // On refusal or failed authentication, the proxy never opens a connection to the target.
  EXPECT_EQ(server.Connections(), 0);
}

const FailureCase FailureCases[] = {
    {"Socks4Refused", SocksProxy::Version::Socks4, true, "", "", "",
     "SOCKS 4 proxy {proxy} refused the connection to {target}: request rejected or failed"},
    {"Socks4ARefused", SocksProxy::Version::Socks4A, true, "", "", "",
     "SOCKS 4A proxy {proxy} refused the connection to {target}: request rejected or failed"},
    {"Socks5Refused", SocksProxy::Version::Socks5, true, "", "", "",
     "SOCKS 5 proxy {proxy} refused the connection to {target}: connection not allowed by ruleset"},
    {"Socks5WrongPassword", SocksProxy::Version::Socks5, false, "alice", "alice", "wrong",
     "SOCKS 5 proxy {proxy} rejected the user name or password"},
    {"Socks5CredentialsMissing", SocksProxy::Version::Socks5, false, "alice", "", "",
     "SOCKS 5 proxy {proxy} requires a user name and password"},
};

INSTANTIATE_TEST_SUITE_P(Refusals, SocksFailure, ::testing::ValuesIn(FailureCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// Nothing listens on a free port, so the connect to the proxy is refused. The message wraps the
// underlying connect error.
TEST(SocksTransport, UnreachableProxy) {
  const int port = testsupport::FreeTcpPort();
  try {
    net::ConnectThroughSocks(Proxy(SocksProxy::Version::Socks4A, port), "127.0.0.1", 21, Timeout);
    ADD_FAILURE() << "no error";
  } catch (const net::NetError& e) {
    EXPECT_EQ(std::string(e.what()), "SOCKS 4A proxy unreachable: Cannot connect to 127.0.0.1:" +
                                         std::to_string(port) + ": Connection refused");
  }
}

TEST(SocksTransport, SilentProxyTimesOut) {
  // The silent server accepts the connection but never writes, so the handshake waits out the 300
  // ms.
  ScriptedLineServer silent({ScriptedLineServer::Silent});
  try {
    net::ConnectThroughSocks(Proxy(SocksProxy::Version::Socks5, silent.Port()), "127.0.0.1", 21,
                             net::Millis(300));
    ADD_FAILURE() << "no error";
  } catch (const net::TimeoutError& e) {
    EXPECT_EQ(std::string(e.what()), "SOCKS 5 proxy 127.0.0.1:" + std::to_string(silent.Port()) +
                                         " did not answer within 300 ms");
  }
}

// Looking up the proxy, the SOCKS handshake and the TLS handshake after it
// are one connect and share its one time-out.
TEST(SocksTransport, TheWholeProxiedConnectSharesOneTimeOut) {
  using namespace std::chrono_literals;
  // In the first case the proxy never answers. In the second, a default scripted proxy relays to a
  // target that stays silent, so the TLS handshake never finishes.
  ScriptedLineServer silentProxy({ScriptedLineServer::Silent});
  ScriptedLineServer silentTarget({ScriptedLineServer::Silent});  // never starts TLS
  ScriptedSocksProxy relaying;
  const struct {
    const char* Name;
    int ProxyPort;
    bool Tls;
  } cases[] = {
      {"the proxy never answers", silentProxy.Port(), false},
      {"the target never answers the TLS handshake", relaying.Port(), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The fake resolver maps proxy.test to loopback and answers only after 1.5 s. That leaves 0.5
    // s of the 2 s budget for the SOCKS or TLS step.
    testsupport::FakeLookup lookup({{"proxy.test", {"127.0.0.1"}}});
    lookup.Delay(1500ms);  // a slow resolver takes most of the time-out
    net::ConnectOptions options;
    options.Host = "127.0.0.1";
    options.Port = silentTarget.Port();
    options.ConnectTimeout = 2000ms;
    options.Socks = Proxy(SocksProxy::Version::Socks5, c.ProxyPort);
    // A name instead of an address, so that the delayed resolver is actually consulted.
    options.Socks->Host = "proxy.test";
    options.Resolver = lookup.Resolver();
    if (c.Tls) options.Tls = net::TlsOptions{};
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(net::OpenStream(options), net::TimeoutError);
    // 1.5 s of lookup and then a full 2 s wait would be 3.5 s.
    EXPECT_LT(std::chrono::steady_clock::now() - start, 3000ms);
  }
}

TEST(SocksTransport, ProxyThatHangsUp) {
  // The server closes the connection at once, before the SOCKS 4 reply.
  ScriptedLineServer hangup({ScriptedLineServer::Hangup});
  EXPECT_THROW(
      {
        try {
          net::ConnectThroughSocks(Proxy(SocksProxy::Version::Socks4, hangup.Port()), "127.0.0.1",
                                   21, Timeout);
        } catch (const net::NetError& e) {
          // Closed or reset, depending on timing; either way the proxy is named.
          EXPECT_THAT(e.what(), ::testing::StartsWith("SOCKS 4 proxy 127.0.0.1:" +
                                                      std::to_string(hangup.Port())));
          // Rethrows, so EXPECT_THROW checks the type while the catch above has checked the
          // message.
          throw;
        }
      },
      net::NetError);
}

}  // namespace
