/*
 * Implements the operator prompts with Qt's modal message boxes and file dialogs, each run to
 * completion before the call returns. Every box except About takes its title from
 * ApplicationTitle. StandardOperatorPrompts hands out a new instance that the caller owns.
 */
#include "ui/OperatorPrompts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QMessageBox>
#include <QUrl>

#include "config/UnitPublicFunctions.h"

namespace ui {

namespace {

class TStandardPrompts : public TOperatorPrompts {
 public:
  void Information(QWidget* parent, const QString& text) override {
    QMessageBox::information(parent, Title(), text, QMessageBox::Ok);
  }
  void Warning(QWidget* parent, const QString& text) override {
    QMessageBox::warning(parent, Title(), text, QMessageBox::Ok);
  }
  void Plain(QWidget* parent, const QString& text) override {
    QMessageBox box(QMessageBox::NoIcon, Title(), text, QMessageBox::Ok, parent);
    box.exec();
  }
  void About(QWidget* parent, const QString& title, const QString& text) override {
    QMessageBox::about(parent, title, text);
  }
  bool Confirm(QWidget* parent, const QString& text) override {
    // No is the default button, so pressing Enter without choosing answers false.
    return QMessageBox::question(parent, Title(), text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::No) == QMessageBox::Yes;
  }
  QString SaveFileName(QWidget* parent, const QString& caption, const QString& filter,
                       const QString& defaultSuffix) override {
    // A dialog object instead of the static getter, so that save mode and the default suffix can
    // be set on it.
    QFileDialog dialog(parent, caption, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(defaultSuffix);  // asks before overwriting by default
    dialog.setSizeGripEnabled(true);
    // Cancel, or acceptance without a selected file, returns an empty string, which callers read
    // as cancelled.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
    return dialog.selectedFiles().constFirst();
  }
  QString OpenFileName(QWidget* parent, const QString& caption, const QString& filter) override {
    // The static getter already returns an empty string on cancel.
    return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
  }
  void OpenDocument(const QString& path) override {
    // The bool result of openUrl is discarded, so a failed open is not reported to the caller.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
  }

 private:
  // Converted from UTF-8 on every call.
  static QString Title() { return QString::fromUtf8(ApplicationTitle); }
};

}  // namespace

std::unique_ptr<TOperatorPrompts> StandardOperatorPrompts() {
  return std::make_unique<TStandardPrompts>();
}

}  // namespace ui
