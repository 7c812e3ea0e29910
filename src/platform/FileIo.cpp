/*
 * Reads a whole file through a descriptor that UniqueFd closes on every path, and writes a buffer
 * out in full. Both readers share ReadAll, which keeps reading until end of file and retries
 * interrupted calls. A read error throws the same "Cannot open" message as a failed open.
 */
#include "platform/FileIo.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

#include "platform/UniqueFd.h"

namespace {

[[noreturn]] void FailOpen(const std::string& path, int error) {
  throw std::runtime_error("Cannot open file \"" + path + "\". " + std::strerror(error));
}

std::string ReadAll(int fd, const std::string& path) {
  std::string content;
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      FailOpen(path, errno);
    }
    if (n == 0) return content;
    content.append(buffer, static_cast<std::size_t>(n));
  }
}

}  // namespace

std::optional<std::string> ReadFileIfExists(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) {
    // ENOTDIR, where a folder on the path is a plain file, counts as missing too.
    if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
    FailOpen(path, errno);
  }
  return ReadAll(fd.Get(), path);
}

std::string ReadWholeFile(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) FailOpen(path, errno);
  return ReadAll(fd.Get(), path);
}

bool WriteAll(int fd, std::string_view data) {
  while (!data.empty()) {
    const ssize_t n = ::write(fd, data.data(), data.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A short write drops only the bytes it took: after 100 of 300, the next call gets 200.
    data.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}
