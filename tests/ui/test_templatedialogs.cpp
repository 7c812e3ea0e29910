// The template manager and the template editor: the list and its details,
// new, modify and delete with their messages and the row chosen afterwards,
// the editor's checks and the variables put in at the caret, and what the
// template file holds afterwards.
#include <gmock/gmock.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextEdit>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "MainWindowFixture.h"
#include "alerts/UnitTMailTemplate.h"
#include "config/UnitPublicFunctions.h"
#include "support/TempDataFolder.h"
#include "ui/UnitMailTemplate.h"
#include "ui/UnitNewTemplate.h"

namespace uitest {
namespace {

using testing::ElementsAre;

// Three templates in file form: a [Name] section with Subject= and Body= lines, ended by CRLF.
// [ReturnString] in a body is read as a line break, which the manager shows as "\n".
constexpr const char* ThreeTemplates =
    "[Down]\r\nSubject=down <%ItemName%>\r\nBody=line 1[ReturnString]line 2\r\n"
    "[Up]\r\nSubject=up\r\nBody=b\r\n"
    "[Daily]\r\nSubject=daily\r\nBody=d\r\n";

class TemplateDialogsTest : public testing::Test {
 protected:
  // Writes the template file and builds the manager last, so the manager reads what was written.
  // The editor is shown through a callback instead of a modal dialog. The callback records the
  // name field's state and the name shown. It returns Rejected when Fill is empty; otherwise it
  // runs Fill and returns Accepted. Each call replaces Manager, which the delete cases rely on.
  void Open(const std::string& file) {
    Data.WriteFile("MailTemplate.txt", file);
    Data.Reopen();
    ui::TTemplateDialogServices services;
    services.Prompts = &Prompts;
    services.ShowEditor = [this](ui::TfrmNewTemplate& editor) {
      ++EditorsShown;
      NameFieldEnabled = editor.EditTemplateName->isEnabled();
      ShownName = editor.EditTemplateName->text().toStdString();
      if (!Fill) return int(QDialog::Rejected);
      Fill(editor);
      return int(QDialog::Accepted);
    };
    Manager = std::make_unique<ui::TfrmMailTemplate>(std::move(services));
  }

  // The templates as the file on disk holds them.
  std::vector<std::string> StoredNames() const {
    // A fresh TMailTemplateList is loaded from the file, so this shows what was saved and not the
    // manager's in-memory list.
    Data.Reopen();
    TMailTemplateList templates;
    templates.LoadFromFile();
    std::vector<std::string> names;
    for (int i = 0; i < templates.Count(); ++i) names.push_back(templates.GetByIndex(i).Name);
    return names;
  }

  std::vector<std::string> RowNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < Manager->VSTMailTemplate->count(); ++i)
      names.push_back(Manager->VSTMailTemplate->item(i)->text().toStdString());
    return names;
  }

  std::string ChosenName() const {
    const QListWidgetItem* item = Manager->VSTMailTemplate->currentItem();
    // "" both when there is no current item and when the current item is not selected.
    return item != nullptr && item->isSelected() ? item->text().toStdString() : "";
  }

  TempDataFolder Data;
  RecordingPrompts Prompts;
  std::unique_ptr<ui::TfrmMailTemplate> Manager;
  // What the editor gets before it closes with OK; empty: it is cancelled.
  std::function<void(ui::TfrmNewTemplate&)> Fill;
  // These three are set by the ShowEditor callback each time an editor is shown.
  int EditorsShown = 0;
  bool NameFieldEnabled = true;
  std::string ShownName;
};

