/*
 * Composes and sends SMTP mails. SendMailNow checks the config, connects over the route from
 * NotificationMailRoute or MailRouteOnPort, and hands over the message built by BuildMailMessage.
 * That message has From, To and Subject headers, a fresh NewMailStamp, and a body sent
 * quoted-printable when it cannot go as 7bit. TSendMailThread::Start runs each mail on its own
 * detached thread. A process-wide count of running threads lets WaitUntilIdle block until all have
 * ended, and failures are counted and reported to the operator instead of being returned.
 */
#include "alerts/UnitSendMailThread.h"

#include <condition_variable>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <random>
#include <thread>

#include <fmt/format.h>

#include "config/UnitMultiLineMemIni.h"  // NormalizeLineBreaks
#include "net/Base64.h"
#include "net/SmtpClient.h"
#include "platform/OperatorMessages.h"
#include "platform/TextUtil.h"

namespace {

// Used in the X-Mailer header and in the default subject.
constexpr const char* kApplicationTitle = "Ostravue";
// Plain ASCII display names and subjects longer than this are still encoded, because encoded words
// can be folded over several lines.
constexpr std::size_t kMaxPlainHeaderText = 900;  // a header line stays below 998
// SMTP allows 998 characters per line before CR LF; a longer body line forces quoted-printable.
constexpr std::size_t kMaxPlainBodyLine = 998;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(std::string_view text) { return std::string(TrimBlanks(text)); }

bool IsPrintableAscii(std::string_view text) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Tab is the only control character allowed; DEL and every byte of 0x80 or above fail, so any
    // UTF-8 text takes the encoded path.
    if ((u < 0x20 && c != '\t') || u >= 0x7f) return false;
  }
  return true;
}

// Length of the UTF-8 sequence that starts with `lead` (1 for stray bytes).
std::size_t Utf8Length(unsigned char lead) {
  // Bytes of 0xF8 and up, and continuation bytes 0x80 to 0xBF, count as one-byte sequences.
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Quoted-printable (RFC 2045 section 6.7) of a body whose lines end in CR LF.
std::string QuotedPrintable(std::string_view body) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  std::size_t lineStart = 0;
  // The <= gives a body that ends in CR LF a final empty line, so its last line break is kept.
  while (lineStart <= body.size()) {
    auto lineEnd = body.find("\r\n", lineStart);
    const bool last = lineEnd == std::string_view::npos;
    if (last) lineEnd = body.size();
    const std::string_view line = body.substr(lineStart, lineEnd - lineStart);
    std::size_t column = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
      const auto u = static_cast<unsigned char>(line[i]);
      // A space or tab at the end of a line is encoded, because transports may strip trailing
      // blanks.
      const bool trailingBlank = IsBlank(line[i]) && i + 1 == line.size();
      std::string piece;
      if (u == '=' || u >= 0x7f || (u < 0x20 && u != '\t') || trailingBlank) {
        piece = {'=', kHex[u >> 4], kHex[u & 15]};
      } else {
        piece = std::string(1, line[i]);
      }
      // Soft line break: with at most 75 characters plus the '=', an encoded line stays within 76.
      // For example, after 74 characters an escape of 3 breaks first, as 74 + 3 > 75.
      if (column + piece.size() > 75) {
        out += "=\r\n";
        column = 0;
      }
      out += piece;
      column += piece.size();
    }
    if (last) break;
    out += "\r\n";
    lineStart = lineEnd + 2;
  }
  return out;
}

bool NeedsEncoding(std::string_view body) {
  std::size_t lineLength = 0;
  for (char c : body) {
    if (static_cast<unsigned char>(c) >= 0x80 || c == '\0') return true;
    // The CR before each LF counts toward the line length.
    lineLength = c == '\n' ? 0 : lineLength + 1;
    if (lineLength > kMaxPlainBodyLine) return true;
  }
  return false;
}

