// ostravue --check on the FTP, SMTP and POP3 kinds against real servers on
// loopback: the kind's success line and exit 0; against a closed port an
// Error line with the connection error and exit 1.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <regex>
#include <string>

#include "support/ChildProcess.h"
#include "support/DovecotServer.h"
#include "support/FtpServer.h"
#include "support/SmtpSink.h"

namespace {

using testsupport::RunCommand;
using testsupport::TempDir;

// Builds one items-file section in CRLF lines, with the kind's key prefix on each per-kind key;
// for example, prefix "ftp_" and port 2121 give "ftp_Port=2121". Login is written as 1 only when a
// user name is given, so the dead items get Login=0. Both timeouts are 2, which keeps the
// closed-port checks short.
std::string Item(const std::string& name, int kind, const std::string& prefix, int port,
                 const std::string& user, const std::string& password) {
  return "[" + name + "]\r\nServiceType=" + std::to_string(kind) + "\r\nHost=127.0.0.1\r\n" + prefix +
         "Port=" + std::to_string(port) + "\r\n" + prefix + "ConnectTimeout=2\r\n" + prefix +
         "ReadTimeout=2\r\n" + prefix + "Login=" + (user.empty() ? "0" : "1") + "\r\n" + prefix +
         "LoginUsername=" + user + "\r\n" + prefix + "LoginPassword=" + password + "\r\n";
}

// Starts an FTP server, a POP3 server and an SMTP sink that requires authentication, all on
// loopback. It also takes a port from FreeTcpPort to stand as the closed port, then checks each
// kind against its live server and against that closed port.
TEST(LineChecksCommandLine, SuccessLineAndErrorLinePerKind) {
  testsupport::FtpServer ftp;
  testsupport::DovecotServer pop3;
  testsupport::SmtpSinkOptions smtpOptions;
  smtpOptions.AuthUser = "mailer";
  smtpOptions.AuthPassword = "smtp-secret";
  testsupport::SmtpSink smtp(smtpOptions);
  const int closed = testsupport::FreeTcpPort();

  TempDir root("ostravue-linecli");
  // This run happens before the items file is written, and an unknown item name must end with exit
  // 2.
  ASSERT_EQ(RunCommand({OSTRAVUE_BINARY, "--data-dir", root.Path(), "--check", "none"}).ExitCode, 2);
  testsupport::WriteTextFile(
      root / "Ostravue/MonitorItems.txt",
      Item("ftp", 2, "ftp_", ftp.Port(), ftp.User, ftp.Password) +
          Item("smtp", 3, "smtp_", smtp.Port(), "mailer", "smtp-secret") +
          Item("pop3", 4, "pop3_", pop3.Port(), pop3.User, pop3.Password) +
          Item("ftp-dead", 2, "ftp_", closed, "", "") + Item("smtp-dead", 3, "smtp_", closed, "", "") +
          Item("pop3-dead", 4, "pop3_", closed, "", ""));

  // Each pair holds an item name and the Description its successful check prints. The matching
  // dead item is the same name with "-dead" appended.
  const std::pair<std::string, std::string> kinds[] = {
      {"ftp", "FTP Service alive"}, {"smtp", "SMTP Service alive"}, {"pop3", "POP3 Service alive"}};
  for (const auto& [name, success] : kinds) {
    SCOPED_TRACE(name);
    const auto ok = RunCommand({OSTRAVUE_BINARY, "--data-dir", root.Path(), "--check", name});
    EXPECT_EQ(ok.ExitCode, 0) << ok.Output;
    // regex_match needs the whole output to be one line, "OK -- yyyy-mm-dd hh:nn:ss -- a number --
    // description", ending in a single newline. The success text is spliced into the pattern
    // unescaped, so it must hold no regex special characters.
    EXPECT_TRUE(std::regex_match(
        ok.Output, std::regex(R"(OK -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- )" + success + "\n")))
        << ok.Output;

    const auto dead = RunCommand({OSTRAVUE_BINARY, "--data-dir", root.Path(), "--check", name + "-dead"});
    EXPECT_EQ(dead.ExitCode, 1) << dead.Output;
    // Against the closed port the check exits 1, and its Error line names host:port followed by
    // the system's "Connection refused" text.
    EXPECT_TRUE(std::regex_match(dead.Output,
                                 std::regex(R"(Error -- \d{4}-\d\d-\d\d \d\d:\d\d:\d\d -- \d+ -- )"
                                            "Cannot connect to 127.0.0.1:" +
                                            std::to_string(closed) + ": Connection refused\n")))
        << dead.Output;
  }
}

}  // namespace
