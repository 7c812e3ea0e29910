/*
 * Builds the behaviour that the statistics list and the result lists share on top of QTreeView: a
 * flat list that selects whole rows and has a minimum row height, plus Copy and Select All as
 * context menu actions and as keys. Copy walks the selection as merged row spans, asks the
 * subclass for each row's text through AppendRowText, and sets the clipboard once with the whole
 * text. FocusRow lets a subclass select, focus and reveal a single row, such as the newest one
 * after a fill.
 */
#include "history/widgets/BaseListVST.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// Rows at least 20 pixels high, higher when the font needs it.
class TRowDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Keeps the style's own height when it is larger than 20, so a big font is not clipped.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(std::max(size.height(), 20));
    return size;
  }
};

}  // namespace

TBaseListVST::TBaseListVST(QWidget* parent) : QTreeView(parent) {
  setRootIsDecorated(false);
  setItemsExpandable(false);
  setUniformRowHeights(true);  // a million rows lay out without asking each one
  setAllColumnsShowFocus(true);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Parented to the view, so the view owns the delegate.
  setItemDelegate(new TRowDelegate(this));
  header()->setSectionsMovable(false);
  header()->setMinimumHeight(20);

  ActionCopy = new QAction(tr("&Copy"), this);
  ActionCopy->setShortcut(QKeySequence::Copy);
  // Limited to this list and its children, so two lists in one window do not both claim Ctrl+C.
  ActionCopy->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(ActionCopy, &QAction::triggered, this, &TBaseListVST::CopySelectionToClipboard);
  ActionSelectAll = new QAction(tr("Select &All"), this);
  ActionSelectAll->setShortcut(QKeySequence::SelectAll);
  ActionSelectAll->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(ActionSelectAll, &QAction::triggered, this, &QAbstractItemView::selectAll);
  addAction(ActionCopy);
  addAction(ActionSelectAll);
  // The context menu lists exactly the actions added above.
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

// Spans come back sorted and merged, so each row is copied once, in list order, however the
// selection was built.
void TBaseListVST::CopySelectionToClipboard() {
  std::string text;
  for (const auto& [first, last] : SelectedRowSpans())
    for (int row = first; row <= last; ++row) AppendRowText(text, row);
  QApplication::clipboard()->setText(QString::fromStdString(text));
}

std::vector<std::pair<int, int>> TBaseListVST::SelectedRowSpans() const {
  std::vector<std::pair<int, int>> spans;
  // A view without a model has no selection model; this gives no spans.
  if (selectionModel() == nullptr) return spans;
  for (const QItemSelectionRange& range : selectionModel()->selection())
    spans.emplace_back(range.top(), range.bottom());
  std::sort(spans.begin(), spans.end());
  // Ranges of single cells may cover the same row; merge them.
  std::vector<std::pair<int, int>> merged;
  for (const auto& span : spans) {
    // Adjacent spans are merged too. For example, [2,3], [4,4] and [5,7] become [2,7], because 4
    // <= 3 + 1.
    if (!merged.empty() && span.first <= merged.back().second + 1)
      merged.back().second = std::max(merged.back().second, span.second);
    else merged.push_back(span);
  }
  return merged;
}

void TBaseListVST::FocusRow(int row) {
  // An empty model arrives here as row -1 (rowCount() - 1) and is ignored.
  if (model() == nullptr || row < 0 || row >= model()->rowCount()) return;
  const QModelIndex index = model()->index(row, 0);
  // ClearAndSelect together with Rows replaces the whole selection with this one full row.
  selectionModel()->setCurrentIndex(
      index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

void TBaseListVST::keyPressEvent(QKeyEvent* event) {
  // The view's own Ctrl+C copies one cell; ours copies the rows.
  if (event->matches(QKeySequence::Copy)) {
    CopySelectionToClipboard();
    return;
  }
  // Handled here as well, so Ctrl+A selects every row even when the view has claimed the key
  // first.
  if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
    return;
  }
  QTreeView::keyPressEvent(event);
}
