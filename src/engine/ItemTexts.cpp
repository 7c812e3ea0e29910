#include "engine/ItemTexts.h"

#include "engine/UnitMonitorItems.h"
#include "platform/TextUtil.h"

namespace {

constexpr std::string_view Mask = "****";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// The end of an ODBC attribute value starting at `pos`: a value in braces
// runs to the closing brace ("}}" stands for one brace inside), any other to
// the next ';'.
std::size_t ValueEnd(std::string_view text, std::size_t pos) {
  std::size_t p = pos;
  while (p < text.size() && text[p] == ' ') ++p;
  if (p < text.size() && text[p] == '{') {
    for (++p; p < text.size(); ++p) {
      if (text[p] != '}') continue;
      if (p + 1 < text.size() && text[p + 1] == '}') {
        ++p;
        continue;
      }
      const std::size_t semicolon = text.find(';', p);
      return semicolon == std::string_view::npos ? text.size() : semicolon;
    }
    return text.size();
  }
  const std::size_t semicolon = text.find(';', pos);
  return semicolon == std::string_view::npos ? text.size() : semicolon;
}

std::string MaskConnectionString(std::string_view text) {
  std::string out;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t eq = text.find('=', pos);
    const std::size_t semicolon = text.find(';', pos);
    if (eq == std::string_view::npos || (semicolon != std::string_view::npos && semicolon < eq)) {
      // A part without "=": copy it up to and including its ';'.
      const std::size_t end = semicolon == std::string_view::npos ? text.size() : semicolon + 1;
      out.append(text.substr(pos, end - pos));
      pos = end;
      continue;
    }
    const std::size_t end = ValueEnd(text, eq + 1);
    const std::string_view key = Trim(text.substr(pos, eq - pos));
    out.append(text.substr(pos, eq + 1 - pos));
    if (EqualsNoCaseAscii(key, "PWD") || EqualsNoCaseAscii(key, "Password")) {
      out.append(Mask);
    } else {
      out.append(text.substr(eq + 1, end - eq - 1));
    }
    if (end < text.size()) out += ';';
    pos = end + 1;
  }
  return out;
}

std::string MaskUrlPassword(std::string text) {
  const std::size_t scheme = text.find("://");
  if (scheme == std::string::npos) return text;
  const std::size_t authority = scheme + 3;
  std::size_t authorityEnd = text.find_first_of("/?#", authority);
  if (authorityEnd == std::string::npos) authorityEnd = text.size();
  const std::size_t at = text.rfind('@', authorityEnd);
  if (at == std::string::npos || at < authority) return text;
  const std::size_t colon = text.find(':', authority);
  if (colon == std::string::npos || colon > at) return text;
  return text.replace(colon + 1, at - colon - 1, Mask);
}

}  // namespace

std::string ServiceTypeName(int serviceType) {
  const TItemKindPtr kind = FindItemKind(serviceType);
  return kind ? kind->Name : std::to_string(serviceType);
}

std::string MaskHostSecrets(std::string_view host) {
  return MaskUrlPassword(MaskConnectionString(host));
}