std::string FormatFromHeader(const TMailAddress& sender) {
  // Without a display name the header is the bare address.
  if (sender.DisplayName.empty()) return sender.Address;
  std::string name;
  // A printable ASCII name goes in quotes with '"' and '\' escaped, so Ops "A" is written as "Ops
  // \"A\""; any other name becomes encoded words.
  if (IsPrintableAscii(sender.DisplayName) && sender.DisplayName.size() < kMaxPlainHeaderText) {
    name = "\"";
    for (char c : sender.DisplayName) {
      if (c == '"' || c == '\\') name += '\\';
      name += c;
    }
    name += "\"";
  } else {
    name = EncodeHeaderText(sender.DisplayName);
  }
  return name + " <" + sender.Address + ">";
}

std::string FormatToHeader(const std::vector<std::string>& recipients) {
  std::string joined;
  for (const auto& r : recipients) joined += (joined.empty() ? "" : ", ") + r;
  // Up to 70 characters the list stays on one line. A longer list is folded, with each further
  // recipient on its own continuation line that starts with a space.
  if (joined.size() <= 70) return joined;
  joined.clear();
  for (const auto& r : recipients) joined += (joined.empty() ? "" : ",\r\n ") + r;
  return joined;
}

// Turning CR and LF into spaces keeps a value from the options from ending its header line and
// starting a new one.
std::string OneLine(std::string text) {
  for (auto& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  return text;
}

// Shared by every mail thread. Allocated once and never destroyed, so a mail
// thread that is still running while the process ends never meets a
// destroyed mutex.
struct TMailThreads {
  std::mutex Mutex;
  std::condition_variable Idle;
  int Running = 0;
  std::uint64_t Failures = 0;
};

TMailThreads& MailThreads() {
  static auto* threads = new TMailThreads;
  return *threads;
}

// Counted, then told to the operator.
void ReportMailFailure(const std::string& message) {
  {
    // The count changes under the lock, but the message is delivered after the lock is released,
    // so mail threads finishing meanwhile are not held up.
    std::lock_guard lock(MailThreads().Mutex);
    ++MailThreads().Failures;
  }
  ReportOperatorMessage(message);
}

}  // namespace

TMailRoute MailRouteOnPort(const TMailConfig& config, int port) {
  TMailRoute route;
  route.Host = Trim(config.Server);
  route.Port = port;
  route.VerifyPeer = !config.IgnoreCertErrors;
  // With SSL, port 465 means TLS from the first byte and any other port means STARTTLS; without
  // SSL the route keeps its default security.
  if (config.SSL)
    route.Security = port == 465 ? TMailRoute::TSecurity::ImplicitTls : TMailRoute::TSecurity::StartTls;
  return route;
}

TMailRoute NotificationMailRoute(const TMailConfig& config) {
  // Only the SSL route uses a configured port; the plain route always uses 25.
  return MailRouteOnPort(config, config.SSL ? config.SSLPort : 25);
}

TMailAddress ParseMailAddress(std::string_view text) {
  const std::string trimmed = Trim(text);
  // The last '<' and the first '>' after it enclose the address. Text without both is taken whole
  // as the address, with no display name; "Ops <x>" gives the address x and the name Ops.
  const auto open = trimmed.rfind('<');
  const auto close = open == std::string::npos ? std::string::npos : trimmed.find('>', open);
  if (open == std::string::npos || close == std::string::npos) return {"", trimmed};
  TMailAddress result;
  result.Address = Trim(std::string_view(trimmed).substr(open + 1, close - open - 1));
  std::string name = Trim(std::string_view(trimmed).substr(0, open));
  if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
    std::string unquoted;
    for (std::size_t i = 1; i + 1 < name.size(); ++i) {
      // A backslash makes the next character literal, so \" inside the quotes yields a plain
      // quote; a backslash just before the closing quote is kept.
      if (name[i] == '\\' && i + 2 < name.size()) ++i;
      unquoted += name[i];
    }
    name = unquoted;
  }
  result.DisplayName = name;
  return result;
}

std::vector<std::string> SplitRecipients(std::string_view recipients) {
  std::vector<std::string> out;
  // Recipients are one per line; blank lines and surrounding blanks are dropped, and commas do not
  // separate addresses.
  const std::string normal = NormalizeLineBreaks(recipients);
  std::size_t start = 0;
  while (start <= normal.size()) {
    auto end = normal.find("\r\n", start);
    if (end == std::string::npos) end = normal.size();
    std::string line = Trim(std::string_view(normal).substr(start, end - start));
    if (!line.empty()) out.push_back(line);
    // After the last line, end equals the size, so start passes it and the loop stops.
    start = end + 2;
  }
  return out;
}

