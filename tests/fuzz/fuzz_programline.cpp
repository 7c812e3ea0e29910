// Program lines come from the items file: splitting must never crash, and
// what it returns is either words or an error, never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/ProgramLauncher.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  const TCommandWords split = SplitCommandLine(line);
  if (!split.Error.empty() && !split.Words.empty()) std::abort();
  return 0;
}
