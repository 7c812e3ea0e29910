#pragma once
// How the main window tells and asks the operator: the message boxes of its
// commands, the file dialogs of import and export, and documents opened in
// the desktop's own viewer. The standard form shows Qt's modal boxes and
// dialogs; tests put a recorder in its place.

#include <QString>
#include <memory>

class QWidget;

namespace ui {

class TOperatorPrompts {
 public:
  virtual ~TOperatorPrompts() = default;
  // An information box with an OK button (a command that needs a selection).
  virtual void Information(QWidget* parent, const QString& text) = 0;
  // A warning box with an OK button (an error's message).
  virtual void Warning(QWidget* parent, const QString& text) = 0;
  // A box without an icon, with an OK button.
  virtual void Plain(QWidget* parent, const QString& text) = 0;
  // A static information box with its own title (About, Contact).
  virtual void About(QWidget* parent, const QString& title, const QString& text) = 0;
  // A confirmation with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* parent, const QString& text) = 0;
  // The file to write; empty when the operator cancels. `defaultSuffix` is
  // appended to a name typed without one.
  virtual QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                               const QString& defaultSuffix) = 0;
  // The file to read; empty when the operator cancels.
  virtual QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) = 0;
  // Opens a local file with the desktop's viewer for its type; the outcome
  // is the desktop's.
  virtual void OpenDocument(const QString& path) = 0;
};

// Qt's message boxes (titled with the application title) and file dialogs.
std::unique_ptr<TOperatorPrompts> StandardOperatorPrompts();

}  // namespace ui
