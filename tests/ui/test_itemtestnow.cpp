// "Test now" of the item editor: one check of the unsaved item off the
// window thread, the dialog usable meanwhile, and a test that can be
// dropped or outlived by its dialog.
#include <gmock/gmock.h>

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <chrono>
#include <filesystem>

#include "ItemEditorFixture.h"
#include "config/OptionsFile.h"
#include "support/ScriptedLineServer.h"
#include "support/ScriptedSocksProxy.h"
#include "ui/BackgroundTask.h"
#include "ui/ItemTestNow.h"
#include "ui/LineServiceItemPage.h"
#include "ui/OtherSettingsPage.h"

namespace uitest {
namespace {

using namespace std::chrono_literals;
using testsupport::ScriptedLineServer;

// Drives the item editor's test-now control against scripted local line servers. A click must
// start one check of the dialog's current, unsaved contents off the window thread, show progress
// on the button, and then show the result, while nothing reaches the items file or the logs. Each
// test builds its editor through FtpEditor, clicks btnTestNow, and polls Testing() with
// QTest::qWaitFor, which keeps the event loop running so the result can come back. TearDown waits
// for every background task, so a dropped check, or one whose dialog is gone, must end on its own.
class ItemTestNowTest : public ItemEditorTest {
 protected:
  void TearDown() override {
    // No test thread may outlive its test.
    EXPECT_TRUE(ui::WaitForBackgroundTasks(10s));
  }

  // An FTP editor aimed at `server`, with one-second waits.
  std::unique_ptr<ui::TfrmEditItem> FtpEditor(const ScriptedLineServer& server) {
    auto editor = NewEditor(2);
    editor->EditName->setText("unsaved");
    editor->tsFtpDetail->EditHost->setText("127.0.0.1");
    editor->tsFtpDetail->EditPort->setText(QString::number(server.Port()));
    // The one-second connect and read waits bound how long a silent server can keep a check alive,
    // well inside the ten seconds that TearDown and the dropped-test cases allow.
    editor->tsFtpDetail->udConnectTimeout->setValue(1);
    editor->tsFtpDetail->udReadTimeout->setValue(1);
    return editor;
  }
};

TEST_F(ItemTestNowTest, ChecksTheItemAsItStandsInTheDialog) {
  ScriptedLineServer server({"220 ready"});
  auto editor = FtpEditor(server);
  ui::TItemTestNow& test = *editor->TestNow;
  test.btnTestNow->click();
  // Testing() is already true when click() returns, so the check runs without blocking the caller.
  EXPECT_TRUE(test.Testing());
  EXPECT_EQ(test.btnTestNow->text(), "Testing...");
  EXPECT_FALSE(test.btnTestNow->isEnabled());
  ASSERT_TRUE(QTest::qWaitFor([&] { return !test.Testing(); }, 10000));
  EXPECT_EQ(test.btnTestNow->text(), "立即测试");
  EXPECT_TRUE(test.btnTestNow->isEnabled());
  // The result has four parts joined by " -- ": status, a date and time, a number, and the service
  // description.
  EXPECT_THAT(test.ResultText().toStdString(),
              testing::MatchesRegex("OK -- [0-9-]+ [0-9:]+ -- [0-9]+ -- FTP Service alive"));
  EXPECT_EQ(test.LabelTestResult->text(), test.ResultText());
  // A single connection shows that one click makes one attempt.
  EXPECT_EQ(server.Connections(), 1);

  // Nothing was saved or recorded for the test.
  EXPECT_FALSE(ItemsIni->SectionExists("unsaved"));
  EXPECT_FALSE(std::filesystem::exists(Data.Logs() + "/unsaved.txt"));

  // A failure shows its description.
  ScriptedLineServer refusing({"421 go away"});
  // Only the dialog field changes, and nothing is saved; the next click reads the dialog afresh
  // and so reaches the refusing server.
  editor->tsFtpDetail->EditPort->setText(QString::number(refusing.Port()));
  test.btnTestNow->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !test.Testing(); }, 10000));
  EXPECT_THAT(test.ResultText().toStdString(), testing::StartsWith("Error -- "));
  EXPECT_THAT(test.ResultText().toStdString(), testing::HasSubstr("421 go away"));
}

