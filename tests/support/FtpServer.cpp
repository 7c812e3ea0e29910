/*
 * Starts a pyftpdlib server on a free loopback port. It writes a small Python script into the
 * temporary folder and runs it as a child process, passing the home, port and account as
 * arguments. The child's output goes to log.txt, and Log reads it back.
 */
#include "support/FtpServer.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {
namespace {

// The account gets read-only permissions (change folder, list, retrieve). auth_failed_timeout 0
// makes a refused login answer without a pause.
constexpr const char* kServerScript = R"PY(
import logging, sys
from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler
from pyftpdlib.servers import FTPServer

home, port, user, password = sys.argv[1], int(sys.argv[2]), sys.argv[3], sys.argv[4]
logging.basicConfig(level=logging.DEBUG, format="%(message)s", stream=sys.stdout)
authorizer = DummyAuthorizer()
authorizer.add_user(user, password, home, perm="elr")
handler = FTPHandler
handler.authorizer = authorizer
handler.banner = "Ostravue test FTP server ready"
handler.auth_failed_timeout = 0
server = FTPServer(("127.0.0.1", port), handler)
sys.stdout.flush()
server.serve_forever()
)PY";

}  // namespace

FtpServer::FtpServer() {
  std::filesystem::create_directories(Dir_ / "home");
  WriteTextFile(Dir_ / "server.py", kServerScript);
  // A port that was free when chosen can be taken before the server binds it, so up to three ports
  // are tried, and reset drops each failed child first. The -u option keeps the log unbuffered.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Port_ = FreeTcpPort();
    ChildOptions child;
    child.OutputFile = Dir_ / "log.txt";
    Process_ = std::make_unique<ChildProcess>(
        std::vector<std::string>{"/usr/bin/python3", "-u", Dir_ / "server.py", Dir_ / "home",
                                 std::to_string(Port_), User, Password},
        child);
    if (WaitForTcpPort("127.0.0.1", Port_, std::chrono::milliseconds(10000))) return;
    Process_.reset();
  }
  throw std::runtime_error("pyftpdlib did not start: " + ReadTextFile(Dir_ / "log.txt"));
}

FtpServer::~FtpServer() = default;

std::string FtpServer::Log() const { return ReadTextFile(Dir_ / "log.txt"); }

}  // namespace testsupport
