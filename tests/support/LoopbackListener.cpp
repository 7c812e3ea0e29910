/*
 * Listens on a loopback port chosen by the kernel and pairs the socket with a pipe. Stop closes
 * the pipe's write end, which makes the read end readable at end of file for every poll that
 * watches it.
 */
#include "support/LoopbackListener.h"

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

void CloseFd(int& fd) {
  if (fd >= 0) close(fd);
  fd = -1;
}

}  // namespace

LoopbackListener::LoopbackListener(const std::string& who, int backlog) {
  sockaddr_in sa{};
  sa.sin_family = AF_INET;
  sa.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof sa;
  Fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The zeroed port asks the kernel for any free one, and getsockname then reads back the port it
  // chose. errno is copied before CloseFd can change it.
  if (Fd_ < 0 || bind(Fd_, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 ||
      listen(Fd_, backlog) != 0 || getsockname(Fd_, reinterpret_cast<sockaddr*>(&sa), &len) != 0 ||
      pipe2(StopPipe_, O_CLOEXEC) != 0) {
    const std::string reason = strerror(errno);
    CloseFd(Fd_);
    CloseFd(StopPipe_[0]);
    CloseFd(StopPipe_[1]);
    throw std::runtime_error(who + " cannot listen: " + reason);
  }
  Port_ = ntohs(sa.sin_port);
}

LoopbackListener::~LoopbackListener() {
  CloseFd(Fd_);
  CloseFd(StopPipe_[1]);
  CloseFd(StopPipe_[0]);
}

void LoopbackListener::Stop() { CloseFd(StopPipe_[1]); }

int LoopbackListener::Accept() {
  for (;;) {
    pollfd fds[2] = {{Fd_, POLLIN, 0}, {StopPipe_[0], POLLIN, 0}};
    if (poll(fds, 2, -1) < 0 && errno != EINTR) return -1;
    // The stop pipe is checked before the listening socket, so Stop wins over a waiting
    // connection. A failed accept4 just polls again.
    if (fds[1].revents != 0) return -1;
    if (fds[0].revents == 0) continue;
    const int client = accept4(Fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (client >= 0) return client;
  }
}

}  // namespace testsupport
