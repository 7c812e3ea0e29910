#pragma once
// TfrmNewTemplate, the template editor: one mail template's name, subject
// and body, with the mail variables listed for insertion at the caret of
// the subject or the body. Opened empty for a new template, or filled with
// one whose name stays fixed; the manager reads the fields after OK.

#include <QDialog>

#include "alerts/UnitTMailTemplate.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTreeWidget;

namespace ui {

class TOperatorPrompts;

class TfrmNewTemplate : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmNewTemplate(TOperatorPrompts& prompts, QWidget* parent = nullptr);

  // Fills the fields with `mailTemplate`; its name cannot be changed.
  void ShowForModify(const TMailTemplate& mailTemplate);
  // The fields as a template, each trimmed of blanks and control
  // characters; the body with CR LF line breaks.
  TMailTemplate Entered() const;

  QLineEdit* EditTemplateName = nullptr;
  QLineEdit* EditSubject = nullptr;
  QPlainTextEdit* MemoBody = nullptr;
  QPushButton* btnAddToSubject = nullptr;
  QPushButton* btnAddToBody = nullptr;
  QTreeWidget* VSTVariableList = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  void FillVariableList();
  // Puts the chosen variable at the caret of the subject or of the body.
  void AddVariable(bool toBody);
  void btnOKClick();

  TOperatorPrompts& FPrompts;
};

}  // namespace ui
