#pragma once
// The message log of the desktop program: what --headless would print on
// stderr (a mail that failed, an item whose monitoring ended on an error, a
// part of a data file that was ignored) is kept here with its time, so the
// operator sees it without a box popping up for every failure. The newest
// message shows in the status bar for a while; the tools menu's "消息"
// opens the whole log.
//
// A table model (time, message) that lives on the window thread. Messages
// from other threads come in through the window thread (Post), never
// directly.

#include <QAbstractTableModel>
#include <QDateTime>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <string>

namespace ui {

class TQtWindowThread;

class TMessageLog : public QAbstractTableModel {
  Q_OBJECT

 public:
  enum Column { ColumnTime, ColumnMessage, ColumnCount };
  // The oldest messages go once there are more than this.
  static constexpr int MaxMessages = 1000;

  explicit TMessageLog(QObject* parent = nullptr);

  // Adds a message stamped with the current time. Window thread.
  void Append(const QString& text);
  void Clear();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  // The message of a row as "yyyy-MM-dd hh:mm:ss  TEXT" (oldest first).
  QString Line(int row) const;

 signals:
  void MessageAdded(const QString& text);

 private:
  struct Entry {
    QDateTime Time;
    QString Text;
  };
  std::deque<Entry> Entries;
};

// A sink for messages reported on any thread: each message is handed to the
// window thread and appended to `log` there; a message that arrives after
// the log or the window thread is gone is dropped.
std::function<void(const std::string&)> MessageLogSink(TMessageLog* log,
                                                       std::shared_ptr<TQtWindowThread> window);

}  // namespace ui
