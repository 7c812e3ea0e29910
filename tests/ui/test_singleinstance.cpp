// One desktop program per data folder: the lock's message in a box when the
// folder is held by a program without a window, the running window brought
// to the front by a second launch, and a socket left by a crash taken over.
#include "ui/SingleInstance.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <QDir>
#include <QSignalSpy>
#include <QTest>
#include <chrono>
#include <cstring>
#include <future>

#include "MainWindowFixture.h"
#include "support/ChildProcess.h"

using namespace std::chrono_literals;

namespace {

TEST(SingleInstance, FolderHeldByAProgramWithoutWindowIsSaidInABox) {
  testsupport::TempDir dir;
  std::string error;
  const auto held = DataFolderLock::TryAcquire(dir.Path(), error);
  ASSERT_TRUE(held) << error;
  uitest::RecordingPrompts prompts;
  const ui::TDataFolderClaim claim = ui::ClaimDataFolder(dir.Path(), prompts);
  EXPECT_FALSE(claim.Lock);
  EXPECT_EQ(claim.ExitCode, 2);
  ASSERT_EQ(prompts.Boxes.size(), 1u);
  EXPECT_EQ(prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(prompts.Boxes[0].Text, "Another Ostravue is already running on " + dir.Path());
}

TEST(SingleInstance, FreeFolderIsTakenWithoutAWord) {
  testsupport::TempDir dir;
  uitest::RecordingPrompts prompts;
  const ui::TDataFolderClaim claim = ui::ClaimDataFolder(dir.Path(), prompts);
  EXPECT_TRUE(claim.Lock);
  EXPECT_TRUE(prompts.Boxes.empty());
  EXPECT_TRUE(DataFolderLock::IsHeld(dir.Path()));
}

TEST(SingleInstance, SecondLaunchBringsTheRunningWindowToTheFront) {
  testsupport::TempDir dir;
  std::string error;
  const auto held = DataFolderLock::TryAcquire(dir.Path(), error);
  ASSERT_TRUE(held) << error;
  ui::TInstanceServer running(dir.Path());
  ASSERT_TRUE(running.IsListening());
  QSignalSpy shown(&running, &ui::TInstanceServer::ShowRequested);

  // The second program, on a thread of its own (the GUI thread serves the
  // first one's socket).
  uitest::RecordingPrompts prompts;
  auto second =
      std::async(std::launch::async, [&] { return ui::ClaimDataFolder(dir.Path(), prompts); });
  ASSERT_TRUE(
      QTest::qWaitFor([&] { return second.wait_for(0ms) == std::future_status::ready; }, 10000));
  const ui::TDataFolderClaim claim = second.get();
  EXPECT_FALSE(claim.Lock);
  EXPECT_EQ(claim.ExitCode, 0);
  EXPECT_TRUE(prompts.Boxes.empty());
  EXPECT_EQ(shown.count(), 1);
}

TEST(SingleInstance, SocketLeftByACrashedProgramIsTakenOver) {
  testsupport::TempDir dir;
  const std::string path =
      (QDir::tempPath() + "/" + ui::InstanceServerName(dir.Path())).toStdString();
  // A bound socket file that nobody listens on any more.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << path;
  ::close(fd);

  ui::TInstanceServer server(dir.Path());
  EXPECT_TRUE(server.IsListening());
}

TEST(SingleInstance, EachDataFolderHasItsOwnName) {
  testsupport::TempDir a;
  testsupport::TempDir b;
  EXPECT_NE(ui::InstanceServerName(a.Path()), ui::InstanceServerName(b.Path()));
  // The same folder written another way is the same folder.
  EXPECT_EQ(ui::InstanceServerName(a.Path()),
            ui::InstanceServerName(a.Path() + "/../" +
                                   QDir(QString::fromStdString(a.Path())).dirName().toStdString()));
}

}  // namespace
