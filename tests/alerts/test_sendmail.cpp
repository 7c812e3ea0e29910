// Mail sending: the route and TLS mode, the message format, the exchange
// with a real SMTP server (aiosmtpd) and with scripted servers that refuse
// or fall silent, and the failure report of a mail sent on its own thread.

#include <cstdlib>
#include <mutex>

#include <gtest/gtest.h>

#include "alerts/UnitSendMailThread.h"
#include "platform/OperatorMessages.h"
#include "support/ChildProcess.h"
#include "support/ScriptedLineServer.h"
#include "support/SmtpSink.h"
#include "support/TestCertificates.h"

using testsupport::ScriptedLineServer;
using testsupport::SmtpSink;
using testsupport::SmtpSinkMessage;
using testsupport::SmtpSinkOptions;
using testsupport::TestCertificates;

namespace {

// Packs 6 bits per alphabet character and emits a byte whenever 8 or more bits are pending.
// Characters outside the alphabet, such as '=' padding, CR and LF, are skipped. Example "TWE=":
// T=19, then W=22 gives 19<<6|22=1238 and emits (1238>>4)&0xFF=77 'M' with 4 bits left. E=4 gives
// 79236 and emits (79236>>2)&0xFF=97 'a'. Result "Ma".
std::string DecodeBase64(const std::string& text) {
  static const std::string kAlphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  int bits = 0, value = 0;
  for (char c : text) {
    const auto pos = kAlphabet.find(c);
    if (pos == std::string::npos) continue;
    value = (value << 6) | static_cast<int>(pos);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      // Only the 8 bits just completed are kept. The older bits still held higher up in value are
      // masked off.
      out += static_cast<char>((value >> bits) & 0xFF);
    }
  }
  return out;
}

// Decodes a header value made of "=?UTF-8?B?...?=" words (folded or not).
std::string DecodeEncodedWords(const std::string& value) {
  std::string out;
  std::size_t pos = 0;
  // Each word's payload lies between the 10-character "=?UTF-8?B?" and the next "?=". Text between
  // words, such as a fold's CRLF and blank, is dropped. So folded and unfolded headers decode the
  // same, and any plain text outside words is lost.
  while ((pos = value.find("=?UTF-8?B?", pos)) != std::string::npos) {
    const auto end = value.find("?=", pos + 10);
    out += DecodeBase64(value.substr(pos + 10, end - pos - 10));
    pos = end + 2;
  }
  return out;
}

