/*
 * The template manager: ListPage builds the list, the buttons and the read-only detail fields, and
 * FRows matches the list row for row, so a list row number is also an index into FRows. New,
 * Modify and Delete each open a fresh TMailTemplateList on the store, load it, change it and save
 * it inside Guarded, so a failure raised by the store is shown as a warning and the action stops
 * there. The dialog's own rows change only after such a save has returned. ShowEditor lets the
 * services decide how the template editor is run.
 */
#include "ui/UnitMailTemplate.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <exception>

#include "ui/EditorControls.h"
#include "ui/OperatorPrompts.h"
#include "ui/UnitNewTemplate.h"

namespace ui {

namespace {

// A field that shows a template and is never read back.
template <typename T>
T* Display(T* field) {
  field->setReadOnly(true);
  // The base takes the window colour so the read-only fields look greyed, while their text stays
  // selectable.
  QPalette greyed = field->palette();
  greyed.setColor(QPalette::Base, greyed.color(QPalette::Window));
  field->setPalette(greyed);
  return field;
}

}  // namespace

TfrmMailTemplate::TfrmMailTemplate(TTemplateDialogServices services, QWidget* parent)
    : QDialog(parent), FServices(std::move(services)) {
  setWindowTitle(tr("电子邮件通知模板"));
  auto* tabs = new QTabWidget(this);
  tabs->addTab(ListPage(), tr("邮件模板"));
  auto* buttons = new QDialogButtonBox(this);
  btnCancel = buttons->addButton(tr("取消"), QDialogButtonBox::RejectRole);
  btnCancel->setObjectName("btnCancel");
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs, 1);
  layout->addWidget(buttons);

  FillTemplateList();
  // With templates present the first is chosen and shown; with none the detail fields stay empty.
  if (!FRows.empty()) ChooseRow(0);
  // Never smaller than 760 by 420 pixels.
  resize(sizeHint().expandedTo(QSize(760, 420)));
}

QWidget* TfrmMailTemplate::ListPage() {
  auto* page = new QWidget(this);
  VSTMailTemplate = new QListWidget(page);
  VSTMailTemplate->setObjectName("VSTMailTemplate");
  VSTMailTemplate->setMinimumWidth(160);
  VSTMailTemplate->setMaximumWidth(240);
  btnNew = NewButton(page, "btnNew", tr("新建(&N)"));
  btnModify = NewButton(page, "btnModify", tr("修改(&M)"));
  btnDel = NewButton(page, "btnDel", tr("删除(&D)"));

  auto* group = new QGroupBox(tr("电子邮件模板详细"), page);
  EditSubject = Display(NewEdit(group, "EditSubject"));
  reBody = Display(new QTextEdit(group));
  reBody->setObjectName("reBody");
  // The body is plain text: ShowTemplateDetails fills it with setPlainText.
  reBody->setAcceptRichText(false);
  reBody->setLineWrapMode(QTextEdit::NoWrap);
  auto* details = new QGridLayout(group);
  details->addWidget(NewCaption(group, tr("邮件主题: "), EditSubject), 0, 0);
  details->addWidget(EditSubject, 0, 1);
  details->addWidget(NewCaption(group, tr("邮件内容:"), reBody), 1, 0, Qt::AlignTop);
  details->addWidget(reBody, 1, 1);

  auto* buttonColumn = new QVBoxLayout;
  buttonColumn->addWidget(btnNew);
  buttonColumn->addWidget(btnModify);
  buttonColumn->addWidget(btnDel);
  buttonColumn->addStretch(1);
  auto* grid = new QGridLayout(page);
  grid->addWidget(VSTMailTemplate, 0, 0);
  grid->addLayout(buttonColumn, 0, 1);
  grid->addWidget(group, 0, 2);
  grid->setColumnStretch(2, 1);

  // Clearing the list reports row -1 here, which empties the detail fields.
  connect(VSTMailTemplate, &QListWidget::currentRowChanged, this,
          &TfrmMailTemplate::ShowTemplateDetails);
  connect(btnNew, &QPushButton::clicked, this, &TfrmMailTemplate::btnNewClick);
  connect(btnModify, &QPushButton::clicked, this, &TfrmMailTemplate::btnModifyClick);
  connect(btnDel, &QPushButton::clicked, this, &TfrmMailTemplate::btnDelClick);
  return page;
}

void TfrmMailTemplate::FillTemplateList() {
  // If LoadFromFile raises, the old rows stay shown, as FRows and the list are cleared only after
  // it returns.
  Guarded([&] {
    TMailTemplateList templates(FServices.Store);
    templates.LoadFromFile();
    FRows.clear();
    VSTMailTemplate->clear();
    for (int i = 0; i < templates.Count(); ++i) {
      FRows.push_back(templates.GetByIndex(i));
      VSTMailTemplate->addItem(ToQ(FRows.back().Name));
    }
  });
  // Refreshes the details for whatever row is current after the refill.
  ShowTemplateDetails(VSTMailTemplate->currentRow());
}

