#pragma once
// The item editor's page of the PING kind (tsPingDetail): the host and how
// long to wait for the echo reply.

#include "ui/ItemPage.h"

class QLineEdit;

namespace ui {

class TUpDown;

class TPingItemPage : public TItemPage {
  Q_OBJECT

 public:
  explicit TPingItemPage(QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item) override;
  void Build(TbaseMonitorItem& item) const override;

  QLineEdit* Edit_pingHost = nullptr;
  TUpDown* ud_PingReceiveTimeout = nullptr;
};

}  // namespace ui
