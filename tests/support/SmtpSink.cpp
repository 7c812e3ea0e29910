/*
 * Runs a Python SMTP server as a child process and reads back what it received, so tests can check
 * a client against real SMTP. The constructor writes the embedded script into the sink's temporary
 * folder, starts it with the options as NAME=VALUE arguments, and blocks until the script reports
 * its listening port through a file. Each accepted message becomes one .eml file: a few "key:
 * value" envelope lines, an empty line, then the raw data. Messages() lists and parses those
 * files, and SmtpSinkMessage's Header() and Body() look inside the raw data.
 */
#include "support/SmtpSink.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <thread>

#include "platform/TextUtil.h"

namespace testsupport {
namespace {

// The server side. Arguments: folder, address, then options as NAME=VALUE.
// It binds port 0, writes the port to FOLDER/port when it listens, and writes
// each message to FOLDER/msg-NNNNNN.eml (atomically, through a rename).
constexpr const char* kSinkScript = R"PY(
import asyncio, logging, os, ssl, sys
from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

logging.getLogger("mail.log").setLevel(logging.ERROR)
folder, address = sys.argv[1], sys.argv[2]
opts = dict(a.split("=", 1) for a in sys.argv[3:])
user = opts.get("user", "").encode()
password = opts.get("password", "").encode()
counter = [0]

def authenticator(server, session, envelope, mechanism, auth_data):
    ok = isinstance(auth_data, LoginPassword) and auth_data.login == user and auth_data.password == password
    return AuthResult(success=ok, handled=False, auth_data=auth_data.login if ok else None)

class Handler:
    async def handle_DATA(self, server, session, envelope):
        counter[0] += 1
        name = os.path.join(folder, "msg-%06d" % counter[0])
        login = session.auth_data.decode("utf-8", "replace") if session.authenticated and isinstance(session.auth_data, bytes) else ""
        head = "from: %s\n" % envelope.mail_from
        for r in envelope.rcpt_tos:
            head += "rcpt: %s\n" % r
        head += "auth: %s\ntls: %d\n\n" % (login, 1 if session.ssl is not None else 0)
        with open(name + ".tmp", "wb") as f:
            f.write(head.encode("utf-8", "surrogateescape"))
            f.write(envelope.original_content)
        os.replace(name + ".tmp", name + ".eml")
        return "250 OK"

tls_context = None
if opts.get("cert"):
    tls_context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    tls_context.load_cert_chain(opts["cert"], opts["key"])
implicit = opts.get("implicit") == "1"

class SinkSMTP(SMTP):
    # aiosmtpd only knows about TLS it started itself (STARTTLS); a session
    # that is TLS from the first byte is marked here.
    def connection_made(self, transport):
        super().connection_made(transport)
        if implicit:
            self.session.ssl = transport.get_extra_info("ssl_object")

kwargs = dict(hostname=opts.get("hostname", "sink.test"), ident="OstravueTestSink",
              auth_require_tls=opts.get("auth_require_tls") == "1" and not implicit,
              auth_required=opts.get("auth_required") == "1",
              decode_data=False)
if user:
    kwargs["authenticator"] = authenticator
    if opts.get("exclude"):
        kwargs["auth_exclude_mechanism"] = opts["exclude"].split(",")
if tls_context is not None and not implicit:
    kwargs["tls_context"] = tls_context
    kwargs["require_starttls"] = opts.get("require_starttls") == "1"

loop = asyncio.new_event_loop()
asyncio.set_event_loop(loop)
server = loop.run_until_complete(loop.create_server(
    lambda: SinkSMTP(Handler(), loop=loop, **kwargs), address, 0,
    ssl=tls_context if implicit else None))
port = server.sockets[0].getsockname()[1]
with open(os.path.join(folder, "port.tmp"), "w") as f:
    f.write(str(port))
os.replace(os.path.join(folder, "port.tmp"), os.path.join(folder, "port"))
loop.run_forever()
)PY";

// Reads the envelope lines ("from", "rcpt", "auth", "tls") up to the first empty line; unknown
// keys are skipped and a repeated "rcpt" adds one recipient each time.
SmtpSinkMessage ParseMessageFile(const std::string& content) {
  SmtpSinkMessage message;
  std::size_t pos = 0;
  while (pos < content.size()) {
    std::size_t end = content.find('\n', pos);
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(pos, end - pos);
    pos = end + 1;
    // The empty line the script writes after "tls: N" ends the envelope; pos already points past
    // it, at the first byte of the data.
    if (line.empty()) break;
    auto colon = line.find(": ");
    std::string key = line.substr(0, colon);
    // A line without ": " gives its whole text as key and "" as value, e.g. "tls" alone leaves Tls
    // false.
    std::string value = colon == std::string::npos ? "" : line.substr(colon + 2);
    if (key == "from") message.MailFrom = value;
    if (key == "rcpt") message.Recipients.push_back(value);
    if (key == "auth") message.AuthLogin = value;
    if (key == "tls") message.Tls = value == "1";
  }
  // A file with nothing after the empty line keeps Data empty.
  if (pos < content.size()) message.Data = content.substr(pos);
  return message;
}

}  // namespace

