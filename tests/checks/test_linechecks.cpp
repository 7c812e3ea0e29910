// The FTP, SMTP and POP3 checks against a scripted server: every failure the
// checks know, with the exact commands the server received.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "engine/MonitorThread.h"
#include "net/SmtpClient.h"
#include "support/ChildProcess.h"
#include "support/FakeLookup.h"
#include "support/ScriptedLineServer.h"

namespace {

using testsupport::ScriptedLineServer;

enum class Kind { Ftp, Smtp, Pop3 };

struct LineCase {
  const char* Name;
  Kind ItemKind;
  bool Login;
  const char* User;
  std::vector<std::string> Script;  // greeting, then one reply per command
  int Status;                       // 0 OK, 1 Error
  std::string Description;          // "{peer}" stands for 127.0.0.1:PORT
  std::vector<std::string> Commands;  // "{helo}" stands for "EHLO "/"HELO " name
};

std::shared_ptr<TbaseMonitorItem> MakeItem(Kind kind, int port, bool login, const std::string& user) {
  TLineServiceSettings s;
  s.Port = port;
  s.ConnectTimeout = 1;
  s.ReadTimeout = 1;
  s.Login = login;
  s.LoginUsername = user;
  s.LoginPassword = "secret";
  std::shared_ptr<TbaseMonitorItem> item;
  switch (kind) {
    case Kind::Ftp: {
      auto ftp = std::make_shared<TftpMonitorItem>();
      ftp->Settings = s;
      item = ftp;
      break;
    }
    case Kind::Smtp: {
      auto smtp = std::make_shared<TSMTPMonitorItem>();
      smtp->Settings = s;
      item = smtp;
      break;
    }
    case Kind::Pop3: {
      auto pop3 = std::make_shared<TPop3MonitorItem>();
      pop3->Settings = s;
      item = pop3;
      break;
    }
  }
  item->Name = "scripted";
  item->Host = "127.0.0.1";
  return item;
}

std::string Fill(std::string text, int port) {
  auto replace = [&text](const std::string& from, const std::string& to) {
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
      text.replace(at, from.size(), to);
  };
  replace("{peer}", "127.0.0.1:" + std::to_string(port));
  replace("{host}", net::LocalHostName());
  return text;
}

class LineCheckTest : public ::testing::TestWithParam<LineCase> {};

TEST_P(LineCheckTest, ResultAndTranscript) {
  const LineCase& c = GetParam();
  ScriptedLineServer server(c.Script);
  auto item = MakeItem(c.ItemKind, server.Port(), c.Login, c.User);

  TstatusInfo result = CheckOnce(*item);

  EXPECT_EQ(result.Status, c.Status);
  EXPECT_EQ(result.Description, Fill(c.Description, server.Port()));
  ASSERT_TRUE(server.WaitForClose()) << "the client left the connection open";
  std::vector<std::string> expected;
  for (const auto& command : c.Commands) expected.push_back(Fill(command, server.Port()));
  EXPECT_EQ(server.Commands(), expected);
  EXPECT_EQ(server.Connections(), 1);
}

const std::string FeatWithClnt = "211-Features:\r\n MDTM\r\n CLNT\r\n SIZE\r\n211 End";
const std::string Timeout = "No reply from {peer} within 1000 ms";

const LineCase FtpCases[] = {
    {"FtpGreetingOnly", Kind::Ftp, false, "bob", {"220 FTP ready"}, 0, "FTP Service alive", {}},
    {"FtpMultiLineGreeting", Kind::Ftp, false, "bob", {"220-Welcome\r\n to the\r\n220 server"}, 0,
     "FTP Service alive", {}},
    {"FtpGreeting421", Kind::Ftp, false, "bob", {"421 Service not available, closing"}, 1,
     "421 Service not available, closing", {}},
    {"FtpLoginAccepted", Kind::Ftp, true, "bob",
     {"220 ready", "331 Password required", "230 Logged in", FeatWithClnt, "200 Noted",
      "200 Type set to I", "215 UNIX Type: L8"},
     0, "FTP Service alive",
     {"USER bob", "PASS secret", "FEAT", "CLNT Tamrel", "TYPE I", "SYST"}},
    {"FtpUserAloneLogsIn", Kind::Ftp, true, "anonymous",
     {"220 ready", "230 Welcome", "500 FEAT not understood", "200 Type set to I", "215 UNIX"}, 0,
     "FTP Service alive", {"USER anonymous", "FEAT", "TYPE I", "SYST"}},
    {"FtpLogin530", Kind::Ftp, true, "bob", {"220 ready", "331 Password required", "530 Login incorrect."},
     1, "530 Login incorrect.", {"USER bob", "PASS secret"}},
    {"FtpUser530", Kind::Ftp, true, "bob", {"220 ready", "530 Not allowed"}, 1, "530 Not allowed",
     {"USER bob"}},
    {"FtpEmptyUserSentAsIs", Kind::Ftp, true, "", {"220 ready", "530 Need a name"}, 1, "530 Need a name",
     {"USER "}},
    {"FtpTypeRefused", Kind::Ftp, true, "bob",
     {"220 ready", "331 Password required", "230 Logged in", "211 No features", "504 Type not implemented"},
     1, "504 Type not implemented", {"USER bob", "PASS secret", "FEAT", "TYPE I"}},
    {"FtpSilentGreeting", Kind::Ftp, false, "bob", {ScriptedLineServer::Silent}, 1, Timeout, {}},
    {"FtpSilentDuringLogin", Kind::Ftp, true, "bob", {"220 ready", ScriptedLineServer::Silent}, 1,
     Timeout, {"USER bob"}},
    {"FtpHangupAtGreeting", Kind::Ftp, false, "bob", {ScriptedLineServer::Hangup}, 1,
     "Connection closed by {peer}", {}},
    {"FtpGarbageGreeting", Kind::Ftp, false, "bob", {"SSH-2.0-OpenSSH_9.2"}, 1,
     "Unexpected reply from {peer}: SSH-2.0-OpenSSH_9.2", {}},
};

const LineCase SmtpCases[] = {
    {"SmtpEhlo", Kind::Smtp, false, "bob", {"220 mx ESMTP", "250-mx\r\n250 SIZE 1000", "221 Bye"}, 0,
     "SMTP Service alive", {"EHLO {host}", "QUIT"}},
    {"SmtpGreeting554", Kind::Smtp, false, "bob", {"554 No service here"}, 1, "554 No service here", {}},
    {"SmtpEhloRefusedHeloAccepted", Kind::Smtp, false, "bob",
     {"220 mx", "502 Command not implemented", "250 mx", "221 Bye"}, 0, "SMTP Service alive",
     {"EHLO {host}", "HELO {host}", "QUIT"}},
    {"SmtpEhloAnsweredWithNoReplyAtAllHeloAccepted", Kind::Smtp, false, "bob",
     {"220 mx", "EHLO? what is that", "250 mx", "221 Bye"}, 0, "SMTP Service alive",
     {"EHLO {host}", "HELO {host}", "QUIT"}},
    {"SmtpHeloRefused", Kind::Smtp, false, "bob", {"220 mx", "502 No EHLO", "501 Go away"}, 1,
     "501 Go away", {"EHLO {host}", "HELO {host}"}},
    {"SmtpAuthLogin", Kind::Smtp, true, "bob",
     {"220 mx", "250-mx\r\n250-AUTH PLAIN LOGIN\r\n250 8BITMIME", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6",
      "235 2.7.0 Authentication successful", "221 Bye"},
     0, "SMTP Service alive", {"EHLO {host}", "AUTH LOGIN", "Ym9i", "c2VjcmV0", "QUIT"}},
    {"SmtpAuthPlainOnlyNoAuth", Kind::Smtp, true, "bob", {"220 mx", "250-mx\r\n250 AUTH PLAIN", "221 Bye"},
     0, "SMTP Service alive", {"EHLO {host}", "QUIT"}},
    {"SmtpEmptyUserNoAuth", Kind::Smtp, true, "", {"220 mx", "250-mx\r\n250 AUTH LOGIN", "221 Bye"}, 0,
     "SMTP Service alive", {"EHLO {host}", "QUIT"}},
    {"SmtpLoginOffNoAuth", Kind::Smtp, false, "bob", {"220 mx", "250-mx\r\n250 AUTH LOGIN", "221 Bye"}, 0,
     "SMTP Service alive", {"EHLO {host}", "QUIT"}},
    {"SmtpPassword535", Kind::Smtp, true, "bob",
     {"220 mx", "250-mx\r\n250 AUTH LOGIN", "334 VXNlcm5hbWU6", "334 UGFzc3dvcmQ6",
      "535 5.7.8 Authentication credentials invalid"},
     1, "535 5.7.8 Authentication credentials invalid", {"EHLO {host}", "AUTH LOGIN", "Ym9i", "c2VjcmV0"}},
    {"SmtpAuthLoginRefused", Kind::Smtp, true, "bob",
     {"220 mx", "250-mx\r\n250 AUTH LOGIN", "504 Unrecognized authentication type"}, 1,
     "504 Unrecognized authentication type", {"EHLO {host}", "AUTH LOGIN"}},
    {"SmtpQuitAnsweredOtherwise", Kind::Smtp, false, "bob", {"220 mx", "250 mx", "250 What?"}, 1,
     "250 What?", {"EHLO {host}", "QUIT"}},
    {"SmtpSilentAfterEhlo", Kind::Smtp, false, "bob", {"220 mx", ScriptedLineServer::Silent}, 1, Timeout,
     {"EHLO {host}"}},
    {"SmtpHangupAtQuit", Kind::Smtp, false, "bob", {"220 mx", "250 mx", ScriptedLineServer::Hangup}, 1,
     "Connection closed by {peer}", {"EHLO {host}", "QUIT"}},
};

const LineCase Pop3Cases[] = {
    {"Pop3NoLogin", Kind::Pop3, false, "bob", {"+OK POP3 ready", "+OK\r\nUSER\r\nTOP\r\n.", "+OK Bye"}, 0,
     "POP3 Service alive", {"CAPA", "QUIT"}},
    {"Pop3CapaRefusedIsFine", Kind::Pop3, false, "bob", {"+OK ready", "-ERR unknown command", "+OK Bye"},
     0, "POP3 Service alive", {"CAPA", "QUIT"}},
    {"Pop3CapaAnsweredOddlyIsARefusal", Kind::Pop3, false, "bob",
     {"+OK ready", "500 unknown command", "+OK Bye"}, 0, "POP3 Service alive", {"CAPA", "QUIT"}},
    {"Pop3GreetingErr", Kind::Pop3, false, "bob", {"-ERR Server too busy"}, 1, "-ERR Server too busy", {}},
    {"Pop3Login", Kind::Pop3, true, "bob",
     {"+OK ready", "+OK\r\nUSER\r\n.", "+OK send PASS", "+OK Logged in.", "+OK Bye"}, 0,
     "POP3 Service alive", {"CAPA", "USER bob", "PASS secret", "QUIT"}},
    {"Pop3PassErr", Kind::Pop3, true, "bob",
     {"+OK ready", "+OK\r\n.", "+OK", "-ERR [AUTH] Authentication failed."}, 1,
     "-ERR [AUTH] Authentication failed.", {"CAPA", "USER bob", "PASS secret"}},
    {"Pop3UserErr", Kind::Pop3, true, "bob", {"+OK ready", "+OK\r\n.", "-ERR No such user"}, 1,
     "-ERR No such user", {"CAPA", "USER bob"}},
    {"Pop3QuitAnsweredOtherwise", Kind::Pop3, false, "bob", {"+OK ready", "+OK\r\n.", "-ERR Busy"}, 1,
     "-ERR Busy", {"CAPA", "QUIT"}},
    {"Pop3SilentGreeting", Kind::Pop3, false, "bob", {ScriptedLineServer::Silent}, 1, Timeout, {}},
    {"Pop3SilentInCapaList", Kind::Pop3, false, "bob", {"+OK ready", "+OK\r\nUSER"}, 1, Timeout, {"CAPA"}},
};

std::string CaseName(const ::testing::TestParamInfo<LineCase>& info) { return info.param.Name; }

INSTANTIATE_TEST_SUITE_P(Ftp, LineCheckTest, ::testing::ValuesIn(FtpCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Smtp, LineCheckTest, ::testing::ValuesIn(SmtpCases), CaseName);
INSTANTIATE_TEST_SUITE_P(Pop3, LineCheckTest, ::testing::ValuesIn(Pop3Cases), CaseName);

struct InjectionCase {
  const char* Name;
  Kind ItemKind;
  bool Login;
  std::string User;
  std::string Password;
  const char* Description;  // nullptr: the values are not sent, so the check runs
};

// A login value with a line break would send commands of its own (a POP3
// password "x\r\nDELE 1" deletes mail, and the check's QUIT commits it):
// such values are refused before the check connects.
TEST(LineCheckTest, LoginValuesWithLineBreaksAreRefusedBeforeConnecting) {
  const InjectionCase cases[] = {
      {"FtpUser", Kind::Ftp, true, "bob\r\nSITE CHMOD 777 /", "secret",
       "The FTP login name must not contain a line break"},
      {"FtpPassword", Kind::Ftp, true, "bob", "secret\nDELE x", "The FTP password must not contain a line break"},
      {"Pop3User", Kind::Pop3, true, "bob\rDELE 1", "secret", "The POP3 login name must not contain a line break"},
      {"Pop3Password", Kind::Pop3, true, "bob", "secret\r\nDELE 1",
       "The POP3 password must not contain a line break"},
      {"Pop3NulInUser", Kind::Pop3, true, std::string("bob\0x", 5), "secret",
       "The POP3 login name must not contain a NUL character"},
      {"FtpLoginOffSendsNothing", Kind::Ftp, false, "bob\r\nDELE x", "x\ny", nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    const bool ftp = c.ItemKind == Kind::Ftp;
    ScriptedLineServer server(ftp ? std::vector<std::string>{"220 ready", "331 Password", "230 In", "211 None",
                                                             "200 Type I", "215 UNIX", "250 Deleted"}
                                  : std::vector<std::string>{"+OK ready", "+OK\r\n.", "+OK", "+OK",
                                                             "+OK deleted", "+OK Bye"});
    auto item = MakeItem(c.ItemKind, server.Port(), c.Login, "");
    TLineServiceSettings& s = ftp ? std::static_pointer_cast<TftpMonitorItem>(item)->Settings
                                  : std::static_pointer_cast<TPop3MonitorItem>(item)->Settings;
    s.LoginUsername = c.User;
    s.LoginPassword = c.Password;

    TstatusInfo result = CheckOnce(*item);

    if (c.Description == nullptr) {
      EXPECT_EQ(result.Status, 0) << result.Description;
      ASSERT_TRUE(server.WaitForClose());
      EXPECT_TRUE(server.Commands().empty());
      continue;
    }
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Description, c.Description);
    EXPECT_EQ(server.Connections(), 0);
    EXPECT_TRUE(server.Commands().empty());
  }
}

TEST(LineCheckTest, AHungNameLookupIsBoundedAndNeverPilesUp) {
  for (Kind kind : {Kind::Ftp, Kind::Smtp, Kind::Pop3}) {
    testsupport::FakeLookup lookup;
    auto item = MakeItem(kind, 21, false, "");
    item->Host = "mail.test";
    std::shared_ptr<net::HostResolver>& resolver =
        kind == Kind::Ftp    ? std::static_pointer_cast<TftpMonitorItem>(item)->Resolver
        : kind == Kind::Smtp ? std::static_pointer_cast<TSMTPMonitorItem>(item)->Resolver
                             : std::static_pointer_cast<TPop3MonitorItem>(item)->Resolver;
    resolver = lookup.Resolver();
    lookup.Hang();
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Description, "Resolving host \"mail.test\" timed out after 1000 ms");
    result = CheckOnce(*item);
    EXPECT_THAT(result.Description, ::testing::HasSubstr("from an earlier check has not ended"));
    EXPECT_EQ(lookup.Calls(), 1);
  }
}

TEST(LineCheckTest, ConnectionRefusedIsAnErrorNamingThePeer) {
  for (Kind kind : {Kind::Ftp, Kind::Smtp, Kind::Pop3}) {
    const int port = testsupport::FreeTcpPort();
    SCOPED_TRACE(port);
    auto item = MakeItem(kind, port, true, "bob");
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Description,
              "Cannot connect to 127.0.0.1:" + std::to_string(port) + ": Connection refused");
  }
}

TEST(LineCheckTest, ChecksRepeatWithAFreshClientEachCycle) {
  ScriptedLineServer server({"220 FTP ready"});
  auto item = MakeItem(Kind::Ftp, server.Port(), false, "");
  for (int i = 0; i < 3; ++i) {
    TstatusInfo result = CheckOnce(*item);
    EXPECT_EQ(result.Description, "FTP Service alive");
    ASSERT_TRUE(server.WaitForClose());
  }
  EXPECT_EQ(server.Connections(), 3);
  EXPECT_TRUE(server.Commands().empty());
}

}  // namespace
