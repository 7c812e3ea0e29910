#pragma once
// Kind names, hints and the factory come from the item factory's table, which
// the program fills at start-up. A test file that includes this header gets
// the program's kinds registered before its first test, as start-up would.

#include <gtest/gtest.h>

#include "checks/RegisterChecks.h"

namespace testsupport {

class RegisteredKindsEnvironment : public ::testing::Environment {
 public:
  void SetUp() override { RegisterAllChecks(); }
};

// One per test executable that includes this header (internal linkage, so
// the compiler cannot leave it out).
[[maybe_unused]] static ::testing::Environment* const RegisteredKinds =
    ::testing::AddGlobalTestEnvironment(new RegisteredKindsEnvironment);

}  // namespace testsupport
