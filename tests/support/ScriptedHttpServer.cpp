#include "support/ScriptedHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace testsupport {

namespace {

// Content-Length of a request head (0 when absent).
size_t ContentLength(const std::string& head) {
  std::string lower = head;
  for (auto& c : lower) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
  auto pos = lower.find("\r\ncontent-length:");
  if (pos == std::string::npos) return 0;
  return std::strtoul(lower.c_str() + pos + 17, nullptr, 10);
}

}  // namespace

ScriptedHttpServer::ScriptedHttpServer(std::optional<std::string> reply) : Reply_(std::move(reply)) {
  if (pipe2(StopPipe_, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  Listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  if (Listener_ < 0 || bind(Listener_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(Listener_, 16) != 0 || getsockname(Listener_, reinterpret_cast<sockaddr*>(&sa), &len) != 0)
    throw std::runtime_error(std::string("HTTP test server cannot listen: ") + strerror(errno));
  Port_ = ntohs(sa.sin_port);
  Thread_ = std::thread([this] { Loop(); });
}

ScriptedHttpServer::~ScriptedHttpServer() {
  close(StopPipe_[1]);
  Thread_.join();
  close(Listener_);
  close(StopPipe_[0]);
}

std::string ScriptedHttpServer::Url(const std::string& path) const {
  return "http://127.0.0.1:" + std::to_string(Port_) + path;
}

std::vector<std::string> ScriptedHttpServer::Requests() const {
  std::lock_guard lock(Mutex_);
  return Requests_;
}

void ScriptedHttpServer::Loop() {
  // One connection at a time is enough for a check; a silent server keeps
  // each connection open until it is stopped.
  std::vector<int> silent;
  for (;;) {
    pollfd fds[2] = {{Listener_, POLLIN, 0}, {StopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) break;
    if (fds[1].revents != 0) break;
    if (fds[0].revents == 0) continue;
    int client = accept4(Listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client < 0) continue;
    Serve(client);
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
    pollfd fds[2] = {{client, POLLIN, 0}, {StopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, 5000) <= 0 || fds[1].revents != 0) break;
    ssize_t got = recv(client, buffer, sizeof buffer, 0);
    if (got <= 0) break;
    request.append(buffer, static_cast<size_t>(got));
  }
  {
    std::lock_guard lock(Mutex_);
    Requests_.push_back(request);
  }
  if (Reply_) send(client, Reply_->data(), Reply_->size(), MSG_NOSIGNAL);
}

}  // namespace testsupport
