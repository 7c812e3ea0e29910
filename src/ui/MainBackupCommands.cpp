// TfrmMain's import and export of the configuration backup.
#include <QCoreApplication>
#include <sstream>

#include "alerts/UnitTMailTemplate.h"
#include "config/ConfigurationBackup.h"
#include "config/UnitPublicFunctions.h"
#include "engine/ItemReconciliation.h"
#include "platform/AtomicFile.h"
#include "platform/FileIo.h"
#include "ui/OperatorPrompts.h"
#include "ui/UnitMain.h"

namespace ui {

namespace {

QString BackupFilter() {
  return QCoreApplication::translate("ui::TfrmMain", "Backup File (*.bak)");
}

}  // namespace

void TfrmMain::exportConfiguration() {
  Guarded([&] {
    // The text is taken before the dialog, as the files stand now.
    const std::string backup = BuildBackupText(BackupTargetFiles());
    const QString file = Setup.Prompts->SaveFileName(this, tr("导出配置"), BackupFilter(), "bak");
    if (file.isEmpty()) return;
    AtomicWriteFile(file.toStdString(), backup, 0600);
  });
}

void TfrmMain::importConfiguration() {
  const QString file = Setup.Prompts->OpenFileName(this, tr("导入配置"), BackupFilter());
  if (file.isEmpty()) return;
  Guarded([&] {
    const std::string path = file.toStdString();
    const auto blocks = ParseBackup(ReadWholeFile(path), path);
    // Importing nothing would wipe a working configuration: only on request.
    if (BackupHoldsNothing(blocks) &&
        !Setup.Prompts->Confirm(
            this, tr("Backup %1 holds no items, no options and no templates. Import it anyway?")
                      .arg(file))) {
      return;
    }
    // What the items file held before, to tell which items the import
    // changes: the others keep running with their statistics.
    const TItemFileImage before = TItemFileImage::Take(*Setup.Items);
    ImportConfiguration(
        path, [this, &before] { ReloadItemsFromFile(before); }, true);
    ReportIgnoredTemplateSections();
    Setup.Prompts->Information(this, tr("Import complete."));
  });
}

// The running items follow the imported items file at once, so no later
// save can write the old configuration back.
void TfrmMain::ReloadItemsFromFile(const TItemFileImage& before) {
  ReplaceStatusPanel();
  std::ostringstream errors;
  ReconcileItems(
      FMonitorItems, before, *Setup.Items, [this](TbaseMonitorItem& item) { ConnectItem(item); },
      errors);
  AppendMessages(errors.str());
  FItemList->SetItems(FMonitorItems);
  if (Setup.StartGuard) SetUpConnectionGuard();
  RebuildServerList();
}

}  // namespace ui
