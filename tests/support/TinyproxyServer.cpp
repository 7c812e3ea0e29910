/*
 * Runs tinyproxy in the foreground as an HTTP proxy that requires basic authentication, on a
 * loopback port in its own temporary folder. The constructor picks a free port, writes the
 * configuration for that port and starts the process. It makes up to three attempts, each with a
 * new port, then throws with the process output and the log. The destructor stops the process.
 */
#include "support/TinyproxyServer.h"

#include <stdexcept>

namespace testsupport {

TinyproxyServer::TinyproxyServer() {
  // The port picked can be taken by someone else before tinyproxy binds it, so each new attempt
  // picks a new one.
  for (int attempt = 0; attempt < 3; ++attempt) {
    Port_ = FreeTcpPort();
    WriteConfig();
    if (TryStart()) return;
  }
  throw std::runtime_error("tinyproxy did not start:\n" + (Process_ ? Process_->Output() : "") +
                           Log());
}

TinyproxyServer::~TinyproxyServer() {
  if (Process_) Process_->Stop();
}

void TinyproxyServer::WriteConfig() {
  // Listens and accepts clients only on loopback, needs kUser/kPass, and keeps its log and pid
  // file inside Dir_.
  WriteTextFile(Dir_ / "tinyproxy.conf",
                "User root\n"
                "Group root\n"
                "Port " + std::to_string(Port_) + "\n"
                "Listen 127.0.0.1\n"
                "Timeout 30\n"
                "MaxClients 20\n"
                "Allow 127.0.0.0/8\n"
                "BasicAuth " + std::string(kUser) + " " + kPass + "\n"
                "LogFile \"" + (Dir_ / "tinyproxy.log") + "\"\n"
                "LogLevel Info\n"
                "PidFile \"" + (Dir_ / "tinyproxy.pid") + "\"\n"
                "DisableViaHeader Yes\n");
}

bool TinyproxyServer::TryStart() {
  // Drops the process left from a failed attempt before starting another.
  Process_.reset();
  const std::string tinyproxy = FindProgram({"tinyproxy"});
  if (tinyproxy.empty()) throw std::runtime_error("tinyproxy is not installed");
  Process_ = std::make_unique<ChildProcess>(
      std::vector<std::string>{tinyproxy, "-d", "-c", Dir_ / "tinyproxy.conf"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Checks the port in 50 ms waits for up to 10 s; an exited process fails the attempt at once.
  while (std::chrono::steady_clock::now() < deadline) {
    if (!Process_->Running()) return false;
    if (WaitForTcpPort("127.0.0.1", Port_, std::chrono::milliseconds(50))) return true;
  }
  return false;
}

std::string TinyproxyServer::Log() const { return ReadTextFile(Dir_ / "tinyproxy.log"); }

}  // namespace testsupport
