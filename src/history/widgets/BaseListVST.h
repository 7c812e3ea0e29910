#pragma once
// What the statistics list and the result lists share: whole-row selection
// of several rows, a header of resizable columns, and the commands Copy
// (Ctrl+C) and Select All (Ctrl+A) in the context menu and on the keys.

#include <QTreeView>

#include <string>
#include <utility>
#include <vector>

class QAction;

class TBaseListVST : public QTreeView {
  Q_OBJECT

 public:
  explicit TBaseListVST(QWidget* parent = nullptr);

  QAction* CopyAction() const { return ActionCopy; }
  QAction* SelectAllAction() const { return ActionSelectAll; }

  // Puts the selected rows, in list order, on the clipboard (an empty text
  // when nothing is selected). Each list writes its own row text.
  void CopySelectionToClipboard();

 protected:
  // Appends the copy text of `row`, line end included.
  virtual void AppendRowText(std::string& out, int row) const = 0;
  // The selected rows as sorted, non-overlapping [first, last] spans: a
  // million selected rows are one span, not a million indexes.
  std::vector<std::pair<int, int>> SelectedRowSpans() const;
  // Makes `row` the focused and only selected row and shows it.
  void FocusRow(int row);
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QAction* ActionCopy;
  QAction* ActionSelectAll;
};
