#pragma once
// A detail page of the item editor: the target and the settings of one item
// kind (or of the kinds that share the page). The editor shows the page of
// the kind being edited and copies between it and an item through it.

#include <QWidget>

class TbaseMonitorItem;

namespace ui {

class TItemPage : public QWidget {
  Q_OBJECT

 public:
  using QWidget::QWidget;

  // Copies Host and the kind's settings of `item` into the controls.
  virtual void Fill(const TbaseMonitorItem& item) = 0;
  // Copies the controls into Host and the kind's settings of `item`, an item
  // of a kind this page serves.
  virtual void Build(TbaseMonitorItem& item) const = 0;
};

}  // namespace ui
