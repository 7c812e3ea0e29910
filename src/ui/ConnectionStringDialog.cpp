/*
 * Lets the operator build an ODBC connection string from a driver or data source picked in a tree,
 * plus server, port, database, user, password and extra attribute fields, and test a login without
 * blocking the window. The tree is filled once at construction. Any change of selection or of a
 * field rebuilds the masked preview through Fields and ComposeConnectionString. TestConnection
 * gives the login to a background task, whose outcome runs back on the window thread and updates
 * the test row; CancelTest only drops that outcome. BuildConnectionStringDialog runs the dialog
 * modally and returns the string only when it is accepted.
 */
#include "ui/ConnectionStringDialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <exception>
#include <string_view>

#include "engine/ItemTexts.h"
#include "net/OdbcConnection.h"
#include "ui/BackgroundTask.h"
#include "ui/EditorControls.h"

namespace ui {

namespace {

// A driver's attributes read "Description=...; Driver=...": its description
// says what the operator needs; the whole list stays in the tool tip.
QString ShownDescription(const std::string& attributes) {
  constexpr std::string_view key = "Description=";
  // rfind(key, 0) == 0 checks for a prefix. Otherwise the key is looked for after a "; "
  // separator.
  std::size_t start = attributes.rfind(key, 0) == 0 ? 0 : attributes.find("; " + std::string(key));
  // Without a Description key, the whole attribute list is shown.
  if (start == std::string::npos) return ToQ(attributes);
  // Skips the "; " that was found with the key.
  if (start != 0) start += 2;
  start += key.size();
  // For "Driver=lib.so; Description=Test DB": start is 7 + 2 + 12 = 21, no "; " follows, and the
  // result is "Test DB".
  const std::size_t end = attributes.find("; ", start);
  // When no separator follows, npos is used as the length and substr takes the rest of the text.
  return ToQ(attributes.substr(start, end == std::string::npos ? end : end - start));
}

QTreeWidgetItem* Group(QTreeWidget* tree, const QString& caption,
                       const std::vector<net::OdbcEntry>& entries) {
  auto* group = new QTreeWidgetItem(tree, {caption});
  // Group rows are enabled but cannot be selected, so only a driver or data source row can become
  // the chosen entry.
  group->setFlags(Qt::ItemIsEnabled);
  for (const net::OdbcEntry& entry : entries) {
    auto* child =
        new QTreeWidgetItem(group, {ToQ(entry.Name), ShownDescription(entry.Description)});
    child->setToolTip(0, ToQ(entry.Description));
  }
  group->setExpanded(true);
  return group;
}

}  // namespace

TConnectionStringDialog::TConnectionStringDialog(QWidget* parent)
    : QDialog(parent),
      Sources(new QTreeWidget(this)),
      EditServer(NewEdit(this, "EditServer")),
      EditPort(NewDigitsEdit(this, "EditPort", {})),
      EditDatabase(NewEdit(this, "EditDatabase")),
      EditUser(NewEdit(this, "EditUser")),
      EditPassword(NewPasswordEdit(this, "EditPassword")),
      EditExtra(NewEdit(this, "EditExtra")),
      EditPreview(NewEdit(this, "EditPreview")),
      btnTest(NewButton(this, "btnTest", tr("测试连接"))),
      btnCancelTest(NewButton(this, "btnCancelTest", tr("取消测试"))),
      TestProgress(new QProgressBar(this)),
      LabelTestResult(new QLabel(this)),
      FTask(new TBackgroundTask(this)) {
  setWindowTitle(tr("建立数据库连接"));
  Sources->setObjectName("Sources");
  Sources->setHeaderLabels({tr("驱动程序 / 数据源"), tr("说明")});
  Sources->setRootIsDecorated(true);
  // Filled before the signals are connected, so filling does not rebuild the preview;
  // UpdatePreview is called once at the end instead. An error shown here stays visible, because
  // ShowTesting(false) does not clear the result label.
  FillSources();
  EditPreview->setReadOnly(true);
  EditExtra->setPlaceholderText(QStringLiteral("SSLmode=require;ReadOnly=1"));

  auto* top = new QHBoxLayout;
  top->addWidget(Sources, 1);
  top->addWidget(FieldsBox(), 1);
  auto* buttons = NewOkCancel(this, tr("确定"), tr("取消"));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addWidget(NewCaption(this, tr("连接字符串 (密码不显示):"), EditPreview));
  layout->addWidget(EditPreview);
  layout->addWidget(TestRow());
  layout->addWidget(buttons);

  connect(Sources, &QTreeWidget::itemSelectionChanged, this,
          &TConnectionStringDialog::UpdatePreview);
  // Every keystroke in any field rebuilds the preview.
  for (QLineEdit* edit : {EditServer, EditPort, EditDatabase, EditUser, EditPassword, EditExtra})
    connect(edit, &QLineEdit::textChanged, this, &TConnectionStringDialog::UpdatePreview);
  connect(btnTest, &QPushButton::clicked, this, &TConnectionStringDialog::TestConnection);
  connect(btnCancelTest, &QPushButton::clicked, this, &TConnectionStringDialog::CancelTest);
  // The progress bar and cancel button stay hidden until a test starts.
  ShowTesting(false);
  UpdatePreview();
  resize(720, 420);
}

QWidget* TConnectionStringDialog::FieldsBox() {
  auto* box = new QGroupBox(tr("连接设置"), this);
  auto* form = new QFormLayout(box);
  form->addRow(tr("服务器:"), EditServer);
  form->addRow(tr("端口:"), EditPort);
  form->addRow(tr("数据库:"), EditDatabase);
  form->addRow(tr("用户:"), EditUser);
  form->addRow(tr("密码:"), EditPassword);
  form->addRow(tr("其他属性:"), EditExtra);
  auto* hint = new QLabel(tr("数据库文件 (SQLite) 也填在 \"数据库\" 中; 其他属性的格式: "
                             "名称=值, 以 ; 分隔."),
                          box);
  hint->setWordWrap(true);
  form->addRow(hint);
  return box;
}

QWidget* TConnectionStringDialog::TestRow() {
  auto* row = new QWidget(this);
  auto* layout = new QHBoxLayout(row);
  layout->setContentsMargins(0, 0, 0, 0);
  TestProgress->setRange(0, 0);  // busy: a login has no steps to count
  TestProgress->setMaximumWidth(120);
  TestProgress->setTextVisible(false);
  LabelTestResult->setObjectName("LabelTestResult");
  LabelTestResult->setWordWrap(true);
  LabelTestResult->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Prevents Enter pressed in a field from starting or cancelling a test.
  btnTest->setAutoDefault(false);
  btnCancelTest->setAutoDefault(false);
  layout->addWidget(btnTest);
  layout->addWidget(TestProgress);
  layout->addWidget(btnCancelTest);
  layout->addWidget(LabelTestResult, 1);
  return row;
}

void TConnectionStringDialog::FillSources() {
  Sources->clear();
  try {
    // If listing drivers throws, neither group is assigned and the error is shown instead.
    // SelectSource skips any group that is null.
    FDrivers = Group(Sources, tr("ODBC 驱动程序"), net::ListOdbcDrivers());
    FDataSources = Group(Sources, tr("数据源"), net::ListOdbcDataSources());
  } catch (const std::exception& e) {
    ShowTestResult(false, ToQ(e.what()));
  }
  Sources->header()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// Checks drivers before data sources and chooses the first child whose name matches exactly.
// Setting the current item fires the selection signal, which refreshes the preview.
bool TConnectionStringDialog::SelectSource(const QString& name) {
  for (QTreeWidgetItem* group : {FDrivers, FDataSources}) {
    if (group == nullptr) continue;
    for (int i = 0; i < group->childCount(); ++i) {
      if (group->child(i)->text(0) != name) continue;
      Sources->setCurrentItem(group->child(i));
      return true;
    }
  }
  return false;
}

net::OdbcConnectionFields TConnectionStringDialog::Fields() const {
  net::OdbcConnectionFields fields;
  // A child of the data source group sets DataSource; any other child sets Driver. When a group
  // row or nothing is chosen, neither is set.
  if (const QTreeWidgetItem* chosen = Sources->currentItem(); chosen && chosen->parent()) {
    (chosen->parent() == FDataSources ? fields.DataSource : fields.Driver) = FromQ(chosen->text(0));
  }
  // Only the server is trimmed; a password with spaces at its ends is kept as typed.
  fields.Server = FromQ(EditServer->text().trimmed());
  fields.Port = FromQ(EditPort->text());
  fields.Database = FromQ(EditDatabase->text());
  fields.User = FromQ(EditUser->text());
  fields.Password = FromQ(EditPassword->text());
  fields.Extra = FromQ(EditExtra->text());
  return fields;
}

std::string TConnectionStringDialog::ConnectionString() const {
  return net::ComposeConnectionString(Fields());
}

void TConnectionStringDialog::UpdatePreview() {
  EditPreview->setText(ToQ(MaskHostSecrets(ConnectionString())));
}

void TConnectionStringDialog::TestConnection() {
  // Only one test runs at a time; a second click does nothing while one is running.
  if (Testing()) return;
  // Taken by value when the test starts, so edits made during the test do not change what the
  // worker connects to.
  const std::string connection = ConnectionString();
  const QString succeeded = tr("Connection succeeded");
  try {
    // The outcome runs only while the task, a child of this dialog, lives.
    FTask->Start([this, connection, succeeded]() -> TBackgroundTask::TOutcome {
      bool ok = true;
      QString text = succeeded;
      try {
        // The worker blocks until the login ends or LoginTimeout runs out; cancelling cannot
        // shorten this wait.
        net::OdbcConnection db(LoginTimeout);
        db.Open(connection);
        db.Close();
      } catch (const std::exception& e) {
        ok = false;
        text = ToQ(e.what());
      }
      // Runs on the window thread only if this run has not been cancelled or replaced, so a
      // cancelled test never emits TestFinished.
      return [this, ok, text] {
        ShowTesting(false);
        ShowTestResult(ok, text);
        emit TestFinished();
      };
    });
  } catch (const std::exception& e) {
    // Start throws when no thread can be created. Returning here skips ShowTesting(true), so the
    // test button stays enabled.
    ShowTestResult(false, ToQ(e.what()));
    return;
  }
  // Safe to set after Start: the outcome is queued to this same thread, so it cannot run before
  // this function returns.
  ShowTesting(true);
}

void TConnectionStringDialog::CancelTest() {
  // The worker thread keeps running until its login ends; only its outcome is discarded.
  FTask->Cancel();
  ShowTesting(false);
  ShowTestResult(false, tr("Test cancelled"));
}

// The task clears its running flag before the outcome runs, so Testing() already returns false
// inside the outcome.
bool TConnectionStringDialog::Testing() const { return FTask->Running(); }
QString TConnectionStringDialog::TestResult() const { return LabelTestResult->text(); }

void TConnectionStringDialog::ShowTesting(bool testing) {
  btnTest->setEnabled(!testing);
  TestProgress->setVisible(testing);
  btnCancelTest->setVisible(testing);
  // The result text is reset only when a test starts; hiding the test row keeps the last result.
  if (testing) LabelTestResult->setText(tr("Connecting..."));
  if (testing) LabelTestResult->setStyleSheet({});
}

void TConnectionStringDialog::ShowTestResult(bool ok, const QString& text) {
  // Green for success, red for failure or cancel.
  LabelTestResult->setStyleSheet(ok ? QStringLiteral("color: #1a7f37;")
                                    : QStringLiteral("color: #c62828;"));
  LabelTestResult->setText(text);
}

std::optional<std::string> BuildConnectionStringDialog(QWidget* parent) {
  // The dialog is on the stack; when it is destroyed, its task goes with it, and a test still
  // running then has its outcome dropped.
  TConnectionStringDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.ConnectionString();
}

}  // namespace ui
