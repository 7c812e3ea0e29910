#pragma once
// Sending one mail over SMTP: the message text, the route to the server, the
// synchronous exchange (the options dialog's test mail waits for it) and
// TSendMailThread, which sends one mail on a thread of its own so that
// neither a monitor thread nor the window thread waits for a mail server.
//
// RFC 5321 (SMTP), RFC 5322 (message format), RFC 2045/2047 (MIME headers,
// encoded words for non-ASCII text), RFC 3207 (STARTTLS), RFC 8314 (TLS from
// the first byte on port 465).

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "config/UnitPublicFunctions.h"  // TMailConfig

// Every wait of a mail exchange is bounded.
struct TMailTimeouts {
  std::chrono::milliseconds Connect{30000};  // TCP connect and TLS handshake
  std::chrono::milliseconds Reply{60000};    // each reply of the server
};

// Where a mail goes and how the channel is protected.
struct TMailRoute {
  enum class TSecurity { Plain, ImplicitTls, StartTls };
  std::string Host;
  int Port = 25;
  TSecurity Security = TSecurity::Plain;
  bool VerifyPeer = true;  // check the server certificate and name
};

// With SSL on: TLS to port SSLPort, from the first byte when that port is
// 465, else by STARTTLS (which the server must offer). With SSL off: plain
// SMTP to port 25, whatever SSLPort holds.
TMailRoute NotificationMailRoute(const TMailConfig& config);
// The same security rule on an explicit port (the options dialog's test mail
// always uses the port field).
TMailRoute MailRouteOnPort(const TMailConfig& config, int port);

struct TMailAddress {
  std::string DisplayName;
  std::string Address;
};
// "addr@example.org", "Name <addr@example.org>" or "\"Name\" <addr@...>".
TMailAddress ParseMailAddress(std::string_view text);
// One recipient per line (CR LF, CR or LF); blanks around a line are removed
// and empty lines are skipped.
std::vector<std::string> SplitRecipients(std::string_view recipients);
// The subject as sent: "Email from Ostravue" for an empty one; every CR and
// LF becomes one blank, so no header can be injected through it.
std::string MailSubject(const TMailConfig& config);
// A header value as it may appear in a header line: unchanged when it is
// printable ASCII of reasonable length, else RFC 2047 encoded words in
// UTF-8, folded.
std::string EncodeHeaderText(std::string_view text);

// What makes one message unique.
struct TMailStamp {
  std::string Date;       // RFC 5322 date-time, e.g. "Sun, 13 Dec 2026 01:30:00 +0100"
  std::string MessageId;  // "<...@...>"
};
TMailStamp NewMailStamp(const TMailConfig& config);

// The message: From, To, Subject, Date, Message-ID, MIME-Version,
// Content-Type (text/plain, UTF-8), Content-Transfer-Encoding, X-Mailer
// "Ostravue", an empty line and the body with CR LF line breaks (quoted-
// printable when it is not plain ASCII with short lines). Dot-stuffing is
// the SMTP client's.
std::string BuildMailMessage(const TMailConfig& config, const TMailStamp& stamp);

// Sends the mail now and waits for the outcome: an empty text when the
// server accepted it, else the reason. A mail without server, recipient or
// sender address is refused before any connection. Never throws.
std::string SendMailNow(const TMailConfig& config, const TMailRoute& route,
                        const TMailTimeouts& timeouts = {});

// How many failures of background mails were reported since the program
// started (the metrics endpoint counts them).
std::uint64_t MailFailuresReported();

// One mail on its own detached thread. The caller gets nothing back and never
// waits; a failure is reported to the operator (ReportOperatorMessage, on
// the mail's thread) as "WHAT failed: REASON".
class TSendMailThread {
 public:
  // `what` names the mail in a failure report: "Mail for NAME" or
  // "Report mail".
  static void Start(TMailConfig config, std::string what, TMailTimeouts timeouts = {});
  // Mail threads still running (the program ends without destructors while
  // any runs, and tests wait for them).
  static int Running();
  // Waits until no mail thread runs; false on time-out.
  static bool WaitUntilIdle(std::chrono::milliseconds timeout);
};

// How the alert dispatcher and the report mail hand over a mail; tests put a
// recorder in its place.
class TMailSender {
 public:
  virtual ~TMailSender() = default;
  virtual void Send(const TMailConfig& config, const std::string& what) = 0;
};

class TThreadMailSender : public TMailSender {
 public:
  explicit TThreadMailSender(TMailTimeouts timeouts = {}) : Timeouts(timeouts) {}
  void Send(const TMailConfig& config, const std::string& what) override {
    TSendMailThread::Start(config, what, Timeouts);
  }

 private:
  TMailTimeouts Timeouts;
};
