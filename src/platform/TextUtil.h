#pragma once
// Small text helpers shared by every layer. Case folding is ASCII only, so
// UTF-8 and other non-ASCII bytes always compare byte for byte, whatever the
// machine's locale.

#include <string_view>

// 'A'..'Z' to 'a'..'z'; every other byte unchanged.
constexpr char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Same length and the same bytes once ASCII letters are folded.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

// `text` begins with `prefix`, ASCII letters folded.
bool StartsWithNoCaseAscii(std::string_view text, std::string_view prefix);

// Without leading and trailing bytes up to ' ' (blanks and C0 controls such
// as tab, CR, LF).
std::string_view TrimBlanks(std::string_view text);

// As TrimBlanks, and DEL (0x7F) is trimmed too.
std::string_view TrimBlanksAndControls(std::string_view text);