std::string DecodeQuotedPrintable(const std::string& text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // "=\r\n" is a soft line break and yields nothing.
    if (text[i] == '=' && i + 2 < text.size() && text[i + 1] == '\r' && text[i + 2] == '\n') {
      i += 2;
    } else if (text[i] == '=' && i + 2 < text.size()) {
      // "=XX" is a hex byte; for example "=3D" gives '='.
      out += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// Aims a mail at the loopback server, with a sender that has a display name. Every other
// TMailConfig field keeps its default.
TMailConfig MailTo(const std::string& recipients, const std::string& subject,
                   const std::string& body) {
  TMailConfig config;
  config.Server = "127.0.0.1";
  config.MailAddress = "Ostravue Monitor <monitor@example.org>";
  config.Recipients = recipients;
  config.Subject = subject;
  config.Body = body;
  return config;
}

// Sets only host and port. Security and VerifyPeer keep TMailRoute's defaults.
TMailRoute PlainRoute(int port) {
  TMailRoute route;
  route.Host = "127.0.0.1";
  route.Port = port;
  return route;
}

// The second value is the reply wait that the "No reply ... within N ms" error quotes.
const TMailTimeouts kShort{std::chrono::milliseconds(5000), std::chrono::milliseconds(5000)};

// ---- Route, addresses, subject, message text -------------------------------------

TEST(MailRoute, PortAndTlsModeFollowTheSslSetting) {
  using S = TMailRoute::TSecurity;
  // Without SSL the route is port 25 in plain text, whatever SSLPort holds. With SSL, port 465
  // means TLS from the first byte and any other port means STARTTLS. IgnoreCertErrors only clears
  // VerifyPeer.
  const struct {
    bool Ssl;
    int SslPort;
    bool IgnoreCert;
    int Port;
    S Security;
    bool Verify;
  } cases[] = {
      {false, 587, false, 25, S::Plain, true},  // SSLPort only counts with SSL
      {true, 465, false, 465, S::ImplicitTls, true},
      {true, 587, false, 587, S::StartTls, true},
      {true, 25, true, 25, S::StartTls, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.SslPort));
    TMailConfig config;
    // The blanks around the name check that the host is trimmed.
    config.Server = " mail.example.org ";
    config.SSL = c.Ssl;
    config.SSLPort = c.SslPort;
    config.IgnoreCertErrors = c.IgnoreCert;
    const TMailRoute route = NotificationMailRoute(config);
    EXPECT_EQ(route.Host, "mail.example.org");
    EXPECT_EQ(route.Port, c.Port);
    EXPECT_EQ(route.Security, c.Security);
    EXPECT_EQ(route.VerifyPeer, c.Verify);
  }
  TMailConfig plain;
  // The port comes from the caller, not from SSL or SSLPort.
  EXPECT_EQ(MailRouteOnPort(plain, 587).Port, 587);  // the test mail's port field
}

TEST(MailAddresses, SenderFormsAndOneRecipientPerLine) {
  // A quoted display name loses its quotes and backslash escapes but keeps its comma. Blanks
  // around a bare "<...>" are trimmed, leaving the name empty.
  const struct {
    std::string Text, Name, Address;
  } cases[] = {
      {"monitor@example.org", "", "monitor@example.org"},
      {"Ostravue <monitor@example.org>", "Ostravue", "monitor@example.org"},
      {"\"Ops, \\\"night\\\" shift\" <ops@example.org>", "Ops, \"night\" shift", "ops@example.org"},
      {"  <bare@example.org>  ", "", "bare@example.org"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    const TMailAddress a = ParseMailAddress(c.Text);
    EXPECT_EQ(a.DisplayName, c.Name);
    EXPECT_EQ(a.Address, c.Address);
  }
  using V = std::vector<std::string>;
  // CRLF, LF and a lone CR each end a recipient. Empty lines and surrounding blanks yield no
  // entry.
  EXPECT_EQ(SplitRecipients("a@x\r\nb@y\nc@z\r"), (V{"a@x", "b@y", "c@z"}));
  EXPECT_EQ(SplitRecipients("a@x\r\n\r\n  b@y  \r\n"), (V{"a@x", "b@y"}));
  EXPECT_EQ(SplitRecipients(""), V{});
}

TEST(MailSubject, DefaultTextAndNoLineBreaks) {
  TMailConfig config;
  EXPECT_EQ(MailSubject(config), "Email from Ostravue");
  // Each CR and each LF becomes one blank, so "\r\n" turns into two blanks. The would-be Bcc line
  // stays as subject text.
  config.Subject = "Down\r\nBcc: victim@example.org\nX: 1\r";
  EXPECT_EQ(MailSubject(config), "Down  Bcc: victim@example.org X: 1 ");
}

TEST(MailHeaders, NonAsciiTextBecomesShortEncodedWords) {
  const std::string subject = "Überwachung: 服务器 web1 ist nicht erreichbar — Fehler 503, "
                              "bitte sofort prüfen ✓";
  const std::string encoded = EncodeHeaderText(subject);
  // The round trip proves the encoding loses nothing, even across the mix of scripts.
  EXPECT_EQ(DecodeEncodedWords(encoded), subject);
  std::size_t start = 0;
  // Every CRLF-separated piece, the first included, must fit 76 characters.
  while (start < encoded.size()) {
    auto end = encoded.find("\r\n", start);
    if (end == std::string::npos) end = encoded.size();
    EXPECT_LE(end - start, 76u);  // one folded line: a blank and a word of at most 75
    start = end + 2;
  }
  EXPECT_EQ(EncodeHeaderText("plain ASCII"), "plain ASCII");
}

TEST(MailMessage, HeadersAndBodyLineBreaks) {
  TMailConfig config = MailTo("a@example.org\r\nb@example.org", "", "one\ntwo\rthree\r\n");
  // A fixed date and Message-ID make the whole message comparable byte for byte.
  const std::string message = BuildMailMessage(config, {"Sun, 13 Dec 2026 01:00:00 +0000", "<id@x>"});
  // The display name is quoted and recipients are joined with ", ". The empty subject gets the
  // default text. An ASCII-only body is sent as 7bit.
  const std::string expectedHead =
      "From: \"Ostravue Monitor\" <monitor@example.org>\r\n"
      "To: a@example.org, b@example.org\r\n"
      "Subject: Email from Ostravue\r\n"
      "Date: Sun, 13 Dec 2026 01:00:00 +0000\r\n"
      "Message-ID: <id@x>\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: 7bit\r\n"
      "X-Mailer: Ostravue\r\n"
      "\r\n";
  // LF, CR and CRLF all become CRLF, and a body already ending in CRLF gets no second one.
  EXPECT_EQ(message, expectedHead + "one\r\ntwo\r\nthree\r\n");
}

TEST(MailMessage, StampHasAnRfc5322DateAndTheSendersDomain) {
  const TMailStamp stamp = NewMailStamp(MailTo("", "", ""));
  EXPECT_TRUE(::testing::internal::RE::PartialMatch(
      stamp.Date, ::testing::internal::RE("^[A-Z][a-z][a-z], [0-9][0-9] [A-Z][a-z][a-z] "
                                          "[0-9]+ [0-9][0-9]:[0-9][0-9]:[0-9][0-9] [-+][0-9]+$")))
      << stamp.Date;
  EXPECT_EQ(stamp.MessageId.front(), '<');
  // The Message-ID takes its domain from the sender's address, and each new stamp gets a different
  // one.
  EXPECT_NE(stamp.MessageId.find("@example.org>"), std::string::npos);
  EXPECT_NE(NewMailStamp(MailTo("", "", "")).MessageId, stamp.MessageId);
}

// ---- Against a real SMTP server ---------------------------------------------------------

class MailToSink : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The certificates are made once for the suite, and the derived MailThread fixture inherits
    // the same setup.
    Certificates = new TestCertificates();
    // OpenSSL reads this at every handshake; no other thread runs yet.
    setenv("SSL_CERT_FILE", Certificates->CaCert().c_str(), 1);
  }
  static void TearDownTestSuite() {
    unsetenv("SSL_CERT_FILE");
    delete Certificates;
    Certificates = nullptr;
  }
  // Trusted uses the server certificate whose CA is exported through SSL_CERT_FILE. Untrusted uses
  // a self-signed one, so verification fails.
  static SmtpSinkOptions Tls(bool trusted = true) {
    SmtpSinkOptions o;
    o.CertFile = trusted ? Certificates->ServerCert() : Certificates->SelfSignedCert();
    o.KeyFile = trusted ? Certificates->ServerKey() : Certificates->SelfSignedKey();
    return o;
  }
  static TMailRoute StartTlsRoute(int port) {
    TMailRoute route = PlainRoute(port);
    route.Security = TMailRoute::TSecurity::StartTls;
    return route;
  }
  static SmtpSinkMessage Only(const SmtpSink& sink) {
    EXPECT_TRUE(sink.WaitForMessages(1)) << sink.Output();
    const auto messages = sink.Messages();
    EXPECT_EQ(messages.size(), 1u);
    // Returns an empty message when none came, so the later checks fail instead of indexing an
    // empty vector.
    return messages.empty() ? SmtpSinkMessage{} : messages[0];
  }
  static inline TestCertificates* Certificates = nullptr;
};