void TfrmMailTemplate::ShowTemplateDetails(int row) {
  // A row of -1 or beyond FRows gives empty fields rather than an out-of-range read.
  const bool shown = row >= 0 && row < static_cast<int>(FRows.size());
  EditSubject->setText(shown ? ToQ(FRows[row].Subject) : QString());
  reBody->setPlainText(shown ? MemoFromText(FRows[row].Body) : QString());
}

void TfrmMailTemplate::ChooseRow(int row) {
  VSTMailTemplate->setCurrentRow(row, QItemSelectionModel::ClearAndSelect);
  // Called as well because currentRowChanged does not fire when the row number stays the same, as
  // after a delete that keeps the index.
  ShowTemplateDetails(row);
}

int TfrmMailTemplate::ShowEditor(TfrmNewTemplate& editor) {
  // With no ShowEditor given, the editor runs modally with exec.
  return FServices.ShowEditor ? FServices.ShowEditor(editor) : editor.exec();
}

bool TfrmMailTemplate::Guarded(const std::function<void()>& body) {
  try {
    body();
    return true;
  } catch (const std::exception& e) {
    FServices.Prompts->Warning(this, ToQ(e.what()));
    return false;
  }
}

void TfrmMailTemplate::btnNewClick() {
  TfrmNewTemplate editor(*FServices.Prompts, this);
  if (ShowEditor(editor) != QDialog::Accepted) return;
  const TMailTemplate entered = editor.Entered();
  // The new template is added to a freshly loaded store, so other templates saved there since the
  // dialog opened are kept.
  const bool saved = Guarded([&] {
    TMailTemplateList templates(FServices.Store);
    templates.LoadFromFile();
    templates.Add(entered);
    templates.SaveToFile();
  });
  if (!saved) return;
  FillTemplateList();
  // After the reload the last row is chosen and shown.
  ChooseRow(static_cast<int>(FRows.size()) - 1);
}

void TfrmMailTemplate::btnModifyClick() {
  const int row = VSTMailTemplate->currentRow();
  if (row < 0 || row >= static_cast<int>(FRows.size())) return;
  TfrmNewTemplate editor(*FServices.Prompts, this);
  editor.ShowForModify(FRows[row]);
  if (ShowEditor(editor) != QDialog::Accepted) return;
  TMailTemplate changed = editor.Entered();
  // The row's own name is put back, so Update finds the stored template by it whatever name the
  // editor returns.
  changed.Name = FRows[row].Name;
  Guarded([&] {
    TMailTemplateList templates(FServices.Store);
    templates.LoadFromFile();
    templates.Update(changed.Name, changed);
    templates.SaveToFile();
    // The row copy and the fields change only once SaveToFile has returned; the list text needs no
    // change as the name stays.
    FRows[row] = changed;
    ShowTemplateDetails(row);
  });
}

void TfrmMailTemplate::btnDelClick() {
  const int row = VSTMailTemplate->currentRow();
  if (row < 0 || row >= static_cast<int>(FRows.size())) return;
  // Copied, as the row is erased further down.
  const std::string name = FRows[row].Name;
  if (!FServices.Prompts->Confirm(this,
                                  tr("Delete Mail Template: %1, are you sure?").arg(ToQ(name))))
    return;
  const bool deleted = Guarded([&] {
    TMailTemplateList templates(FServices.Store);
    templates.LoadFromFile();
    templates.Delete(name);
    templates.SaveToFile();
  });
  if (!deleted) return;
  // The next row takes the deleted one's place; after the last, the one
  // before it.
  FRows.erase(FRows.begin() + row);
  // takeItem hands the row back to the caller, so it is freed here.
  delete VSTMailTemplate->takeItem(row);
  // Deleting row 2 of three leaves two rows and chooses row 1; deleting the only row gives -1 and
  // empties the fields.
  const int next = row < static_cast<int>(FRows.size()) ? row : row - 1;
  if (next >= 0) {
    ChooseRow(next);
    VSTMailTemplate->setFocus();
  } else {
    ShowTemplateDetails(-1);
  }
}

void RunMailTemplateManager(QWidget* parent, TOperatorPrompts& prompts) {
  TTemplateDialogServices services;
  services.Prompts = &prompts;
  // Store is left null and ShowEditor empty, so the manager uses the default store and runs the
  // editor modally.
  TfrmMailTemplate manager(std::move(services), parent);
  manager.exec();
}

}  // namespace ui
