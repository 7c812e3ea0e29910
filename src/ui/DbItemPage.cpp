/*
 * Shows and edits a database monitor item: the connection string and the SQL text in two
 * multi-line memos, plus a hidden keyword edit. Fill copies the item into the controls and Build
 * copies them back. Line breaks are converted between the stored text and the memo in each
 * direction. The build button hands the work to a builder function supplied by the caller, and its
 * result replaces the memo only when one is returned.
 */
#include "ui/DbItemPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "checks/UnitdbMonitorItem.h"
#include "ui/EditorControls.h"

namespace ui {

namespace {

// Tab moves focus out of the memo instead of inserting a tab character, so keyboard navigation
// through the page still works.
QPlainTextEdit* NewMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setTabChangesFocus(true);
  return memo;
}

}  // namespace

TDbItemPage::TDbItemPage(TBuilder buildConnectionString, QWidget* parent)
    : TItemPage(parent),
      MemoConnStr(NewMemo(this, "MemoConnStr")),
      btnBuildConnString(NewButton(this, "btnBuildConnString", tr("建立连接"))),
      MemoSqlStr(NewMemo(this, "MemoSqlStr")),
      Edit_QueryKeyword(NewEdit(this, "Edit_QueryKeyword")),
      FBuilder(std::move(buildConnectionString)) {
  Edit_QueryKeyword->hide();
  // An empty builder leaves the button disabled, which is the only way BuildConnString can be
  // reached, so FBuilder is never called empty.
  btnBuildConnString->setEnabled(static_cast<bool>(FBuilder));
  connect(btnBuildConnString, &QPushButton::clicked, this, &TDbItemPage::BuildConnString);

  auto* grid = new QGridLayout(this);
  grid->addWidget(NewCaption(this, tr("连接字符串:"), MemoConnStr), 0, 0);
  grid->addWidget(btnBuildConnString, 0, 1, Qt::AlignRight);
  grid->addWidget(MemoConnStr, 1, 0, 1, 2);
  grid->addWidget(NewCaption(this, tr("SQL 查询 - 可选"), MemoSqlStr), 2, 0, 1, 2);
  grid->addWidget(MemoSqlStr, 3, 0, 1, 2);
  // Only the two memo rows stretch, so they share any extra height while the caption rows keep
  // their size.
  grid->setRowStretch(1, 1);
  grid->setRowStretch(3, 1);
}

void TDbItemPage::Fill(const TbaseMonitorItem& item) {
  const auto& db = dynamic_cast<const TdbMonitorItem&>(item);
  MemoConnStr->setPlainText(MemoFromText(db.Host));
  MemoSqlStr->setPlainText(MemoFromText(db.SQLStr));
  // The hidden edit still takes part in Fill and Build, so SQLKeyword survives a round trip
  // through the page unchanged.
  Edit_QueryKeyword->setText(ToQ(db.SQLKeyword));
}

void TDbItemPage::Build(TbaseMonitorItem& item) const {
  auto& db = dynamic_cast<TdbMonitorItem&>(item);
  db.Host = TextFromMemo(MemoConnStr->toPlainText());
  db.SQLStr = TextFromMemo(MemoSqlStr->toPlainText());
  db.SQLKeyword = FromQ(Edit_QueryKeyword->text());
}

void TDbItemPage::BuildConnString() {
  if (const std::optional<std::string> built = FBuilder(this))
    MemoConnStr->setPlainText(MemoFromText(*built));
}

}  // namespace ui
