/*
 * Edits a DNS monitor item: server, domain, record type, receive timeout and keyword. Fill copies
 * the item into the controls and Build copies them back. The record type moves through the combo
 * box's index, and DnsTypeFromIndex and DnsTypeIndex map between that index and net::DnsType.
 */
#include "ui/DnsItemPage.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

#include "checks/UnitDnsMonitorItem.h"
#include "ui/EditorControls.h"

namespace ui {

TDnsItemPage::TDnsItemPage(QWidget* parent)
    : TItemPage(parent),
      Edit_DNSServer(NewEdit(this, "Edit_DNSServer")),
      Edit_DNSDomain(NewEdit(this, "Edit_DNSDomain")),
      cbDNSQueryType(new QComboBox(this)),
      ud_DnsTimeout(new TUpDown(this, "ud_DnsTimeout", 1, 6000, 5)),
      Edit_DNSKeywords(NewEdit(this, "Edit_DNSKeywords")) {
  cbDNSQueryType->setObjectName("cbDNSQueryType");
  // In the order of the stored index.
  cbDNSQueryType->addItems({tr("A - 主机地址"), tr("NS - 域名服务器"), tr("MX - 邮件记录"),
                            tr("Name - 别名 "), tr("SOA - 权威主机 "), tr("PTR - 域名指针"),
                            tr("HINFO - 主机信息"), tr("MINFO - 邮箱或邮件列表信息"),
                            tr("TXT - 文字字串")});
  // addItems selects the first entry, so the selection is cleared afterwards; GetDnsQueryType maps
  // this empty selection to index 0.
  cbDNSQueryType->setCurrentIndex(-1);

  auto* explanation =
      new QLabel(tr("回答中的记录必须包含下面的关键字 (区分大小写), 例如主机的 IP 地址:"), this);
  explanation->setWordWrap(true);
  auto* grid = new QGridLayout(this);
  grid->addWidget(NewCaption(this, tr("DNS 服务器: "), Edit_DNSServer), 0, 0);
  grid->addWidget(Edit_DNSServer, 0, 1, 1, 2);
  grid->addWidget(NewCaption(this, tr("域名: "), Edit_DNSDomain), 1, 0);
  grid->addWidget(Edit_DNSDomain, 1, 1, 1, 2);
  grid->addWidget(NewCaption(this, tr("域名查询类型: "), cbDNSQueryType), 2, 0);
  grid->addWidget(cbDNSQueryType, 2, 1);
  grid->addWidget(NewCaption(this, tr("连接超时:"), ud_DnsTimeout), 3, 0);
  grid->addWidget(WithUnit(this, ud_DnsTimeout, tr("秒")), 3, 1);
  grid->addWidget(explanation, 4, 0, 1, 3);
  grid->addWidget(Edit_DNSKeywords, 5, 0, 1, 3);
  // Column 2 is empty and stretches, so the server and domain edits spanning columns 1 and 2 widen
  // while the combo box in column 1 keeps its size.
  grid->setColumnStretch(2, 1);
  // The empty row 6 takes all spare height and keeps the controls at the top.
  grid->setRowStretch(6, 1);
}

net::DnsType TDnsItemPage::GetDnsQueryType() const {
  // No entry chosen: the first one, A, so the item always asks something.
  return DnsTypeFromIndex(std::max(0, cbDNSQueryType->currentIndex()));
}

void TDnsItemPage::SetDnsQueryType(net::DnsType type) {
  cbDNSQueryType->setCurrentIndex(DnsTypeIndex(type));
}

void TDnsItemPage::Fill(const TbaseMonitorItem& item) {
  const auto& dns = dynamic_cast<const TDnsMonitorItem&>(item);
  Edit_DNSServer->setText(ToQ(dns.Host));
  Edit_DNSDomain->setText(ToQ(dns.DomainName));
  SetDnsQueryType(dns.QueryType);
  // The spin box clamps to its 1 to 6000 range, so a stored 0 shows as 1 and is saved back as 1.
  ud_DnsTimeout->setValue(dns.ReceiveTimeout);
  Edit_DNSKeywords->setText(ToQ(dns.Keyword));
}

void TDnsItemPage::Build(TbaseMonitorItem& item) const {
  auto& dns = dynamic_cast<TDnsMonitorItem&>(item);
  dns.Host = FromQ(Edit_DNSServer->text());
  dns.DomainName = FromQ(Edit_DNSDomain->text());
  // Goes through GetDnsQueryType, so an item saved with no entry chosen stores the type at index
  // 0.
  dns.QueryType = GetDnsQueryType();
  dns.ReceiveTimeout = ud_DnsTimeout->value();
  dns.Keyword = FromQ(Edit_DNSKeywords->text());
}

}  // namespace ui
