/*
 * Runs dnsmasq in the foreground as an authoritative server for example.test, from a configuration
 * in its own temporary folder. Address and port are fixed by the options, so there are no retries.
 * Readiness is judged by a real A query through net::DnsClient rather than a port probe, and
 * polling stops early when the process dies. The query log goes to the child's output file, which
 * Log returns.
 */
#include "support/DnsmasqServer.h"

#include <chrono>
#include <stdexcept>
#include <thread>

#include "net/DnsClient.h"

namespace testsupport {
namespace {

std::string Config(const DnsmasqOptions& options) {
  return "port=" + std::to_string(options.Port) + "\n" +
         "listen-address=" + options.Address + "\n" +
         "bind-interfaces\n"
         "no-resolv\n"
         "no-hosts\n"
         "user=root\n"
         "group=root\n"
         "log-queries\n"
         "log-facility=-\n"
         "host-record=www.example.test,192.0.2.1\n"
         "host-record=www.example.test,192.0.2.2\n"
         "host-record=ns1.example.test,192.0.2.53\n"
         "host-record=mail.example.test,192.0.2.25\n"
         "cname=web.example.test,www.example.test\n"
         "mx-host=example.test,mail.example.test,10\n"
         "txt-record=example.test,\"v=spf1 -all\",\"second string\"\n"
         "ptr-record=10.2.0.192.in-addr.arpa,host10.example.test\n"
         "auth-server=ns1.example.test," + options.Address + "\n" +
         "auth-zone=example.test\n"
         "auth-soa=2026121301,hostmaster.example.test,7200,1800,1209600\n";
}

// Each probe waits at most 200 ms. Any exception, as well as an empty answer, counts as not ready.
bool Answers(const DnsmasqOptions& options) {
  try {
    net::DnsClient client(options.Address, options.Port, std::chrono::milliseconds(200));
    return !client.Resolve("www.example.test", net::DnsType::A).Records.empty();
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

DnsmasqServer::DnsmasqServer(DnsmasqOptions options) : Options_(std::move(options)) {
  std::string program = FindProgram({"dnsmasq"});
  if (program.empty()) throw std::runtime_error("dnsmasq is not installed");
  // The program is looked up before anything is written or started.
  WriteTextFile(Dir_ / "dnsmasq.conf", Config(Options_));
  // pid-file= (empty): no pid file; -k: stay in the foreground.
  Process_ = std::make_unique<ChildProcess>(std::vector<std::string>{
      program, "-k", "--conf-file=" + (Dir_ / "dnsmasq.conf"), "--pid-file="});
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // Polls every 50 ms. It throws with dnsmasq's output once the child has exited or 10 seconds
  // have passed.
  while (!Answers(Options_)) {
    if (!Process_->Running() || std::chrono::steady_clock::now() > deadline) {
      throw std::runtime_error("dnsmasq did not come up on " + Options_.Address + " port " +
                               std::to_string(Options_.Port) + ": " + Process_->Output());
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

// Members are destroyed in reverse order, so Process_ stops the child before Dir_ removes the
// folder.
DnsmasqServer::~DnsmasqServer() = default;

std::string DnsmasqServer::Log() const { return Process_->Output(); }

}  // namespace testsupport
