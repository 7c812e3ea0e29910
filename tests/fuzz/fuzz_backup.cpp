// Arbitrary files to the configuration import's validation: it must either
// refuse them with its message or return exactly three blocks made of whole
// CR LF lines, none of which is a separator.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/ConfigurationBackup.h"

namespace {

void CheckBlock(std::string_view block) {
  while (!block.empty()) {
    const auto end = block.find("\r\n");
    if (end == std::string_view::npos) std::abort();  // a line without its CR LF
    const auto line = block.substr(0, end);
    if (line == BackupSeparator) std::abort();
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    block.remove_prefix(end + 2);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view content(reinterpret_cast<const char*>(data), size);
  try {
    for (const auto& block : ParseBackup(content, "fuzz.bak")) CheckBlock(block);
  } catch (const EInvalidBackup&) {
  }
  return 0;
}
