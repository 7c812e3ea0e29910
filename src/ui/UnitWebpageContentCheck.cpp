/*
 * Builds the content-check dialog from a TContentKeywords value, and Keywords turns the four
 * controls back into one. Each edit is tied to its check box, so only the keyword whose box is set
 * can be typed.
 */
#include "ui/UnitWebpageContentCheck.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/EditorControls.h"

namespace ui {

TfrmContentCheckSetting::TfrmContentCheckSetting(const TContentKeywords& keywords, QWidget* parent)
    : QDialog(parent),
      cbContain(NewCheckBox(this, "cbContain", tr("应包含关键字:"), keywords.ShouldContain)),
      EditContain(NewEdit(this, "EditContain", ToQ(keywords.Keyword))),
      CBNotContain(
          NewCheckBox(this, "CBNotContain", tr("不应包含关键字:"), keywords.ShouldNotContain)),
      EditNotContain(NewEdit(this, "EditNotContain", ToQ(keywords.NotKeyword))) {
  setWindowTitle(tr("设置网页检查内容"));
  // An edit is enabled only while its box is checked, but its text is kept when it is disabled.
  EnableWhileChecked(cbContain, {EditContain});
  EnableWhileChecked(CBNotContain, {EditNotContain});

  auto* grid = new QGridLayout;
  grid->addWidget(cbContain, 0, 0);
  grid->addWidget(EditContain, 0, 1);
  grid->addWidget(CBNotContain, 1, 0);
  grid->addWidget(EditNotContain, 1, 1);
  grid->setColumnStretch(1, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(tr("请在下面设置网页检查内容"), this));
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addWidget(NewOkCancel(this, tr("确定"), tr("取消")));
  // The width is fixed and the height comes from the layout's size hint, so the dialog is no
  // taller than its rows need.
  resize(420, sizeHint().height());
}

TContentKeywords TfrmContentCheckSetting::Keywords() const {
  // The edit texts are returned even when their box is clear, so a keyword that is switched off
  // keeps its text through the dialog.
  return {cbContain->isChecked(), FromQ(EditContain->text()), CBNotContain->isChecked(),
          FromQ(EditNotContain->text())};
}

}  // namespace ui
