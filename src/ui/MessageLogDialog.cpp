/*
 * Shows a TMessageLog in a non-modal dialog: a flat tree view bound to the model and kept scrolled
 * to the newest row, with one button that clears the log itself and one that closes the dialog.
 */
#include "ui/MessageLogDialog.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ui/MessageLog.h"

namespace ui {

TMessageLogDialog::TMessageLogDialog(TMessageLog& log, QWidget* parent)
    : QDialog(parent), FView(new QTreeView(this)) {
  setWindowTitle(tr("消息"));
  FView->setModel(&log);
  FView->setRootIsDecorated(false);
  FView->setUniformRowHeights(true);
  FView->setAlternatingRowColors(true);
  FView->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FView->header()->setStretchLastSection(true);
  FView->resizeColumnToContents(TMessageLog::ColumnTime);
  // Replaces the width measured just above with a fixed width that fits a full stamp plus a
  // margin, so the column also fits stamps added later.
  FView->setColumnWidth(TMessageLog::ColumnTime,
                        FView->fontMetrics().horizontalAdvance("0000-00-00 00:00:00") + 24);
  FView->scrollToBottom();
  connect(&log, &QAbstractItemModel::rowsInserted, FView, [this] { FView->scrollToBottom(); });

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* clear = buttons->addButton(tr("清除"), QDialogButtonBox::ResetRole);
  buttons->addButton(QDialogButtonBox::Close);
  buttons->button(QDialogButtonBox::Close)->setText(tr("关闭"));
  // Clearing acts on the model, so every view of the log and every later Line call sees it empty,
  // not just this dialog.
  connect(clear, &QPushButton::clicked, &log, &TMessageLog::Clear);
  // The Close button has the reject role, so its click arrives here as rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::close);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(FView);
  layout->addWidget(buttons);
  resize(640, 320);
}

}  // namespace ui
