#pragma once
// TfrmPostSetting: the form fields an HTTP item posts, one "name=value" per
// line, edited in a memo over the item editor.

#include <QDialog>
#include <string>

class QPlainTextEdit;

namespace ui {

class TfrmPostSetting : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmPostSetting(const std::string& postData, QWidget* parent = nullptr);

  // The memo's text with CR LF line breaks.
  std::string PostData() const;

  QPlainTextEdit* MemoPostData = nullptr;
};

}  // namespace ui
