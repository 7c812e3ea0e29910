#pragma once
// The request/reply engine under the FTP, SMTP and POP3 clients. It opens
// the stream (direct or through SOCKS, plain or TLS), sends command lines and
// reads replies; each protocol supplies only a ReplyGrammar (how a reply
// ends) and its own test of success on the Reply it gets back.
//
// Every reply wait is bounded by the smaller of the per-reply time-out and
// what is left of the whole operation's budget (if the caller set one),
// measured on the monotonic clock.
//
// RFC 959 (4.2) and RFC 5321 (4.2.1) multi-line numeric replies:
// "NNN-text" ... "NNN text". RFC 1939 (3) POP3 status lines and
// dot-terminated multi-line responses with byte-stuffing.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/LineReader.h"
#include "net/TcpStream.h"

namespace net {

// One reply of the server.
struct Reply {
  int Code = 0;                    // numeric protocols (FTP, SMTP); 0 for POP3
  bool Positive = false;           // POP3: the status line began with "+OK"
  std::vector<std::string> Lines;  // the reply lines as received, without CR LF
  std::vector<std::string> Data;   // POP3 multi-line body, dot-unstuffed
  // The reply lines joined by one blank: the text an error shows.
  std::string Text() const;
};

// How a protocol's reply ends. Add gets each line in turn and says whether
// the reply is complete; it raises NetError for a line the protocol cannot
// have sent.
class ReplyGrammar {
 public:
  virtual ~ReplyGrammar() = default;
  virtual bool Add(Reply& reply, std::string line, const std::string& peer) const = 0;
};

// FTP and SMTP: "NNN text", or "NNN-text" lines up to "NNN text".
// Lenient: a first line that is no numeric reply is a one-line reply with
// code 0 (a refusal) instead of an error -- for commands whose refusal the
// client gets over anyway.
class NumericReplyGrammar : public ReplyGrammar {
 public:
  explicit NumericReplyGrammar(bool lenient = false) : Lenient_(lenient) {}
  bool Add(Reply& reply, std::string line, const std::string& peer) const override;

 private:
  bool Lenient_;
};

// POP3: one status line; with `list` set, a "+OK" is followed by lines up to
// a lone ".". Lenient: a status line that is neither "+OK" nor "-ERR" is a
// refusal instead of an error.
class Pop3ReplyGrammar : public ReplyGrammar {
 public:
  explicit Pop3ReplyGrammar(bool list, bool lenient = false) : List_(list), Lenient_(lenient) {}
  bool Add(Reply& reply, std::string line, const std::string& peer) const override;

 private:
  bool List_;
  bool Lenient_;
};

// Where and how to connect, and how long each wait may take.
struct DialogSettings {
  std::string Host;
  int Port = 0;
  Millis ConnectTimeout{5000};        // TCP connect (and SOCKS / TLS handshakes)
  Millis ReadTimeout{5000};           // each reply
  std::optional<SocksProxy> Socks;    // none: direct
  std::optional<TlsOptions> Tls;      // TLS options; see ImplicitTls
  bool ImplicitTls = false;           // TLS from the first byte (uses Tls or defaults)
  // Looks up the server's (and proxy's) name; none: one for each lookup.
  std::shared_ptr<HostResolver> Resolver;
  // The whole operation's budget; none: only the per-step time-outs apply.
  std::optional<net::Deadline> Deadline;
};

class DialogEngine {
 public:
  explicit DialogEngine(DialogSettings settings) : Settings_(std::move(settings)) {}
  DialogEngine(const DialogEngine&) = delete;
  DialogEngine& operator=(const DialogEngine&) = delete;

  // Opens the stream as the settings say.
  void Open();
  // Adopts an already open stream (tests, or a caller that connected itself).
  void Attach(std::unique_ptr<TcpStream> stream);
  bool IsOpen() const { return Stream_ != nullptr; }
  // Connects through this SOCKS proxy from the next Open on.
  void UseSocks(const SocksProxy& proxy) { Settings_.Socks = proxy; }
  // Sends `line` + CR LF; a line holding CR, LF or NUL is refused.
  void SendLine(std::string_view line);
  // Sends bytes as they are.
  void SendRaw(std::string_view data);
  // Reads one complete reply.
  Reply ReadReply(const ReplyGrammar& grammar);
  // SendLine, then ReadReply.
  Reply Command(std::string_view line, const ReplyGrammar& grammar);
  // Starts TLS on the open stream (after STARTTLS / STLS was accepted).
  // Raises NetError when the server already sent more (RFC 3207 section 5
  // asks the client to discard it; a well-behaved server never does).
  void UpgradeToTls();
  // Closes the stream; nothing is sent. Never throws.
  void Close() noexcept;
  const DialogSettings& Settings() const { return Settings_; }
  // "host:port" of the server, for messages.
  std::string PeerName() const;

 private:
  // `limit`, cut to what is left of the operation's budget.
  Millis WithinBudget(Millis limit) const;
  TcpStream& Stream();

  DialogSettings Settings_;
  std::unique_ptr<TcpStream> Stream_;
  std::unique_ptr<LineReader> Reader_;
};

// Raises ReplyError(reply.Text()) unless reply.Code is one of `codes`.
void ExpectCode(const Reply& reply, std::initializer_list<int> codes);
// Raises ReplyError(reply.Text()) unless the POP3 reply is "+OK".
void ExpectOk(const Reply& reply);

}  // namespace net
