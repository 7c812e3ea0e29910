/*
 * Keeps timestamped messages in a bounded deque and exposes them as a two-column table model
 * (time, message) for views on the window thread. Append trims the oldest row before inserting, so
 * the count never passes MaxMessages, and brackets every change with the begin/end calls that
 * attached views depend on. MessageLogSink wraps the log for use from any thread: it captures a
 * QPointer to the log and a weak_ptr to the window thread, and posts each message to that thread
 * before Append runs.
 */
#include "ui/MessageLog.h"

#include <QPointer>

#include "ui/QtWindowThread.h"

namespace ui {

namespace {
const char* const TimeFormat = "yyyy-MM-dd hh:mm:ss";
}  // namespace

TMessageLog::TMessageLog(QObject* parent) : QAbstractTableModel(parent) {}

void TMessageLog::Append(const QString& text) {
  // At the cap the first row goes with its own removal notice before the insert. For example, the
  // 1001st message finds 1000 entries, removes row 0, and is then inserted at row 999, so the log
  // holds 1000 again.
  if (static_cast<int>(Entries.size()) >= MaxMessages) {
    beginRemoveRows({}, 0, 0);
    Entries.pop_front();
    endRemoveRows();
  }
  const int row = static_cast<int>(Entries.size());
  beginInsertRows({}, row, row);
  Entries.push_back({QDateTime::currentDateTime(), text});
  endInsertRows();
  // Emitted after the row is in the model, so a receiver that reads rowCount already counts the
  // new message.
  emit MessageAdded(text);
}

void TMessageLog::Clear() {
  beginResetModel();
  Entries.clear();
  endResetModel();
}

int TMessageLog::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(Entries.size());
}

int TMessageLog::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : ColumnCount;
}

QVariant TMessageLog::data(const QModelIndex& index, int role) const {
  // Rows past the end give an empty QVariant instead of indexing the deque.
  if (!index.isValid() || index.row() >= rowCount()) return {};
  const Entry& entry = Entries[static_cast<std::size_t>(index.row())];
  if (role == Qt::DisplayRole) {
    return index.column() == ColumnTime ? entry.Time.toString(TimeFormat) : entry.Text;
  }
  // Only the message column has a tooltip, and it holds the full text.
  if (role == Qt::ToolTipRole && index.column() == ColumnMessage) return entry.Text;
  return {};
}

QVariant TMessageLog::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
  return section == ColumnTime ? tr("时间") : tr("消息");
}

QString TMessageLog::Line(int row) const {
  // at() throws std::out_of_range for a row outside 0 to rowCount()-1 instead of reading past the
  // deque.
  const Entry& entry = Entries.at(static_cast<std::size_t>(row));
  return entry.Time.toString(TimeFormat) + "  " + entry.Text;
}

std::function<void(const std::string&)> MessageLogSink(TMessageLog* log,
                                                       std::shared_ptr<TQtWindowThread> window) {
  // The guard is made here, on the window thread; other threads only copy it.
  QPointer<TMessageLog> guarded(log);
  std::weak_ptr<TQtWindowThread> weakWindow = window;
  return [guarded, weakWindow](const std::string& message) {
    // Locked once per message, so a sink that outlives the window thread drops messages instead of
    // posting to a destroyed object.
    const auto window = weakWindow.lock();
    if (!window) return;
    window->Post([guarded, text = QString::fromStdString(message)] {
      // The QPointer is tested on the window thread, where the log lives, so a log deleted between
      // posting and running drops the message.
      if (guarded) guarded->Append(text);
    });
  };
}

}  // namespace ui