TEST_F(MailToSink, DeliversEnvelopeHeadersAndDotStuffedBody) {
  SmtpSink sink;
  // The body mixes LF, CRLF and a lone CR, and has lines starting with '.'. They arrive with their
  // dots intact, so the client stuffed them and the server removed the stuffing.
  const std::string body = "Status: Error\n.hidden line\r\n..two dots\rlast";
  TMailConfig config = MailTo("ops@example.org\r\nboss@example.org\r\nthird@example.org\r\n",
                              "web1 is down", body);
  // An empty string means the mail was delivered.
  ASSERT_EQ(SendMailNow(config, PlainRoute(sink.Port()), kShort), "");
  const SmtpSinkMessage m = Only(sink);
  // The envelope sender is the bare address, without the display name.
  EXPECT_EQ(m.MailFrom, "monitor@example.org");
  EXPECT_EQ(m.Recipients,
            (std::vector<std::string>{"ops@example.org", "boss@example.org", "third@example.org"}));
  EXPECT_EQ(m.Header("From"), "\"Ostravue Monitor\" <monitor@example.org>");
  EXPECT_EQ(m.Header("To"), "ops@example.org, boss@example.org, third@example.org");
  EXPECT_EQ(m.Header("Subject"), "web1 is down");
  EXPECT_EQ(m.Header("X-Mailer"), "Ostravue");
  EXPECT_EQ(m.Header("MIME-Version"), "1.0");
  EXPECT_EQ(m.Header("Content-Type"), "text/plain; charset=UTF-8");
  EXPECT_FALSE(m.Header("Date").empty());
  EXPECT_FALSE(m.Header("Message-ID").empty());
  EXPECT_EQ(m.Body(), "Status: Error\r\n.hidden line\r\n..two dots\r\nlast\r\n");
  EXPECT_EQ(m.AuthLogin, "");
  EXPECT_FALSE(m.Tls);
}

