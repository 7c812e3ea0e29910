#pragma once
// The item editor's page of further settings (tsOther): the proxy, the daily
// block-out window and how many results the status panel keeps.

#include <QWidget>
#include <string>

class QCheckBox;
class QLabel;
class QLineEdit;
class TbaseMonitorItem;

namespace ui {

class TUpDown;

class TOtherSettingsPage : public QWidget {
  Q_OBJECT

 public:
  explicit TOtherSettingsPage(QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item);
  // Raises std::runtime_error with the conversion's message when a time
  // edit does not hold a time of day.
  void Build(TbaseMonitorItem& item) const;

  // The first time edit whose text is not a time of day, and the message
  // that says so; null when both are.
  QLineEdit* BadTimeEdit(std::string& message) const;
  // Empty time edits mean midnight.
  void FillEmptyTimes();

  QCheckBox* cbThroughProxy = nullptr;
  QCheckBox* CBBlock = nullptr;  // enables the two time edits and their captions
  QLineEdit* EditBlockStart = nullptr;
  QLineEdit* EditBlockEnd = nullptr;
  QLabel* LabelBlockStart = nullptr;
  QLabel* LabelBlockEnd = nullptr;
  TUpDown* udMaxRecordListed = nullptr;
};

// "hh:nn:ss" of a time of day, and back ("14:00", "2:00pm" and the like;
// empty is midnight); the reading raises std::runtime_error
// "'TEXT' is not a valid time".
QString BlockOutTimeText(double time);
double BlockOutTimeFromText(const QString& text);

}  // namespace ui
