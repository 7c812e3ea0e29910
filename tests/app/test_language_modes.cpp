// The command-line modes print the same bytes whatever the language: their
// texts are what scripts and files rely on, so neither the locale nor --lang
// changes them.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/ChildProcess.h"

using testsupport::ChildOptions;
using testsupport::RunCommand;
using testsupport::TempDir;
using testsupport::WriteTextFile;

namespace {

// Each case runs the program under a Chinese and under an English locale and expects the same
// output and exit code. Cases that accept --lang are then run with --lang set against the locale,
// and must still match the English-locale run.
TEST(LanguageModes, CommandLineModesPrintTheSameBytesInChineseAndEnglish) {
  TempDir root("ostravue-language-modes");
  std::filesystem::create_directories(root / "Ostravue");
  // The one item, web, is what the check and report cases name. No log file is written for it, so
  // the report case goes down the path of an item without log.
  WriteTextFile(root / "Ostravue/MonitorItems.txt",
                "[web]\r\nServiceType=0\r\nHost=http://127.0.0.1:1/\r\n");
  const std::string dir = root.Path();
  struct Case {
    const char* Why;
    std::vector<std::string> Args;
    bool TakesLang;  // --lang may go with it
  };
  // Only usage and version are rerun with --lang. The three error cases are only compared across
  // the two locales.
  const Case cases[] = {
      {"usage", {"--help"}, true},
      {"version", {"--version"}, true},
      {"bad usage", {"--report", "web"}, false},
      {"unknown item", {"--data-dir", dir, "--check", "nosuch"}, false},
      {"report of an item without log",
       {"--data-dir", dir, "--report", "web", "--out", dir + "/r.html"},
       false},
  };
  const std::map<std::string, std::string> chinese{{"LC_ALL", "zh_CN.UTF-8"},
                                                   {"LANG", "zh_CN.UTF-8"}};
  const std::map<std::string, std::string> english{{"LC_ALL", "en_US.UTF-8"},
                                                   {"LANG", "en_US.UTF-8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Why);
    // argv[0] is the program under test, and the case's own arguments follow it.
    std::vector<std::string> argv{OSTRAVUE_BINARY};
    argv.insert(argv.end(), c.Args.begin(), c.Args.end());
    ChildOptions zh, en;
    zh.Env = chinese;
    en.Env = english;
    const auto inChinese = RunCommand(argv, zh);
    const auto inEnglish = RunCommand(argv, en);
    // Empty output on both sides would pass the equality checks below, so every mode must print
    // something.
    EXPECT_FALSE(inChinese.Output.empty());
    EXPECT_EQ(inChinese.Output, inEnglish.Output);
    EXPECT_EQ(inChinese.ExitCode, inEnglish.ExitCode);
    if (!c.TakesLang) continue;
    for (const char* lang : {"zh", "en"}) {
      std::vector<std::string> withLang = argv;
      // --lang goes right after the program name, before the mode's own arguments.
      withLang.insert(withLang.begin() + 1, {"--lang", lang});
      // The locale is chosen against the language: --lang zh runs under the English locale and
      // --lang en under the Chinese one. A difference in either would then show, because both runs
      // must equal the English-locale output.
      const auto chosen = RunCommand(withLang, lang == std::string("zh") ? en : zh);
      EXPECT_EQ(chosen.Output, inEnglish.Output) << "--lang " << lang;
      EXPECT_EQ(chosen.ExitCode, inEnglish.ExitCode);
    }
  }
}

}  // namespace
