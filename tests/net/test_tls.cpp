// TLS for the line protocols: from the first byte and after STARTTLS, with
// the peer's certificate and name verified against the CA store (here the
// test CA through SSL_CERT_FILE), and with verification switched off.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "net/Pop3Client.h"
#include "net/SmtpClient.h"
#include "support/DovecotServer.h"
#include "support/ScriptedLineServer.h"
#include "support/SmtpSink.h"
#include "support/TestCertificates.h"

namespace {

using testsupport::SmtpSink;
using testsupport::SmtpSinkOptions;
using testsupport::TestCertificates;

// Sets or clears SSL_CERT_FILE for one test (no other thread reads the
// environment meanwhile) and restores it afterwards.
class CaFileOverride {
 public:
  explicit CaFileOverride(const std::optional<std::string>& file) {
    if (const char* old = std::getenv("SSL_CERT_FILE")) Old = old;
    if (file) setenv("SSL_CERT_FILE", file->c_str(), 1);
    else setenv("SSL_CERT_FILE", "/nonexistent/ostravue-no-ca.pem", 1);  // only the empty store
  }
  ~CaFileOverride() {
    if (Old) setenv("SSL_CERT_FILE", Old->c_str(), 1);
    else unsetenv("SSL_CERT_FILE");
  }

