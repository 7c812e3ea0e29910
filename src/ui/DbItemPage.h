#pragma once
// The item editor's page of the Database kind (tsDBDetail): the ODBC
// connection string, the button that builds one, and the optional SQL text.

#include <functional>
#include <optional>
#include <string>

#include "ui/ItemPage.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ui {

class TDbItemPage : public TItemPage {
  Q_OBJECT

 public:
  // `buildConnectionString` gives a new string, or nothing when the
  // operator cancels.
  using TBuilder = std::function<std::optional<std::string>(QWidget* parent)>;
  explicit TDbItemPage(TBuilder buildConnectionString, QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item) override;
  void Build(TbaseMonitorItem& item) const override;

  QPlainTextEdit* MemoConnStr = nullptr;
  QPushButton* btnBuildConnString = nullptr;
  QPlainTextEdit* MemoSqlStr = nullptr;
  QLineEdit* Edit_QueryKeyword = nullptr;  // hidden: carries "SQLKeyword"

 private:
  // A cancelled builder leaves the memo as it was: emptying it would throw
  // away what the operator typed.
  void BuildConnString();

  TBuilder FBuilder;
};

}  // namespace ui
