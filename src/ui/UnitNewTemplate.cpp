/*
 * Builds the template editor dialog: name and subject fields, a body memo and a two-column list of
 * the mail variables, filled once from MailVariables in the constructor. The two add buttons put
 * the selected variable's name into the subject or the body at the caret. OK is rerouted through
 * btnOKClick, so the dialog is accepted only with a non-blank name. ShowForModify fills the fields
 * and locks the name before the dialog is shown, and Entered reads the trimmed fields back
 * afterwards.
 */
#include "ui/UnitNewTemplate.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "platform/TextUtil.h"
#include "ui/EditorControls.h"
#include "ui/OperatorPrompts.h"

namespace ui {

namespace {

// Both the OK check and Entered use this, so a name made only of blanks or control characters
// counts as empty.
std::string Trimmed(const QString& text) { return std::string(TrimBlanksAndControls(FromQ(text))); }

}  // namespace

TfrmNewTemplate::TfrmNewTemplate(TOperatorPrompts& prompts, QWidget* parent)
    : QDialog(parent), FPrompts(prompts) {
  setWindowTitle(tr("邮件模板编辑"));
  auto* tabs = new QTabWidget(this);
  auto* page = new QWidget(tabs);
  tabs->addTab(page, tr("邮件模板编辑"));

  EditTemplateName = NewEdit(page, "EditTemplateName");
  EditSubject = NewEdit(page, "EditSubject");
  MemoBody = new QPlainTextEdit(page);
  MemoBody->setObjectName("MemoBody");
  MemoBody->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  btnAddToSubject = NewButton(page, "btnAddToSubject", tr("添加到邮件主题中"));
  btnAddToBody = NewButton(page, "btnAddToBody", tr("添加到邮件内容中"));
  VSTVariableList = new QTreeWidget(page);
  VSTVariableList->setObjectName("VSTVariableList");
  VSTVariableList->setHeaderLabels({tr("变量名"), tr("可变细节")});
  VSTVariableList->setRootIsDecorated(false);
  VSTVariableList->setSelectionBehavior(QAbstractItemView::SelectRows);
  VSTVariableList->header()->resizeSection(0, 140);

  auto* grid = new QGridLayout(page);
  int row = 0;
  grid->addWidget(NewCaption(page, tr("邮件模板名称:"), EditTemplateName), row, 0);
  grid->addWidget(EditTemplateName, row++, 1, 1, 2);
  grid->addWidget(NewCaption(page, tr("邮件主题"), EditSubject), row, 0);
  grid->addWidget(EditSubject, row++, 1, 1, 2);
  grid->addWidget(NewCaption(page, tr("邮件内容"), MemoBody), row, 0, Qt::AlignTop);
  grid->addWidget(MemoBody, row++, 1, 1, 2);
  grid->addWidget(new QLabel(tr("下面是一个邮件变量名单，请选取需要的变量值。 "), page), row++, 0,
                  1, 3);
  grid->addWidget(new QLabel(tr("选择一个变量，它添加到邮件主题或邮件内容中 "), page), row, 0, 1,
                  2);
  grid->addWidget(btnAddToSubject, row++, 2);
  grid->addWidget(VSTVariableList, row, 0, 2, 2);
  grid->addWidget(btnAddToBody, row++, 2, Qt::AlignTop);
  // The rows run 0 name, 1 subject, 2 body, 3 note, 4 hint and subject button. The list spans rows
  // 5 and 6 beside the body button, so row 6 is the last row, and spare height goes two parts to
  // the body and one to the list.
  grid->setRowStretch(2, 2);
  grid->setRowStretch(row, 1);
  grid->setColumnStretch(1, 1);

  auto* buttons = NewOkCancel(this, tr("确定"), tr("取消"));
  btnOK = qobject_cast<QPushButton*>(buttons->buttons().at(0));
  btnOK->setObjectName("btnOK");
  btnCancel = qobject_cast<QPushButton*>(buttons->buttons().at(1));
  btnCancel->setObjectName("btnCancel");
  // OK closes only with a name.
  disconnect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // btnOKClick calls accept itself once the name passes; the default connection removed above
  // would close the dialog even when the check fails.
  connect(buttons, &QDialogButtonBox::accepted, this, &TfrmNewTemplate::btnOKClick);
  connect(btnAddToSubject, &QPushButton::clicked, this, [this] { AddVariable(false); });
  connect(btnAddToBody, &QPushButton::clicked, this, [this] { AddVariable(true); });

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs, 1);
  layout->addWidget(buttons);
  FillVariableList();
  resize(sizeHint().expandedTo(QSize(640, 480)));
}

void TfrmNewTemplate::FillVariableList() {
  // One row per MailVariables entry, with the variable in column 0 and its detail in column 1;
  // AddVariable inserts only the column 0 text.
  for (const TMailVariableDetail& variable : MailVariables)
    VSTVariableList->addTopLevelItem(
        new QTreeWidgetItem({ToQ(variable.Variable), ToQ(variable.Detail)}));
}

void TfrmNewTemplate::ShowForModify(const TMailTemplate& mailTemplate) {
  EditTemplateName->setText(ToQ(mailTemplate.Name));
  // The field is disabled, not cleared, so Entered still reads the name from it and returns it
  // unchanged.
  EditTemplateName->setEnabled(false);
  EditSubject->setText(ToQ(mailTemplate.Subject));
  MemoBody->setPlainText(MemoFromText(mailTemplate.Body));
}

TMailTemplate TfrmNewTemplate::Entered() const {
  TMailTemplate entered;
  entered.Name = Trimmed(EditTemplateName->text());
  entered.Subject = Trimmed(EditSubject->text());
  entered.Body = std::string(TrimBlanksAndControls(TextFromMemo(MemoBody->toPlainText())));
  return entered;
}

void TfrmNewTemplate::AddVariable(bool toBody) {
  const QTreeWidgetItem* chosen = VSTVariableList->currentItem();
  // currentItem can stay set after its row is deselected, so both conditions must hold before
  // anything is inserted.
  if (chosen == nullptr || !chosen->isSelected()) {
    FPrompts.Warning(this, tr("Please select a variable"));
    return;
  }
  // Straight into the field, replacing its selection; the clipboard is the
  // operator's.
  const QString variable = chosen->text(0);
  if (toBody) {
    MemoBody->insertPlainText(variable);
    // Focus moves to the edited field so the operator can keep typing right after the inserted
    // name.
    MemoBody->setFocus();
  } else {
    EditSubject->insert(variable);
    EditSubject->setFocus();
  }
}

void TfrmNewTemplate::btnOKClick() {
  // Only the name is checked; an empty subject or body is accepted.
  if (Trimmed(EditTemplateName->text()).empty()) {
    FPrompts.Warning(this, tr("Please fill the Template Name"));
    EditTemplateName->setFocus();
    return;
  }
  accept();
}

}  // namespace ui
