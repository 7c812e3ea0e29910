#pragma once
// The connection-string builder of the database page: lists the installed
// ODBC drivers and the configured data sources, takes the server, port,
// database, user, password and further attributes, shows the resulting
// string (password masked) and can test it. The test connects off the
// window thread with a login time-out, shows that it is busy, can be
// cancelled, and reports the driver's own message.

#include <QDialog>
#include <chrono>
#include <optional>
#include <string>

#include "net/ConnectionString.h"

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class TBackgroundTask;

class TConnectionStringDialog : public QDialog {
  Q_OBJECT

 public:
  // How long a test waits for the driver to log in.
  static constexpr std::chrono::seconds LoginTimeout{10};

  explicit TConnectionStringDialog(QWidget* parent = nullptr);

  net::OdbcConnectionFields Fields() const;
  std::string ConnectionString() const;
  // Chooses the driver or data source of that name; false when none is
  // listed.
  bool SelectSource(const QString& name);

  void TestConnection();
  void CancelTest();
  bool Testing() const;
  QString TestResult() const;

  QTreeWidget* Sources = nullptr;  // "drivers" and "data sources", one entry each
  QLineEdit* EditServer = nullptr;
  QLineEdit* EditPort = nullptr;  // digits
  QLineEdit* EditDatabase = nullptr;
  QLineEdit* EditUser = nullptr;
  QLineEdit* EditPassword = nullptr;  // shows dots
  QLineEdit* EditExtra = nullptr;     // "key=value;key=value"
  QLineEdit* EditPreview = nullptr;   // the string, password masked
  QPushButton* btnTest = nullptr;
  QPushButton* btnCancelTest = nullptr;
  QProgressBar* TestProgress = nullptr;
  QLabel* LabelTestResult = nullptr;

 signals:
  void TestFinished();

 private:
  QWidget* FieldsBox();
  QWidget* TestRow();
  void FillSources();
  void UpdatePreview();
  void ShowTesting(bool testing);
  void ShowTestResult(bool ok, const QString& text);

  QTreeWidgetItem* FDrivers = nullptr;
  QTreeWidgetItem* FDataSources = nullptr;
  TBackgroundTask* FTask = nullptr;
};

// Shows the builder modally: the string on OK, nothing on cancel.
std::optional<std::string> BuildConnectionStringDialog(QWidget* parent);

}  // namespace ui