std::string SmtpSinkMessage::Header(const std::string& name) const {
  // The header name plus ":" is compared, ignoring ASCII case, with the start of each line; e.g.
  // "Subject: Hi\r\n there\r\n" gives " Hi" + " there", which is trimmed to "Hi there".
  const std::string wanted = ToLowerAscii(name) + ":";
  std::istringstream in(Data);
  std::string line;
  std::string value;
  bool inHeader = false;
  while (std::getline(in, line)) {
    // getline drops only the LF, so the CR of a CR LF line ending is removed here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) break;
    // A line starting with a space or tab continues the header just matched and is appended with
    // its leading whitespace.
    if (inHeader && (line[0] == ' ' || line[0] == '\t')) {
      value += line;
      continue;
    }
    // The first line that neither continues nor is blank ends the match, so only the first header
    // of that name counts.
    if (inHeader) break;
    if (ToLowerAscii(std::string_view(line).substr(0, wanted.size())) == wanted) {
      inHeader = true;
      value = line.substr(wanted.size());
    }
  }
  // Only leading blanks are trimmed; an absent header leaves value empty and gives "".
  auto first = value.find_first_not_of(" \t");
  return first == std::string::npos ? "" : value.substr(first);
}

std::string SmtpSinkMessage::Body() const {
  // CR LF CR LF is looked for first, then a bare LF LF; data with neither has no body and gives
  // "".
  auto pos = Data.find("\r\n\r\n");
  if (pos != std::string::npos) return Data.substr(pos + 4);
  pos = Data.find("\n\n");
  return pos == std::string::npos ? "" : Data.substr(pos + 2);
}

SmtpSink::SmtpSink(SmtpSinkOptions options) : Options_(std::move(options)) {
  // Dir_ is declared before Child_, so the temporary folder already exists here.
  const std::string script = Dir_ / "sink.py";
  const std::string folder = Dir_ / "mail";
  std::filesystem::create_directories(folder);
  WriteTextFile(script, kSinkScript);
  std::vector<std::string> argv = {"/usr/bin/python3", script, folder, Options_.Address};
  // Empty values are left out, so a false flag is simply absent and the script reads a missing
  // option as not "1".
  auto add = [&](const std::string& key, const std::string& value) {
    if (!value.empty()) argv.push_back(key + "=" + value);
  };
  add("user", Options_.AuthUser);
  add("password", Options_.AuthPassword);
  add("auth_required", Options_.AuthRequired ? "1" : "");
  add("auth_require_tls", Options_.AuthRequireTls ? "1" : "");
  std::string exclude;
  // Joins the mechanisms with commas, e.g. {"LOGIN", "PLAIN"} becomes "exclude=LOGIN,PLAIN".
  for (const auto& m : Options_.AuthExcludeMechanisms) exclude += (exclude.empty() ? "" : ",") + m;
  add("exclude", exclude);
  add("cert", Options_.CertFile);
  add("key", Options_.KeyFile);
  add("require_starttls", Options_.RequireStartTls ? "1" : "");
  add("implicit", Options_.ImplicitTls ? "1" : "");
  add("hostname", Options_.Hostname);
  Child_ = std::make_unique<ChildProcess>(argv);

  // Polls every 20 ms for up to 20 s; an exited child or the deadline throws with the child's
  // output.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  const std::string portFile = folder + "/port";
  while (!std::filesystem::exists(portFile)) {
    if (!Child_->Running() || std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("SMTP sink did not start: " + Child_->Output());
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // The script writes "port" by renaming a finished temporary file, so once the file exists it
  // holds the whole number.
  Port_ = std::stoi(ReadTextFile(portFile));
}

// Members are destroyed in reverse declaration order, so Child_ is released before Dir_.
SmtpSink::~SmtpSink() = default;

std::vector<SmtpSinkMessage> SmtpSink::Messages() const {
  std::vector<std::string> files;
  // Only .eml files count; a message still being written is a .tmp file until the script renames
  // it.
  for (const auto& entry : std::filesystem::directory_iterator(Dir_ / "mail"))
    if (entry.path().extension() == ".eml") files.push_back(entry.path().string());
  // The names carry a six-digit zero-padded counter, so sorting by name gives arrival order.
  std::sort(files.begin(), files.end());
  std::vector<SmtpSinkMessage> messages;
  for (const auto& file : files) messages.push_back(ParseMessageFile(ReadTextFile(file)));
  return messages;
}

bool SmtpSink::WaitForMessages(std::size_t count, std::chrono::milliseconds timeout) const {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // Each pass lists and parses every file again, once every 20 ms, until count is reached or
  // timeout passes.
  while (Messages().size() < count) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

std::string SmtpSink::Output() const { return Child_->Output(); }

}  // namespace testsupport
