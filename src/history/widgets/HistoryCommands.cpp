// The history window's commands: refresh, the HTML report and clearing the
// log. Each runs its disk work on the window's work strip.
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "config/UnitPublicFunctions.h"
#include "history/HtmlReport.h"
#include "history/widgets/HistoryWorkStrip.h"
#include "history/widgets/UnitHistory.h"
#include "ui/OperatorPrompts.h"

// Refresh re-reads the log only while no records are held; otherwise it shows the current range
// again from memory.
void TfrmHistory::btnRefreshClick() {
  if (!FRecords) {
    LoadLog();  // the first read was cancelled or failed
    return;
  }
  ShowRange(RangeStart(), RangeEnd());
}

// ---- HTML report ------------------------------------------------------------------------

void TfrmHistory::btnHtmlReportClick() {
  // Without loaded records there is nothing to report.
  if (!FRecords) return;
  THistoryReportRequest request;
  request.Item = ReportItemOf(*FItem);
  request.Start = RangeStart();
  request.End = RangeEnd();
  // Failure detail is included only when options exist and they ask for it.
  request.FailureDetail = Services.Options != nullptr && ReadReportFailureDetail(*Services.Options);
  FWorkNote.clear();
  ShowNote();
  // The lambda holds its own pointer to the records, so the worker keeps reading the same vector
  // even if FRecords is replaced meanwhile.
  FWork->Run(
      tr("Building the report..."),
      [records = FRecords, request = std::move(request), templatePath = Services.ReportTemplatePath,
       this](THistoryProgress& progress) mutable -> THistoryWorkStrip::TOutcome {
        // The template is read on the worker thread, from the configured path when one is given.
        request.TemplateText =
            ReadReportTemplate(templatePath ? templatePath() : FindReportTemplate());
        std::optional<std::string> report = BuildHistoryReport(*records, request, progress);
        // No report means an empty outcome, so nothing runs on the window thread.
        if (!report) return {};
        auto shared = std::make_shared<const std::string>(std::move(*report));
        // The outcome shares the report text with the later write work instead of holding its own
        // copy.
        return [this, shared] { ReportBuilt(shared); };
      });
}

void TfrmHistory::ReportBuilt(std::shared_ptr<const std::string> report) {
  // Asked on the window thread, after the build has ended and the strip is idle again.
  const QString path = Services.Prompts->SaveFileName(this, tr("生成HTML报告"),
                                                      tr("HTML files (*.htm *.html)"), "htm");
  // An empty path means the operator closed the dialog, so nothing is written.
  if (path.isEmpty()) return;
  FWork->Run(tr("Writing the report..."),
             [report, path, this](THistoryProgress&) -> THistoryWorkStrip::TOutcome {
               SaveHtmlReport(path.toStdString(), *report);
               return [this, path] { ReportSaved(path); };
             });
}

void TfrmHistory::ReportSaved(const QString& path) {
  emit ReportWritten(path);
  if (Services.Prompts->Confirm(
          this, tr("The report is written to %1. Open it in the browser now?").arg(path))) {
    Services.Prompts->OpenDocument(path);
  }
}

// ---- Clear log ---------------------------------------------------------------------------

void TfrmHistory::btnClearLogClick() {
  if (!Services.Prompts->Confirm(
          this,
          tr("Delete all logs of %1, are you sure?").arg(QString::fromStdString(FItem->Name)))) {
    return;
  }
  FWorkNote.clear();
  ShowNote();
  // Only the file is emptied on the worker; the window's own state changes afterwards, in the
  // outcome.
  FWork->Run(tr("Emptying the log..."),
             [path = LogPath(), this](THistoryProgress&) -> THistoryWorkStrip::TOutcome {
               EmptyLogFile(path);
               return [this] {
                 // An empty vector rather than null, so the refresh below shows an empty range
                 // instead of reading the file again.
                 FRecords = std::make_shared<const std::vector<TstatusInfo>>();
                 FSkippedLines = 0;
                 ShowNote();
                 btnRefreshClick();
               };
             });
}
