/*
 * Drives a line-based request/reply dialog over a TcpStream. Open or Attach sets the stream
 * together with a LineReader over it. SendLine and SendRaw write with a time-out, and ReadReply
 * passes lines one at a time to a ReplyGrammar until it reports the reply complete. Every wait is
 * cut to the optional operation deadline through WithinBudget. UpgradeToTls hands the plain stream
 * to the TLS handshake and attaches a fresh reader, refusing when the old reader still holds
 * unread bytes.
 */
#include "net/DialogEngine.h"

#include <algorithm>

#include <fmt/format.h>

#include "net/TlsStream.h"
#include "platform/TextUtil.h"

namespace net {
namespace {

// A reply longer than this is not a reply of the protocols we speak.
constexpr std::size_t MaxReplyLines = 10000;

bool IsCode(std::string_view line) {
  return line.size() >= 3 && IsDigitAscii(line[0]) && IsDigitAscii(line[1]) &&
         IsDigitAscii(line[2]);
}

}  // namespace

std::string Reply::Text() const {
  std::string text;
  for (const auto& line : Lines) {
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

bool NumericReplyGrammar::Add(Reply& reply, std::string line, const std::string& peer) const {
  if (reply.Lines.empty()) {
    // A first line must start with three digits and, if longer, have a blank or hyphen fourth:
    // "220 ready" and "220-hi" pass, "22x" and "2200" do not.
    if (!IsCode(line) || (line.size() > 3 && line[3] != ' ' && line[3] != '-')) {
      if (!Lenient_) throw NetError(fmt::format("Unexpected reply from {}: {}", peer, line));
      reply.Lines.push_back(std::move(line));
      return true;  // code 0: refused
    }
    // stoi cannot fail here, since IsCode already checked the three digits.
    reply.Code = std::stoi(line.substr(0, 3));
    const bool more = line.size() > 3 && line[3] == '-';
    reply.Lines.push_back(std::move(line));
    // A hyphen after the code opens a multi-line reply, so more lines are asked for.
    return !more;
  }
  // Inside a multi-line reply any text may appear; only "NNN " (or a bare
  // "NNN") with the opening code ends it.
  const bool last = line.size() >= 3 && line.compare(0, 3, reply.Lines.front(), 0, 3) == 0 &&
                    (line.size() == 3 || line[3] == ' ');
  // The closing line is kept in Lines too, so Text shows the whole reply.
  reply.Lines.push_back(std::move(line));
  return last;
}

bool Pop3ReplyGrammar::Add(Reply& reply, std::string line, const std::string& peer) const {
  if (reply.Lines.empty()) {
    // Positive is set only for "+OK"; "-ERR", and any other line when lenient, leave it false, so
    // ExpectOk rejects them.
    if (line.rfind("+OK", 0) == 0) reply.Positive = true;
    else if (line.rfind("-ERR", 0) != 0 && !Lenient_)
      throw NetError(fmt::format("Unexpected reply from {}: {}", peer, line));
    reply.Lines.push_back(std::move(line));
    // Only a positive status to a list command waits for more lines; "-ERR" ends the reply at
    // once.
    return !(List_ && reply.Positive);
  }
  if (line == ".") return true;
  // A leading dot is removed, so "..x" becomes ".x"; the lone "." above ends the body and is not
  // stored.
  if (!line.empty() && line[0] == '.') line.erase(0, 1);  // byte-stuffing
  reply.Data.push_back(std::move(line));
  return false;
}

std::string DialogEngine::PeerName() const {
  return Stream_ ? Stream_->PeerName() : FormatPeer(Settings_.Host, Settings_.Port);
}

void DialogEngine::Open() {
  ConnectOptions options;
  options.Host = Settings_.Host;
  options.Port = Settings_.Port;
  // The connect time-out is cut to what is left of the budget before connecting.
  options.ConnectTimeout = WithinBudget(Settings_.ConnectTimeout);
  options.Socks = Settings_.Socks;
  options.Resolver = Settings_.Resolver;
  // Without ImplicitTls no TLS options are passed, so the stream starts plain and TLS can follow
  // through UpgradeToTls.
  if (Settings_.ImplicitTls) options.Tls = Settings_.Tls.value_or(TlsOptions{});
  Attach(OpenStream(options));
}

void DialogEngine::Attach(std::unique_ptr<TcpStream> stream) {
  Stream_ = std::move(stream);
  // Each stream gets a fresh reader, because the reader holds a pointer to the stream it was made
  // for.
  Reader_ = std::make_unique<LineReader>(Stream_.get());
}

TcpStream& DialogEngine::Stream() {
  if (!Stream_)
    throw NetError(fmt::format("Not connected to {}", FormatPeer(Settings_.Host, Settings_.Port)));
  return *Stream_;
}

Millis DialogEngine::WithinBudget(Millis limit) const {
  return Settings_.Deadline ? Settings_.Deadline->Within(limit) : limit;
}

void DialogEngine::SendRaw(std::string_view data) {
  auto& stream = Stream();
  const Millis timeout = WithinBudget(Settings_.ReadTimeout);
  try {
    stream.Write(data, timeout);
  } catch (const TimeoutError&) {
    throw TimeoutError(fmt::format("Sending to {} timed out after {} ms", stream.PeerName(),
                                   timeout.count()));
  }
}

void DialogEngine::SendLine(std::string_view line) {
  // The clients refuse such values with a message naming the setting; this
  // only makes sure that no line ever carries a second command.
  if (line.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos)
    throw NetError(fmt::format("Refusing to send a line holding a line break or NUL to {}",
                               PeerName()));
  std::string data(line);
  data += "\r\n";
  SendRaw(data);
}

Reply DialogEngine::ReadReply(const ReplyGrammar& grammar) {
  auto& stream = Stream();
  const Millis timeout = WithinBudget(Settings_.ReadTimeout);
  // One deadline spans every line of the reply, so a server trickling lines cannot stretch the
  // whole reply past the time-out.
  const auto deadline = Deadline::After(timeout);
  Reply reply;
  try {
    while (!grammar.Add(reply, Reader_->ReadLine(deadline), stream.PeerName())) {
      // Checked after each incomplete line, counting Lines and Data together, so a long POP3
      // listing also trips the 10000 limit once it passes 10001 lines.
      if (reply.Lines.size() + reply.Data.size() > MaxReplyLines)
        throw NetError(fmt::format("Reply from {} is too long", stream.PeerName()));
    }
  } catch (const TimeoutError&) {
    // The message gives the time-out actually used, which is less than ReadTimeout when the budget
    // is nearly spent.
    throw TimeoutError(fmt::format("No reply from {} within {} ms", stream.PeerName(),
                                   timeout.count()));
  }
  return reply;
}

Reply DialogEngine::Command(std::string_view line, const ReplyGrammar& grammar) {
  SendLine(line);
  return ReadReply(grammar);
}

void DialogEngine::UpgradeToTls() {
  auto& stream = Stream();
  // Bytes already buffered arrived over the plain connection; letting them through would mix
  // unencrypted data into the TLS dialog.
  if (Reader_->HasBuffered())
    throw NetError(fmt::format("{} sent data before the TLS handshake", stream.PeerName()));
  const Millis timeout = WithinBudget(Settings_.ConnectTimeout);
  // The reader is dropped before the stream is moved into the handshake, since it points at that
  // stream.
  Reader_.reset();
  auto tls = TlsStream::Handshake(std::move(Stream_), Settings_.Host,
                                  Settings_.Tls.value_or(TlsOptions{}), timeout);
  Attach(std::move(tls));
}

void DialogEngine::Close() noexcept {
  // Resetting both pointers makes IsOpen false and makes Stream() raise "Not connected" on the
  // next command.
  if (Stream_) Stream_->Close();
  Stream_.reset();
  Reader_.reset();
}

void ExpectCode(const Reply& reply, std::initializer_list<int> codes) {
  // A reply refused by a lenient grammar has code 0, so it fails any list of real codes.
  if (std::find(codes.begin(), codes.end(), reply.Code) == codes.end())
    throw ReplyError(reply.Text());
}

void ExpectOk(const Reply& reply) {
  if (!reply.Positive) throw ReplyError(reply.Text());
}

}  // namespace net
