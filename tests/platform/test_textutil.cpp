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

TEST(TextUtil, BlankTrimKeepsDelWhileControlTrimDropsIt) {
  const std::string text = "\t\r\n x y\x7F \x01";
  EXPECT_EQ(TrimBlanks(text), "x y\x7F");
  EXPECT_EQ(TrimBlanksAndControls(text), "x y");
  EXPECT_EQ(TrimBlanks(" \t "), "");
  EXPECT_EQ(TrimBlanksAndControls("\x7F"), "");
  EXPECT_EQ(TrimBlanks("\xC2\xA0x"), "\xC2\xA0x");  // non-ASCII bytes stay
}

}  // namespace
