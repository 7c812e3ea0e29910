// The texts of one item-list row: cells and hint per kind (passwords masked),
// the state icon, and the byte-wise text comparison used for sorting.
#include <gtest/gtest.h>

#include <string>

#include "history/ItemCellText.h"
#include "support/RegisteredKinds.h"

namespace {

// ---- Cells and hint per kind ------------------------------------------------------

struct RowCase {
  const char* Name;
  TItemRowValues Row;
  std::string Kind;
  std::string Target;
  std::string Interval;
  std::string FailRate;
  std::string Hint;
};

class ItemRowTexts : public ::testing::TestWithParam<RowCase> {};

TEST_P(ItemRowTexts, CellsAndHintShowTheItemWithoutItsPassword) {
  const RowCase& c = GetParam();
  EXPECT_EQ(ItemCellText(c.Row, ColName), std::string(c.Row.Name));
  EXPECT_EQ(ItemCellText(c.Row, ColKind), c.Kind);
  EXPECT_EQ(ItemCellText(c.Row, ColTarget), c.Target);
  EXPECT_EQ(ItemCellText(c.Row, ColInterval), c.Interval);
  EXPECT_EQ(ItemCellText(c.Row, ColFailRate), c.FailRate);
  EXPECT_EQ(ItemCellText(c.Row, ColCreateTime), "");
  EXPECT_EQ(ItemHint(c.Row), c.Hint);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, ItemRowTexts,
    ::testing::Values(
        RowCase{"Http", {"Shop", 0, "http://shop.example.com/health", 60, 100.0 / 3},
                "HTTP", "http://shop.example.com/health", "60 sec.", "33.3333%",
                "URL: http://shop.example.com/health"},
        RowCase{"HttpsWithUserPassword",
                {"Admin", 1, "https://ops:s3cret@admin.example.com/", 30, 0},
                "HTTPS", "https://ops:****@admin.example.com/", "30 sec.", "0.0000%",
                "URL: https://ops:****@admin.example.com/"},
        RowCase{"Ftp", {"Files", 2, "ftp.example.com:2121", 300, 100},
                "FTP", "ftp.example.com:2121", "300 sec.", "100.0000%",
                "Server: ftp.example.com:2121"},
        RowCase{"Smtp", {"Mail out", 3, "smtp.example.com", 120, 2.5}, "SMTP",
                "smtp.example.com", "120 sec.", "2.5000%", "Server: smtp.example.com"},
        RowCase{"Pop3", {"Mail in", 4, "pop.example.com", 120, 0}, "POP3", "pop.example.com",
                "120 sec.", "0.0000%", "Server: pop.example.com"},
        RowCase{"Ping", {"Router", 5, "192.168.1.1", 5, 0.00005}, "PING", "192.168.1.1",
                "5 sec.", "0.0001%", "Target: 192.168.1.1"},
        RowCase{"Dns", {"Resolver", 6, "10.0.0.53", 60, 0}, "DNS", "10.0.0.53", "60 sec.",
                "0.0000%", "DNS Server: 10.0.0.53"},
        RowCase{"DatabaseWithPassword",
                {"Orders 数据库", 7, "Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=hunter2;", 600, 50},
                "Database", "Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=****;", "600 sec.",
                "50.0000%", "Connection String: Driver=PostgreSQL Unicode;Server=db;UID=app;PWD=****;"}),
    [](const auto& info) { return std::string(info.param.Name); });

TEST(ItemRowValues, TakesTheItemsSettingsAndTheGivenRate) {
  struct Item final : TbaseMonitorItem {
    void CheckService() override {}
    void PrepareClient() override {}
    void ReleaseClient() override {}
  } item;
  item.Name = "Web";
  item.ServiceType = 1;
  item.Host = "https://web.example.com";
  item.Interval = 45;
  const TItemRowValues row = ItemRowValues(item, 12.5);
  EXPECT_EQ(row.Name, "Web");
  EXPECT_EQ(row.ServiceType, 1);
  EXPECT_EQ(row.Host, "https://web.example.com");
  EXPECT_EQ(row.Interval, 45);
  EXPECT_EQ(ItemCellText(row, ColFailRate), "12.5000%");
}

// ---- State icon ----------------------------------------------------------------------

struct IconCase {
  std::uint8_t State;
  std::uint8_t LastStatus;
  TItemStateIcon Icon;
};

class ItemStateIcons : public ::testing::TestWithParam<IconCase> {};

TEST_P(ItemStateIcons, FollowStateThenLastResult) {
  EXPECT_EQ(ItemStateIcon(GetParam().State, GetParam().LastStatus), GetParam().Icon);
}

INSTANTIATE_TEST_SUITE_P(
    States, ItemStateIcons,
    ::testing::Values(IconCase{0, 0, TItemStateIcon::RunningOk},
                      IconCase{0, 1, TItemStateIcon::RunningFailed},
                      IconCase{0, 7, TItemStateIcon::RunningFailed},
                      IconCase{2, 0, TItemStateIcon::Paused},
                      IconCase{2, 1, TItemStateIcon::Paused},
                      IconCase{1, 0, TItemStateIcon::Stopped},
                      IconCase{1, 1, TItemStateIcon::Stopped},
                      IconCase{9, 0, TItemStateIcon::Stopped}));

// ---- Text comparison -------------------------------------------------------------------

struct CompareCase {
  const char* Name;
  std::string A;
  std::string B;
  int Expected;
};

class ItemTextComparison : public ::testing::TestWithParam<CompareCase> {};

TEST_P(ItemTextComparison, FoldsOnlyAsciiLettersAndComparesBytes) {
  const CompareCase& c = GetParam();
  EXPECT_EQ(CompareItemText(c.A, c.B), c.Expected);
  EXPECT_EQ(CompareItemText(c.B, c.A), -c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ItemTextComparison,
    ::testing::Values(
        CompareCase{"EqualInOtherCase", "Web Shop", "WEB shop", 0},
        CompareCase{"FirstDifferenceOfFoldedBytes", "alpha", "Beta", 'A' - 'B'},
        // '_' (0x5F) stands between the upper- and lower-case letters: after
        // folding it sorts after every letter.
        CompareCase{"UnderscoreAfterLetters", "a_b", "aZb", '_' - 'Z'},
        CompareCase{"PrefixGivesLengthDifference", "web", "WEB-2", -2},
        CompareCase{"EmptyText", "", "x", -1},
        // Non-ASCII bytes are not folded and count as unsigned: "é" (C3 A9)
        // after "z", and "É" (C3 89) differs from "é".
        CompareCase{"Utf8AfterAscii", "\xC3\xA9t\xC3\xA9", "zeta", 0xC3 - 'Z'},
        CompareCase{"Utf8NotFolded", "\xC3\x89T\xC3\x89", "\xC3\xA9t\xC3\xA9", 0x89 - 0xA9},
        CompareCase{"Cjk", "监控", "监测", 0x8E - 0xB5}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
