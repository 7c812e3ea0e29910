/*
 * Runs a scripted line dialog on one thread. Run accepts connections one after another, Serve
 * plays the script against each connection, and Send turns a script entry into a CR LF line or one
 * of the actions. Commands_ and Closed_ are shared with the test thread under Mutex_, and Changed_
 * wakes WaitForClose when a connection ends.
 */
#include "support/ScriptedLineServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

ScriptedLineServer::ScriptedLineServer(std::vector<std::string> script) : Script_(std::move(script)) {
  Thread_ = std::thread([this] { Run(); });
}

ScriptedLineServer::~ScriptedLineServer() {
  Listener_.Stop();
  Thread_.join();
}

std::vector<std::string> ScriptedLineServer::Commands() const {
  std::lock_guard lock(Mutex_);
  return Commands_;
}

bool ScriptedLineServer::WaitForClose(std::chrono::milliseconds timeout) const {
  std::unique_lock lock(Mutex_);
  // Closed_ stays true after a connection ends until the next one is accepted, so a call made
  // after the close returns at once.
  return Changed_.wait_for(lock, timeout, [this] { return Closed_; });
}

void ScriptedLineServer::Run() {
  for (int client; (client = Listener_.Accept()) >= 0;) {
    {
      std::lock_guard lock(Mutex_);
      // Closed_ is reset before serving, so WaitForClose waits for this connection rather than
      // seeing an earlier close.
      Closed_ = false;
    }
    ++Connections_;
    Serve(client);
    close(client);
    std::lock_guard lock(Mutex_);
    Closed_ = true;
    Changed_.notify_all();
  }
}

bool ScriptedLineServer::Send(int client, const std::string& entry) {
  // Hangup returns false, which makes Serve return so that Run closes the socket. Silent and
  // NoReply send nothing.
  if (entry == Hangup) return false;
  if (entry == Silent || entry == NoReply) return true;
  const std::string data = entry + "\r\n";
  return send(client, data.data(), data.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(data.size());
}

void ScriptedLineServer::Serve(int client) {
  std::size_t next = 0;
  bool silent = false;
  auto play = [&] {
    // After Silent, or once the script is used up, lines are still recorded but nothing is sent.
    // The script index restarts at 0 for each connection.
    if (silent || next >= Script_.size()) return true;
    const std::string& entry = Script_[next++];
    if (entry == Silent) silent = true;
    return Send(client, entry);
  };
  // The first entry is the greeting, sent before any line is read.
  if (!play()) return;
  std::string buffer;
  for (;;) {
    pollfd fds[2] = {{client, POLLIN, 0}, {Listener_.StopFd(), POLLIN, 0}};
    if (poll(fds, 2, -1) < 0) continue;
    if (fds[1].revents != 0) return;
    char chunk[4096];
    const ssize_t n = recv(client, chunk, sizeof chunk, 0);
    if (n <= 0) return;
    buffer.append(chunk, static_cast<std::size_t>(n));
    // One receive can hold several lines or only part of one. Complete lines are taken out one by
    // one, and the rest stays in buffer for the next receive.
    for (auto end = buffer.find('\n'); end != std::string::npos; end = buffer.find('\n')) {
      std::string line = buffer.substr(0, end);
      buffer.erase(0, end + 1);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      {
        std::lock_guard lock(Mutex_);
        Commands_.push_back(line);
      }
      if (!play()) return;
    }
  }
}

}  // namespace testsupport