TEST_F(ItemTestNowTest, AnItemThroughTheProxyTakesTheProxyOfTheOptions) {
  ScriptedLineServer server({"220 ready"});
  testsupport::ScriptedSocksProxy proxy;
  TMemIniFile options(Data.Data() + "/options-under-test.txt");
  SaveProxySetting(options, {3, "127.0.0.1", proxy.Port(), "", ""});
  // The options are swapped in before the editor is built, so the check finds this proxy setting.
  Options = &options;
  auto editor = FtpEditor(server);
  editor->tsOther->cbThroughProxy->setChecked(true);
  editor->TestNow->btnTestNow->click();
  ASSERT_TRUE(QTest::qWaitFor([&] { return !editor->TestNow->Testing(); }, 10000));
  EXPECT_THAT(editor->TestNow->ResultText().toStdString(), testing::StartsWith("OK -- "));
  const auto requests = proxy.Requests();
  // The proxy saw exactly one request, in version 5 of its protocol, for the scripted server's
  // port. So the check went through it, not straight to the server.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Version, 5);
  EXPECT_EQ(requests[0].Port, server.Port());
}

TEST_F(ItemTestNowTest, TheDialogStaysUsableAndATestCanBeDropped) {
  ScriptedLineServer server({ScriptedLineServer::Silent});
  auto editor = FtpEditor(server);
  ui::TItemTestNow& test = *editor->TestNow;
  // The editor is shown so that isVisible and the key clicks below act on a real window.
  editor->show();
  test.btnTestNow->click();
  ASSERT_TRUE(test.Testing());
  EXPECT_TRUE(test.btnCancelTest->isVisible());
  // The window thread goes on serving the dialog.
  editor->EditName->setFocus();
  // Typing succeeds while the check hangs on the silent server, so the event loop was never
  // blocked.
  QTest::keyClicks(editor->EditName, "2");
  EXPECT_EQ(editor->EditName->text(), "unsaved2");
  test.btnCancelTest->click();
  // Cancelling takes effect at once, without waiting for the thread, which is still blocked in its
  // read.
  EXPECT_FALSE(test.Testing());
  EXPECT_FALSE(test.btnCancelTest->isVisible());
  EXPECT_EQ(test.ResultText(), "Test cancelled");
  // The dropped check ends by its own time-out; its result never shows.
  ASSERT_TRUE(ui::WaitForBackgroundTasks(10s));
  // Any result the finished thread queued is delivered here; the text stays unchanged, so a
  // dropped check's result is discarded.
  QCoreApplication::processEvents();
  EXPECT_EQ(test.ResultText(), "Test cancelled");
}

TEST_F(ItemTestNowTest, ClosingTheDialogDuringATestIsSafe) {
  ScriptedLineServer server({ScriptedLineServer::Silent});
  auto editor = FtpEditor(server);
  editor->TestNow->btnTestNow->click();
  ASSERT_TRUE(editor->TestNow->Testing());
  EXPECT_EQ(ui::LiveBackgroundTasks(), 1);
  // The dialog is destroyed while its check still runs; the wait and the event pump that follow
  // deliver the late completion with no dialog to receive it.
  editor.reset();
  ASSERT_TRUE(ui::WaitForBackgroundTasks(10s));
  QCoreApplication::processEvents();
}

TEST_F(ItemTestNowTest, AnItemThatCannotBeBuiltSaysWhy) {
  ScriptedLineServer server({"220 ready"});
  auto editor = FtpEditor(server);
  editor->tsOther->EditBlockStart->setText("later");
  editor->TestNow->btnTestNow->click();
  // A field that cannot be parsed stops the test before any task starts, and the offending text is
  // quoted in the message.
  EXPECT_FALSE(editor->TestNow->Testing());
  EXPECT_EQ(editor->TestNow->ResultText(), "'later' is not a valid time");
}

}  // namespace
}  // namespace uitest