TEST_F(MailToSink, Utf8SubjectAndBodyArriveIntact) {
  SmtpSink sink;
  const std::string subject = "Störung: 服务器 web1";
  const std::string body = "Beschreibung: Verbindung abgelehnt — 连接被拒绝\r\nZeile 2";
  ASSERT_EQ(SendMailNow(MailTo("ops@example.org", subject, body), PlainRoute(sink.Port()), kShort), "");
  const SmtpSinkMessage m = Only(sink);
  EXPECT_EQ(DecodeEncodedWords(m.Header("Subject")), subject);
  // A non-ASCII body switches from 7bit to quoted-printable.
  EXPECT_EQ(m.Header("Content-Transfer-Encoding"), "quoted-printable");
  EXPECT_EQ(DecodeQuotedPrintable(m.Body()), body + "\r\n");
}

TEST_F(MailToSink, SubjectCannotInjectHeadersOrRecipients) {
  SmtpSink sink;
  TMailConfig config = MailTo("ops@example.org", "Down\r\nBcc: victim@example.org\r\n\r\nfake body",
                              "real body");
  ASSERT_EQ(SendMailNow(config, PlainRoute(sink.Port()), kShort), "");
  const SmtpSinkMessage m = Only(sink);
  EXPECT_EQ(m.Recipients, std::vector<std::string>{"ops@example.org"});
  EXPECT_EQ(m.Header("Bcc"), "");
  // Each of the four line breaks becomes one blank, so four blanks stand before "fake body".
  EXPECT_EQ(m.Header("Subject"), "Down  Bcc: victim@example.org    fake body");
  EXPECT_EQ(m.Body(), "real body\r\n");
}

