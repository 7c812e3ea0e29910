/*
 * Runs an SMTP session over DialogEngine. Connect reads the 220 greeting and calls Hello, which
 * sends EHLO and falls back to HELO unless it gets 250; with StartTls set, STARTTLS upgrades the
 * channel and Hello runs again. Hello rebuilds Extensions_, which Offers and OffersAuth search.
 * Authenticate, MailFrom, RcptTo, Data and Quit then each check their reply codes with ExpectCode.
 * Connect and Quit close the engine on any failure before rethrowing.
 */
#include "net/SmtpClient.h"

#include <unistd.h>

#include <algorithm>
#include <climits>
#include <sstream>

#include <fmt/format.h>

#include "net/Base64.h"
#include "net/CommandValue.h"
#include "platform/TextUtil.h"

namespace net {
namespace {

const NumericReplyGrammar Grammar;
// A server that does not know EHLO may answer it with anything; HELO follows.
const NumericReplyGrammar EhloGrammar(/*lenient=*/true);

// Splits on whitespace, so runs of spaces give no empty words.
std::vector<std::string> Words(const std::string& line) {
  std::istringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// CR LF line ends everywhere and a dot doubled at the start of a line, so
// that no line of the message can end the DATA phase early.
std::string DotStuff(std::string_view message) {
  std::string out;
  out.reserve(message.size() + 16);
  bool lineStart = true;
  for (std::size_t i = 0; i < message.size(); ++i) {
    const char c = message[i];
    // "a\n.b" becomes "a\r\n..b\r\n"; a lone CR also becomes CR LF, and a CR LF pair counts as one
    // line end.
    if (lineStart && c == '.') out += '.';
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      if (c == '\r' && i + 1 < message.size() && message[i + 1] == '\n') ++i;
      lineStart = true;
      continue;
    }
    out += c;
    lineStart = false;
  }
  // A final line without an end gets one, so the terminating ".\r\n" starts its own line; an empty
  // message sends only ".\r\n".
  if (!lineStart) out += "\r\n";
  return out;
}

}  // namespace

std::string LocalHostName() {
  char name[HOST_NAME_MAX + 1] = {};
  // Passing one byte less than the buffer keeps the last byte NUL even when the name is truncated;
  // a failure or an empty name gives "localhost".
  if (gethostname(name, sizeof name - 1) != 0 || name[0] == '\0') return "localhost";
  return name;
}

SmtpClient::SmtpClient(SmtpSettings settings) : Settings_(settings), Engine_(std::move(settings)) {
  // An empty HELO name defaults to the host name.
  if (Settings_.HeloName.empty()) Settings_.HeloName = LocalHostName();
}

SmtpClient::~SmtpClient() = default;

Reply SmtpClient::Command(std::string_view line) { return Engine_.Command(line, Grammar); }

void SmtpClient::Connect() {
  // Checked before any connection is opened.
  RequireOneLine(Settings_.HeloName, "SMTP HELO name");
  try {
    Extensions_.clear();
    Engine_.Open();
    ExpectCode(Engine_.ReadReply(Grammar), {220});
    Hello();
    if (Settings_.StartTls) StartTls();
  } catch (...) {
    Engine_.Close();
    throw;
  }
}

void SmtpClient::Hello() {
  Extensions_.clear();
  const Reply ehlo = Engine_.Command("EHLO " + Settings_.HeloName, EhloGrammar);
  if (ehlo.Code == 250) {
    // Each line is "250-KEYWORD params" or "250 KEYWORD params"; the first
    // one greets.
    for (std::size_t i = 1; i < ehlo.Lines.size(); ++i)
      Extensions_.push_back(ehlo.Lines[i].size() > 4 ? ehlo.Lines[i].substr(4) : std::string());
    return;
  }
  // After a HELO reply the list stays empty, so Offers and OffersAuth then return false for
  // everything.
  ExpectCode(Command("HELO " + Settings_.HeloName), {250});
}

bool SmtpClient::Offers(std::string_view keyword) const {
  return std::any_of(Extensions_.begin(), Extensions_.end(), [&](const std::string& line) {
    const auto words = Words(line);
    return !words.empty() && EqualsNoCaseAscii(words.front(), keyword);
  });
}

bool SmtpClient::OffersAuth(std::string_view mechanism) const {
  for (const auto& line : Extensions_) {
    // "AUTH LOGIN PLAIN", and the old "AUTH=LOGIN PLAIN" form some servers add.
    std::string text = line;
    // Turns "AUTH=LOGIN PLAIN" into "AUTH LOGIN PLAIN", so both forms split into the same words.
    if (text.size() > 5 && StartsWithNoCaseAscii(text, "AUTH=")) text[4] = ' ';
    const auto words = Words(text);
    if (words.empty() || !EqualsNoCaseAscii(words.front(), "AUTH")) continue;
    if (std::any_of(words.begin() + 1, words.end(),
                    [&](const std::string& w) { return EqualsNoCaseAscii(w, mechanism); }))
      return true;
  }
  return false;
}

void SmtpClient::StartTls() {
  if (!Offers("STARTTLS"))
    throw NetError(fmt::format("{} does not offer STARTTLS", Engine_.PeerName()));
  ExpectCode(Command("STARTTLS"), {220});
  Engine_.UpgradeToTls();
  Hello();  // the extensions may differ once the channel is private
}

bool SmtpClient::Authenticate(const std::string& user, const std::string& password) {
  // Returns false without sending anything when the user is empty or LOGIN is not offered; it
  // returns true only after a 235 reply.
  if (user.empty() || !OffersAuth("LOGIN")) return false;
  ExpectCode(Command("AUTH LOGIN"), {334});
  ExpectCode(Command(Base64(user)), {334});
  ExpectCode(Command(Base64(password)), {235});
  return true;
}

void SmtpClient::MailFrom(const std::string& address) {
  RequireMailAddress(address, "mail sender address");
  ExpectCode(Command("MAIL FROM:<" + address + ">"), {250});
}

void SmtpClient::RcptTo(const std::string& address) {
  RequireMailAddress(address, "mail recipient address");
  // 251 (user not local, mail will be forwarded) is accepted as well as 250.
  ExpectCode(Command("RCPT TO:<" + address + ">"), {250, 251});
}

void SmtpClient::Data(std::string_view message) {
  ExpectCode(Command("DATA"), {354});
  // The body goes out raw with no reply expected per line; the server answers only after the
  // terminator, so that reply is read separately.
  Engine_.SendRaw(DotStuff(message) + ".\r\n");
  ExpectCode(Engine_.ReadReply(Grammar), {250});
}

void SmtpClient::Quit() {
  try {
    ExpectCode(Command("QUIT"), {221});
  } catch (...) {
    Engine_.Close();
    throw;
  }
  Engine_.Close();
}

}  // namespace net
