/*
 * Checks the option readers and writers against one table, in which each OptionCase pairs an
 * options-file key with a lambda that loads its record and renders the field as text, plus the
 * value expected when no file exists. The default test runs every case on the shared OptionsIni
 * store of an empty TempDataFolder. The parsing test feeds hand-written texts into a standalone
 * TMemIniFile and picks the reader by key name. The writer tests save every record, compare the
 * written keys with OptionKeys::All and read each value back, so the reader table, the key table
 * and the writers must all name the same keys.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <type_traits>
#include <variant>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "support/TempDataFolder.h"

namespace {

// The value each reader sees, as text, so defaults and parsed values share
// one table.
struct OptionCase {
  // Section and key joined by a slash, the same form KeyName builds from OptionKeys entries, so
  // plain string comparison links a case to a table key.
  const char* Option;
  // Each lambda runs its loader again on the store it is given and renders one field with Bool or
  // Num, so flags and numbers compare as strings.
  std::function<std::string(const TCustomIniFile&)> Read;
  const char* Default;  // with no options file
};

// Gives "true" or "false" so flags match the Default and Expected columns.
std::string Bool(bool b) { return b ? "true" : "false"; }
// Takes long long so any integer field converts without narrowing and a narrow field prints as a
// number, e.g. SSLPort 465 becomes "465".
std::string Num(long long n) { return std::to_string(n); }

// Built on the first call and reused; the function-local static keeps the table alive for every
// test in the process.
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

// With no options file, each reader must return its Default; Recipients, Subject and Body are
// checked apart because no table row reads them.
TEST(Options, EveryReaderHasItsDefaultWithoutAFile) {
  TempDataFolder data;
  // ASSERT stops the test before the loop dereferences a null global store.
  ASSERT_NE(OptionsIni, nullptr);
  for (const OptionCase& c : Options()) {
    // Tags any failure with the key, so one loop reports which reader went wrong.
    SCOPED_TRACE(c.Option);
    EXPECT_EQ(c.Read(*OptionsIni), c.Default);
  }
  // These three fields stay empty because they are not read from the options file.
  const TMailConfig mail = LoadMailConfig(*OptionsIni);
  EXPECT_TRUE(mail.Recipients.empty() && mail.Subject.empty() && mail.Body.empty());
}

// Hand-edited files: what each reader makes of a stored text.
TEST(Options, StoredTextAsEachReaderSeesIt) {
  // One hand-edited file text, the key it targets, and what the reader should make of it.
  struct Case {
    const char* File;
    const char* Option;
    const char* Expected;
  };
  // Authed=yes reads false while 2 reads true, so a flag is taken as a number with non-zero
  // meaning true. SSLPort accepts hex with 0x or $ (0x1D1 is 465), but trailing text as in 465abc
  // gives the default 25. Section and key names match regardless of case, spaces around a value
  // are dropped, an empty or non-numeric value gives the default, and ProxyType 259 is 256 + 3, so
  // only its low 8 bits, 3, remain.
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
    // A path that does not exist gives an empty store; SetText then supplies the whole file
    // content.
    TMemIniFile ini("/nonexistent/options.txt");
    ini.SetText(c.File);
    // found makes a case whose key has no reader fail instead of passing with no comparison.
    bool found = false;
    for (const OptionCase& o : Options()) {
      // Option is a C string, so one side is wrapped in std::string to compare contents rather
      // than pointers.
      if (std::string(o.Option) == c.Option) {
        EXPECT_EQ(o.Read(ini), c.Expected);
        found = true;
      }
    }
    EXPECT_TRUE(found) << c.Option;
  }
}

// Writes an options file, reopens the stores and checks every proxy field; then an in-memory write
// without UpdateFile is seen by the next LoadProxySetting, so readers go to the shared store on
// each call.
TEST(Options, ReadersUseTheSharedStoreAndSeeItsChangesAtOnce) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "[Proxy]\r\nProxyType=3\r\nProxyServer=socks.lan\r\nProxyPort=1080\r\n"
                 "ProxyUser=u\r\nProxyPass=p\r\n");
  // Reopen comes after WriteFile so the store is loaded from the new file.
  data.Reopen();
  TProxySetting p = LoadProxySetting(*OptionsIni);
  EXPECT_EQ(p.ProxyType, 3);
  EXPECT_EQ(p.ProxyServer, "socks.lan");
  EXPECT_EQ(p.ProxyPort, 1080);
  EXPECT_EQ(p.ProxyUser, "u");
  EXPECT_EQ(p.ProxyPass, "p");
  OptionsIni->WriteInteger("Proxy", "ProxyPort", 3128);  // not saved, still in effect
  EXPECT_EQ(LoadProxySetting(*OptionsIni).ProxyPort, 3128);
}

// ---- Writers: what the options dialog writes is what the readers read ------------

std::string KeyName(const OptionKeys::TAnyKey& key) {
  // TAnyKey is a variant of pointers to key descriptors of different value types; the generic
  // lambda builds "Section/Key" for whichever one it holds, e.g. "Proxy/ProxyPort".
  return std::visit(
      [](const auto* k) { return std::string(k->Section) + "/" + std::string(k->Key); }, key);
}

// Every record with a value other than its default in every field.
void SaveEveryRecord(TCustomIniFile& options) {
  // Fields in order: server, Authed, user, password, address, SSL, SSLPort, IgnoreCertErrors, then
  // three values that the read-back test shows are not stored; the semicolon in the password
  // checks that it survives as part of the value.
  SaveMailConfig(options, {"mail.example.lan", true, "mailer", "s3cret;x",
                           "Monitor <m@example.lan>", true, 465, true, "not", "written", "either"});
  // Type, server, port, user and password; the password contains a space.
  SaveProxySetting(options, {3, "socks.example.lan", 1080, "proxy-user", "proxy pass"});
  SaveRegEmailSetting(options, {true, "ops@example.lan", "Heartbeat", 15});
  SaveLocalNetSetting(options, {"http://a.example.lan/", "https://b.example.lan/", 7, true});
  WriteReportFailureDetail(options, true);
  WriteLayoutTray(options, true);
}

// Collects keys as ReadSections and ReadSection return them after a save into an empty store and
// requires them to equal OptionKeys::All in order, so writers add no extra key and follow the
// table's order.
TEST(OptionWriters, WriteExactlyTheTablesKeysInItsOrder) {
  TMemIniFile options("/nonexistent/options.txt");
  SaveEveryRecord(options);
  std::vector<std::string> written;
  std::vector<std::string> sections;
  options.ReadSections(sections);
  for (const std::string& section : sections) {
    std::vector<std::string> keys;
    options.ReadSection(section, keys);
    for (const std::string& key : keys) written.push_back(section + "/" + key);
  }
  std::vector<std::string> table;
  for (const auto& key : OptionKeys::All) table.push_back(KeyName(key));
  EXPECT_EQ(written, table);
  // The dialog's order of sections, as a save from an empty file shows it.
  EXPECT_EQ(sections, (std::vector<std::string>{"SMTP", "Proxy", "RegEmail", "LocalNet", "Report",
                                                "Layout"}));
}

// Every saved field differs from its default, so a field that is not written, or is read from the
// wrong key, fails here instead of passing on the default.
TEST(OptionWriters, EveryRecordReadsBackWhatWasWritten) {
  TMemIniFile options("/nonexistent/options.txt");
  SaveEveryRecord(options);
  const TMailConfig mail = LoadMailConfig(options);
  EXPECT_EQ(mail.Server, "mail.example.lan");
  EXPECT_TRUE(mail.Authed);
  EXPECT_EQ(mail.User, "mailer");
  EXPECT_EQ(mail.Pass, "s3cret;x");
  EXPECT_EQ(mail.MailAddress, "Monitor <m@example.lan>");
  EXPECT_TRUE(mail.SSL);
  EXPECT_EQ(mail.SSLPort, 465);
  EXPECT_TRUE(mail.IgnoreCertErrors);
  // The last three values given to SaveMailConfig come back empty.
  EXPECT_TRUE(mail.Recipients.empty() && mail.Subject.empty() && mail.Body.empty());
  const TProxySetting proxy = LoadProxySetting(options);
  EXPECT_EQ(proxy.ProxyType, 3);
  EXPECT_EQ(proxy.ProxyServer, "socks.example.lan");
  EXPECT_EQ(proxy.ProxyPort, 1080);
  EXPECT_EQ(proxy.ProxyUser, "proxy-user");
  EXPECT_EQ(proxy.ProxyPass, "proxy pass");
  const TRegEmailSetting regEmail = LoadRegEmailSetting(options);
  EXPECT_TRUE(regEmail.SendRegEmail);
  EXPECT_EQ(regEmail.SendTo, "ops@example.lan");
  EXPECT_EQ(regEmail.Subject, "Heartbeat");
  EXPECT_EQ(regEmail.Interval, 15);
  const TLocalNetSetting localNet = LoadLocalNetSetting(options);
  EXPECT_EQ(localNet.No1, "http://a.example.lan/");
  EXPECT_EQ(localNet.No2, "https://b.example.lan/");
  EXPECT_EQ(localNet.Interval, 7);
  EXPECT_TRUE(localNet.Stop);
  EXPECT_TRUE(ReadReportFailureDetail(options));
  EXPECT_TRUE(ReadLayoutTray(options));
}

// Key by key, as the dialog may write them: each table key written alone
// reaches its reader, and the readers read no key the table lacks.
TEST(OptionWriters, EachTableKeyWrittenAloneReachesItsReader) {
  // Every table key is gathered for the final comparison with the reader table.
  std::vector<std::string> tableKeys;
  for (std::size_t i = 0; i < OptionKeys::All.size(); ++i) {
    const OptionKeys::TAnyKey& key = OptionKeys::All[i];
    const std::string name = KeyName(key);
    SCOPED_TRACE(name);
    tableKeys.push_back(name);
    // A fresh store per key, so the reader sees only the key just written and every other field
    // keeps its default.
    TMemIniFile options("/nonexistent/options.txt");
    // Picks a non-default value by the key's value type: the negated default for flags, 100 plus
    // the index for integers (index 8 gives 108), otherwise text built from the key name; writes
    // it with WriteOption, checks ReadOption and returns the text a reader should give.
    const std::string expected = std::visit(
        [&](const auto* k) -> std::string {
          using T = std::decay_t<decltype(k->Default)>;
          if constexpr (std::is_same_v<T, bool>) {
            WriteOption(options, *k, !k->Default);
            EXPECT_EQ(ReadOption(options, *k), !k->Default);
            return Bool(!k->Default);
          } else if constexpr (std::is_same_v<T, std::int32_t>) {
            const std::int32_t value = 100 + static_cast<std::int32_t>(i);  // fits 8 bits too
            WriteOption(options, *k, value);
            EXPECT_EQ(ReadOption(options, *k), value);
            return Num(value);
          } else {
            const std::string value = "value-of-" + std::string(k->Key);
            WriteOption(options, *k, value);
            EXPECT_EQ(ReadOption(options, *k), value);
            return value;
          }
        },
        key);
    bool read = false;
    for (const OptionCase& c : Options()) {
      // The comparison uses std::string's operator, so contents are compared, not pointers.
      if (c.Option != name) continue;
      EXPECT_EQ(c.Read(options), expected);
      read = true;
    }
    EXPECT_TRUE(read) << "no reader for this key";
  }
  std::vector<std::string> readerKeys;
  for (const OptionCase& c : Options()) readerKeys.push_back(c.Option);
  // Both lists are sorted because only the sets must agree: no key lacks a reader and no reader
  // reads a key missing from the table.
  std::sort(tableKeys.begin(), tableKeys.end());
  std::sort(readerKeys.begin(), readerKeys.end());
  EXPECT_EQ(readerKeys, tableKeys);
}

// A save keeps keys the program does not know and drops comments.
TEST(Options, SaveKeepsUnknownKeysAndDropsComments) {
  TempDataFolder data;
  data.WriteFile("TamrelOptions.txt",
                 "; written by hand\r\n[SMTP]\r\nServer=old\r\nFutureKey=kept\r\n");
  data.Reopen();
  // Changing one key and calling UpdateFile rewrites the whole file from the store: the comment
  // line is gone, the unknown key stays where it was, and a blank line ends the section.
  OptionsIni->WriteString("SMTP", "Server", "new");
  OptionsIni->UpdateFile();
  EXPECT_EQ(data.ReadFile("TamrelOptions.txt"),
            "[SMTP]\r\nServer=new\r\nFutureKey=kept\r\n\r\n");
}

}  // namespace
