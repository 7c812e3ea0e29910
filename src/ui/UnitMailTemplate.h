#pragma once
// TfrmMailTemplate, the template manager: the mail templates of the template
// store, the subject and body of the chosen one, and new, modify and delete.
// Every change is read from and written to the store at once (through
// TMailTemplateList); the manager keeps only what it shows.

#include <QDialog>
#include <functional>
#include <vector>

#include "alerts/UnitTMailTemplate.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;
class TMultiLineMemIniFile;

namespace ui {

class TfrmNewTemplate;
class TOperatorPrompts;

// Shows the prepared template editor and returns how it closed
// (QDialog::Accepted or not). The standard one runs it modally; tests fill
// and close it instead.
using TShowTemplateEditor = std::function<int(TfrmNewTemplate& editor)>;

struct TTemplateDialogServices {
  TOperatorPrompts* Prompts = nullptr;    // required
  TMultiLineMemIniFile* Store = nullptr;  // TemplatesIni when null
  TShowTemplateEditor ShowEditor;         // modal when empty
};

class TfrmMailTemplate : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmMailTemplate(TTemplateDialogServices services, QWidget* parent = nullptr);

  // The rows again from the store, none chosen.
  void FillTemplateList();
  // The subject and body of the template in `row`; both empty without one.
  void ShowTemplateDetails(int row);

  void btnNewClick();
  void btnModifyClick();
  void btnDelClick();

  QListWidget* VSTMailTemplate = nullptr;
  QPushButton* btnNew = nullptr;
  QPushButton* btnModify = nullptr;
  QPushButton* btnDel = nullptr;
  QLineEdit* EditSubject = nullptr;
  QTextEdit* reBody = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  QWidget* ListPage();
  void ChooseRow(int row);
  int ShowEditor(TfrmNewTemplate& editor);
  // Runs a store operation; an error it raises is shown and ends it.
  bool Guarded(const std::function<void()>& body);

  TTemplateDialogServices FServices;
  std::vector<TMailTemplate> FRows;  // each row's own copy
};

// The main window's and the item editor's way to the manager: shown
// modally on the template store.
void RunMailTemplateManager(QWidget* parent, TOperatorPrompts& prompts);

}  // namespace ui
