#pragma once
// A tiny in-process HTTP server for tests: it records every request it gets
// (head and body, as raw text) and answers each with one fixed reply, or
// never answers at all (a server that accepts and stays silent), or trickles
// its reply a byte at a time.
//
//   ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
//   ... request http://127.0.0.1:server.Port()/ ...
//   server.Requests()[0]   // "POST / HTTP/1.1\r\nHost: ...\r\n\r\nname=value"

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListener.h"

namespace testsupport {

class ScriptedHttpServer {
 public:
  // reply: the whole answer sent for every request (the connection is then
  // closed); nullopt: read requests and never answer.
  explicit ScriptedHttpServer(std::optional<std::string> reply);
  ~ScriptedHttpServer();
  ScriptedHttpServer(const ScriptedHttpServer&) = delete;
  ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

  // Sends the first `atOnce` bytes of the reply at once and then one byte
  // every `interval`: a server that trickles. Call before the first request.
  void Trickle(std::size_t atOnce, std::chrono::milliseconds interval) {
    TrickleFrom_ = atOnce;
    TrickleInterval_ = interval;
  }

  int Port() const { return Listener_.Port(); }
  std::string Url(const std::string& path = "/") const;
  // The requests received so far, each as raw text (head and body).
  std::vector<std::string> Requests() const;

 private:
  void Loop();
  void Serve(int client);
  void Send(int client);

  std::optional<std::string> Reply_;
  std::size_t TrickleFrom_ = std::string::npos;
  std::chrono::milliseconds TrickleInterval_{0};
  LoopbackListener Listener_{"HTTP test server"};
  mutable std::mutex Mutex_;
  std::vector<std::string> Requests_;
  std::thread Thread_;
};

}  // namespace testsupport
