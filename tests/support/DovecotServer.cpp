/*
 * Runs dovecot as a POP3 server in a temporary folder with one passwd-file user and a plaintext
 * password. Mail is kept as maildir under mail/. Plain POP3 listens on a free loopback port, and
 * POP3S on a second one when a certificate is given. Up to three attempts are made with fresh
 * ports; an attempt succeeds once every listener accepts a connection.
 */
#include "support/DovecotServer.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

#include <fmt/format.h>

namespace testsupport {

DovecotServer::DovecotServer(DovecotOptions options) {
  // Dovecot's login and mail processes run as dovenull and nobody: they must
  // reach the folder, and the mail processes must write below mail/.
  chmod(Dir_.Path().c_str(), 0755);
  // run and state hold dovecot's runtime files; mail is where the per-user maildirs go.
  for (const char* sub : {"run", "state", "mail"}) std::filesystem::create_directories(Dir_ / sub);
  // Mode 01777 lets processes running as nobody create per-user folders, and the sticky bit keeps
  // them from removing others' files.
  chmod((Dir_ / "mail").c_str(), 01777);
  // The doubled braces print a literal {PLAIN}, so the password file line reads
  // User:{PLAIN}Password.
  WriteTextFile(Dir_ / "passwd", fmt::format("{}:{{PLAIN}}{}::::::\n", User, Password));
  const std::string dovecot = FindProgram({"dovecot"});
  if (dovecot.empty()) throw std::runtime_error("dovecot is not installed (dovecot-pop3d)");
  for (int attempt = 0; attempt < 3; ++attempt) {
    Port_ = FreeTcpPort();
    // 0 stands for no TLS listener, and the readiness check below skips it.
    TlsPort_ = options.CertFile.empty() ? 0 : FreeTcpPort();
    WriteConfig(options);
    ChildOptions child;
    // Dovecot's own stdout and stderr go to output.txt, kept apart from dovecot.log, which Log
    // reads.
    child.OutputFile = Dir_ / "output.txt";
    Process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{dovecot, "-F", "-c", Dir_ / "dovecot.conf"}, child);
    // Plain POP3 gets 10 seconds; the TLS port, when set, gets 5 more.
    if (WaitForTcpPort("127.0.0.1", Port_, std::chrono::milliseconds(10000)) &&
        (TlsPort_ == 0 || WaitForTcpPort("127.0.0.1", TlsPort_, std::chrono::milliseconds(5000))))
      return;
    // Resetting stops the failed attempt's child before new ports are tried.
    Process_.reset();
  }
  throw std::runtime_error("dovecot did not start: " + Log() + ReadTextFile(Dir_ / "output.txt"));
}

DovecotServer::~DovecotServer() = default;

std::string DovecotServer::Log() const {
  std::error_code ec;
  // Empty when dovecot never wrote its log.
  return std::filesystem::exists(Dir_ / "dovecot.log", ec) ? ReadTextFile(Dir_ / "dovecot.log") : "";
}

void DovecotServer::WriteConfig(const DovecotOptions& options) {
  const std::string& d = Dir_.Path();
  std::string ssl = "ssl = no\n";
  if (!options.CertFile.empty())
    ssl = fmt::format("ssl = yes\nssl_cert = <{}\nssl_key = <{}\n", options.CertFile, options.KeyFile);
  // {0} is the folder, {1} the ssl lines placed before disable_plaintext_auth, {2} the plain port
  // and {3} the TLS port. Doubled braces are literal braces of the configuration blocks.
  WriteTextFile(Dir_ / "dovecot.conf", fmt::format(R"(base_dir = {0}/run
state_dir = {0}/state
log_path = {0}/dovecot.log
protocols = pop3
listen = 127.0.0.1
{1}disable_plaintext_auth = no
auth_mechanisms = plain
auth_failure_delay = 0
default_internal_user = dovecot
default_login_user = dovenull
mail_location = maildir:{0}/mail/%u
passdb {{
  driver = passwd-file
  args = scheme=PLAIN username_format=%u {0}/passwd
}}
userdb {{
  driver = static
  args = uid=nobody gid=nogroup home={0}/mail/%u
}}
service pop3-login {{
  inet_listener pop3 {{
    address = 127.0.0.1
    port = {2}
  }}
  inet_listener pop3s {{
    address = 127.0.0.1
    port = {3}
  }}
}}
)",
                                                   d, ssl, Port_, TlsPort_));
}

}  // namespace testsupport
