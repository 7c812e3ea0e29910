// Arbitrary text through the INI loader, typed reads on what it found, and
// the saved text loaded again: nothing may crash, and a saved store must
// load back to the same text.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "config/UnitMultiLineMemIni.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  TMultiLineMemIniFile ini("/nonexistent/fuzz.txt");
  ini.SetText(text);

  std::vector<std::string> sections;
  std::vector<std::string> keys;
  ini.ReadSections(sections);
  for (const std::string& section : sections) {
    ini.ReadSection(section, keys);
    for (const std::string& key : keys) {
      (void)ini.ReadString(section, key, "");
      (void)ini.ReadInteger(section, key, 0);
      (void)ini.ReadBool(section, key, false);
      (void)ini.ReadDateTime(section, key, 0);
      // Stored numbers are shown as times (block-out windows): any value.
      const double number = ini.ReadFloat(section, key, 0);
      (void)DateTimeToStr(number);
      (void)TimeToStr(number);
    }
  }

  const std::string saved = ini.GetText();
  TMemIniFile again("/nonexistent/fuzz.txt");
  again.SetText(saved);
  if (again.GetText() != saved) std::abort();
  return 0;
}
