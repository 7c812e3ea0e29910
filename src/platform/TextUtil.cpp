/*
 * Implements the ASCII-only comparisons by folding each byte with ToLowerAscii. Trimming shrinks a
 * view from both ends, so the returned views point into the caller's text.
 */
#include "platform/TextUtil.h"

namespace {

// Every byte up to 0x20 counts. The unsigned cast keeps bytes 0x80 and above, negative as char,
// from counting.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

bool IsBlankOrControl(char c) { return IsBlank(c) || static_cast<unsigned char>(c) == 0x7F; }

template <typename Pred>
std::string_view TrimWhile(std::string_view text, Pred trimmed) {
  while (!text.empty() && trimmed(text.front())) text.remove_prefix(1);
  while (!text.empty() && trimmed(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

bool EqualsNoCaseAscii(std::string_view a, std::string_view b) {
  return a.size() == b.size() && StartsWithNoCaseAscii(a, b);
}

bool StartsWithNoCaseAscii(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (ToLowerAscii(text[i]) != ToLowerAscii(prefix[i])) return false;
  }
  return true;
}

bool ContainsNoCaseAscii(std::string_view text, std::string_view part) {
  // An empty part matches at start 0, so it is found in any text, even an empty one.
  for (std::size_t start = 0; start + part.size() <= text.size(); ++start) {
    if (StartsWithNoCaseAscii(text.substr(start), part)) return true;
  }
  return false;
}

std::string ToLowerAscii(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = ToLowerAscii(c);
  return lower;
}

std::string_view TrimBlanks(std::string_view text) { return TrimWhile(text, IsBlank); }

std::string_view TrimBlanksAndControls(std::string_view text) {
  return TrimWhile(text, IsBlankOrControl);
}
