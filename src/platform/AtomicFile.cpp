#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace {

[[noreturn]] void Fail(const std::string& path, int error) {
  throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(error));
}

std::string FolderOf(const std::string& path) {
  const auto slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view content) {
  while (!content.empty()) {
    const ssize_t n = ::write(fd, content.data(), content.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    content.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

// Makes the rename itself durable; a failure here loses nothing already
// written, so it is not reported.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

void AtomicWriteFile(const std::string& path, std::string_view content, mode_t mode) {
  const std::string folder = FolderOf(path);
  const auto slash = path.rfind('/');
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string templ = folder + "/." + base + ".XXXXXX";
  std::vector<char> name(templ.begin(), templ.end());
  name.push_back('\0');

  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) Fail(path, errno);
  const std::string tempPath(name.data());
  auto failAndClean = [&](int error, bool close) {
    if (close) ::close(fd);
    ::unlink(tempPath.c_str());
    Fail(path, error);
  };
  if (::fchmod(fd, mode) != 0) failAndClean(errno, true);
  if (!WriteAll(fd, content)) failAndClean(errno, true);
  if (::fsync(fd) != 0) failAndClean(errno, true);
  if (::close(fd) != 0) failAndClean(errno, false);
  if (::rename(tempPath.c_str(), path.c_str()) != 0) failAndClean(errno, false);
  SyncFolder(folder);
}
