#pragma once
// A scripted fake server for the line protocols (FTP, SMTP, POP3). It
// listens on 127.0.0.1 port 0; on each connection it sends the first entry
// of its script (the greeting) and then, for each line it receives, records
// the line and sends the next entry. So a test states the whole dialog as a
// list of replies and asserts the exact commands the client sent.
//
// An entry is sent as it is plus CR LF (put "\r\n" inside for multi-line
// replies), or is one of the two actions below. When the script is used up
// the server keeps reading and recording but answers nothing more.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/LoopbackListener.h"

namespace testsupport {

class ScriptedLineServer {
 public:
  // Falls silent: answers nothing more on this connection (keeps reading).
  static inline const std::string Silent = "<silent>";
  // Closes the connection at once.
  static inline const std::string Hangup = "<hangup>";
  // Takes the line without answering it (the lines of a DATA body).
  static inline const std::string NoReply = "<noreply>";

  explicit ScriptedLineServer(std::vector<std::string> script);
  ~ScriptedLineServer();
  ScriptedLineServer(const ScriptedLineServer&) = delete;
  ScriptedLineServer& operator=(const ScriptedLineServer&) = delete;

  int Port() const { return Listener_.Port(); }
  // The lines received so far, over all connections, without CR LF.
  std::vector<std::string> Commands() const;
  // Waits until the client closed the current connection (or the server hung
  // up); false on time-out. Then Commands() holds the whole dialog.
  bool WaitForClose(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000)) const;
  int Connections() const { return Connections_.load(); }

 private:
  void Run();
  void Serve(int client);
  bool Send(int client, const std::string& entry);

  std::vector<std::string> Script_;
  LoopbackListener Listener_{"ScriptedLineServer", 8};
  std::atomic<int> Connections_{0};
  mutable std::mutex Mutex_;
  mutable std::condition_variable Changed_;
  std::vector<std::string> Commands_;
  bool Closed_ = false;
  std::thread Thread_;
};

}  // namespace testsupport