TEST_F(TemplateDialogsTest, ListsTheStoreAndShowsTheChosenTemplate) {
  Open(ThreeTemplates);
  // Rows are in file order, and row 0 is chosen on opening, with its subject and body shown.
  EXPECT_THAT(RowNames(), ElementsAre("Down", "Up", "Daily"));
  EXPECT_EQ(ChosenName(), "Down");
  EXPECT_EQ(Manager->EditSubject->text(), "down <%ItemName%>");
  EXPECT_EQ(Manager->reBody->toPlainText(), "line 1\nline 2");

  // Changing the current row refreshes the subject and body.
  Manager->VSTMailTemplate->setCurrentRow(2);
  EXPECT_EQ(Manager->EditSubject->text(), "daily");
  EXPECT_EQ(Manager->reBody->toPlainText(), "d");
}

TEST_F(TemplateDialogsTest, AnEmptyStoreShowsNothing) {
  Open("");
  EXPECT_TRUE(RowNames().empty());
  EXPECT_TRUE(Manager->EditSubject->text().isEmpty());
  // Modify and delete need a row; they do nothing without one.
  Manager->btnModify->click();
  Manager->btnDel->click();
  EXPECT_EQ(EditorsShown, 0);
  EXPECT_TRUE(Prompts.Boxes.empty());
}

TEST_F(TemplateDialogsTest, NewTemplateIsStoredTrimmedAndChosen) {
  Open(ThreeTemplates);
  // "  Weekly \t" is stored as "Weekly" and the subject is trimmed. "first\nsecond\n\n\n" loses
  // its trailing blank lines and is stored as "first\r\nsecond".
  Fill = [](ui::TfrmNewTemplate& editor) {
    editor.EditTemplateName->setText("  Weekly \t");
    editor.EditSubject->setText(" weekly <%Host%> ");
    editor.MemoBody->setPlainText("first\nsecond\n\n\n");
  };
  Manager->btnNew->click();
  // A new template opens the editor with an enabled, empty name field.
  EXPECT_TRUE(NameFieldEnabled);
  EXPECT_EQ(ShownName, "");
  EXPECT_TRUE(Prompts.Boxes.empty());
  EXPECT_THAT(RowNames(), ElementsAre("Down", "Up", "Daily", "Weekly"));
  EXPECT_EQ(ChosenName(), "Weekly");
  EXPECT_EQ(Manager->EditSubject->text(), "weekly <%Host%>");

  EXPECT_THAT(StoredNames(), ElementsAre("Down", "Up", "Daily", "Weekly"));
  TMailTemplateList templates;
  templates.LoadFromFile();
  // The lowercase "weekly" finds "Weekly".
  const TMailTemplate stored = templates.GetByName("weekly");
  EXPECT_EQ(stored.Subject, "weekly <%Host%>");
  EXPECT_EQ(stored.Body, "first\r\nsecond");
}

TEST_F(TemplateDialogsTest, NewTemplateWithATakenNameIsRefusedAndNothingIsSaved) {
  Open(ThreeTemplates);
  const std::string before = Data.ReadFile("MailTemplate.txt");
  Fill = [](ui::TfrmNewTemplate& editor) {
    // "dOWN" collides with "Down" whatever the case; the warning repeats the name as typed.
    editor.EditTemplateName->setText("dOWN");
    editor.EditSubject->setText("other");
  };
  Manager->btnNew->click();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Kind, "warning");
  EXPECT_EQ(Prompts.Boxes[0].Text, "Template dOWN already exist");
  // The file is unchanged byte for byte.
  EXPECT_EQ(Data.ReadFile("MailTemplate.txt"), before);
  EXPECT_THAT(RowNames(), ElementsAre("Down", "Up", "Daily"));
}

TEST_F(TemplateDialogsTest, CancelledEditorsChangeNothing) {
  Open(ThreeTemplates);
  const std::string before = Data.ReadFile("MailTemplate.txt");
  // With Fill empty, both editors return Rejected.
  Manager->btnNew->click();
  Manager->btnModify->click();
  EXPECT_EQ(EditorsShown, 2);
  EXPECT_EQ(Data.ReadFile("MailTemplate.txt"), before);
  EXPECT_THAT(RowNames(), ElementsAre("Down", "Up", "Daily"));
  EXPECT_EQ(Manager->EditSubject->text(), "down <%ItemName%>");
}

