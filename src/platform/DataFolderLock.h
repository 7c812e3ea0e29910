#pragma once
// One data folder, one running program: the desktop program and --headless
// hold an exclusive lock on DIR/.lock for as long as they run. The lock is
// the kernel's (flock), so it goes away with the process, even after a crash.

#include <optional>
#include <string>

#include "platform/UniqueFd.h"

class DataFolderLock {
 public:
  // Takes the lock on `dataFolder`/.lock (the file is created when missing).
  // When another process holds it, `error` becomes "Another Ostravue is
  // already running on DIR"; any other failure names the file and the reason.
  static std::optional<DataFolderLock> TryAcquire(const std::string& dataFolder,
                                                  std::string& error);
  // True when some process holds the lock right now; nothing is taken or
  // created. For modes that must not run beside the program (--import).
  static bool IsHeld(const std::string& dataFolder);

 private:
  explicit DataFolderLock(UniqueFd fd) : Fd(std::move(fd)) {}
  UniqueFd Fd;
};
