#pragma once
// A result list: all results or failures only, four columns, sortable by
// header clicks.

#include "history/widgets/BaseListVST.h"
#include "history/widgets/ResultListModel.h"

class TDetailInfoListVST : public TBaseListVST {
  Q_OBJECT

 public:
  // `failuresOnly`: the "Failure Details" list.
  explicit TDetailInfoListVST(bool failuresOnly, QWidget* parent = nullptr);

  TResultListModel* Model() const { return Rows; }
  // Rows for `results` (all, or the failures), sorted as the list is; the
  // last row becomes the focused and selected one.
  void FillResults(TSharedResults results);
  int SortColumn() const { return SortColumnIndex; }
  Qt::SortOrder SortDirection() const { return Direction; }

 protected:
  void AppendRowText(std::string& out, int row) const override;

 private:
  void HeaderClicked(int column);

  TResultListModel* Rows;
  int SortColumnIndex = -1;  // none until a sortable header is clicked
  Qt::SortOrder Direction = Qt::DescendingOrder;
};
