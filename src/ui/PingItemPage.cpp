/*
 * Implements the PING editor page: a host edit and a receive-timeout spinner laid out in a grid,
 * which Fill and Build copy to and from a TPingMonitorItem.
 */
#include "ui/PingItemPage.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "checks/UnitPingMonitorItem.h"
#include "ui/EditorControls.h"

namespace ui {

TPingItemPage::TPingItemPage(QWidget* parent)
    : TItemPage(parent),
      Edit_pingHost(NewEdit(this, "Edit_pingHost")),
      ud_PingReceiveTimeout(new TUpDown(this, "ud_PingReceiveTimeout", 1, 6000, 5)) {
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewCaption(this, tr("主机: "), Edit_pingHost), 0, 0);
  grid->addWidget(Edit_pingHost, 0, 1);
  grid->addWidget(NewCaption(this, tr("接收超时:"), ud_PingReceiveTimeout), 1, 0);
  // The timeout spinner is shown with a seconds unit beside it.
  grid->addWidget(WithUnit(this, ud_PingReceiveTimeout, tr("秒")), 1, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(2, 1);
}

void TPingItemPage::Fill(const TbaseMonitorItem& item) {
  // The reference dynamic_cast throws std::bad_cast when the item is not a TPingMonitorItem, so
  // this page must only be given ping items; Build does the same.
  const auto& ping = dynamic_cast<const TPingMonitorItem&>(item);
  Edit_pingHost->setText(ToQ(ping.Host));
  ud_PingReceiveTimeout->setValue(ping.ReceiveTimeout);
}

void TPingItemPage::Build(TbaseMonitorItem& item) const {
  auto& ping = dynamic_cast<TPingMonitorItem&>(item);
  ping.Host = FromQ(Edit_pingHost->text());
  ping.ReceiveTimeout = ud_PingReceiveTimeout->value();
}

}  // namespace ui
