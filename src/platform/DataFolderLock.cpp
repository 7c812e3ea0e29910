/*
 * Keeps one process per data folder with a flock on DIR/.lock. TryAcquire keeps the locked
 * descriptor inside the returned object, so the lock lasts as long as that object does. IsHeld
 * only probes with a shared lock and drops it at once.
 */
#include "platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace {

// Trailing slashes are trimmed, so "/data/" gives "/data/.lock"; a lone "/" is left as it is.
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

// LOCK_NB makes the call return at once instead of waiting for the holder; it is retried only when
// a signal interrupts it.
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
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.Valid()) {
    error = "Cannot open lock file \"" + path + "\". " + std::strerror(errno);
    return std::nullopt;
  }
  if (FlockNoWait(fd.Get(), LOCK_EX) != 0) {
    // errno is saved before the message strings are built.
    const int reason = errno;
    error = reason == EWOULDBLOCK
                ? "Another Ostravue is already running on " + FolderName(dataFolder)
                : "Cannot lock \"" + path + "\". " + std::strerror(reason);
    return std::nullopt;
  }
  error.clear();
  return DataFolderLock(std::move(fd));
}

bool DataFolderLock::IsHeld(const std::string& dataFolder) {
  const std::string path = LockFilePath(dataFolder);
  // Closing the descriptor on return also drops the shared lock if we got it.
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return false;  // no lock file: nobody has ever locked this folder
  // A shared lock is refused with EWOULDBLOCK only while another process holds the exclusive lock;
  // any other failure counts as not held.
  return FlockNoWait(fd.Get(), LOCK_SH) != 0 && errno == EWOULDBLOCK;
}
