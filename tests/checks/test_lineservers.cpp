// The FTP, SMTP and POP3 checks against real servers on loopback
// (pyftpdlib, dovecot, aiosmtpd), directly and through SOCKS proxies, and
// the proxy rules of the three kinds.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "support/DanteServer.h"
#include "support/DovecotServer.h"
#include "support/FtpServer.h"
#include "support/ScriptedLineServer.h"
#include "support/ScriptedSocksProxy.h"
#include "support/SmtpSink.h"
#include "support/TempDataFolder.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

template <typename Item>
std::shared_ptr<Item> MakeItem(int port, bool login, std::string user, std::string password) {
  auto item = std::make_shared<Item>();
  item->Name = "real";
  item->Host = "127.0.0.1";
  item->Settings.Port = port;
  item->Settings.ConnectTimeout = 5;
  item->Settings.ReadTimeout = 5;
  item->Settings.Login = login;
  item->Settings.LoginUsername = std::move(user);
  item->Settings.LoginPassword = std::move(password);
  return item;
}

// Three checks against one running server: correct credentials give status 0 and the alive text, a
// wrong password gives status 1 with the server's 530 reply as the description, and a check
// without login still reports alive.
TEST(FtpRealServer, LoginAcceptedAndRefused) {
  testsupport::FtpServer server;
  auto good = MakeItem<TftpMonitorItem>(server.Port(), true, server.User, server.Password);
  TstatusInfo result = CheckOnce(*good);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_EQ(result.Description, "FTP Service alive");

  auto bad = MakeItem<TftpMonitorItem>(server.Port(), true, server.User, "wrong");
  result = CheckOnce(*bad);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, StartsWith("530 "));

  auto noLogin = MakeItem<TftpMonitorItem>(server.Port(), false, "", "");
  result = CheckOnce(*noLogin);
  EXPECT_EQ(result.Description, "FTP Service alive");
  // The log covers all three checks, so the USER line comes from the two logins; none of the three
  // checks is expected to send QUIT.
  EXPECT_THAT(server.Log(), HasSubstr("USER ftptest"));  // the log shows the commands
  EXPECT_THAT(server.Log(), Not(HasSubstr("QUIT")));
}

// A refused password gives status 1 with the server's -ERR reply as the description.
TEST(Pop3RealServer, LoginAcceptedAndRefused) {
  testsupport::DovecotServer server;
  auto good = MakeItem<TPop3MonitorItem>(server.Port(), true, server.User, server.Password);
  TstatusInfo result = CheckOnce(*good);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_EQ(result.Description, "POP3 Service alive");

  auto bad = MakeItem<TPop3MonitorItem>(server.Port(), true, server.User, "wrong");
  result = CheckOnce(*bad);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, StartsWith("-ERR "));

  // Without login even an unknown mailbox answers.
  auto noLogin = MakeItem<TPop3MonitorItem>(server.Port(), false, "nobody-here", "x");
  result = CheckOnce(*noLogin);
  EXPECT_EQ(result.Description, "POP3 Service alive");
}

// The sink is started with an account, so the check's login is tested both ways; a wrong password
// comes back as the 535 reply.
TEST(SmtpRealServer, AuthLoginAcceptedAndRefused) {
  testsupport::SmtpSinkOptions options;
  options.AuthUser = "mailer";
  options.AuthPassword = "smtp-secret";
  testsupport::SmtpSink sink(options);
  auto good = MakeItem<TSMTPMonitorItem>(sink.Port(), true, "mailer", "smtp-secret");
  TstatusInfo result = CheckOnce(*good);
  EXPECT_EQ(result.Status, 0) << result.Description;
  EXPECT_EQ(result.Description, "SMTP Service alive");

  auto bad = MakeItem<TSMTPMonitorItem>(sink.Port(), true, "mailer", "wrong");
  result = CheckOnce(*bad);
  EXPECT_EQ(result.Status, 1);
  EXPECT_THAT(result.Description, StartsWith("535 "));
}

// Items whose ThroughProxy is set read the proxy from the options file.
class ProxiedCheckTest : public ::testing::Test {
 protected:
  // Writes a Proxy section with CR LF line ends into the options file of the temporary data folder
  // and reopens it, and each test assigns OptionsIni.get() to its items only after this call; user
  // and password default to empty.
  void UseProxy(int type, int port, const std::string& user = "", const std::string& pass = "") {
    Data.WriteFile("TamrelOptions.txt", "[Proxy]\r\nProxyType=" + std::to_string(type) +
                                            "\r\nProxyServer=127.0.0.1\r\nProxyPort=" +
                                            std::to_string(port) + "\r\nProxyUser=" + user +
                                            "\r\nProxyPass=" + pass + "\r\n");
    Data.Reopen();
  }
  TempDataFolder Data;
};

// ProxyType 3 is the SOCKS 5 kind, as the refusal test below shows; the proxy's log must name the
// mail server's port, which shows the connection went through it.
TEST_F(ProxiedCheckTest, Pop3ThroughDanteSocks5) {
  testsupport::DovecotServer server;
  testsupport::DanteServer dante;
  UseProxy(3, dante.Port());
  auto item = MakeItem<TPop3MonitorItem>(server.Port(), true, server.User, server.Password);
  item->ThroughProxy = true;
  item->Options = OptionsIni.get();
  TstatusInfo result = CheckOnce(*item);
  EXPECT_EQ(result.Description, "POP3 Service alive");
  EXPECT_THAT(dante.Log(), HasSubstr(std::to_string(server.Port())));
  EXPECT_FALSE(item->SocksInfo.has_value()) << "TearDownProxy leaves no SOCKS settings behind";
}

