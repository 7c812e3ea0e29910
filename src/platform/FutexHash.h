#pragma once
// Every blocked thread of a process waits on a futex, and the kernel finds a
// futex's waiters in a hash table. Since Linux 6.16 a process gets a table
// of its own, sized for at most four waiters per CPU: 16 buckets on a
// two-core machine. With thousands of monitor threads asleep, each bucket
// then chains hundreds of waiters, and every wake-up (each check's hand-over
// to the window thread) walks one such chain under its lock. The process
// widens its table as its thread count grows.

#include <cstddef>

// Buckets wanted for `threads` threads: two per thread, a power of two,
// between 16 and 65,536.
std::size_t FutexHashSlotsFor(std::size_t threads);

// Grows this process's own futex hash to FutexHashSlotsFor(threads) when it
// is smaller; never shrinks it. Does nothing where the kernel has no table
// per process, or where the process uses the shared one.
void GrowFutexHashFor(std::size_t threads);

// This process's own futex hash buckets: 0 while it uses the kernel's
// shared table, -1 where the kernel cannot tell.
long FutexHashSlots();
