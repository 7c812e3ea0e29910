#pragma once
// What the main window's tests share: a recorder in place of the message
// boxes and file dialogs, a fresh data folder with items of the scripted
// test kind, the window on a Qt window thread, and helpers that select rows
// through the list's view (whatever widget the list is).

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/UnitPublicFunctions.h"
#include "engine/MonitorThread.h"
#include "support/FakeMonitorItem.h"
#include "support/TempDataFolder.h"
#include "ui/OperatorPrompts.h"
#include "ui/QtWindowThread.h"
#include "ui/UnitMain.h"

namespace uitest {

// Records every box and answers every question as told.
class RecordingPrompts : public ui::TOperatorPrompts {
 public:
  struct Box {
    std::string Kind;  // "information", "warning", "plain", "about", "confirm"
    std::string Text;
  };

  void Information(QWidget*, const QString& text) override { Record("information", text); }
  void Warning(QWidget*, const QString& text) override { Record("warning", text); }
  void Plain(QWidget*, const QString& text) override { Record("plain", text); }
  void About(QWidget*, const QString& title, const QString&) override { Record("about", title); }
  bool Confirm(QWidget*, const QString& text) override {
    Record("confirm", text);
    return ConfirmAnswer;
  }
  QString SaveFileName(QWidget*, const QString&, const QString& filter,
                       const QString& defaultSuffix) override {
    Filters.push_back(filter);
    Suffix = defaultSuffix;
    return FileToSave;
  }
  QString OpenFileName(QWidget*, const QString&, const QString& filter) override {
    Filters.push_back(filter);
    return FileToOpen;
  }
  void OpenDocument(const QString& path) override { Documents.push_back(path.toStdString()); }

  std::vector<Box> Boxes;
  std::vector<std::string> Documents;
  std::vector<QString> Filters;
  QString Suffix;
  bool ConfirmAnswer = true;
  QString FileToOpen;
  QString FileToSave;

 private:
  void Record(const char* kind, const QString& text) {
    Boxes.push_back({kind, text.toStdString()});
  }
};

// One items-file section of the scripted kind; its target is its name, so
// each item is a server of its own in the explorer.
inline std::string FakeSection(const std::string& name, bool runOnStartUp = false, int status = 0,
                               int interval = 1) {
  return "[" + name +
         "]\r\nServiceType=" + std::to_string(testsupport::FakeMonitorItem::FakeServiceType) +
         "\r\nHost=" + name + "\r\nInterval=" + std::to_string(interval) +
         "\r\nRunOnStartUp=" + (runOnStartUp ? "1" : "0") +
         "\r\nfake_Status=" + std::to_string(status) + "\r\n";
}

class MainWindowTest : public testing::Test {
 protected:
  void SetUp() override {
    testsupport::RegisterFakeMonitorKind();
    Window = ui::TQtWindowThread::Create();
    SetWindowThread(Window);
  }

  void TearDown() override {
    if (Form) Form->MonitorItems().StopAll();
    Form.reset();
    Window->Quit();
    EXPECT_TRUE(WaitForMonitorThreads(std::chrono::seconds(10)));
    SetWindowThread(nullptr);
  }

  // Writes the items file, opens the stores on it and builds the window.
  ui::TfrmMain& Open(const std::string& items,
                     const std::function<void(ui::TMainWindowSetup&)>& adjust = {}) {
    Data.WriteFile("MonitorItems.txt", items);
    Data.Reopen();
    ui::TMainWindowSetup setup;
    setup.Items = ItemsIni.get();
    setup.Options = OptionsIni.get();
    setup.WindowThread = Window;
    setup.Prompts = &Prompts;
    setup.TrayAvailable = [] { return false; };
    setup.StartGuard = false;
    setup.StartRegularMail = false;
    if (adjust) adjust(setup);
    Form = std::make_unique<ui::TfrmMain>(std::move(setup));
    return *Form;
  }

  QAbstractItemView* View() const {
    return qobject_cast<QAbstractItemView*>(Form->ItemList().Widget());
  }

  // Names of the rows the list shows, top to bottom.
  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    const QAbstractItemModel* model = View()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      names.push_back(model->index(row, 0).data().toString().toStdString());
    return names;
  }

  QModelIndex RowOf(const std::string& name) const {
    const QAbstractItemModel* model = View()->model();
    for (int row = 0; row < model->rowCount(); ++row)
      if (model->index(row, 0).data().toString().toStdString() == name) return model->index(row, 0);
    return {};
  }

  // Selects exactly these rows; the last one gets the focus.
  void Select(const std::vector<std::string>& names) const {
    View()->clearSelection();
    for (const std::string& name : names) {
      const QModelIndex index = RowOf(name);
      EXPECT_TRUE(index.isValid()) << name;
      View()->selectionModel()->setCurrentIndex(
          index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
  }

  std::string FocusedName() const {
    return View()->currentIndex().isValid() ? View()
                                                  ->model()
                                                  ->index(View()->currentIndex().row(), 0)
                                                  .data()
                                                  .toString()
                                                  .toStdString()
                                            : std::string();
  }
  std::vector<std::string> SelectedNames() const {
    std::vector<std::string> names;
    for (const QModelIndex& index : View()->selectionModel()->selectedRows())
      names.push_back(index.data().toString().toStdString());
    return names;
  }

  std::shared_ptr<TbaseMonitorItem> Item(const std::string& name) const {
    auto& items = Form->MonitorItems();
    for (int i = 0; i < items.Count(); ++i)
      if (items.Items(i)->Name == name) return items.Items(i);
    return nullptr;
  }

  // Turns the GUI thread's event loop until `done` (10 s at most).
  template <typename Pred>
  static bool PumpUntil(Pred done) {
    return QTest::qWaitFor(done, 10000);
  }

  TempDataFolder Data;
  RecordingPrompts Prompts;
  std::shared_ptr<ui::TQtWindowThread> Window;
  std::unique_ptr<ui::TfrmMain> Form;
};

}  // namespace uitest
