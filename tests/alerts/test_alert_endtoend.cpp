// The whole alert path: a started item whose check is a real TCP connect,
// the engine's monitor thread, the installed dispatcher, a template-built
// mail on its own thread, a real SMTP server over STARTTLS.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include <gtest/gtest.h>

#include "alerts/AlertRecorders.h"
#include "alerts/UnitNotification.h"
#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "engine/UnitBaseMonitorItem.h"
#include "net/TcpStream.h"
#include "support/ChildProcess.h"
#include "support/SmtpSink.h"
#include "support/TempDataFolder.h"
#include "support/TestCertificates.h"

using namespace std::chrono_literals;

namespace {

// A check kind whose result follows a real connect to 127.0.0.1:Port.
class TcpConnectItem : public TbaseMonitorItem {
 public:
  // Set by the test before Start; Host holds the address to connect to.
  int Port = 0;
  void PrepareClient() override {}
  void ReleaseClient() override {}
  void CheckService() override {
    try {
      // The connection is closed as soon as it is made, because only reachability counts. Status 0
      // is success and 1 is failure, and a failure's description is the connect error's text.
      net::ConnectTcp(Host, Port, 2000ms)->Close();
      CurrentResult.Status = 0;
      CurrentResult.Description = "Connected";
    } catch (const std::exception& e) {
      CurrentResult.Status = 1;
      CurrentResult.Description = e.what();
    }
  }
};

// Listens on 127.0.0.1:port while it exists.
class Listener {
 public:
  // SO_REUSEADDR lets the bind succeed even while sockets from earlier use of the port are still
  // lingering.
  explicit Listener(int port) {
    Fd = ::socket(AF_INET, SOCK_STREAM, 0);
    int one = 1;
    ::setsockopt(Fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<std::uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Ok is false if either bind or listen fails. Callers assert it, because an unbound port would
    // keep every check failing.
    Ok = ::bind(Fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 && ::listen(Fd, 16) == 0;
  }
  // Closing the socket when the scope ends makes later connects to the port fail again.
  ~Listener() { ::close(Fd); }
  int Fd = -1;
  bool Ok = false;
};

// Polls pred every 10 ms and returns false once the timeout (15 s by default) has passed with pred
// still false.
template <typename Pred>
bool WaitFor(Pred pred, std::chrono::milliseconds timeout = 15s) {
  const auto end = std::chrono::steady_clock::now() + timeout;
  while (!pred()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(10ms);
  }
  return true;
}

TEST(AlertEndToEnd, OneFailureMailAtTheThresholdAndOneRecoveryMail) {
  testsupport::TestCertificates certificates;
  // The sink's certificate is signed by the test CA, and pointing SSL_CERT_FILE at that CA lets
  // the client verify the STARTTLS handshake. The variable is unset at the end.
  setenv("SSL_CERT_FILE", certificates.CaCert().c_str(), 1);
  testsupport::SmtpSinkOptions sinkOptions;
  sinkOptions.CertFile = certificates.ServerCert();
  sinkOptions.KeyFile = certificates.ServerKey();
  testsupport::SmtpSink sink(sinkOptions);

  TempDataFolder data;
  // STARTTLS on the sink's port: plain SMTP would always go to port 25.
  OptionsIni->WriteString("SMTP", "Server", "127.0.0.1");
  OptionsIni->WriteString("SMTP", "MailAddress", "monitor@example.org");
  OptionsIni->WriteString("SMTP", "SSL", "1");
  OptionsIni->WriteInteger("SMTP", "SSLPort", sink.Port());
  // Only a recovery template is written. The failure mail therefore gets the default subject and
  // body, while the recovery mail uses this template, which the item names as "back" in other
  // letter case.
  TemplatesIni->WriteString("Back", "Subject", "<%ItemName%> is back: <%Status%>");
  TemplatesIni->WriteString("Back", "Body", "<%Description%>");

  auto log = std::make_shared<alerttest::ActionLog>();
  // Mail goes through the real threaded sender with 5 s timeouts. Sound and program go to the
  // recorder, and its empty log at the end shows that neither ran.
  InstallNotificator(*OptionsIni, {std::make_shared<TThreadMailSender>(TMailTimeouts{5s, 5s}),
                                   std::make_shared<alerttest::RecordingSoundPlayer>(log),
                                   std::make_shared<alerttest::RecordingProgramLauncher>(log)});

  // Nothing listens on this port, so every check fails until the Listener opens it.
  const int port = testsupport::FreeTcpPort();
  auto item = std::make_shared<TcpConnectItem>();
  item->Name = "gateway";
  item->Host = "127.0.0.1";
  item->Port = port;
  item->Interval = 1;
  item->MaxrecordListed = 50;
  // With a threshold of 2, the first failing check sends nothing and the second sends the failure
  // mail.
  item->FailedTimes = 2;
  item->MailAlert = true;
  item->MailAdd = "ops@example.org";
  item->MailAlertR = true;
  item->MailAddR = "ops@example.org";
  item->MailTemplateR = "back";
  std::atomic<int> checks{0};
  std::atomic<int> lastStatus{-1};
  // Called on the monitor thread after each check, which is why the counters are atomic.
  item->OnMonitored = [&](TbaseMonitorItem& sender) {
    lastStatus = sender.LastResult().Status;
    ++checks;
  };

  item->Start();
  ASSERT_TRUE(WaitFor([&] { return checks >= 1; }));
  // Waiting for the mail threads to go idle makes the empty-sink check mean "no mail sent", not
  // merely "not yet delivered".
  EXPECT_TRUE(TSendMailThread::WaitUntilIdle(10s));
  EXPECT_TRUE(sink.Messages().empty()) << "a mail after the first failure";

  ASSERT_TRUE(WaitFor([&] { return checks >= 2; }));
  ASSERT_TRUE(sink.WaitForMessages(1)) << sink.Output();
  const auto failure = sink.Messages()[0];
  // A failure mail without a template gets the default subject, which ends with the item name, and
  // a body with a "Status: Error" line.
  EXPECT_EQ(failure.Header("Subject"), "[Ostravue] Notification Email for gateway");
  EXPECT_NE(failure.Body().find("Status: Error\r\n"), std::string::npos) << failure.Body();
  EXPECT_NE(failure.Body().find("127.0.0.1:" + std::to_string(port)), std::string::npos);
  EXPECT_EQ(failure.Recipients, std::vector<std::string>{"ops@example.org"});

  {
    // With the port open, the next check succeeds and the recovery set sends the second mail.
    Listener open(port);
    ASSERT_TRUE(open.Ok);
    ASSERT_TRUE(sink.WaitForMessages(2)) << sink.Output();
    const int seen = checks;
    // Two more successful checks after the recovery mail must send nothing; the total of exactly
    // two mails is asserted after the stop.
    ASSERT_TRUE(WaitFor([&] { return checks >= seen + 2; }));  // more successes: no more mail
    EXPECT_EQ(lastStatus, 0);
  }
  item->Stop();
  EXPECT_TRUE(WaitForMonitorThreads(5s));
  EXPECT_TRUE(TSendMailThread::WaitUntilIdle(10s));
  // Clearing the factory and the variable keeps later tests from using this test's dispatcher and
  // CA.
  SetAlertDispatcherFactory({});
  unsetenv("SSL_CERT_FILE");

  const auto messages = sink.Messages();
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[1].Header("Subject"), "gateway is back: OK(Recovered)");
  // The subject has both placeholders filled, and the body is the successful check's description
  // followed by a line break as received.
  EXPECT_EQ(messages[1].Body(), "Connected\r\n");
  EXPECT_TRUE(messages[1].Tls);
  EXPECT_TRUE(log->Take().empty());
}

}  // namespace
