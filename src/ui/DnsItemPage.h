#pragma once
// The item editor's page of the DNS kind (tsDNSDetail): the server to ask,
// the question (domain and record type), the waiting time and the keyword
// the answer must contain.

#include "net/DnsClient.h"
#include "ui/ItemPage.h"

class QComboBox;
class QLineEdit;

namespace ui {

class TUpDown;

class TDnsItemPage : public TItemPage {
  Q_OBJECT

 public:
  explicit TDnsItemPage(QWidget* parent = nullptr);

  void Fill(const TbaseMonitorItem& item) override;
  // An item saved with no record type chosen asks for A.
  void Build(TbaseMonitorItem& item) const override;

  // The record type of the chosen entry, A when none is chosen.
  net::DnsType GetDnsQueryType() const;
  void SetDnsQueryType(net::DnsType type);

  QLineEdit* Edit_DNSServer = nullptr;
  QLineEdit* Edit_DNSDomain = nullptr;
  QComboBox* cbDNSQueryType = nullptr;  // starts with no entry chosen
  TUpDown* ud_DnsTimeout = nullptr;
  QLineEdit* Edit_DNSKeywords = nullptr;
};

}  // namespace ui
