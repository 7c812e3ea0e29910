// New, Edit and Clone of the main window through the real item editor: what
// reaches the list, the items file and the run state.
#include <gmock/gmock.h>

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

#include "ItemEditorFixture.h"
#include "checks/UnitftpMonitorItem.h"
#include "support/ScriptedLineServer.h"
#include "ui/ItemEditorCommand.h"
#include "ui/LineServiceItemPage.h"

namespace uitest {
namespace {

using testing::ElementsAre;

class ItemEditorCommandsTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    RegisterAllChecks();
  }

  // An FTP item checking the scripted server every second.
  std::string FtpSection(const std::string& name, bool runOnStartUp) const {
    return "[" + name + "]\r\nServiceType=2\r\nHost=127.0.0.1\r\nInterval=1\r\nRunOnStartUp=" +
           (runOnStartUp ? "1" : "0") + "\r\nftp_Port=" + std::to_string(Server.Port()) + "\r\n";
  }

  // The window with the real editor; each editor is handed to `Show`.
  ui::TfrmMain& OpenWithEditor(const std::string& items) {
    return Open(items, [this](ui::TMainWindowSetup& setup) {
      ui::TItemEditorServices services;
      services.Prompts = &Prompts;
      setup.Dialogs.EditItem =
          ui::ItemEditorHook(services, [this](ui::TfrmEditItem& editor) { return Show(editor); });
    });
  }

  static int Accept(ui::TfrmEditItem& editor) {
    editor.BBtnOk->click();
    return editor.result();
  }

  std::vector<std::string> SectionsOnDisk() const {
    TMultiLineMemIniFile file(Data.Items());
    std::vector<std::string> sections;
    file.ReadSections(sections);
    return sections;
  }

  testsupport::ScriptedLineServer Server{{"220 ready"}};
  std::function<int(ui::TfrmEditItem&)> Show;
};

TEST_F(ItemEditorCommandsTest, EditOfARunningItemRunsAgainOnlyWithItsStartFlag) {
  OpenWithEditor(FtpSection("srv", true));
  const auto old = Item("srv");
  ASSERT_EQ(old->State, TbaseMonitorItem::StateRunning);

  // Cancel leaves the running item as it is.
  Show = [](ui::TfrmEditItem& editor) {
    EXPECT_EQ(editor.EditName->text(), "srv");
    EXPECT_TRUE(editor.FIsEdit);
    editor.udInterval->setValue(99);
    return static_cast<int>(QDialog::Rejected);
  };
  Select({"srv"});
  Form->Actions().Edit->trigger();
  EXPECT_EQ(Item("srv"), old);
  EXPECT_EQ(old->State, TbaseMonitorItem::StateRunning);
  EXPECT_EQ(old->Interval, 1);

  // OK with the start flag clear: the new object stays stopped.
  Show = [](ui::TfrmEditItem& editor) {
    editor.cbAutoStart->setChecked(false);
    editor.udInterval->setValue(30);
    return Accept(editor);
  };
  Select({"srv"});
  Form->Actions().Edit->trigger();
  const auto edited = Item("srv");
  ASSERT_NE(edited, old);
  EXPECT_EQ(old->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(edited->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(edited->Interval, 30);
  EXPECT_EQ(ItemsIni->ReadInteger("srv", "Interval", 0), 30);

  // With the flag set again it starts at once.
  Show = [](ui::TfrmEditItem& editor) {
    editor.cbAutoStart->setChecked(true);
    return Accept(editor);
  };
  Select({"srv"});
  Form->Actions().Edit->trigger();
  EXPECT_EQ(Item("srv")->State, TbaseMonitorItem::StateRunning);
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(ItemEditorCommandsTest, CloneOpensACopyNamedWithTheFirstFreeNumber) {
  OpenWithEditor(FtpSection("srv", false) + FtpSection("srv (2)", false));
  std::string shownName;
  Show = [&](ui::TfrmEditItem& editor) {
    shownName = editor.EditName->text().toStdString();
    EXPECT_FALSE(editor.FIsEdit);
    EXPECT_EQ(editor.FOldName, "");
    // Filled from the original.
    EXPECT_EQ(editor.tsFtpDetail->EditPort->text().toStdString(), std::to_string(Server.Port()));
    EXPECT_EQ(editor.tsFtpDetail->EditHost->text(), "127.0.0.1");
    return Accept(editor);
  };
  Select({"srv"});
  Form->Actions().Clone->trigger();
  EXPECT_EQ(shownName, "srv (3)");
  EXPECT_THAT(RowNames(), ElementsAre("srv", "srv (2)", "srv (3)"));
  EXPECT_THAT(SectionsOnDisk(), ElementsAre("srv", "srv (2)", "srv (3)"));
  EXPECT_EQ(Item("srv")->State, TbaseMonitorItem::StateStopped);
  EXPECT_EQ(ItemsIni->ReadInteger("srv (3)", "ftp_Port", 0), Server.Port());

  // The clone entry follows "编辑" in the context menu.
  std::vector<std::string> entries;
  for (QAction* action : Form->Actions().ContextMenuActions(Form.get()))
    if (!action->isSeparator()) entries.push_back(action->text().toStdString());
  EXPECT_THAT(entries, ElementsAre("添加", "编辑", "克隆", "删除", "开始", "停止", "历史/报告",
                                   "显示所有监测项目"));
}

TEST_F(ItemEditorCommandsTest, NewOfEachKindSavesTheKindAndRefusesATakenName) {
  OpenWithEditor(FtpSection("srv", false));
  for (int kind = 0; kind < 8; ++kind) {
    Show = [kind](ui::TfrmEditItem& editor) {
      EXPECT_EQ(editor.GetServiceType(), kind);
      editor.EditName->setText(QStringLiteral("kind%1").arg(kind));
      editor.cbAutoStart->setChecked(false);
      return Accept(editor);
    };
    Form->Actions().NewKind[static_cast<std::size_t>(kind)]->trigger();
  }
  EXPECT_THAT(RowNames(), ElementsAre("srv", "kind0", "kind1", "kind2", "kind3", "kind4", "kind5",
                                      "kind6", "kind7"));
  for (int kind = 0; kind < 8; ++kind) {
    const std::string name = "kind" + std::to_string(kind);
    EXPECT_EQ(ItemsIni->ReadInteger(name, "ServiceType", -1), kind);
    EXPECT_EQ(Item(name)->State, TbaseMonitorItem::StateStopped);
  }
  EXPECT_EQ(ItemsIni->ReadString("kind0", "Host", ""), "http://");
  EXPECT_EQ(ItemsIni->ReadInteger("kind6", "dns_QueryType", -1), 0);

  // The window's own names are the ones taken.
  Show = [](ui::TfrmEditItem& editor) {
    editor.EditName->setText("SRV");
    return Accept(editor);
  };
  Form->Actions().NewKind[2]->trigger();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Text,
            "A Monitoring Item named \"SRV\" already exists. Please choose another name.");
  EXPECT_EQ(RowNames().size(), 9u);
}

}  // namespace
}  // namespace uitest
