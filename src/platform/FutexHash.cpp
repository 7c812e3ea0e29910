#include "platform/FutexHash.h"

#include <sys/prctl.h>

#include <algorithm>
#include <bit>

// Older C library headers lack these (Linux 6.16 uapi).
#ifndef PR_FUTEX_HASH
#define PR_FUTEX_HASH 78
#define PR_FUTEX_HASH_SET_SLOTS 1
#define PR_FUTEX_HASH_GET_SLOTS 2
#endif

std::size_t FutexHashSlotsFor(std::size_t threads) {
  constexpr std::size_t Fewest = 16;
  constexpr std::size_t Most = std::size_t{1} << 16;
  return std::bit_ceil(std::clamp(2 * threads, Fewest, Most));
}

long FutexHashSlots() {
  const int slots = prctl(PR_FUTEX_HASH, PR_FUTEX_HASH_GET_SLOTS, 0, 0, 0);
  return slots < 0 ? -1 : slots;
}

void GrowFutexHashFor(std::size_t threads) {
  // A process with one thread has no table yet (0), as has one the
  // operator's kernel keeps on the shared table: both are left alone.
  const long current = FutexHashSlots();
  if (current <= 0) return;
  const std::size_t wanted = FutexHashSlotsFor(threads);
  if (static_cast<std::size_t>(current) >= wanted) return;
  // A refusal (a seccomp filter, say) only leaves the table as it was.
  static_cast<void>(prctl(PR_FUTEX_HASH, PR_FUTEX_HASH_SET_SLOTS, static_cast<unsigned long>(wanted), 0, 0));
}
