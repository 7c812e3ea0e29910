#pragma once
// Items files for the benchmark: many items of one kind.

#include <string>

namespace bench {

struct ItemSpec {
  int ServiceType = 0;
  std::string Host;
  std::string ExtraKeys;  // kind keys, "key=value\r\n" lines
  int Interval = 1;
  bool RunOnStartUp = true;
};

ItemSpec HttpItem(const std::string& url);
ItemSpec PingItem(const std::string& host);
ItemSpec DnsItem(const std::string& server, const std::string& name);

// "b00042"
std::string ItemName(int index);
// Writes DIR/Ostravue/MonitorItems.txt with `count` copies of `item`.
void WriteItemsFile(const std::string& dataDir, const ItemSpec& item, int count);

}  // namespace bench
