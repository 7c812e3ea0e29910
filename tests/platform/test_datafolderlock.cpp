/*
 * Checks DataFolderLock: only one holder per data folder at a time, release when the returned lock
 * is reset, an error message naming the lock file when the folder is missing, and a lock that
 * another process can see through flock on the folder's .lock file.
 */
#include <gtest/gtest.h>

#include "platform/DataFolderLock.h"
#include "support/ChildProcess.h"

using testsupport::TempDir;

namespace {

TEST(DataFolderLock, AllowsOneHolder) {
  TempDir dir;
  const std::string data = dir.Path();
  EXPECT_FALSE(DataFolderLock::IsHeld(data));
  std::string error;
  auto first = DataFolderLock::TryAcquire(data, error);
  ASSERT_TRUE(first.has_value()) << error;
  EXPECT_TRUE(DataFolderLock::IsHeld(data));
  // The trailing slash spells the same folder differently, and the second try is still refused.
  auto second = DataFolderLock::TryAcquire(data + "/", error);
  EXPECT_FALSE(second.has_value());
  EXPECT_EQ(error, "Another Ostravue is already running on " + data);
  first.reset();
  EXPECT_FALSE(DataFolderLock::IsHeld(data));
  EXPECT_TRUE(DataFolderLock::TryAcquire(data, error).has_value()) << error;

  // The folder does not exist, so the lock file cannot be created, and the error text contains the
  // full .lock path.
  EXPECT_FALSE(DataFolderLock::TryAcquire(dir / "missing", error).has_value());
  EXPECT_NE(error.find(dir / "missing/.lock"), std::string::npos) << error;
}

// The lock belongs to the process: another process sees it while we hold it.
TEST(DataFolderLock, IsSeenByAnotherProcess) {
  TempDir dir;
  std::string error;
  auto lock = DataFolderLock::TryAcquire(dir.Path(), error);
  ASSERT_TRUE(lock.has_value()) << error;
  // flock -n -s asks for a shared lock without waiting. It fails while our lock is held, which
  // shows the lock is a flock on that file and conflicts with a shared lock.
  const auto held = testsupport::RunCommand(
      {"/usr/bin/flock", "-n", "-s", dir / ".lock", "true"});
  EXPECT_NE(held.ExitCode, 0);
  lock.reset();
  const auto free = testsupport::RunCommand(
      {"/usr/bin/flock", "-n", "-s", dir / ".lock", "true"});
  EXPECT_EQ(free.ExitCode, 0) << free.Output;
}

}  // namespace
