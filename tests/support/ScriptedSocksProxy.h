#pragma once
// An in-process SOCKS proxy for tests: SOCKS 4, SOCKS 4A and SOCKS 5 (no
// authentication, or user name and password per RFC 1929). It records what
// each client sent and then relays the connection to its target, so a whole
// protocol exchange runs through it. Only loopback targets are relayed.
//
//   ScriptedSocksProxy proxy({.Username = "u", .Password = "p"});
//   ... point a client at 127.0.0.1:proxy.Port() ...
//   auto requests = proxy.Requests();   // what the client asked for
//
// A request is recorded before the proxy answers it, so once the client has
// its answer the record is there.

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListener.h"

namespace testsupport {

struct SocksRequest {
  int Version = 0;            // 4 (SOCKS 4 and 4A) or 5
  int Command = 0;            // 1 CONNECT, 2 BIND, 3 UDP ASSOCIATE
  std::string Address;        // dotted IPv4, or the host name the client sent
  bool HostName = false;      // Address is a host name (SOCKS 4A, or SOCKS 5 type 3)
  int Port = 0;
  std::string UserId;         // SOCKS 4 / 4A user id
  std::vector<int> Methods;   // SOCKS 5: the authentication methods offered
  int Method = -1;            // SOCKS 5: the method the proxy chose (0xFF: none)
  std::string Username;       // SOCKS 5, RFC 1929
  std::string Password;
  bool Granted = false;       // the proxy answered with success
};

struct ScriptedSocksOptions {
  // When set, a SOCKS 5 client must authenticate with these (method 2); a
  // client offering only method 0 gets "no acceptable method", wrong
  // credentials get status 1. SOCKS 4 clients are not asked.
  std::string Username;
  std::string Password;
  // Refuse every request (SOCKS 4 reply 91, SOCKS 5 reply 2 "not allowed").
  bool Refuse = false;
};

class ScriptedSocksProxy {
 public:
  explicit ScriptedSocksProxy(ScriptedSocksOptions options = {});
  ~ScriptedSocksProxy();
  ScriptedSocksProxy(const ScriptedSocksProxy&) = delete;
  ScriptedSocksProxy& operator=(const ScriptedSocksProxy&) = delete;

  int Port() const { return Listener_.Port(); }
  std::vector<SocksRequest> Requests() const;

 private:
  void AcceptLoop();
  void Serve(int client);
  bool Handshake4(int client, SocksRequest& request, int& target);
  bool Handshake5(int client, SocksRequest& request, int& target);
  void Relay(int client, int target);
  void Record(const SocksRequest& request);

  ScriptedSocksOptions Options_;
  LoopbackListener Listener_{"SOCKS test proxy"};
  mutable std::mutex Mutex_;
  std::vector<SocksRequest> Requests_;
  std::vector<std::thread> Connections_;
  std::thread Acceptor_;
};

}  // namespace testsupport
