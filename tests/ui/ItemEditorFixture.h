#pragma once
// What the item editor's tests share: recorders in place of the sound player
// and the program launcher, a data folder with two mail templates, the
// registered kinds, and an editor made with recording services.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "MainWindowFixture.h"
#include "checks/RegisterChecks.h"
#include "platform/ProgramLauncher.h"
#include "platform/SoundPlayer.h"
#include "platform/TextUtil.h"
#include "support/TempDataFolder.h"
#include "ui/EditorControls.h"
#include "ui/ItemEditorServices.h"
#include "ui/UnitEditItem.h"

namespace uitest {

class RecordingSound : public TSoundPlayer {
 public:
  void Play(const std::string& name) override { Played.push_back(name); }
  std::vector<std::string> Played;
};

class RecordingLauncher : public TProgramLauncher {
 public:
  std::string Run(const std::string& line) override {
    Lines.push_back(line);
    return Answer;
  }
  std::vector<std::string> Lines;
  std::string Answer;  // the failure to report; empty: started
};

class ItemEditorTest : public testing::Test {
 protected:
  void SetUp() override {
    RegisterAllChecks();
    Data.WriteFile("MailTemplate.txt",
                   "[Down]\r\nSubject=down\r\nBody=b\r\n[Up]\r\nSubject=up\r\nBody=b\r\n");
    Data.Reopen();
  }

  ui::TItemEditorServices Services() {
    ui::TItemEditorServices services;
    services.Prompts = &Prompts;
    services.NameExists = [this](const std::string& name) {
      for (const std::string& taken : Taken)
        if (EqualsNoCaseAscii(taken, name)) return true;
      return false;
    };
    services.Options = Options;
    services.Sound = Sound;
    services.Programs = Launcher;
    services.BuildConnectionString = [this](QWidget*) { return NextConnectionString; };
    return services;
  }

  std::unique_ptr<ui::TfrmEditItem> NewEditor(std::uint8_t kind) {
    auto editor = std::make_unique<ui::TfrmEditItem>(Services());
    editor->SetServiceType(kind);
    return editor;
  }

  // The control of that form name; fails the test when there is none.
  template <typename T>
  static T* Find(QWidget& parent, const char* name) {
    T* found = parent.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
  }

  TempDataFolder Data;
  RecordingPrompts Prompts;
  std::shared_ptr<RecordingSound> Sound = std::make_shared<RecordingSound>();
  std::shared_ptr<RecordingLauncher> Launcher = std::make_shared<RecordingLauncher>();
  std::set<std::string> Taken{"Web", "Mail"};
  std::optional<std::string> NextConnectionString;
  const TCustomIniFile* Options = nullptr;  // the store a test check reads its proxy from
};

}  // namespace uitest
