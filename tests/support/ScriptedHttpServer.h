#pragma once
// A tiny in-process HTTP server for tests: it records every request it gets
// (head and body, as raw text) and answers each with one fixed reply, or
// never answers at all (a server that accepts and stays silent).
//
//   ScriptedHttpServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
//   ... request http://127.0.0.1:server.Port()/ ...
//   server.Requests()[0]   // "POST / HTTP/1.1\r\nHost: ...\r\n\r\nname=value"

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

  int Port() const { return Listener_.Port(); }
  std::string Url(const std::string& path = "/") const;
  // The requests received so far, each as raw text (head and body).
  std::vector<std::string> Requests() const;

 private:
  void Loop();
  void Serve(int client);

  std::optional<std::string> Reply_;
  LoopbackListener Listener_{"HTTP test server"};
  mutable std::mutex Mutex_;
  std::vector<std::string> Requests_;
  std::thread Thread_;
};

}  // namespace testsupport