std::string MailSubject(const TMailConfig& config) {
  if (config.Subject.empty()) return std::string("Email from ") + kApplicationTitle;
  return OneLine(config.Subject);
}

std::string EncodeHeaderText(std::string_view text) {
  if (IsPrintableAscii(text) && text.size() <= kMaxPlainHeaderText) return std::string(text);
  // Encoded words of at most 75 characters: 45 bytes give 60 Base64
  // characters; a UTF-8 sequence is never split between two words.
  constexpr std::size_t kChunk = 45;
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t end = i;
    while (end < text.size()) {
      const std::size_t n = Utf8Length(static_cast<unsigned char>(text[end]));
      // Stops before a sequence that would push the chunk past 45 bytes.
      if (end + n - i > kChunk) break;
      end += n;
    }
    // Ensures each pass advances even if no sequence fitted.
    if (end == i) end = std::min(text.size(), i + kChunk);
    // Each further encoded word goes on a folded continuation line.
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + net::Base64(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

TMailStamp NewMailStamp(const TMailConfig& config) {
  static constexpr const char* kDays[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* kMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is in seconds east of UTC. In minutes, -330 prints as -0530, since 330 / 60 = 5 and
  // 330 % 60 = 30.
  const long offset = local.tm_gmtoff / 60;
  TMailStamp stamp;
  stamp.Date = fmt::format("{}, {:02} {} {} {:02}:{:02}:{:02} {}{:02}{:02}", kDays[local.tm_wday],
                           local.tm_mday, kMonths[local.tm_mon], local.tm_year + 1900,
                           local.tm_hour, local.tm_min, local.tm_sec, offset < 0 ? '-' : '+',
                           std::labs(offset) / 60, std::labs(offset) % 60);
  // The sender's domain makes the identifier unique across machines; only
  // the characters of a host name are kept from it.
  const std::string address = ParseMailAddress(config.MailAddress).Address;
  const auto at = address.rfind('@');
  std::string domain;
  if (at != std::string::npos)
    for (char c : address.substr(at + 1))
      if (IsAlnumAscii(c) || c == '.' || c == '-') domain += c;
  if (domain.empty()) domain = net::LocalHostName();
  std::random_device random;
  // Two random values in hex, the current time in seconds and the domain make up the identifier,
  // so two mails sent in the same second still differ.
  stamp.MessageId = fmt::format("<{:08x}{:08x}.{}@{}>", random(), random(),
                                static_cast<long long>(now), domain);
  return stamp;
}

std::string BuildMailMessage(const TMailConfig& config, const TMailStamp& stamp) {
  // Line breaks are normalized first, so the encoding choice and the quoted-printable split see
  // the same CR LF lines that are sent.
  const std::string body = NormalizeLineBreaks(config.Body);
  const bool encode = NeedsEncoding(body);
  std::string message;
  // The sender line is flattened before parsing, so a line break in the option cannot add a
  // header.
  message += "From: " + FormatFromHeader(ParseMailAddress(OneLine(config.MailAddress))) + "\r\n";
  message += "To: " + FormatToHeader(SplitRecipients(config.Recipients)) + "\r\n";
  message += "Subject: " + EncodeHeaderText(MailSubject(config)) + "\r\n";
  message += "Date: " + stamp.Date + "\r\n";
  message += "Message-ID: " + stamp.MessageId + "\r\n";
  message += "MIME-Version: 1.0\r\n";
  message += "Content-Type: text/plain; charset=UTF-8\r\n";
  message += std::string("Content-Transfer-Encoding: ") + (encode ? "quoted-printable" : "7bit") + "\r\n";
  message += std::string("X-Mailer: ") + kApplicationTitle + "\r\n";
  message += "\r\n";
  message += encode ? QuotedPrintable(body) : body;
  return message;
}

std::string SendMailNow(const TMailConfig& config, const TMailRoute& route,
                        const TMailTimeouts& timeouts) {
  try {
    // Checks run before any connection, in this order: server, recipients, sender. The first one
    // missing is the reason returned.
    if (route.Host.empty()) return "No SMTP server is set";
    const auto recipients = SplitRecipients(config.Recipients);
    if (recipients.empty()) return "No recipient address is set";
    // An empty sender would go out as "MAIL FROM:<>", the null sender of
    // bounce messages, which servers treat differently or refuse late.
    const std::string sender = ParseMailAddress(OneLine(config.MailAddress)).Address;
    if (sender.empty()) return "No sender address is set in the mail options";

    net::SmtpSettings settings;
    settings.Host = route.Host;
    settings.Port = route.Port;
    settings.ConnectTimeout = timeouts.Connect;
    settings.ReadTimeout = timeouts.Reply;
    // Both TLS modes get TLS options, whose VerifyPeer follows IgnoreCertErrors.
    if (route.Security != TMailRoute::TSecurity::Plain) {
      net::TlsOptions tls;
      tls.VerifyPeer = route.VerifyPeer;
      settings.Tls = tls;
    }
    settings.ImplicitTls = route.Security == TMailRoute::TSecurity::ImplicitTls;
    settings.StartTls = route.Security == TMailRoute::TSecurity::StartTls;

    net::SmtpClient client(settings);
    try {
      client.Connect();
      if (config.Authed) client.Authenticate(config.User, config.Pass);
      client.MailFrom(sender);
      // A recipient line may carry a display name; only the address goes to RCPT TO, while the To
      // header keeps the full lines.
      for (const auto& r : recipients) client.RcptTo(ParseMailAddress(r).Address);
      client.Data(BuildMailMessage(config, NewMailStamp(config)));
    } catch (...) {
      // The connection is closed before the error goes on to the outer handlers, which turn it
      // into the returned reason.
      client.Close();
      throw;
    }
    // The server has taken the mail; a failed goodbye does not lose it.
    try {
      client.Quit();
    } catch (...) {
      client.Close();
    }
    return {};
  } catch (const std::exception& e) {
    // Line breaks in the exception text are flattened, so the reason stays on one line in the
    // operator message.
    std::string reason = OneLine(e.what());
    return reason.empty() ? "Unknown error" : reason;
  } catch (...) {
    return "Unknown error";
  }
}

// The total of failures reported since start; it only grows.
std::uint64_t MailFailuresReported() {
  std::lock_guard lock(MailThreads().Mutex);
  return MailThreads().Failures;
}

void TSendMailThread::Start(TMailConfig config, std::string what, TMailTimeouts timeouts) {
  struct TJob {
    TMailConfig Config;
    std::string What;
    TMailTimeouts Timeouts;
  };
  // The job lives on the heap, so the detached thread alone owns it once it is moved into the
  // lambda.
  auto job = std::make_unique<TJob>(TJob{std::move(config), std::move(what), timeouts});
  {
    std::lock_guard lock(MailThreads().Mutex);
    // Running rises before the thread exists, so WaitUntilIdle cannot see zero while a mail is
    // about to start.
    ++MailThreads().Running;
  }
  auto finished = [] {
    std::lock_guard lock(MailThreads().Mutex);
    --MailThreads().Running;
    MailThreads().Idle.notify_all();
  };
  // The label is copied because job is moved into the thread's lambda and is empty afterwards.
  const std::string label = job->What;
  try {
    std::thread([job = std::move(job), finished]() mutable {
      const std::string error =
          SendMailNow(job->Config, NotificationMailRoute(job->Config), job->Timeouts);
      if (!error.empty()) ReportMailFailure(job->What + " failed: " + error);
      // Everything the mail owned is freed before it counts as finished.
      job.reset();
      finished();
    }).detach();
  } catch (const std::exception& e) {
    // If the thread cannot be created, the count is undone and the failure is reported here
    // instead.
    finished();
    ReportMailFailure(label + " failed: " + e.what());
  }
}

int TSendMailThread::Running() {
  std::lock_guard lock(MailThreads().Mutex);
  return MailThreads().Running;
}

bool TSendMailThread::WaitUntilIdle(std::chrono::milliseconds timeout) {
  std::unique_lock lock(MailThreads().Mutex);
  // Returns true when Running reached 0 before the timeout. The predicate is checked under the
  // lock, so spurious wakeups do not end the wait early.
  return MailThreads().Idle.wait_for(lock, timeout, [] { return MailThreads().Running == 0; });
}
