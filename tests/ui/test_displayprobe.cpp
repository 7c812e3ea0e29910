#include "ui/DisplayProbe.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "support/ChildProcess.h"

namespace {

// Sets one environment variable for the scope of a test.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old, had_ = true;
    if (value != nullptr) setenv(name, value, 1);
    else unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_) setenv(name_, old_.c_str(), 1);
    else unsetenv(name_);
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

TEST(DisplayProbe, OffscreenPlatformNeedsNoDisplay) {
  ScopedEnv platform("QT_QPA_PLATFORM", "offscreen");
  ScopedEnv display("DISPLAY", nullptr);
  std::string reason;
  EXPECT_TRUE(ui::DisplayUsable(reason));
}

TEST(DisplayProbe, MissingOrStaleDisplayIsRefusedWithReason) {
  ScopedEnv platform("QT_QPA_PLATFORM", nullptr);
  {
    ScopedEnv display("DISPLAY", nullptr);
    std::string reason;
    EXPECT_FALSE(ui::DisplayUsable(reason));
    EXPECT_EQ(reason, "DISPLAY is not set");
  }
  {
    // No X server listens on display 987 of this machine.
    ScopedEnv display("DISPLAY", ":987");
    std::string reason;
    EXPECT_FALSE(ui::DisplayUsable(reason));
    EXPECT_EQ(reason, "cannot open display :987");
  }
}

TEST(DisplayProbe, WaylandIsProbedOnItsSocket) {
  testsupport::TempDir runtime;
  ScopedEnv platform("QT_QPA_PLATFORM", "wayland");
  ScopedEnv dir("XDG_RUNTIME_DIR", runtime.Path().c_str());
  ScopedEnv display("WAYLAND_DISPLAY", "wayland-test");
  std::string reason;
  EXPECT_FALSE(ui::DisplayUsable(reason));
  EXPECT_EQ(reason, "cannot connect to Wayland display wayland-test");

  // A compositor's socket: listening is enough for the probe.
  const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, (runtime / "wayland-test").c_str(), sizeof address.sun_path - 1);
  ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  ASSERT_EQ(::listen(fd, 1), 0);
  EXPECT_TRUE(ui::DisplayUsable(reason));
  ::close(fd);
}

}  // namespace
