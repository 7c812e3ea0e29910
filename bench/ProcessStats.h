#pragma once
// Figures of a running process from the kernel's own accounting (/proc).

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace bench {

// User + system CPU seconds of a process, all its threads included.
double ProcessCpuSeconds(pid_t pid);
// The same for a process and its direct children (nginx: the master and
// its workers); the children must still be running.
double ProcessTreeCpuSeconds(pid_t pid);
// The same for one thread of it (the main thread's id is the process id).
double ThreadCpuSeconds(pid_t pid, pid_t tid);
// The first thread of a process with that name (/proc/PID/task/TID/comm),
// 0 when there is none.
pid_t ThreadNamed(pid_t pid, const std::string& name);
// Peak resident set size in KiB (VmHWM), 0 when unknown.
std::uint64_t PeakRssKiB(pid_t pid);
// Current resident set size in KiB (VmRSS), 0 when unknown.
std::uint64_t RssKiB(pid_t pid);
// User + system CPU seconds of this process's waited-for children.
double ChildrenCpuSeconds();
// Connections the kernel dropped since boot because a listening socket's
// accept queue was full (TcpExt ListenOverflows in /proc/net/netstat); each
// one costs its client a SYN retry a second or more later. 0 when unknown.
std::uint64_t ListenOverflows();
// Seconds on a monotonic clock.
double MonotonicSeconds();

}  // namespace bench
