/*
 * Checks UniqueFd's ownership of file descriptors (move, release, reset, close result) and the
 * FileIo helpers. Those helpers read whole files, tell a missing file apart from other failures
 * that throw, and report a failed write to a pipe whose read end is closed.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <string>

#include "platform/FileIo.h"
#include "platform/UniqueFd.h"
#include "support/ChildProcess.h"

using testsupport::TempDir;
using ::testing::StartsWith;

namespace {

// F_GETFD fails on a descriptor number that is not open, so this tells whether a descriptor has
// been closed.
bool IsOpen(int fd) { return ::fcntl(fd, F_GETFD) != -1; }

// A pipe whose two ends are owned; [0] reads, [1] writes.
struct Pipe {
  Pipe() {
    int fds[2];
    if (::pipe(fds) != 0) throw std::runtime_error("pipe failed");
    Read.Reset(fds[0]);
    Write.Reset(fds[1]);
  }
  UniqueFd Read, Write;
};

TEST(UniqueFd, ClosesOnceWhoeverHoldsItLast) {
  Pipe pipe;
  // The number is saved so that, after every owner has gone, the test can check the descriptor
  // really closed.
  const int raw = pipe.Read.Get();
  {
    UniqueFd moved(std::move(pipe.Read));
    EXPECT_FALSE(pipe.Read.Valid());
    UniqueFd assigned;
    assigned = std::move(moved);
    EXPECT_EQ(assigned.Get(), raw);
    EXPECT_TRUE(IsOpen(raw));
  }
  // Only the last holder, assigned, closed it when leaving the block. The moved-from objects held
  // nothing and closed nothing.
  EXPECT_FALSE(IsOpen(raw));

  const int kept = pipe.Write.Release();
  EXPECT_FALSE(pipe.Write.Valid());
  EXPECT_TRUE(IsOpen(kept));  // released, so not closed
  UniqueFd owner(kept);
  owner.Reset();
  EXPECT_FALSE(IsOpen(kept));
  // Close on an empty UniqueFd returns 0 rather than failing.
  EXPECT_EQ(owner.Close(), 0);  // nothing held: nothing to fail
}

TEST(UniqueFd, CloseReportsTheResult) {
  Pipe pipe;
  EXPECT_EQ(pipe.Write.Close(), 0);
  EXPECT_FALSE(pipe.Write.Valid());
  // 1 << 20 is 1048576, a descriptor number that is not open here. Close returns -1 with errno
  // EBADF.
  UniqueFd bogus(1 << 20);  // not an open descriptor
  EXPECT_EQ(bogus.Close(), -1);
  EXPECT_EQ(errno, EBADF);
}

TEST(FileIo, ReadsWholeFilesOfAnySize) {
  TempDir dir;
  // 200 KiB needs several reads. The NUL byte at index 5 and the CR LF check that the content is
  // read as bytes and not cut at a NUL.
  std::string content(200 * 1024, 'x');  // several read() calls
  content[5] = '\0';
  content += "\r\nend";
  const std::string path = dir / "file";
  {
    const UniqueFd fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600));
    ASSERT_TRUE(fd.Valid());
    ASSERT_TRUE(WriteAll(fd.Get(), content));
  }
  EXPECT_EQ(ReadWholeFile(path), content);
  EXPECT_EQ(ReadFileIfExists(path), content);
  testsupport::WriteTextFile(dir / "empty", "");
  EXPECT_EQ(ReadFileIfExists(dir / "empty"), "");
}

TEST(FileIo, MissingFileIsNulloptOtherFailuresRaise) {
  TempDir dir;
  testsupport::WriteTextFile(dir / "plain", "x");
  EXPECT_EQ(ReadFileIfExists(dir / "missing"), std::nullopt);
  // A path that goes through a regular file fails with ENOTDIR and is treated as missing, just
  // like ENOENT.
  EXPECT_EQ(ReadFileIfExists(dir / "plain/below"), std::nullopt);  // a file on the way

  struct Case {
    std::string Path;
    std::string Reason;
  };
  const Case cases[] = {
      {dir.Path(), "Is a directory"},
      {dir / "missing", "No such file or directory"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Path);
    try {
      ReadWholeFile(c.Path);
      ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
      // The message is "Cannot open file", the quoted path, a period, then the system's error text
      // for the failure.
      EXPECT_EQ(std::string(e.what()), "Cannot open file \"" + c.Path + "\". " + c.Reason);
    }
  }
  // Only a missing file gives nullopt. A directory still throws from ReadFileIfExists.
  EXPECT_THROW(ReadFileIfExists(dir.Path()), std::runtime_error);
}

TEST(FileIo, WriteAllFailsOnAClosedPipe) {
  Pipe pipe;
  pipe.Read.Reset();
  // SIGPIPE would end the test; ignore it for this write only.
  struct sigaction ignore {}, old {};
  ignore.sa_handler = SIG_IGN;
  ::sigaction(SIGPIPE, &ignore, &old);
  const bool written = WriteAll(pipe.Write.Get(), "data");
  // errno is copied before sigaction is called again, because that call could change it.
  const int error = errno;
  ::sigaction(SIGPIPE, &old, nullptr);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, EPIPE);
}

}  // namespace
