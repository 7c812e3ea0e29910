/*
 * Builds the post-data dialog around one memo. The stored text goes in through MemoFromText and
 * comes back out through TextFromMemo, so the caller gets the memo's lines in its own line-break
 * form.
 */
#include "ui/UnitPostSetting.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/EditorControls.h"

namespace ui {

TfrmPostSetting::TfrmPostSetting(const std::string& postData, QWidget* parent)
    : QDialog(parent), MemoPostData(new QPlainTextEdit(this)) {
  setWindowTitle(tr("数据发送设置"));
  MemoPostData->setObjectName("MemoPostData");
  MemoPostData->setPlainText(MemoFromText(postData));
  // No wrapping keeps each name=value pair on one visible line, so a long value cannot look like
  // two entries.
  MemoPostData->setLineWrapMode(QPlainTextEdit::NoWrap);

  auto* layout = new QVBoxLayout(this);
  auto* text = new QLabel(tr("在下面定义数据. 数据格式: PostName=PostData, 每条一行."), this);
  text->setWordWrap(true);
  layout->addWidget(text);
  layout->addWidget(MemoPostData, 1);
  layout->addWidget(NewOkCancel(this, tr("确定"), tr("取消")));
  resize(420, 300);
}

std::string TfrmPostSetting::PostData() const { return TextFromMemo(MemoPostData->toPlainText()); }

}  // namespace ui
