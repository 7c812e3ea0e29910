/*
 * Builds item descriptions for HTTP, ping and DNS checks, and writes an items file holding many
 * copies of one of them. Sections are named b00000 upward, use CRLF line endings, and all share
 * the same settings and extra keys.
 */
#include "ItemsFile.h"

#include <sys/stat.h>

#include <cstdio>

#include "support/ChildProcess.h"

namespace bench {

ItemSpec HttpItem(const std::string& url) { return {0, url, "", 1, true}; }
ItemSpec PingItem(const std::string& host) { return {5, host, "", 1, true}; }
ItemSpec DnsItem(const std::string& server, const std::string& name) {
  return {6, server, "dns_DomainName=" + name + "\r\ndns_QueryType=0\r\ndns_Keyword=192.0.2.1\r\n", 1, true};
}

std::string ItemName(int index) {
  char buf[16];
  // Zero-padded to five digits; indexes above 99999 just grow longer.
  std::snprintf(buf, sizeof buf, "b%05d", index);
  return buf;
}

void WriteItemsFile(const std::string& dataDir, const ItemSpec& item, int count) {
  const std::string folder = dataDir + "/Ostravue";
  // Failures here, including a folder that already exists, are ignored.
  mkdir(folder.c_str(), 0700);
  mkdir((folder + "/logs").c_str(), 0700);
  std::string text;
  text.reserve(static_cast<std::size_t>(count) * 160);
  for (int i = 0; i < count; ++i) {
    text += "[" + ItemName(i) + "]\r\n";
    text += "ServiceType=" + std::to_string(item.ServiceType) + "\r\n";
    text += "Host=" + item.Host + "\r\n";
    text += "Interval=" + std::to_string(item.Interval) + "\r\n";
    text += std::string("RunOnStartUp=") + (item.RunOnStartUp ? "1" : "0") + "\r\n";
    text += item.ExtraKeys;
    // A blank line ends each section.
    text += "\r\n";
  }
  testsupport::WriteTextFile(folder + "/MonitorItems.txt", text);
}

}  // namespace bench
