/*
 * Serves scripted HTTP replies from one thread over a LoopbackListener. Loop accepts one
 * connection at a time, Serve reads a request until its head and its Content-Length body are
 * complete and records it, and Send writes the fixed reply, possibly trickled. Every wait also
 * watches the listener's stop descriptor, so the destructor's Stop call ends reading, trickling
 * and accepting before the join.
 */
#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/TextUtil.h"

namespace testsupport {

namespace {

// Content-Length of a request head (0 when absent).
size_t ContentLength(const std::string& head) {
  const std::string lower = ToLowerAscii(head);
  auto pos = lower.find("\r\ncontent-length:");
  if (pos == std::string::npos) return 0;
  // 17 is the length of "\r\ncontent-length:", so strtoul starts at the value, e.g.
  // "...\r\nContent-Length: 4" gives 4. The leading CR LF keeps the request line from matching.
  return std::strtoul(lower.c_str() + pos + 17, nullptr, 10);
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(std::optional<std::string> reply) : Reply_(std::move(reply)) {
  Thread_ = std::thread([this] { Loop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  Listener_.Stop();
  Thread_.join();
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Listener_.Port()) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(Mutex_);
  return Requests_;
}

void ScriptedHttpServer::Loop() {
  // One connection at a time is enough for a check; a silent server keeps
  // each connection open until it is stopped.
  std::vector<int> silent;
  for (int client; (client = Listener_.Accept()) >= 0;) {
    Serve(client);
    // With no reply set, the connection is kept open so the client sees a silent server; those
    // descriptors are closed only after accepting ends.
    if (Reply_) close(client);
    else silent.push_back(client);
  }
  for (int fd : silent) close(fd);
}

void ScriptedHttpServer::Serve(int client) {
  std::string request;
  char buffer[4096];
  for (;;) {
    auto headEnd = request.find("\r\n\r\n");
    if (headEnd != std::string::npos &&
        request.size() >= headEnd + 4 + ContentLength(request.substr(0, headEnd + 2)))
      break;
    pollfd fds[2] = {{client, POLLIN, 0}, {Listener_.StopFd(), POLLIN, 0}};
    // Reading stops after 5 s with no data or on stop, and the partial request is recorded anyway.
    if (poll(fds, 2, 5000) <= 0 || fds[1].revents != 0) break;
    ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard lock(Mutex_);
    Requests_.push_back(request);
  }
  if (Reply_) Send(client);
}

void ScriptedHttpServer::Send(int client) {
  const std::string& reply = *Reply_;
  // TrickleFrom_ defaults to npos, so without a call to Trickle the whole reply goes out in one
  // send.
  const std::size_t atOnce = std::min(TrickleFrom_, reply.size());
  if (send(client, reply.data(), atOnce, MSG_NOSIGNAL) < 0) return;
  for (std::size_t i = atOnce; i < reply.size(); ++i) {
    // Waits one interval, or ends when the server stops.
    pollfd stop{Listener_.StopFd(), POLLIN, 0};
    // The poll on the stop descriptor serves as the interval wait; any result other than a
    // time-out means stop or error and ends sending.
    if (poll(&stop, 1, static_cast<int>(TrickleInterval_.count())) != 0) return;
    if (send(client, reply.data() + i, 1, MSG_NOSIGNAL) < 0) return;
  }
}

}  // namespace testsupport
