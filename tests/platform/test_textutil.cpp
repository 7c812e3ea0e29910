#include <gtest/gtest.h>

#include <string>

#include "platform/TextUtil.h"

namespace {

TEST(TextUtil, CaseFoldingTouchesOnlyAsciiLetters) {
  struct Case {
    std::string A, B;
    bool Equal;
  };
  const Case cases[] = {
      {"Password", "pASSWORD", true},
      {"", "", true},
      {"am", "AM ", false},          // length differs
      {"[@", "{`", false},           // neighbours of 'A'..'Z' do not fold
      {"\xC3\x84", "\xC3\xA4", false},  // UTF-8 letters compare byte for byte
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A + " / " + c.B);
    EXPECT_EQ(EqualsNoCaseAscii(c.A, c.B), c.Equal);
  }
  EXPECT_TRUE(StartsWithNoCaseAscii("HTTPS://host", "https://"));
  EXPECT_FALSE(StartsWithNoCaseAscii("http", "https://"));
  EXPECT_EQ(ToLowerAscii('Z'), 'z');
  EXPECT_EQ(ToLowerAscii('\xC4'), '\xC4');
}

TEST(TextUtil, ClassesAndCaseChangesKnowOnlyAscii) {
  // Bytes around each range, and non-ASCII bytes that a Latin-1 locale would
  // call letters.
  EXPECT_EQ(ToLowerAscii("AZaz@[`{09\xC4\xE4"), "azaz@[`{09\xC4\xE4");
  EXPECT_EQ(ToUpperAscii('a'), 'A');
  EXPECT_EQ(ToUpperAscii('z'), 'Z');
  EXPECT_EQ(ToUpperAscii('`'), '`');
  EXPECT_EQ(ToUpperAscii('{'), '{');
  EXPECT_EQ(ToUpperAscii('\xE4'), '\xE4');
  for (const char c : std::string("09")) EXPECT_TRUE(IsDigitAscii(c)) << c;
  for (const char c : std::string("/:a\xB2")) EXPECT_FALSE(IsDigitAscii(c)) << c;
  for (const char c : std::string("09AZaz")) EXPECT_TRUE(IsAlnumAscii(c)) << c;
  for (const char c : std::string("/:@[`{-.\xC4")) EXPECT_FALSE(IsAlnumAscii(c)) << c;
}

TEST(TextUtil, ContainsNoCaseFindsAnyPosition) {
  struct Case {
    std::string Text, Part;
    bool Found;
  };
  const Case cases[] = {
      {"1.0.0.127.in-addr.arpa.", "IN-ADDR", true},
      {"x.ip6.int", "IP6.INT", true},           // at the very end
      {"IN-ADDR.arpa", "in-addr", true},        // at the start
      {"in-add", "IN-ADDR", false},             // longer than the text
      {"example.com", "IN-ADDR", false},
      {"anything", "", true},
      {"\xC3\x84X", "\xC3\xA4x", false},      // UTF-8 letters do not fold
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text + " / " + c.Part);
    EXPECT_EQ(ContainsNoCaseAscii(c.Text, c.Part), c.Found);
  }
}

TEST(TextUtil, BlankTrimKeepsDelWhileControlTrimDropsIt) {
  const std::string text = "\t\r\n x y\x7F \x01";
  EXPECT_EQ(TrimBlanks(text), "x y\x7F");
  EXPECT_EQ(TrimBlanksAndControls(text), "x y");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanksAndControls("\x7F"), "");
  EXPECT_EQ(TrimBlanks("\xC2\xA0x"), "\xC2\xA0x");  // non-ASCII bytes stay
}

}  // namespace
