/*
 * Checks the helpers that run child processes: RunCommand's exit code and captured output,
 * stopping a ChildProcess together with the processes it started, and WaitForTcpPort detecting a
 * listener that a child opens.
 */
#include <gtest/gtest.h>
#include <signal.h>

#include "support/ChildProcess.h"

using namespace testsupport;
using namespace std::chrono_literals;

TEST(ChildProcess, ReportsExitCodeAndOutput) {
  // The expected Output holds both lines in the order written, so stderr is captured into the same
  // text as stdout.
  auto r = RunCommand({"/bin/sh", "-c", "echo hello; echo oops >&2; exit 3"});
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_EQ(r.Output, "hello\noops\n");
}

TEST(ChildProcess, StopEndsAWholeProcessGroup) {
  // The shell puts one sleep in the background and waits on another, so Stop has to reach the
  // shell's own child processes too. 128 + SIGTERM is 143, the shell-style code for a process
  // ended by that signal.
  ChildProcess child({"/bin/sh", "-c", "sleep 30 & sleep 30; wait"});
  EXPECT_TRUE(child.Running());
  EXPECT_EQ(child.Stop(), 128 + SIGTERM);
  EXPECT_FALSE(child.Running());
}

TEST(ChildProcess, WaitForTcpPortSeesAListener) {
  int port = FreeTcpPort();
  // A probe with a short timeout runs before any child starts, to show that a port with no
  // listener is reported as closed.
  EXPECT_FALSE(WaitForTcpPort("127.0.0.1", port, 100ms));
  ChildProcess server({"/usr/bin/python3", "-c",
                       "import socket,time\ns=socket.socket()\ns.bind(('127.0.0.1'," +
                           std::to_string(port) + "))\ns.listen()\ntime.sleep(30)"});
  EXPECT_TRUE(WaitForTcpPort("127.0.0.1", port, 10s)) << server.Output();
}
