// TfrmMain's commands: the items (new, edit, delete, start, stop), history,
// options, templates, the message log, help and the boxes of the help menu.
// Import and export are in MainBackupCommands.cpp.
#include <sys/stat.h>
#include <QAction>
#include <QCoreApplication>
#include <QToolButton>
#include <exception>

#include "config/UnitPublicFunctions.h"
#include "ui/GuardIndicator.h"
#include "ui/HelpFile.h"
#include "ui/MessageLog.h"
#include "ui/MessageLogDialog.h"
#include "ui/OperatorPrompts.h"
#include "ui/UnitMain.h"

namespace ui {

namespace {

// True only for a regular file: a failed stat or a directory gives false.
bool FileExists(const std::string& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

}  // namespace

// A dialog left unset disables the commands that need it: EditItem governs the kind actions, the
// "添加" button, Edit and Clone. This reads FActions.NewButton, so FillToolBar must already have
// run. Context-menu entries follow these enabled states through their forwarding connections.
void TfrmMain::ConnectCommands() {
  const TMainWindowDialogs& dialogs = Setup.Dialogs;
  for (QAction* action : FActions.NewKind) {
    // This reads back the code that TMainActions::Create stored with int{kind->Code}.
    const auto kind = static_cast<std::uint8_t>(action->data().toInt());
    action->setEnabled(static_cast<bool>(dialogs.EditItem));
    // The kind is captured by value, so each action opens the editor for its own kind.
    connect(action, &QAction::triggered, this, [this, kind] { NewItem(kind); });
  }
  FActions.NewButton->setEnabled(static_cast<bool>(dialogs.EditItem));
  FActions.Edit->setEnabled(static_cast<bool>(dialogs.EditItem));
  FActions.Clone->setEnabled(static_cast<bool>(dialogs.EditItem));
  FActions.Options->setEnabled(static_cast<bool>(dialogs.Options));
  FGuardIndicator->SettingsLink()->setEnabled(static_cast<bool>(dialogs.Options));
  FActions.MailTemplates->setEnabled(static_cast<bool>(dialogs.MailTemplates));

  connect(FActions.Edit, &QAction::triggered, this, &TfrmMain::EditItem);
  connect(FActions.Clone, &QAction::triggered, this, &TfrmMain::CloneItem);
  connect(FActions.Delete, &QAction::triggered, this, &TfrmMain::DeleteItems);
  connect(FActions.StartSelected, &QAction::triggered, this, &TfrmMain::StartSelected);
  connect(FActions.StopSelected, &QAction::triggered, this, &TfrmMain::StopSelected);
  connect(FActions.StartAll, &QAction::triggered, this, &TfrmMain::StartAll);
  connect(FActions.StopAll, &QAction::triggered, this, &TfrmMain::StopAll);
  connect(FActions.Report, &QAction::triggered, this, &TfrmMain::ShowHistory);
  connect(FActions.ShowAllItems, &QAction::triggered, this, &TfrmMain::ShowAllItems);
  connect(FActions.Options, &QAction::triggered, this, [this] { ShowOptions(false); });
  connect(FActions.MailTemplates, &QAction::triggered, this, &TfrmMain::ShowMailTemplates);
  connect(FActions.Messages, &QAction::triggered, this, &TfrmMain::ShowMessages);
  connect(FActions.Import, &QAction::triggered, this, &TfrmMain::importConfiguration);
  connect(FActions.Export, &QAction::triggered, this, &TfrmMain::exportConfiguration);
  connect(FActions.Help, &QAction::triggered, this, &TfrmMain::ShowHelp);
  connect(FActions.Contact, &QAction::triggered, this, &TfrmMain::ShowContact);
  connect(FActions.About, &QAction::triggered, this, &TfrmMain::ShowAbout);
  connect(FActions.Exit, &QAction::triggered, this, &TfrmMain::ExitProgram);
  connect(FActions.ShowWindow, &QAction::triggered, this, &TfrmMain::ShowWindowAgain);
}

// Only std::exception errors are caught and shown as a warning. The body stops at the throw, and
// its earlier steps are not undone.
void TfrmMain::Guarded(const std::function<void()>& body) {
  try {
    body();
  } catch (const std::exception& e) {
    Setup.Prompts->Warning(this, QString::fromStdString(e.what()));
  }
}

TMonitorItems::ItemPtr TfrmMain::FirstSelected() const {
  const auto selected = FItemList->SelectedItems();
  // Null when nothing is selected; callers check this before using it.
  return selected.empty() ? nullptr : selected.front();
}

// ---- Items --------------------------------------------------------------------------

TItemEditRequest TfrmMain::EditRequest(TItemEditRequest::TMode mode, std::uint8_t kind,
                                       const TbaseMonitorItem* item) const {
  TItemEditRequest request;
  request.Mode = mode;
  request.Kind = kind;
  request.Item = item;
  // The lambda captures `this`, so the dialog checks names against the live item list whenever it
  // asks.
  request.NameExists = [this](const std::string& name) { return ItemNameExists(name); };
  return request;
}

void TfrmMain::NewItem(std::uint8_t kind) {
  AddEditedItem(EditRequest(TItemEditRequest::TMode::New, kind, nullptr));
}

void TfrmMain::CloneItem() {
  const auto original = FirstSelected();
  if (!original) {
    Setup.Prompts->Information(this, tr("Please select a Monitoring Item to clone"));
    return;
  }
  AddEditedItem(EditRequest(TItemEditRequest::TMode::Clone, original->ServiceType, original.get()));
}

void TfrmMain::AddEditedItem(const TItemEditRequest& request) {
  // Without an editor dialog there is nothing to do, and the server list is not rebuilt either.
  if (!Setup.Dialogs.EditItem) return;
  std::shared_ptr<TbaseMonitorItem> item;
  try {
    item = Setup.Dialogs.EditItem(this, request);
  } catch (const std::exception& e) {
    Setup.Prompts->Plain(this, QString::fromStdString(e.what()));
  }
  // A null item means the dialog was cancelled or threw; either way nothing is added.
  if (!item) return;
  // What is done before an error stays done: the operator sees the state
  // the files and the list are really in.
  try {
    // The item is connected before it is saved and added, so it is wired before it can start.
    ConnectItem(*item);
    item->SaveToIni(*Setup.Items);
    FMonitorItems.Add(item);
    FItemList->AddItem(item);
    // The item starts only if it is set to run on start-up; otherwise it is added stopped.
    if (item->RunOnStartUp) item->Start();
  } catch (const std::exception& e) {
    Setup.Prompts->Plain(this, QString::fromStdString(e.what()));
  }
  // This runs whenever the editor returned an item, even when a step above threw.
  RebuildServerList();
}

void TfrmMain::EditItem() {
  const auto old = FirstSelected();
  if (!old) {
    Setup.Prompts->Information(this, tr("Please select a Monitoring Item before editing"));
  } else if (Setup.Dialogs.EditItem) {
    Guarded([&] {
      const auto item = Setup.Dialogs.EditItem(
          this, EditRequest(TItemEditRequest::TMode::Edit, old->ServiceType, old.get()));
      if (!item) return;
      ConnectItem(*item);
      // The panel is replaced before Replace stops and drops the old item, so it stops showing
      // that item first.
      ReplaceStatusPanel();
      // Stops the old item, drops its log when the name changed, and saves
      // and starts the new one (its section becomes the file's last).
      FMonitorItems.Replace(*Setup.Items, old.get(), item);
      FItemList->ReplaceItem(old.get(), item);
      // The row is swapped first and then refreshed to show the new item's state.
      FItemList->RefreshItem(item.get());
    });
  }
  // This also runs when nothing was selected or the dialog was cancelled.
  RebuildServerList();
}

void TfrmMain::DeleteItems() {
  const auto selected = FItemList->SelectedItems();
  if (selected.empty()) {
    Setup.Prompts->Information(this, tr("Please select a Monitoring Item to delete"));
  } else if (Setup.Prompts->Confirm(this, tr("Delete selected Monitoring Items, are you sure?"))) {
    std::vector<const TbaseMonitorItem*> removed;
    // The focus is taken before removal so that it can be compared afterwards.
    const auto focused = FItemList->FocusedItem();
    Guarded([&] {
      // A Remove that throws ends the loop. Only items already removed go into `removed`, so the
      // list drops just those rows and keeps the rest.
      for (const auto& item : selected) {
        FMonitorItems.Remove(*Setup.Items, item.get());
        removed.push_back(item.get());
      }
    });
    FItemList->RemoveItems(removed);
    // A panel must not go on showing an item that is gone.
    if (focused && FMonitorItems.IndexOf(focused.get()) < 0 && !FItemList->FocusedItem())
      ReplaceStatusPanel();
  }
  RebuildServerList();
}

void TfrmMain::StartSelected() {
  const auto selected = FItemList->SelectedItems();
  if (selected.empty()) {
    Setup.Prompts->Information(this, tr("Please select Monitoring Items to start"));
    return;
  }
  Guarded([&] {
    // A Start that throws ends the loop: earlier items keep running, later ones are untouched, and
    // the list is still refreshed.
    for (const auto& item : selected) item->Start();
  });
  FItemList->RefreshAll();
}

void TfrmMain::StopSelected() {
  const auto selected = FItemList->SelectedItems();
  if (selected.empty()) {
    Setup.Prompts->Information(this, tr("Please select Monitoring Items to stop"));
    return;
  }
  for (const auto& item : selected) item->Stop();
  FItemList->RefreshAll();
}

// Every item, rows hidden by the explorer's filter included.
void TfrmMain::StartAll() {
  Guarded([&] {
    // This walks FMonitorItems by index, not the list's visible rows.
    for (int i = 0; i < FMonitorItems.Count(); ++i) FMonitorItems.Items(i)->Start();
  });
  FItemList->RefreshAll();
}

void TfrmMain::StopAll() {
  for (int i = 0; i < FMonitorItems.Count(); ++i) FMonitorItems.Items(i)->Stop();
  FItemList->RefreshAll();
}

// ---- History, options, templates, messages ---------------------------------------

void TfrmMain::ShowHistory() {
  const auto item = FirstSelected();
  if (!item) {
    Setup.Prompts->Information(this, tr("Please select a Monitoring Item"));
    return;
  }
  Guarded([&] {
    const std::string path = LogFilePath(item->Name);
    // A name that fails IsSafeItemName gets the same "does not exist" warning as a missing log
    // file.
    if (!IsSafeItemName(item->Name) || !FileExists(path)) {
      Setup.Prompts->Warning(this,
                             tr("Log file %1 does not exist!").arg(QString::fromStdString(path)));
      return;
    }
    // Without a history dialog, the log file itself is handed to OpenDocument.
    if (Setup.Dialogs.History) {
      Setup.Dialogs.History(this, item);
    } else {
      Setup.Prompts->OpenDocument(QString::fromStdString(path));
    }
  });
}

void TfrmMain::ShowAllItems() { FExplorer->ShowAllItems(); }

void TfrmMain::ShowOptions(bool connectionPage) {
  if (!Setup.Dialogs.Options) return;
  Guarded([&] {
    // The connection guard is set up again only when the dialog returns true.
    if (Setup.Dialogs.Options(this, connectionPage)) SetUpConnectionGuard();
  });
}

void TfrmMain::ShowMailTemplates() {
  if (Setup.Dialogs.MailTemplates) Guarded([&] { Setup.Dialogs.MailTemplates(this); });
}

void TfrmMain::ShowMessages() {
  // The dialog is made on first use, kept as a child of the window and reused. show, raise and
  // activate bring it to the front even when it is already open.
  if (FMessageDialog == nullptr) FMessageDialog = new TMessageLogDialog(*FMessages, this);
  FMessageDialog->show();
  FMessageDialog->raise();
  FMessageDialog->activateWindow();
}

// ---- Help menu ------------------------------------------------------------------------

void TfrmMain::ShowHelp() {
  const QString path = FindHelpFile();
  // An empty path means no help file was found, and nothing is shown.
  if (!path.isEmpty()) Setup.Prompts->OpenDocument(path);
}

void TfrmMain::ShowContact() {
  Setup.Prompts->About(
      this, tr("联系我们"),
      tr("<p><b>Ostravue</b> 由它的开发者和用户共同维护。</p>"
         "<p>问题、建议和补丁请提交到项目的问题列表；报告问题时，请写明 Ostravue 的版本、"
         "监测项目的类型，并附上“工具”菜单中“消息”里的相关内容（其中不含密码）。</p>"));
}

void TfrmMain::ShowAbout() {
  // %1 is the application version and %2 is the Qt version from qVersion(), the one running rather
  // than the one built against.
  Setup.Prompts->About(
      this, tr("关于 Ostravue"),
      tr("<p><b>Ostravue %1</b></p>"
         "<p>服务监测程序：按各自的间隔检查 HTTP、HTTPS、FTP、SMTP、POP3、PING、DNS "
         "和数据库服务，记录每次结果，并在失败和恢复时发送邮件、播放声音或运行程序。</p>"
         "<p>基于 Qt %2。</p>")
          .arg(QCoreApplication::applicationVersion(), QString::fromLatin1(qVersion())));
}

}  // namespace ui
