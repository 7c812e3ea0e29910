#include "support/DanteServer.h"

#include <stdexcept>

namespace testsupport {

DanteServer::DanteServer() {
  for (int attempt = 0; attempt < 3; ++attempt) {
    Port_ = FreeTcpPort();
    WriteConfig();
    if (TryStart()) return;
  }
  // The message carries the last attempt's output and the log.
  throw std::runtime_error("danted did not start:\n" + (Process_ ? Process_->Output() : "") + Log());
}

DanteServer::~DanteServer() {
  if (Process_) Process_->Stop();
}

void DanteServer::WriteConfig() {
  WriteTextFile(Dir_ / "danted.conf",
                "logoutput: " + (Dir_ / "danted.log") + "\n"
                "internal: 127.0.0.1 port = " + std::to_string(Port_) + "\n"
                "external: 127.0.0.1\n"
                "clientmethod: none\n"
                "socksmethod: none\n"
                "user.privileged: root\n"
                "user.unprivileged: root\n"
                "client pass {\n"
                "  from: 127.0.0.0/8 to: 0.0.0.0/0\n"
                "  log: connect disconnect error\n"
                "}\n"
                "socks pass {\n"
                "  from: 127.0.0.0/8 to: 127.0.0.0/8\n"
                "  command: connect\n"
                "  log: connect disconnect error\n"
                "}\n");
}

bool DanteServer::TryStart() {
  // The previous failed attempt's child is destroyed, and so stopped, before a new one starts.
  Process_.reset();
  const std::string danted = FindProgram({"danted", "sockd"});
  // A missing program throws at once rather than using up the attempts.
  if (danted.empty()) throw std::runtime_error("danted (dante-server) is not installed");
  Process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      danted, "-f", Dir_ / "danted.conf", "-p", Dir_ / "danted.pid", "-N", "1"});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < deadline) {
    // A child that exits ends the attempt early, so a new port is tried; each connect probe lasts
    // at most 50 ms.
    if (!Process_->Running()) return false;
    if (WaitForTcpPort("127.0.0.1", Port_, std::chrono::milliseconds(50))) return true;
  }
  return false;
}

std::string DanteServer::Log() const { return ReadTextFile(Dir_ / "danted.log"); }

}  // namespace testsupport