TEST_F(TemplateDialogsTest, ModifyKeepsTheNameAndSavesSubjectAndBody) {
  Open(ThreeTemplates);
  Manager->VSTMailTemplate->setCurrentRow(1);
  Fill = [](ui::TfrmNewTemplate& editor) {
    EXPECT_EQ(editor.EditSubject->text(), "up");
    editor.EditSubject->setText(" back up ");
    editor.MemoBody->setPlainText("all\nfine\n");
  };
  Manager->btnModify->click();
  // Modify shows the name disabled and filled in, with the subject prefilled. The saved subject is
  // trimmed and the body loses its trailing line break.
  EXPECT_FALSE(NameFieldEnabled);
  EXPECT_EQ(ShownName, "Up");
  EXPECT_EQ(Manager->EditSubject->text(), "back up");
  EXPECT_EQ(Manager->reBody->toPlainText(), "all\nfine");
  EXPECT_EQ(ChosenName(), "Up");

  // The file keeps its order; the modified template is not moved to the end.
  EXPECT_THAT(StoredNames(), ElementsAre("Down", "Up", "Daily"));
  TMailTemplateList templates;
  templates.LoadFromFile();
  EXPECT_EQ(templates.GetByName("Up").Subject, "back up");
  EXPECT_EQ(templates.GetByName("Up").Body, "all\r\nfine");
}

TEST_F(TemplateDialogsTest, ModifyOfATemplateGoneFromTheStoreSaysSo) {
  Open(ThreeTemplates);
  // Someone else removed it meanwhile (an import, another window).
  TMailTemplateList gone;
  gone.LoadFromFile();
  gone.Delete("Down");
  gone.SaveToFile();
  Fill = [](ui::TfrmNewTemplate& editor) { editor.EditSubject->setText("x"); };
  Manager->btnModify->click();
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  // The template is not re-added; the file keeps only Up and Daily, and the shown subject stays as
  // it was.
  EXPECT_EQ(Prompts.Boxes[0].Text, "Template not found");
  EXPECT_THAT(StoredNames(), ElementsAre("Up", "Daily"));
  EXPECT_EQ(Manager->EditSubject->text(), "down <%ItemName%>");
}

TEST_F(TemplateDialogsTest, DeleteAsksAndChoosesTheNextRow) {
  struct Case {
    const char* File;
    int Row;
    bool Yes;
    std::vector<std::string> Left;
    std::string Chosen;
  };
  // After a delete the next row is chosen, or the one before it when the last row went. Answering
  // No keeps every template, with the same row chosen. Deleting the only template leaves no choice
  // and an empty subject.
  const Case cases[] = {
      {ThreeTemplates, 0, true, {"Up", "Daily"}, "Up"},           // the next row
      {ThreeTemplates, 2, true, {"Down", "Up"}, "Up"},            // the last: the one before
      {ThreeTemplates, 1, false, {"Down", "Up", "Daily"}, "Up"},  // No keeps it
      {"[Only]\r\nSubject=s\r\nBody=b\r\n", 0, true, {}, ""},     // nothing left
  };
  for (const Case& c : cases) {
    // Each case clears the recorded boxes, sets the answer, and reopens from its own file.
    SCOPED_TRACE(testing::Message() << c.File << " row " << c.Row);
    Prompts.Boxes.clear();
    Prompts.ConfirmAnswer = c.Yes;
    Open(c.File);
    Manager->VSTMailTemplate->setCurrentRow(c.Row);
    // The name is taken before the delete, for the confirm text.
    const std::string name = ChosenName();
    Manager->btnDel->click();
    ASSERT_EQ(Prompts.Boxes.size(), 1u);
    EXPECT_EQ(Prompts.Boxes[0].Kind, "confirm");
    EXPECT_EQ(Prompts.Boxes[0].Text, "Delete Mail Template: " + name + ", are you sure?");
    EXPECT_EQ(RowNames(), c.Left);
    EXPECT_EQ(StoredNames(), c.Left);
    EXPECT_EQ(ChosenName(), c.Chosen);
    if (c.Left.empty()) {
      EXPECT_TRUE(Manager->EditSubject->text().isEmpty());
    }
  }
}