 private:
  std::optional<std::string> Old;
};

enum class Mode { StartTls, Implicit };

struct TlsCase {
  const char* Name;
  Mode TlsMode;
  bool SelfSigned;     // the server shows the self-signed certificate
  bool TrustCa;        // SSL_CERT_FILE = the test CA
  bool Verify;         // TlsOptions::VerifyPeer
  const char* ServerName;  // TlsOptions::ServerName
  std::string Error;   // empty: the mail goes through; else "{peer}: " + this is the error's tail
};

class TlsMail : public ::testing::TestWithParam<TlsCase> {
 protected:
  static void SetUpTestSuite() { Certs = new TestCertificates(); }
  static void TearDownTestSuite() {
    delete Certs;
    Certs = nullptr;
  }
  static TestCertificates* Certs;
};
TestCertificates* TlsMail::Certs = nullptr;

TEST_P(TlsMail, VerifiesThePeerAsConfigured) {
  const TlsCase& c = GetParam();
  SmtpSinkOptions options;
  options.AuthUser = "mailer";
  options.AuthPassword = "pw";
  options.CertFile = c.SelfSigned ? Certs->SelfSignedCert() : Certs->ServerCert();
  options.KeyFile = c.SelfSigned ? Certs->SelfSignedKey() : Certs->ServerKey();
  options.ImplicitTls = c.TlsMode == Mode::Implicit;
  options.AuthRequireTls = c.TlsMode == Mode::StartTls;  // AUTH shows up only once TLS runs
  SmtpSink sink(options);
  CaFileOverride ca(c.TrustCa ? std::optional(Certs->CaCert()) : std::nullopt);

  net::SmtpSettings settings;
  settings.Host = "127.0.0.1";
  settings.Port = sink.Port();
  settings.ConnectTimeout = net::Millis(5000);
  settings.ReadTimeout = net::Millis(5000);
  settings.Tls = net::TlsOptions{c.Verify, c.ServerName};
  settings.ImplicitTls = c.TlsMode == Mode::Implicit;
  settings.StartTls = c.TlsMode == Mode::StartTls;
  net::SmtpClient client(settings);
  const std::string peer = "127.0.0.1:" + std::to_string(sink.Port());
  if (!c.Error.empty()) {
    try {
      client.Connect();
      ADD_FAILURE() << "the connection was accepted";
    } catch (const net::NetError& e) {
      EXPECT_EQ(std::string(e.what()), "TLS certificate verification failed for " + peer + ": " + c.Error);
    }
    EXPECT_FALSE(client.Connected());
    return;
  }
  client.Connect();
  EXPECT_TRUE(client.Authenticate("mailer", "pw"));
  client.MailFrom("monitor@example.org");
  client.RcptTo("ops@example.org");
  client.Data("Subject: tls\r\n\r\nover TLS\r\n");
  client.Quit();
  ASSERT_TRUE(sink.WaitForMessages(1)) << sink.Output();
  const auto message = sink.Messages().front();
  EXPECT_TRUE(message.Tls);
  EXPECT_EQ(message.AuthLogin, "mailer");
  EXPECT_EQ(message.Body(), "over TLS\r\n");
}

const TlsCase TlsCases[] = {
    {"StartTlsTrusted", Mode::StartTls, false, true, true, "", ""},
    {"StartTlsUnknownCa", Mode::StartTls, false, false, true, "", "unable to get local issuer certificate"},
    {"StartTlsUnknownCaSkipped", Mode::StartTls, false, false, false, "", ""},
    {"ImplicitTrusted", Mode::Implicit, false, true, true, "", ""},
    {"ImplicitByName", Mode::Implicit, false, true, true, "localhost", ""},
    {"ImplicitSelfSigned", Mode::Implicit, true, true, true, "", "self-signed certificate"},
    {"ImplicitSelfSignedSkipped", Mode::Implicit, true, false, false, "", ""},
    {"ImplicitWrongName", Mode::Implicit, false, true, true, "mail.example.org", "hostname mismatch"},
};

INSTANTIATE_TEST_SUITE_P(Smtp, TlsMail, ::testing::ValuesIn(TlsCases),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(StartTls, RefusedWhenTheServerDoesNotOfferIt) {
  testsupport::ScriptedLineServer server({"220 mx", "250-mx\r\n250 AUTH LOGIN"});
  net::SmtpSettings settings;
  settings.Host = "127.0.0.1";
  settings.Port = server.Port();
  settings.StartTls = true;
  net::SmtpClient client(settings);
  try {
    client.Connect();
    ADD_FAILURE() << "no error";
  } catch (const net::NetError& e) {
    EXPECT_EQ(std::string(e.what()), "127.0.0.1:" + std::to_string(server.Port()) + " does not offer STARTTLS");
  }
  ASSERT_TRUE(server.WaitForClose());
  EXPECT_EQ(server.Commands(), std::vector<std::string>{"EHLO " + net::LocalHostName()});
}

TEST(StartTls, RefusesBytesSentBeforeTheHandshake) {
  // A reply to STARTTLS with more lines behind it could be a man in the
  // middle injecting commands into the session; the client must not go on.
  testsupport::ScriptedLineServer server(
      {"220 mx", "250-mx\r\n250 STARTTLS", "220 go ahead\r\n250 injected"});
  net::SmtpSettings settings;
  settings.Host = "127.0.0.1";
  settings.Port = server.Port();
  settings.StartTls = true;
  net::SmtpClient client(settings);
  try {
    client.Connect();
    ADD_FAILURE() << "no error";
  } catch (const net::NetError& e) {
    EXPECT_EQ(std::string(e.what()),
              "127.0.0.1:" + std::to_string(server.Port()) + " sent data before the TLS handshake");
  }
  EXPECT_FALSE(client.Connected());
}

TEST(Pop3Tls, LoginOverTlsFromTheFirstByte) {
  TestCertificates certs;
  testsupport::DovecotOptions options;
  options.CertFile = certs.ServerCert();
  options.KeyFile = certs.ServerKey();
  testsupport::DovecotServer server(options);
  CaFileOverride ca(certs.CaCert());
  net::Pop3Settings settings;
  settings.Host = "127.0.0.1";
  settings.Port = server.TlsPort();
  settings.ImplicitTls = true;
  settings.AutoLogin = true;
  settings.Username = server.User;
  settings.Password = server.Password;
  net::Pop3Client client(settings);
  client.Connect();
  EXPECT_THAT(client.Capabilities(), ::testing::Contains("USER"));
  client.Disconnect();
  EXPECT_FALSE(client.Connected());
  EXPECT_THAT(server.Log(), ::testing::HasSubstr("user=<popuser>"));
  EXPECT_THAT(server.Log(), ::testing::HasSubstr("TLS"));
}

}  // namespace
