#pragma once
// TfrmContentCheckSetting: the keyword an HTTP answer must contain and the
// one it must not contain, each used only while its check box is set.

#include <QDialog>
#include <string>

class QCheckBox;
class QLineEdit;

namespace ui {

struct TContentKeywords {
  bool ShouldContain = false;
  std::string Keyword;
  bool ShouldNotContain = false;
  std::string NotKeyword;
};

class TfrmContentCheckSetting : public QDialog {
  Q_OBJECT

 public:
  explicit TfrmContentCheckSetting(const TContentKeywords& keywords, QWidget* parent = nullptr);

  TContentKeywords Keywords() const;

  QCheckBox* cbContain = nullptr;
  QLineEdit* EditContain = nullptr;  // enabled while cbContain is checked
  QCheckBox* CBNotContain = nullptr;
  QLineEdit* EditNotContain = nullptr;  // enabled while CBNotContain is checked
};

}  // namespace ui
