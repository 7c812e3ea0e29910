#include "platform/ThreadStack.h"

#include <pthread.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace {
constexpr std::uintptr_t CalleeMargin = 1024;
}  // namespace

void ReleaseUnusedStackPages() {
  // The main thread's bounds come from /proc and its stack grows on demand:
  // not worth it for one thread.
  if (gettid() == getpid()) return;
  pthread_attr_t attr;
  if (pthread_getattr_np(pthread_self(), &attr) != 0) return;
  void* base = nullptr;
  std::size_t size = 0;
  const int got = pthread_attr_getstack(&attr, &base, &size);
  pthread_attr_destroy(&attr);
  if (got != 0 || base == nullptr) return;
  const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
  volatile char here = 0;
  // The page holding the frame of the madvise call below this one stays
  // (1 KiB covers the rest of this frame and that call's); every page
  // under it goes. A local elsewhere (a sanitizer's fake stack) leaves the
  // stack alone.
  const std::uintptr_t current = reinterpret_cast<std::uintptr_t>(&here);
  const std::uintptr_t low = reinterpret_cast<std::uintptr_t>(base);
  if (current < low + 2 * page || current > low + size) return;
  const std::uintptr_t end = (current - CalleeMargin) & ~(page - 1);
  madvise(base, end - low, MADV_DONTNEED);
}