class TemplateEditorTest : public testing::Test {
 protected:
  RecordingPrompts Prompts;
  // Members are constructed in declaration order, so Prompts exists before Editor is given it.
  ui::TfrmNewTemplate Editor{Prompts};
};

TEST_F(TemplateEditorTest, ListsTheMailVariables) {
  // One row for each MailVariables entry, in the same order; column 0 holds the variable and
  // column 1 its detail.
  ASSERT_EQ(Editor.VSTVariableList->topLevelItemCount(), int(MailVariables.size()));
  for (int i = 0; i < int(MailVariables.size()); ++i) {
    EXPECT_EQ(Editor.VSTVariableList->topLevelItem(i)->text(0).toStdString(),
              MailVariables[i].Variable);
    EXPECT_EQ(Editor.VSTVariableList->topLevelItem(i)->text(1).toStdString(),
              MailVariables[i].Detail);
  }
}

TEST_F(TemplateEditorTest, OkNeedsAName) {
  QSignalSpy accepted(&Editor, &QDialog::accepted);
  // A name of only whitespace counts as empty: no accepted signal and one prompt. A real name then
  // accepts without adding a prompt.
  Editor.EditTemplateName->setText(" \t ");
  Editor.btnOK->click();
  EXPECT_EQ(accepted.count(), 0);
  ASSERT_EQ(Prompts.Boxes.size(), 1u);
  EXPECT_EQ(Prompts.Boxes[0].Text, "Please fill the Template Name");

  Editor.EditTemplateName->setText("Named");
  Editor.btnOK->click();
  EXPECT_EQ(accepted.count(), 1);
  EXPECT_EQ(Prompts.Boxes.size(), 1u);
}

TEST_F(TemplateEditorTest, VariablesGoInAtTheCaretReplacingTheSelection) {
  // With no current variable, both buttons prompt and leave the text alone.
  Editor.btnAddToSubject->click();
  Editor.btnAddToBody->click();
  ASSERT_EQ(Prompts.Boxes.size(), 2u);
  EXPECT_EQ(Prompts.Boxes[0].Text, "Please select a variable");
  EXPECT_TRUE(Editor.EditSubject->text().isEmpty());
  EXPECT_TRUE(Editor.MemoBody->toPlainText().isEmpty());

  Editor.EditSubject->setText("Down: X now");
  // Selects the "X" at position 6, which item 0's <%ItemName%> replaces.
  Editor.EditSubject->setSelection(6, 1);  // the "X"
  Editor.VSTVariableList->setCurrentItem(Editor.VSTVariableList->topLevelItem(0));
  Editor.btnAddToSubject->click();
  EXPECT_EQ(Editor.EditSubject->text(), "Down: <%ItemName%> now");

  Editor.MemoBody->setPlainText("at \nend");
  QTextCursor caret = Editor.MemoBody->textCursor();
  // Caret at 3, after "at ", where item 2's <%Time%> goes in; the subject stays as it was.
  caret.setPosition(3);
  Editor.MemoBody->setTextCursor(caret);
  Editor.VSTVariableList->setCurrentItem(Editor.VSTVariableList->topLevelItem(2));
  Editor.btnAddToBody->click();
  EXPECT_EQ(Editor.MemoBody->toPlainText(), "at <%Time%>\nend");
  EXPECT_EQ(Editor.EditSubject->text(), "Down: <%ItemName%> now");
  EXPECT_EQ(Prompts.Boxes.size(), 2u);
}

}  // namespace
}  // namespace uitest
