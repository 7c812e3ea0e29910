#include <gtest/gtest.h>

#include <functional>

#include "config/UnitPublicFunctions.h"
#include "support/TempDataFolder.h"

namespace {

// The value each reader sees, as text, so defaults and parsed values share
// one table.
struct OptionCase {
  const char* Option;
  std::function<std::string(const TCustomIniFile&)> Read;
  const char* Default;  // with no options file
};

std::string Bool(bool b) { return b ? "true" : "false"; }
std::string Num(long long n) { return std::to_string(n); }

const std::vector<OptionCase>& Options() {
  static const std::vector<OptionCase> cases = {
      {"SMTP/Server", [](auto& o) { return LoadMailConfig(o).Server; }, ""},
      {"SMTP/Authed", [](auto& o) { return Bool(LoadMailConfig(o).Authed); }, "false"},
      {"SMTP/User", [](auto& o) { return LoadMailConfig(o).User; }, ""},
      {"SMTP/Pass", [](auto& o) { return LoadMailConfig(o).Pass; }, ""},
      {"SMTP/MailAddress", [](auto& o) { return LoadMailConfig(o).MailAddress; }, ""},
      {"SMTP/SSL", [](auto& o) { return Bool(LoadMailConfig(o).SSL); }, "false"},
      {"SMTP/SSLPort", [](auto& o) { return Num(LoadMailConfig(o).SSLPort); }, "25"},
      {"SMTP/IgnoreCertErrors", [](auto& o) { return Bool(LoadMailConfig(o).IgnoreCertErrors); },
       "false"},
      {"Proxy/ProxyType", [](auto& o) { return Num(LoadProxySetting(o).ProxyType); }, "0"},
      {"Proxy/ProxyServer", [](auto& o) { return LoadProxySetting(o).ProxyServer; }, ""},
      {"Proxy/ProxyPort", [](auto& o) { return Num(LoadProxySetting(o).ProxyPort); }, "1088"},
      {"Proxy/ProxyUser", [](auto& o) { return LoadProxySetting(o).ProxyUser; }, ""},
      {"Proxy/ProxyPass", [](auto& o) { return LoadProxySetting(o).ProxyPass; }, ""},
      {"RegEmail/SendRegEmail", [](auto& o) { return Bool(LoadRegEmailSetting(o).SendRegEmail); },
       "false"},
      {"RegEmail/SendTo", [](auto& o) { return LoadRegEmailSetting(o).SendTo; }, ""},
      {"RegEmail/Subject", [](auto& o) { return LoadRegEmailSetting(o).Subject; }, ""},
      {"RegEmail/Interval", [](auto& o) { return Num(LoadRegEmailSetting(o).Interval); }, "30"},
      {"LocalNet/No1", [](auto& o) { return LoadLocalNetSetting(o).No1; }, ""},
      {"LocalNet/No2", [](auto& o) { return LoadLocalNetSetting(o).No2; }, ""},
      {"LocalNet/Interval", [](auto& o) { return Num(LoadLocalNetSetting(o).Interval); }, "30"},
      {"LocalNet/Stop", [](auto& o) { return Bool(LoadLocalNetSetting(o).Stop); }, "false"},
      {"Report/FailureDetail", [](auto& o) { return Bool(ReadReportFailureDetail(o)); }, "false"},
      {"Layout/Tray", [](auto& o) { return Bool(ReadLayoutTray(o)); }, "false"},
  };
  return cases;
}

TEST(Options, EveryReaderHasItsDefaultWithoutAFile) {
  TempDataFolder data;
  ASSERT_NE(OptionsIni, nullptr);
  for (const OptionCase& c : Options()) {
    SCOPED_TRACE(c.Option);
    EXPECT_EQ(c.Read(*OptionsIni), c.Default);
  }
  const TMailConfig mail = LoadMailConfig();
  EXPECT_TRUE(mail.Recipients.empty() && mail.Subject.empty() && mail.Body.empty());
}

// Hand-edited files: what each reader makes of a stored text.
TEST(Options, StoredTextAsEachReaderSeesIt) {
  struct Case {
    const char* File;
    const char* Option;
    const char* Expected;
  };
  const Case cases[] = {
      {"[SMTP]\nAuthed=yes\n", "SMTP/Authed", "false"},
      {"[SMTP]\nAuthed=2\n", "SMTP/Authed", "true"},
      {"[SMTP]\nSSLPort=0x1D1\n", "SMTP/SSLPort", "465"},
      {"[SMTP]\nSSLPort=$1D1\n", "SMTP/SSLPort", "465"},
      {"[SMTP]\nSSLPort=465abc\n", "SMTP/SSLPort", "25"},
      {"[smtp]\nserver=mail.example.lan\n", "SMTP/Server", "mail.example.lan"},
      {"[SMTP]\nIgnoreCertErrors=1\n", "SMTP/IgnoreCertErrors", "true"},
      {"[Proxy]\nProxyType=5\n", "Proxy/ProxyType", "5"},
      {"[Proxy]\nProxyType=259\n", "Proxy/ProxyType", "3"},  // kept in 8 bits
      {"[Proxy]\nProxyPort=\n", "Proxy/ProxyPort", "1088"},
      {"[Proxy]\nProxyPort=8080\n", "Proxy/ProxyPort", "8080"},
      {"[LocalNet]\nNo1=  http://a.lan/  \nNo2=\thttp://b.lan/\n", "LocalNet/No1",
       "http://a.lan/"},
      {"[LocalNet]\nInterval=3\n", "LocalNet/Interval", "3"},
      {"[RegEmail]\nInterval=x\n", "RegEmail/Interval", "30"},
      {"[Layout]\nTray=1\n", "Layout/Tray", "true"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    TMemIniFile ini("/nonexistent/options.txt");
    ini.SetText(c.File);
    bool found = false;
    for (const OptionCase& o : Options()) {
      if (std::string(o.Option) == c.Option) {
        EXPECT_EQ(o.Read(ini), c.Expected);
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.Option;
  }
}

TEST(Options, ReadersUseTheSharedStoreAndSeeItsChangesAtOnce) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "[Proxy]\r\nProxyType=3\r\nProxyServer=socks.lan\r\nProxyPort=1080\r\n"
                 "ProxyUser=u\r\nProxyPass=p\r\n");
  data.Reopen();
  TProxySetting p = LoadProxySetting();
  EXPECT_EQ(p.ProxyType, 3);
  EXPECT_EQ(p.ProxyServer, "socks.lan");
  EXPECT_EQ(p.ProxyPort, 1080);
  EXPECT_EQ(p.ProxyUser, "u");
  EXPECT_EQ(p.ProxyPass, "p");
  OptionsIni->WriteInteger("Proxy", "ProxyPort", 3128);  // not saved, still in effect
  EXPECT_EQ(LoadProxySetting().ProxyPort, 3128);
}

TEST(Options, NoStoreGivesTheDefaults) {
  ASSERT_EQ(OptionsIni, nullptr);
  EXPECT_EQ(LoadProxySetting().ProxyPort, 1088);
  EXPECT_EQ(LoadMailConfig().SSLPort, 25);
  EXPECT_EQ(LoadLocalNetSetting().Interval, 30);
  EXPECT_EQ(LoadRegEmailSetting().Interval, 30);
}

// A save keeps keys the program does not know and drops comments.
TEST(Options, SaveKeepsUnknownKeysAndDropsComments) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "; written by hand\r\n[SMTP]\r\nServer=old\r\nFutureKey=kept\r\n");
  data.Reopen();
  OptionsIni->WriteString("SMTP", "Server", "new");
  OptionsIni->UpdateFile();
  EXPECT_EQ(data.ReadFile("TamrelOptions.txt"),
            "[SMTP]\r\nServer=new\r\nFutureKey=kept\r\n\r\n");
}

}  // namespace
