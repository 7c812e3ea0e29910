#pragma once
// Small text helpers shared by every layer. Case folding is ASCII only, so
// UTF-8 and other non-ASCII bytes always compare byte for byte, whatever the
// machine's locale.

#include <string>
#include <string_view>

// 'A'..'Z' to 'a'..'z'; every other byte unchanged.
constexpr char ToLowerAscii(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// 'a'..'z' to 'A'..'Z'; every other byte unchanged.
constexpr char ToUpperAscii(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

constexpr bool IsDigitAscii(char c) { return c >= '0' && c <= '9'; }

constexpr bool IsLetterAscii(char c) { return ToLowerAscii(c) >= 'a' && ToLowerAscii(c) <= 'z'; }

constexpr bool IsAlnumAscii(char c) { return IsDigitAscii(c) || IsLetterAscii(c); }

// `text` with its ASCII letters in lower case.
std::string ToLowerAscii(std::string_view text);

// Same length and the same bytes once ASCII letters are folded.
bool EqualsNoCaseAscii(std::string_view a, std::string_view b);

// `text` begins with `prefix`, ASCII letters folded.
bool StartsWithNoCaseAscii(std::string_view text, std::string_view prefix);

// `text` holds `part` somewhere, ASCII letters folded.
bool ContainsNoCaseAscii(std::string_view text, std::string_view part);

// Without leading and trailing bytes up to ' ' (blanks and C0 controls such
// as tab, CR, LF).
std::string_view TrimBlanks(std::string_view text);

// As TrimBlanks, and DEL (0x7F) is trimmed too.
std::string_view TrimBlanksAndControls(std::string_view text);
