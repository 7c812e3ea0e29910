// ostravue --headless sends alert and report mails: a failing item's mail
// and the heartbeat reach a real SMTP server over STARTTLS, and a mail that
// cannot be delivered is reported on stderr with the item's name.

#include <signal.h>

#include <filesystem>
#include <thread>

#include <gtest/gtest.h>

#include "support/ChildProcess.h"
#include "support/SmtpSink.h"
#include "support/TestCertificates.h"

using namespace std::chrono_literals;
using testsupport::ChildProcess;
using testsupport::TempDir;

namespace {

std::string DeadSmtpItem(int port) {
  return "[dead-smtp]\r\nServiceType=3\r\nHost=127.0.0.1\r\nInterval=1\r\nRunOnStartUp=1\r\n"
         "MaxrecordListed=10\r\nFailedTimes=2\r\nMailAlert=1\r\nMailAdd=ops@example.org\r\n"
         "smtp_Port=" + std::to_string(port) + "\r\nsmtp_ConnectTimeout=2\r\nsmtp_ReadTimeout=2\r\n";
}

std::string MailOptions(int port, bool report) {
  std::string text = "[SMTP]\r\nServer=127.0.0.1\r\nMailAddress=Ostravue <monitor@example.org>\r\n"
                     "SSL=1\r\nSSLPort=" + std::to_string(port) + "\r\n";
  if (report) text += "[RegEmail]\r\nSendRegEmail=1\r\nSendTo=report@example.org\r\nInterval=30\r\n";
  return text;
}

// Polls the child's output every 20 ms and returns false once TIMEOUT passes without TEXT
// appearing.
bool WaitForOutput(const ChildProcess& child, const std::string& text, std::chrono::seconds timeout) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (child.Output().find(text) == std::string::npos) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(20ms);
  }
  return true;
}

TEST(HeadlessMail, FailureMailAndReportMailReachTheServer) {
  // The sink serves STARTTLS with a server certificate made by this test CA.
  testsupport::TestCertificates certificates;
  testsupport::SmtpSinkOptions sinkOptions;
  sinkOptions.CertFile = certificates.ServerCert();
  sinkOptions.KeyFile = certificates.ServerKey();
  testsupport::SmtpSink sink(sinkOptions);

  TempDir root("ostravue-headless-mail");
  std::filesystem::create_directories(root / "Ostravue");
  testsupport::WriteTextFile(root / "Ostravue/MonitorItems.txt",
                             DeadSmtpItem(testsupport::FreeTcpPort()));
  testsupport::WriteTextFile(root / "Ostravue/TamrelOptions.txt", MailOptions(sink.Port(), true));

  testsupport::ChildOptions options;
  // SSL_CERT_FILE makes the child trust the test CA, so the sink's certificate is accepted.
  options.Env["SSL_CERT_FILE"] = certificates.CaCert();
  ChildProcess child({OSTRAVUE_BINARY, "--headless", "--data-dir", root.Path()}, options);
  // Two messages are expected: the item's alert and the report.
  ASSERT_TRUE(sink.WaitForMessages(2, 20s)) << child.Output() << sink.Output();
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(10s), 0) << child.Output();

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 2u) << child.Output();
  // The two mails may arrive in either order. The one whose first recipient is the report address
  // is the report, and the other one, found by comparing addresses, is the alert.
  const auto& report = messages[0].Recipients[0] == "report@example.org" ? messages[0] : messages[1];
  const auto& failure = &report == &messages[0] ? messages[1] : messages[0];
  EXPECT_EQ(report.Header("Subject"), "Email from Ostravue");
  EXPECT_EQ(report.Body(), "");
  EXPECT_EQ(failure.Recipients, std::vector<std::string>{"ops@example.org"});
  EXPECT_EQ(failure.Header("Subject"), "[Ostravue] Notification Email for dead-smtp");
  EXPECT_NE(failure.Body().find("Status: Error"), std::string::npos) << failure.Body();
  EXPECT_EQ(failure.Header("X-Mailer"), "Ostravue");
  // The sink recorded this message as sent over TLS.
  EXPECT_TRUE(failure.Tls);
  EXPECT_NE(child.Output().find("dead-smtp -- Error -- "), std::string::npos) << child.Output();
}

TEST(HeadlessMail, UndeliverableMailIsReportedOnStderr) {
  // A free port with no server on it, so delivery must fail. With the report off, only the alert
  // mail is tried.
  const int closedMailPort = testsupport::FreeTcpPort();
  TempDir root("ostravue-headless-mail");
  std::filesystem::create_directories(root / "Ostravue");
  testsupport::WriteTextFile(root / "Ostravue/MonitorItems.txt",
                             DeadSmtpItem(testsupport::FreeTcpPort()));
  testsupport::WriteTextFile(root / "Ostravue/TamrelOptions.txt", MailOptions(closedMailPort, false));

  ChildProcess child({OSTRAVUE_BINARY, "--headless", "--data-dir", root.Path()});
  const std::string expected = "Mail for dead-smtp failed: ";
  ASSERT_TRUE(WaitForOutput(child, expected, 20s)) << child.Output();
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(10s), 0) << child.Output();
  const std::string output = child.Output();
  // Takes the output from the first failure message on. Its first line must name the closed port,
  // which shows that the connection error is passed through.
  const auto line = output.substr(output.find(expected));
  EXPECT_NE(line.substr(0, line.find('\n')).find(std::to_string(closedMailPort)), std::string::npos)
      << output;
}

// Two template sections whose names differ only in letter case: the second
// is named on stderr, and the item's alert mail still goes out (to a server
// that is not there, so its failure shows that it was sent).
TEST(HeadlessMail, RepeatedTemplateSectionIsReportedAndMailsGoOn) {
  TempDir root("ostravue-headless-mail");
  std::filesystem::create_directories(root / "Ostravue");
  testsupport::WriteTextFile(root / "Ostravue/MonitorItems.txt",
                             DeadSmtpItem(testsupport::FreeTcpPort()) + "MailTemplate=down\r\n");
  testsupport::WriteTextFile(root / "Ostravue/TamrelOptions.txt",
                             MailOptions(testsupport::FreeTcpPort(), false));
  // Two sections whose names differ only in letter case. The first one, Down, is the one kept.
  testsupport::WriteTextFile(root / "Ostravue/MailTemplate.txt",
                             "[Down]\r\nSubject=down\r\n[DOWN]\r\nSubject=other\r\n");

  ChildProcess child({OSTRAVUE_BINARY, "--headless", "--data-dir", root.Path()});
  ASSERT_TRUE(WaitForOutput(child, "Mail for dead-smtp failed: ", 20s)) << child.Output();
  child.Signal(SIGTERM);
  EXPECT_EQ(child.Wait(10s), 0) << child.Output();
  // The ignored section is named together with its file path. The mail failure awaited above shows
  // that the alert was still sent.
  EXPECT_NE(
      child.Output().find("Ignoring section \"DOWN\" of " + (root / "Ostravue/MailTemplate.txt") +
                          ": template \"Down\" comes first, and template names ignore "
                          "letter case\n"),
      std::string::npos)
      << child.Output();
}

}  // namespace
