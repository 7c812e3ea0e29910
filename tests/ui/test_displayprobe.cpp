#include "ui/DisplayProbe.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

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

}  // namespace
