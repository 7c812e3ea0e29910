#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

std::string LockFilePath(const std::string& dataFolder) {
  std::string path = dataFolder;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path + "/.lock";
}

std::string FolderName(const std::string& dataFolder) {
  std::string name = dataFolder;
  while (name.size() > 1 && name.back() == '/') name.pop_back();
  return name;
}

int FlockNoWait(int fd, int operation) {
  int rc;
  do {
    rc = ::flock(fd, operation | LOCK_NB);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::optional<DataFolderLock> DataFolderLock::TryAcquire(const std::string& dataFolder,
                                                         std::string& error) {
  const std::string path = LockFilePath(dataFolder);
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd < 0) {
    error = "Cannot open lock file \"" + path + "\". " + std::strerror(errno);
    return std::nullopt;
  }
  if (FlockNoWait(fd, LOCK_EX) != 0) {
    const int reason = errno;
    ::close(fd);
    error = reason == EWOULDBLOCK
                ? "Another Ostravue is already running on " + FolderName(dataFolder)
                : "Cannot lock \"" + path + "\". " + std::strerror(reason);
    return std::nullopt;
  }
  error.clear();
  return DataFolderLock(fd);
}

bool DataFolderLock::IsHeld(const std::string& dataFolder) {
  const std::string path = LockFilePath(dataFolder);
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;  // no lock file: nobody has ever locked this folder
  const bool held = FlockNoWait(fd, LOCK_SH) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the shared lock when we got it
  return held;
}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : Fd(std::exchange(other.Fd, -1)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
  if (this != &other) {
    if (Fd >= 0) ::close(Fd);
    Fd = std::exchange(other.Fd, -1);
  }
  return *this;
}

DataFolderLock::~DataFolderLock() {
  if (Fd >= 0) ::close(Fd);
}
