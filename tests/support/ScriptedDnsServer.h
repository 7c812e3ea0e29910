#pragma once
// A scripted DNS server on UDP (127.0.0.1, a free port): it answers every
// query with the reply the test set, built with ldns from zone-file record
// texts, or with a deliberately broken one (foreign identifier, response
// code, TC flag, a datagram cut short, silence). It records each question.

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

struct ScriptedDnsReply {
  // Records in zone-file form, e.g. "host.test. 300 IN HINFO \"x86\" \"Linux\"".
  std::vector<std::string> Answer;
  std::vector<std::string> Authority;
  std::vector<std::string> Additional;
  int Rcode = 0;
  bool Truncated = false;                // set the TC flag
  std::uint16_t IdentifierOffset = 0;    // non-zero: answer with a foreign identifier
  std::optional<std::size_t> CutTo;      // send only the first N bytes
  bool Silent = false;                   // never answer
};

struct ScriptedDnsQuestion {
  std::string Name;  // as asked, without the trailing dot
  int Type = 0;
  int Class = 0;
  bool RecursionDesired = false;
};

class ScriptedDnsServer {
 public:
  // Listens on ADDRESS:PORT (a free port when 0).
  explicit ScriptedDnsServer(std::string address = "127.0.0.1", int port = 0);
  ~ScriptedDnsServer();
  ScriptedDnsServer(const ScriptedDnsServer&) = delete;
  ScriptedDnsServer& operator=(const ScriptedDnsServer&) = delete;

  const std::string& Address() const { return Address_; }
  int Port() const { return Port_; }
  void SetReply(ScriptedDnsReply reply);
  std::vector<ScriptedDnsQuestion> Questions() const;

 private:
  void Serve();
  std::vector<std::uint8_t> BuildReply(const std::uint8_t* query, std::size_t size);

  std::string Address_;
  int Port_ = 0;
  int Fd_ = -1;
  std::atomic<bool> Stop_{false};
  mutable std::mutex Mutex_;
  ScriptedDnsReply Reply_;
  std::vector<ScriptedDnsQuestion> Questions_;
  std::thread Thread_;
};

}  // namespace testsupport