TEST_F(MailToSink, AuthLoginWhenOfferedAndConfigured) {
  SmtpSinkOptions options;
  options.AuthUser = "alerts";
  options.AuthPassword = "s3cret";
  options.AuthRequired = true;
  SmtpSink sink(options);
  TMailConfig config = MailTo("ops@example.org", "s", "b");
  config.Authed = true;
  config.User = "alerts";
  config.Pass = "wrong";
  // The server's 535 reply is passed on in the error, but the password sent never appears in it.
  const std::string refused = SendMailNow(config, PlainRoute(sink.Port()), kShort);
  EXPECT_NE(refused.find("535"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("wrong"), std::string::npos);  // the password is never shown

  config.Pass = "s3cret";
  ASSERT_EQ(SendMailNow(config, PlainRoute(sink.Port()), kShort), "");
  EXPECT_EQ(Only(sink).AuthLogin, "alerts");
}

TEST_F(MailToSink, NoAuthWhenLoginIsNotOfferedOrNoUserIsSet) {
  SmtpSinkOptions options;
  options.AuthUser = "alerts";
  options.AuthPassword = "s3cret";
  // With LOGIN not offered, the client sends no AUTH even though Authed is set. An empty User
  // skips AUTH too. AuthRequired is off, so the server accepts both mails.
  options.AuthExcludeMechanisms = {"LOGIN"};  // PLAIN only
  SmtpSink sink(options);
  TMailConfig config = MailTo("ops@example.org", "s", "b");
  config.Authed = true;
  config.User = "alerts";
  config.Pass = "s3cret";
  ASSERT_EQ(SendMailNow(config, PlainRoute(sink.Port()), kShort), "");
  config.User = "";
  ASSERT_EQ(SendMailNow(config, PlainRoute(sink.Port()), kShort), "");
  ASSERT_TRUE(sink.WaitForMessages(2));
  for (const auto& m : sink.Messages()) EXPECT_EQ(m.AuthLogin, "");
}

TEST_F(MailToSink, StartTlsWithTheTestCaAndAuthAfterwards) {
  SmtpSinkOptions options = Tls();
  options.RequireStartTls = true;
  options.AuthUser = "alerts";
  options.AuthPassword = "s3cret";
  options.AuthRequireTls = true;  // AUTH is offered only inside TLS
  SmtpSink sink(options);
  TMailConfig config = MailTo("ops@example.org", "over TLS", "b");
  config.Authed = true;
  config.User = "alerts";
  config.Pass = "s3cret";
  ASSERT_EQ(SendMailNow(config, StartTlsRoute(sink.Port()), kShort), "");
  const SmtpSinkMessage m = Only(sink);
  EXPECT_TRUE(m.Tls);
  // A login recorded after TLS shows the client read the capabilities the server offers inside
  // TLS.
  EXPECT_EQ(m.AuthLogin, "alerts");
}

TEST_F(MailToSink, TlsFromTheFirstByte) {
  SmtpSinkOptions options = Tls();
  options.ImplicitTls = true;
  SmtpSink sink(options);
  TMailRoute route = PlainRoute(sink.Port());
  route.Security = TMailRoute::TSecurity::ImplicitTls;
  ASSERT_EQ(SendMailNow(MailTo("ops@example.org", "s", "b"), route, kShort), "");
  EXPECT_TRUE(Only(sink).Tls);
}

TEST_F(MailToSink, TlsRefusedWhenNotOfferedOrNotTrusted) {
  SmtpSink plain;
  const std::string notOffered =
      SendMailNow(MailTo("ops@example.org", "s", "b"), StartTlsRoute(plain.Port()), kShort);
  // Asking for STARTTLS from a server that lacks it is an error, and nothing is sent in plain
  // text, as the check on plain below confirms.
  EXPECT_NE(notOffered.find("does not offer STARTTLS"), std::string::npos) << notOffered;

  SmtpSink untrusted(Tls(false));
  TMailRoute route = StartTlsRoute(untrusted.Port());
  const std::string refused = SendMailNow(MailTo("ops@example.org", "s", "b"), route, kShort);
  EXPECT_NE(refused.find("certificate"), std::string::npos) << refused;
  route.VerifyPeer = false;  // "IgnoreCertErrors"
  EXPECT_EQ(SendMailNow(MailTo("ops@example.org", "s", "b"), route, kShort), "");
  // With verification off, the self-signed server is accepted.
  EXPECT_TRUE(untrusted.WaitForMessages(1));
  EXPECT_TRUE(plain.Messages().empty());
}

// ---- Scripted servers: refusals and silence ------------------------------------------------

TEST(MailToScriptedServer, RefusedSenderEndsTheMailWithTheServersReply) {
  // Scripted replies are a greeting, the EHLO reply, a refusal of MAIL FROM, then a goodbye.
  ScriptedLineServer server({"220 scripted ESMTP", "250 scripted", "550 5.7.1 Sender rejected",
                             "221 bye"});
  const std::string error = SendMailNow(MailTo("ops@example.org", "s", "b"),
                                        PlainRoute(server.Port()), kShort);
  EXPECT_NE(error.find("550 5.7.1 Sender rejected"), std::string::npos) << error;
  ASSERT_TRUE(server.WaitForClose());
  const auto commands = server.Commands();
  // No RCPT TO follows the refused sender.
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[1], "MAIL FROM:<monitor@example.org>");
}

