#include "history/ItemCellText.h"

#include <fmt/format.h>

#include <algorithm>

#include "engine/ItemTexts.h"
#include "engine/UnitMonitorItems.h"

namespace {

// "URL: " and the like: what the kind's Host holds; nothing for a kind
// nobody registered.
std::string HintPrefix(int serviceType) {
  const TItemKindPtr kind = FindItemKind(serviceType);
  return kind && !kind->HostLabel.empty() ? kind->HostLabel + ": " : std::string();
}

unsigned char FoldUpper(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 'a' && byte <= 'z' ? static_cast<unsigned char>(byte - 'a' + 'A') : byte;
}

}  // namespace

TItemRowValues ItemRowValues(const TbaseMonitorItem& item, double failRate) {
  return {item.Name, item.ServiceType, item.Host, item.Interval, failRate};
}

std::string ItemCellText(const TItemRowValues& row, int column) {
  switch (column) {
    case ColName:
      return std::string(row.Name);
    case ColKind:
      return ServiceTypeName(row.ServiceType);
    case ColTarget:
      return MaskHostSecrets(row.Host);
    case ColInterval:
      return fmt::format("{} sec.", row.Interval);
    case ColFailRate:
      return fmt::format("{:.4f}%", row.FailRate);
    default:
      return {};
  }
}

std::string ItemHint(const TItemRowValues& row) {
  return HintPrefix(row.ServiceType) + MaskHostSecrets(row.Host);
}

TItemStateIcon ItemStateIcon(std::uint8_t state, std::uint8_t lastStatus) {
  switch (state) {
    case TbaseMonitorItem::StateRunning:
      return lastStatus == 0 ? TItemStateIcon::RunningOk : TItemStateIcon::RunningFailed;
    case TbaseMonitorItem::StatePaused:
      return TItemStateIcon::Paused;
    default:
      return TItemStateIcon::Stopped;
  }
}

int CompareItemText(std::string_view a, std::string_view b) {
  const std::size_t common = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < common; ++i) {
    const int diff = int{FoldUpper(a[i])} - int{FoldUpper(b[i])};
    if (diff != 0) return diff;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}
