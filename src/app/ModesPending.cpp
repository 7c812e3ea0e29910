// Modes that are not built yet. Each block goes away when its mode gets its
// own file (ModeHeadless.cpp, ModeCheck.cpp, ...).
#include <cstdio>

#include "app/Modes.h"

namespace {
int NotAvailable(const char* mode) {
  std::fprintf(stderr, "ostravue: %s is not available yet\n", mode);
  return 2;
}
}  // namespace

// ---- --report ----
int RunReport(const CommandLine&) { return NotAvailable("--report"); }
