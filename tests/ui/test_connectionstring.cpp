// The connection-string builder of the database page, against the SQLite
// ODBC driver and a configured data source of the test's own.
#include <gmock/gmock.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <chrono>

#include "support/ChildProcess.h"
#include "support/LoopbackListener.h"
#include "support/OdbcTestDrivers.h"
#include "ui/BackgroundTask.h"
#include "ui/ConnectionStringDialog.h"

namespace {

using namespace std::chrono_literals;
using testing::HasSubstr;

// unixODBC reads its configuration paths once: set them before any test.
const testsupport::OdbcTestConfig OdbcConfig;

class ConnectionStringTest : public testing::Test {
 protected:
  void TearDown() override { EXPECT_TRUE(ui::WaitForBackgroundTasks(20s)); }

  bool TestAndWait() {
    Dialog.btnTest->click();
    return QTest::qWaitFor([&] { return !Dialog.Testing(); }, 20000);
  }

  testsupport::TempDir Dir{"ostravue-builder"};
  ui::TConnectionStringDialog Dialog;
};

std::vector<std::string> Children(const QTreeWidget& tree, int group) {
  std::vector<std::string> names;
  const QTreeWidgetItem* parent = tree.topLevelItem(group);
  for (int i = 0; parent && i < parent->childCount(); ++i)
    names.push_back(parent->child(i)->text(0).toStdString());
  return names;
}

TEST_F(ConnectionStringTest, ListsTheInstalledDriversAndDataSources) {
  EXPECT_THAT(Children(*Dialog.Sources, 0),
              testing::IsSupersetOf({"SQLite3", "PostgreSQL Unicode"}));
  EXPECT_THAT(Children(*Dialog.Sources, 1), testing::Contains("OstravueTestDb"));
  EXPECT_FALSE(Dialog.SelectSource("No such driver"));
}

TEST_F(ConnectionStringTest, BuildsAndTestsAStringForTheSqliteDriver) {
  ASSERT_TRUE(Dialog.SelectSource("SQLite3"));
  Dialog.EditDatabase->setText(QString::fromStdString(Dir / "monitor.db"));
  Dialog.EditPassword->setText("hidden;pw");
  EXPECT_EQ(Dialog.ConnectionString(),
            "Driver={SQLite3};Database=" + (Dir / "monitor.db") + ";Pwd={hidden;pw}");
  // The preview never shows the password.
  EXPECT_THAT(Dialog.EditPreview->text().toStdString(), testing::Not(HasSubstr("hidden")));
  EXPECT_THAT(Dialog.EditPreview->text().toStdString(), HasSubstr("Driver={SQLite3}"));
  EXPECT_EQ(Dialog.EditPassword->echoMode(), QLineEdit::Password);

  Dialog.EditPassword->clear();
  ASSERT_TRUE(TestAndWait());
  EXPECT_EQ(Dialog.TestResult(), "Connection succeeded");
  EXPECT_FALSE(Dialog.TestProgress->isVisible());

  // The driver's own message when it cannot open the database.
  Dialog.EditDatabase->setText(QString::fromStdString(Dir / "missing/x.db"));
  ASSERT_TRUE(TestAndWait());
  EXPECT_THAT(Dialog.TestResult().toStdString(), HasSubstr("[SQLite]connect failed"));
}

TEST_F(ConnectionStringTest, ADataSourceIsNamedWithItsCredentials) {
  // (Not connected here: the SQLite driver leaks what it reads of a data
  // source's settings, which the leak checker would report.)
  ASSERT_TRUE(Dialog.SelectSource("OstravueTestDb"));
  Dialog.EditUser->setText("reader");
  EXPECT_EQ(Dialog.ConnectionString(), "DSN=OstravueTestDb;Uid=reader");
  ASSERT_TRUE(Dialog.SelectSource("SQLite3"));
  EXPECT_EQ(Dialog.ConnectionString(), "Driver={SQLite3};Uid=reader");
}

TEST_F(ConnectionStringTest, ASlowLoginShowsProgressAndCanBeCancelled) {
  // A server that takes the connection and never answers.
  testsupport::LoopbackListener silent("silent", 1);
  ASSERT_TRUE(Dialog.SelectSource("PostgreSQL Unicode"));
  Dialog.EditServer->setText("127.0.0.1");
  Dialog.EditPort->setText(QString::number(silent.Port()));
  Dialog.EditExtra->setText("SSLmode=disable");
  Dialog.show();
  Dialog.btnTest->click();
  ASSERT_TRUE(Dialog.Testing());
  EXPECT_TRUE(Dialog.TestProgress->isVisible());
  EXPECT_TRUE(Dialog.btnCancelTest->isVisible());
  EXPECT_FALSE(Dialog.btnTest->isEnabled());
  Dialog.btnCancelTest->click();
  EXPECT_FALSE(Dialog.Testing());
  EXPECT_TRUE(Dialog.btnTest->isEnabled());
  EXPECT_EQ(Dialog.TestResult(), "Test cancelled");
}

TEST_F(ConnectionStringTest, StandardBuilderAnswersTheStringOnOkAndNothingOnCancel) {
  for (const bool ok : {true, false}) {
    QTimer::singleShot(0, [&] {
      auto* dialog = qobject_cast<ui::TConnectionStringDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      dialog->SelectSource("OstravueTestDb");
      ok ? dialog->accept() : dialog->reject();
    });
    const auto built = ui::BuildConnectionStringDialog(nullptr);
    if (ok) {
      EXPECT_EQ(built, std::optional<std::string>("DSN=OstravueTestDb"));
    } else {
      EXPECT_EQ(built, std::nullopt);
    }
  }
}

}  // namespace
