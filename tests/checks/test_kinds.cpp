// The item kinds as the factory's table describes them: every registered
// code makes its own class and carries its name, default port and target
// label, a bare section loads the defaults, and an item goes through the
// items file and back unchanged.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <typeinfo>
#include <vector>

#include "checks/UnitDnsMonitorItem.h"
#include "checks/UnitPingMonitorItem.h"
#include "checks/UnitPop3MonitorItem.h"
#include "checks/UnitSMTPMonitorItem.h"
#include "checks/UnitdbMonitorItem.h"
#include "checks/UnitftpMonitorItem.h"
#include "checks/UnithttpMonitorItem.h"
#include "checks/UnithttpsMonitorItem.h"
#include "config/UnitMultiLineMemIni.h"
#include "engine/ItemTexts.h"
#include "engine/UnitMonitorItems.h"
#include "support/ChildProcess.h"
#include "support/RegisteredKinds.h"

namespace {

struct KindCase {
  const char* Name;
  int Code;
  std::optional<int> DefaultPort;
  const char* PortKey;  // the key that stores the port, for kinds with a default port
  const char* HostLabel;
  bool HasServer;
  std::function<bool(const TbaseMonitorItem*)> IsKind;
};

template <typename T>
std::function<bool(const TbaseMonitorItem*)> Is() {
  // The exact class: an HTTPS item is an HTTP item too, but not of kind 0.
  return [](const TbaseMonitorItem* item) { return item != nullptr && typeid(*item) == typeid(T); };
}

const std::vector<KindCase>& Kinds() {
  static const std::vector<KindCase> kinds = {
      {"HTTP", 0, {}, "", "URL", true, Is<ThttpMonitorItem>()},
      {"HTTPS", 1, {}, "", "URL", true, Is<ThttpsMonitorItem>()},
      {"FTP", 2, 21, "ftp_Port", "Server", true, Is<TftpMonitorItem>()},
      {"SMTP", 3, 25, "smtp_Port", "Server", true, Is<TSMTPMonitorItem>()},
      {"POP3", 4, 110, "pop3_Port", "Server", true, Is<TPop3MonitorItem>()},
      {"PING", 5, {}, "", "Target", true, Is<TPingMonitorItem>()},
      {"DNS", 6, {}, "", "DNS Server", true, Is<TDnsMonitorItem>()},
      {"Database", 7, {}, "", "Connection String", false, Is<TdbMonitorItem>()},
  };
  return kinds;
}

TEST(ItemKindTable, ListsTheEightKindsInCodeOrderAndNothingElse) {
  std::vector<std::string> names;
  std::vector<int> codes;
  for (const TItemKindPtr& kind : RegisteredItemKinds()) {
    names.push_back(kind->Name);
    codes.push_back(kind->Code);
  }
  EXPECT_EQ(names, (std::vector<std::string>{"HTTP", "HTTPS", "FTP", "SMTP", "POP3", "PING", "DNS",
                                             "Database"}));
  EXPECT_EQ(codes, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  for (const int code : {-1, 8, 255, 256}) {
    SCOPED_TRACE(code);
    EXPECT_EQ(FindItemKind(code), nullptr);
    EXPECT_FALSE(IsKnownItemKind(code));
    EXPECT_EQ(ServiceTypeName(code), std::to_string(code));
  }
  EXPECT_EQ(CreateMonitorItem(8), nullptr);
}

class ItemKinds : public ::testing::TestWithParam<KindCase> {
 protected:
  // Section `name` of a fresh items file holding `text`, loaded as the
  // program loads it.
  std::shared_ptr<TbaseMonitorItem> Load(const std::string& text, const std::string& name) {
    TMultiLineMemIniFile ini(Dir / "items.txt");
    ini.SetText(text);
    return LoadMonitorItem(ini, name);
  }
  // The section text that SaveToIni writes for `item`.
  std::string Saved(TbaseMonitorItem& item) {
    TMultiLineMemIniFile ini(Dir / "saved.txt");
    item.SaveToIni(ini);
    return ini.GetText();
  }

  testsupport::TempDir Dir{"ostravue-kinds"};
};

TEST_P(ItemKinds, TheFactoryAnswersForTheCodeWithItsClassNameAndPort) {
  const KindCase& c = GetParam();
  const TItemKindPtr kind = FindItemKind(c.Code);
  ASSERT_NE(kind, nullptr);
  EXPECT_EQ(kind->Code, c.Code);
  EXPECT_EQ(kind->Name, c.Name);
  EXPECT_EQ(kind->DefaultPort, c.DefaultPort);
  EXPECT_EQ(kind->HostLabel, c.HostLabel);
  EXPECT_EQ(kind->HasServer, c.HasServer);
  EXPECT_EQ(ServiceTypeName(c.Code), c.Name);
  EXPECT_TRUE(IsKnownItemKind(c.Code));

  const auto item = CreateMonitorItem(static_cast<std::uint8_t>(c.Code));
  ASSERT_TRUE(c.IsKind(item.get()));
  EXPECT_EQ(item->ServiceType, c.Code);
  EXPECT_EQ(item->State, TbaseMonitorItem::StateStopped);
  EXPECT_FALSE(item->HasThread);
}

TEST_P(ItemKinds, ABareSectionLoadsTheDefaultsAndTheKindsPort) {
  const KindCase& c = GetParam();
  const auto item = Load("[bare]\r\nServiceType=" + std::to_string(c.Code) + "\r\n", "bare");
  ASSERT_TRUE(c.IsKind(item.get()));
  EXPECT_EQ(item->Name, "bare");
  EXPECT_EQ(item->ServiceType, c.Code);
  EXPECT_EQ(item->Host, "");
  EXPECT_EQ(item->Interval, 60);
  EXPECT_EQ(item->FailedTimes, 3);
  EXPECT_TRUE(item->ResetReminder);
  EXPECT_EQ(item->MaxrecordListed, 99);
  EXPECT_FALSE(item->RunOnStartUp);
  const std::string saved = Saved(*item);
  EXPECT_TRUE(saved.starts_with("[bare]\r\nServiceType=" + std::to_string(c.Code) + "\r\n"))
      << saved;
  if (c.DefaultPort) {
    EXPECT_NE(
        saved.find(std::string("\r\n") + c.PortKey + "=" + std::to_string(*c.DefaultPort) + "\r\n"),
        std::string::npos)
        << saved;
  }
}

TEST_P(ItemKinds, EveryKeyGoesThroughTheItemsFileAndBackUnchanged) {
  const KindCase& c = GetParam();
  // The kind's own keys at their defaults, the common ones changed.
  const auto item =
      Load("[round trip]\r\nServiceType=" + std::to_string(c.Code) + "\r\n", "round trip");
  item->Host = "target.example.test";
  item->Interval = 17;
  item->ThroughProxy = true;
  item->IsBlockOut = true;
  item->BlockOutStart = 0.25;
  item->BlockOutEnd = 0.75;
  item->FailedTimes = 4;
  item->ResetReminder = false;
  item->MailAlert = true;
  item->MailAdd = "ops@example.test";
  item->MailTemplateR = "Back";
  item->ProgramPathR = "/usr/local/bin/notify --up";
  item->MaxrecordListed = 7;

  const std::string first = Saved(*item);
  const auto loaded = Load(first, "round trip");
  ASSERT_TRUE(c.IsKind(loaded.get()));
  EXPECT_EQ(Saved(*loaded), first);
  EXPECT_EQ(loaded->Host, "target.example.test");
  EXPECT_EQ(loaded->Interval, 17);
  EXPECT_EQ(loaded->MaxrecordListed, 7);
  EXPECT_EQ(loaded->ProgramPathR, "/usr/local/bin/notify --up");
}

INSTANTIATE_TEST_SUITE_P(Registered, ItemKinds, ::testing::ValuesIn(Kinds()),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