// An address goes between "<" and ">" of MAIL FROM / RCPT TO: a ">" inside
// it would add parameters of the sender's choosing, a NUL cut the command.
TEST(MailToScriptedServer, AddressesThatWouldBreakOutOfTheirCommandAreRefused) {
  const struct {
    const char* Name;
    std::string Sender;
    std::string Recipients;
    const char* Error;
    std::size_t CommandsSent;  // EHLO, then MAIL FROM when the sender passed
  } cases[] = {
      {"RecipientParameters", "monitor@example.org", "ops@example.org> NOTIFY=SUCCESS,FAILURE",
       "The mail recipient address must not contain \"<\" or \">\"", 2},
      {"RecipientNul", "monitor@example.org", std::string("ops@example.org\0x", 17),
       "The mail recipient address must not contain a NUL character", 2},
      {"SenderParameters", "monitor@example.org> SIZE=1", "ops@example.org",
       "The mail sender address must not contain \"<\" or \">\"", 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    // The script could answer up to RCPT, so stopping early is the client's own choice.
    ScriptedLineServer server({"220 scripted ESMTP", "250 scripted", "250 sender ok", "250 rcpt ok"});
    TMailConfig config = MailTo(c.Recipients, "s", "b");
    config.MailAddress = c.Sender;
    // The sender is checked before MAIL FROM (1 command). Recipients are checked after it (2
    // commands).
    EXPECT_EQ(SendMailNow(config, PlainRoute(server.Port()), kShort), c.Error);
    ASSERT_TRUE(server.WaitForClose());
    EXPECT_EQ(server.Commands().size(), c.CommandsSent);
  }
}

TEST(MailToScriptedServer, SilentServerTimesOut) {
  ScriptedLineServer server({"220 scripted ESMTP", ScriptedLineServer::Silent});
  // The second value, 300 ms, bounds the wait for each reply. The error must quote it together
  // with host and port, and the send must end well within 5 s.
  const TMailTimeouts quick{std::chrono::milliseconds(2000), std::chrono::milliseconds(300)};
  const auto start = std::chrono::steady_clock::now();
  const std::string error =
      SendMailNow(MailTo("ops@example.org", "s", "b"), PlainRoute(server.Port()), quick);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  EXPECT_NE(error.find("No reply from 127.0.0.1:" + std::to_string(server.Port()) + " within 300 ms"),
            std::string::npos)
      << error;
}

// Each is refused before any connection: port 1 has no server, so an attempt
// would report a connection error instead.
TEST(MailSettings, MissingServerRecipientsOrSenderSaySo) {
  TMailConfig config = MailTo("ops@example.org", "s", "b");
  // A server of only blanks counts as not set.
  config.Server = " ";
  EXPECT_EQ(SendMailNow(config, NotificationMailRoute(config), kShort), "No SMTP server is set");
  config = MailTo("\r\n", "s", "b");
  EXPECT_EQ(SendMailNow(config, PlainRoute(1), kShort), "No recipient address is set");
  // An empty string, blanks, an empty "<>" and bare line breaks all give no usable sender address.
  for (const char* sender : {"", "  ", "Ostravue Monitor <>", "\r\n"}) {
    SCOPED_TRACE(sender);
    config = MailTo("ops@example.org", "s", "b");
    config.MailAddress = sender;
    EXPECT_EQ(SendMailNow(config, PlainRoute(1), kShort),
              "No sender address is set in the mail options");
  }
}

// ---- The mail thread ----------------------------------------------------------------------

class MailThread : public MailToSink {
 protected:
  void TearDown() override {
    // The test waits for all mail threads before clearing the sink. A late report would otherwise
    // call a lambda holding this fixture's this.
    EXPECT_TRUE(TSendMailThread::WaitUntilIdle(std::chrono::seconds(20)));
    SetOperatorMessageSink({});
  }
  std::vector<std::string> Reports() {
    // The sink runs on the mail thread, so Failures is guarded by Mutex.
    std::lock_guard lock(Mutex);
    return Failures;
  }
  void CollectFailures() {
    SetOperatorMessageSink([this](const std::string& message) {
      std::lock_guard lock(Mutex);
      Failures.push_back(message);
    });
  }
  std::mutex Mutex;
  std::vector<std::string> Failures;
};

TEST_F(MailThread, SendsWithTheNotificationRoute) {
  SmtpSink sink(Tls());
  CollectFailures();
  // The failure counter is process-wide, so the checks compare it with its value before the test.
  const std::uint64_t failuresBefore = MailFailuresReported();
  TMailConfig config = MailTo("ops@example.org", "", "");
  // SSL with a port other than 465 gives a STARTTLS route, which is what makes m.Tls true below.
  config.SSL = true;
  config.SSLPort = sink.Port();
  TSendMailThread::Start(config, "Report mail", kShort);
  ASSERT_TRUE(TSendMailThread::WaitUntilIdle(std::chrono::seconds(20)));
  const SmtpSinkMessage m = Only(sink);
  EXPECT_TRUE(m.Tls);
  EXPECT_EQ(m.Header("Subject"), "Email from Ostravue");
  EXPECT_TRUE(Reports().empty());
  EXPECT_EQ(MailFailuresReported(), failuresBefore);
}

TEST_F(MailThread, FailureIsCountedAndGoesToTheOperatorSinkOrToStderr) {
  const std::uint64_t failuresBefore = MailFailuresReported();
  // The send to this port is expected to fail, and the error must name the port.
  const int closedPort = testsupport::FreeTcpPort();
  TMailConfig config = MailTo("ops@example.org", "s", "b");
  config.SSL = true;
  config.SSLPort = closedPort;

  CollectFailures();
  TSendMailThread::Start(config, "Mail for web1", kShort);
  ASSERT_TRUE(TSendMailThread::WaitUntilIdle(std::chrono::seconds(20)));
  const auto reports = Reports();
  ASSERT_EQ(reports.size(), 1u);
  // The report starts with the label passed to Start, followed by " failed: ".
  EXPECT_EQ(reports[0].rfind("Mail for web1 failed: ", 0), 0u) << reports[0];
  EXPECT_NE(reports[0].find(std::to_string(closedPort)), std::string::npos) << reports[0];
  EXPECT_EQ(MailFailuresReported(), failuresBefore + 1);

  // Without a sink, the same report goes to stderr as one line ending in a newline, and the
  // counter still rises.
  SetOperatorMessageSink({});
  ::testing::internal::CaptureStderr();
  TSendMailThread::Start(config, "Report mail", kShort);
  ASSERT_TRUE(TSendMailThread::WaitUntilIdle(std::chrono::seconds(20)));
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(err.rfind("Report mail failed: ", 0), 0u) << err;
  EXPECT_EQ(err.back(), '\n');
  EXPECT_EQ(MailFailuresReported(), failuresBefore + 2);
}

}  // namespace
