// The process's own futex hash: its size for a thread count, and growing it.
#include <gtest/gtest.h>

#include <unistd.h>

#include <stdexcept>
#include <thread>

#include "platform/FutexHash.h"
#include "platform/UniqueFd.h"

namespace {

TEST(FutexHash, TwoBucketsPerThreadAsAPowerOfTwoWithinBounds) {
  const struct {
    std::size_t Threads;
    std::size_t Slots;
  } cases[] = {
      {0, 16}, {1, 16}, {8, 16}, {9, 32}, {3000, 8192}, {4096, 8192}, {4097, 16384},
      {32768, 65536}, {1000000, 65536},
  };
  for (const auto& c : cases) EXPECT_EQ(FutexHashSlotsFor(c.Threads), c.Slots) << c.Threads << " threads";
}

// A second thread, blocked in a read rather than on a futex, so that the
// kernel gives the process its own table and nothing holds the old one.
class BlockedThread {
 public:
  BlockedThread() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe failed");
    Read = UniqueFd(fds[0]);
    Write = UniqueFd(fds[1]);
    Thread = std::thread([fd = Read.Get()] {
      char c;
      static_cast<void>(read(fd, &c, 1));
    });
  }
  ~BlockedThread() {
    static_cast<void>(write(Write.Get(), "x", 1));
    Thread.join();
  }

 private:
  UniqueFd Read, Write;
  std::thread Thread;
};

TEST(FutexHash, GrowsForMoreThreadsAndNeverShrinks) {
  BlockedThread second;
  const long before = FutexHashSlots();
  if (before <= 0) GTEST_SKIP() << "this kernel keeps no futex hash per process (Linux 6.16 and later do)";

  GrowFutexHashFor(3000);
  const long grown = FutexHashSlots();
  EXPECT_GE(grown, 8192);
  EXPECT_GE(grown, before);

  GrowFutexHashFor(10);
  EXPECT_EQ(FutexHashSlots(), grown);
}

}  // namespace