// One SOCKS 5 proxy that requires puser/ppass serves all three kinds in turn; the scripted servers
// answer only as far as a check without login reads, and the POP3 script's -ERR as second reply
// still leaves that check at status 0.
TEST_F(ProxiedCheckTest, EachKindUsesTheSocksProxyWithItsCredentials) {
  testsupport::ScriptedSocksOptions options;
  options.Username = "puser";
  options.Password = "ppass";
  testsupport::ScriptedSocksProxy proxy(options);
  UseProxy(3, proxy.Port(), "puser", "ppass");
  testsupport::ScriptedLineServer ftp({"220 ready"});
  testsupport::ScriptedLineServer smtp({"220 mx", "250 mx", "221 bye"});
  testsupport::ScriptedLineServer pop3({"+OK ready", "-ERR no", "+OK bye"});
  std::shared_ptr<TbaseMonitorItem> items[] = {
      MakeItem<TftpMonitorItem>(ftp.Port(), false, "", ""),
      MakeItem<TSMTPMonitorItem>(smtp.Port(), false, "", ""),
      MakeItem<TPop3MonitorItem>(pop3.Port(), false, "", "")};
  for (auto& item : items) {
    item->ThroughProxy = true;
    item->Options = OptionsIni.get();
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Status, 0) << result.Description;
  }
  // Requests are checked by index against the item order above, FTP, then SMTP, then POP3; each
  // must be a granted version 5 request carrying the proxy credentials and its target's port.
  const auto requests = proxy.Requests();
  ASSERT_EQ(requests.size(), 3u);
  const int ports[] = {ftp.Port(), smtp.Port(), pop3.Port()};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(requests[i].Version, 5);
    EXPECT_EQ(requests[i].Username, "puser");
    EXPECT_EQ(requests[i].Password, "ppass");
    EXPECT_EQ(requests[i].Port, ports[i]);
    EXPECT_TRUE(requests[i].Granted);
  }
}

TEST_F(ProxiedCheckTest, SocksProxyRefusalBecomesTheCheckError) {
  testsupport::ScriptedSocksOptions options;
  options.Refuse = true;
  testsupport::ScriptedSocksProxy proxy(options);
  testsupport::ScriptedLineServer ftp({"220 ready"});
  const std::pair<int, std::string> versions[] = {{1, "SOCKS 4"}, {2, "SOCKS 4A"}, {3, "SOCKS 5"}};
  for (const auto& [type, name] : versions) {
    SCOPED_TRACE(name);
    // Rewriting and reopening the options file inside the loop lets one proxy process serve all
    // three kinds.
    UseProxy(type, proxy.Port());
    auto item = MakeItem<TftpMonitorItem>(ftp.Port(), false, "", "");
    item->ThroughProxy = true;
    item->Options = OptionsIni.get();
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Status, 1);
    EXPECT_THAT(result.Description,
                StartsWith(name + " proxy 127.0.0.1:" + std::to_string(proxy.Port()) +
                           " refused the connection to 127.0.0.1:" + std::to_string(ftp.Port())));
  }
  // A refusing proxy never opens the onward connection, so the FTP server counts none over all
  // three kinds.
  EXPECT_EQ(ftp.Connections(), 0);
}

// Kinds 0 and 4 must ignore the proxy: the check succeeds and the fresh SMTP server made in each
// pass counts exactly one direct connection.
TEST_F(ProxiedCheckTest, HttpProxyTypeAndNoProxyGoDirect) {
  // Nothing listens on the "proxy" port: a connection there would fail.
  const int deadPort = testsupport::FreeTcpPort();
  for (int type : {0, 4}) {
    SCOPED_TRACE(type);
    UseProxy(type, deadPort);
    testsupport::ScriptedLineServer smtp({"220 mx", "250 mx", "221 bye"});
    auto item = MakeItem<TSMTPMonitorItem>(smtp.Port(), false, "", "");
    item->ThroughProxy = true;
    item->Options = OptionsIni.get();
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Description, "SMTP Service alive");
    EXPECT_EQ(smtp.Connections(), 1);
  }
}

TEST_F(ProxiedCheckTest, UnreachableProxyIsNamed) {
  const int deadPort = testsupport::FreeTcpPort();
  UseProxy(3, deadPort);
  testsupport::ScriptedLineServer pop3({"+OK ready"});
  auto item = MakeItem<TPop3MonitorItem>(pop3.Port(), false, "", "");
  item->ThroughProxy = true;
  item->Options = OptionsIni.get();
  TstatusInfo result = CheckOnce(*item);
  EXPECT_EQ(result.Status, 1);
  // The description names the SOCKS kind and wraps the connect error for the proxy's address, and
  // the target counts no connection.
  EXPECT_EQ(result.Description, "SOCKS 5 proxy unreachable: Cannot connect to 127.0.0.1:" +
                                    std::to_string(deadPort) + ": Connection refused");
  EXPECT_EQ(pop3.Connections(), 0);
}

}  // namespace
