/*
 * Implements the editor page for the proxy flag, the daily block-out window and the number of
 * records listed, together with the text conversions of block-out times. Fill copies an item into
 * the controls and Build copies them back; Build raises through BlockOutTimeFromText when a time
 * edit holds no time of day. BadTimeEdit runs the same conversion in the same order, so it can
 * point the operator at the failing edit before Build is attempted. FillEmptyTimes writes a value
 * into blank edits.
 */
#include "ui/OtherSettingsPage.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <stdexcept>

#include "engine/UnitBaseMonitorItem.h"
#include "platform/DateTime.h"
#include "ui/EditorControls.h"

namespace ui {

// Formats through TimeToStr; BlockOutTimeFromText reads such text back.
QString BlockOutTimeText(double time) { return ToQ(TimeToStr(time)); }

double BlockOutTimeFromText(const QString& text) {
  // An empty edit is midnight, as OK writes it.
  if (text.isEmpty()) return 0;
  const std::optional<TDateTime> time = TryStrToTime(FromQ(text));
  // The message quotes the text exactly as typed; BadTimeEdit passes it on unchanged.
  if (!time) throw std::runtime_error("'" + FromQ(text) + "' is not a valid time");
  return *time;
}

TOtherSettingsPage::TOtherSettingsPage(QWidget* parent)
    : QWidget(parent),
      cbThroughProxy(NewCheckBox(this, "cbThroughProxy", tr("通过代理连接"), false)),
      CBBlock(NewCheckBox(this, "CBBlock", tr("监测项目的有效期"), false)),
      EditBlockStart(NewEdit(this, "EditBlockStart")),
      EditBlockEnd(NewEdit(this, "EditBlockEnd")),
      LabelBlockStart(NewCaption(this, tr("每天停止监测的时间 (Stop)      从:  "), EditBlockStart)),
      LabelBlockEnd(NewCaption(this, tr("到: "), EditBlockEnd)),
      udMaxRecordListed(new TUpDown(this, "udMaxRecordListed", 10, 6000, 100)) {
  // The edits are only disabled while CBBlock is unchecked; Build still reads them, so a bad time
  // in a disabled edit still throws.
  EnableWhileChecked(CBBlock, {EditBlockStart, EditBlockEnd, LabelBlockStart, LabelBlockEnd});
  const int timeWidth =
      EditBlockStart->fontMetrics().horizontalAdvance(QStringLiteral("00:00:00 pm"));
  EditBlockStart->setMaximumWidth(timeWidth + 16);
  EditBlockEnd->setMaximumWidth(timeWidth + 16);

  auto* grid = new QGridLayout(this);
  grid->addWidget(cbThroughProxy, 0, 0, 1, 5);
  grid->addWidget(CBBlock, 1, 0, 1, 5);
  grid->addWidget(LabelBlockStart, 2, 0);
  grid->addWidget(EditBlockStart, 2, 1);
  grid->addWidget(LabelBlockEnd, 2, 2);
  grid->addWidget(EditBlockEnd, 2, 3);
  // The example line sits under the edits, spanning columns 1 to 4.
  grid->addWidget(new QLabel(tr("例子: 14:00 或 2:00pm"), this), 3, 1, 1, 4);
  grid->addWidget(NewCaption(this, tr("显示数据线数量 (Max record shown in realtime chart)"),
                             udMaxRecordListed),
                  4, 0, 1, 3);
  grid->addWidget(udMaxRecordListed, 4, 3);
  // Column 4 and row 5 take the spare space, keeping the controls packed at the top left.
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(5, 1);
}

void TOtherSettingsPage::Fill(const TbaseMonitorItem& item) {
  cbThroughProxy->setChecked(item.ThroughProxy);
  CBBlock->setChecked(item.IsBlockOut);
  EditBlockStart->setText(BlockOutTimeText(item.BlockOutStart));
  EditBlockEnd->setText(BlockOutTimeText(item.BlockOutEnd));
  udMaxRecordListed->setValue(item.MaxrecordListed);
}

void TOtherSettingsPage::Build(TbaseMonitorItem& item) const {
  item.ThroughProxy = cbThroughProxy->isChecked();
  item.IsBlockOut = CBBlock->isChecked();
  // Start is converted before end, so when both are bad the exception quotes the start text, in
  // the same order BadTimeEdit checks.
  item.BlockOutStart = BlockOutTimeFromText(EditBlockStart->text());
  item.BlockOutEnd = BlockOutTimeFromText(EditBlockEnd->text());
  item.MaxrecordListed = udMaxRecordListed->value();
}

QLineEdit* TOtherSettingsPage::BadTimeEdit(std::string& message) const {
  // Same order as Build, so the edit returned is the one whose text Build would throw on first.
  for (QLineEdit* edit : {EditBlockStart, EditBlockEnd}) {
    try {
      // The result is discarded; only whether the conversion throws matters here.
      BlockOutTimeFromText(edit->text());
    } catch (const std::runtime_error& e) {
      message = e.what();
      return edit;
    }
  }
  return nullptr;
}

void TOtherSettingsPage::FillEmptyTimes() {
  // Only empty edits change; edits with text, valid or not, are left for BadTimeEdit to report.
  for (QLineEdit* edit : {EditBlockStart, EditBlockEnd})
    if (edit->text().isEmpty()) edit->setText(QStringLiteral("0"));
}

}  // namespace ui
