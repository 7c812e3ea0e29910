#include "net/TextDecoding.h"

#include <iconv.h>

#include <cerrno>

#include "platform/TextUtil.h"

namespace net {
namespace {

constexpr std::size_t kMetaSearchBytes = 1024;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";  // U+FFFD in UTF-8

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = ToLowerAscii(c);
  return out;
}

bool IsCharsetChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == ':';
}

// The value after the first "charset" (then "=", blanks and a quote
// allowed) in `text`, which is already in lower case; empty when none.
std::string CharsetAfter(std::string_view text) {
  for (auto at = text.find("charset"); at != std::string_view::npos;
       at = text.find("charset", at + 1)) {
    std::size_t i = at + 7;
    while (i < text.size() && text[i] == ' ') ++i;
    if (i >= text.size() || text[i] != '=') continue;
    ++i;
    while (i < text.size() && (text[i] == ' ' || text[i] == '"' || text[i] == '\'')) ++i;
    std::size_t end = i;
    while (end < text.size() && IsCharsetChar(text[end])) ++end;
    if (end > i) return std::string(text.substr(i, end - i));
  }
  return {};
}

// The charset named by a <meta> tag in the head of the page.
std::string MetaCharset(std::string_view body) {
  const std::string head = Lower(body.substr(0, kMetaSearchBytes));
  for (auto at = head.find("<meta"); at != std::string::npos; at = head.find("<meta", at + 1)) {
    const auto close = head.find('>', at);
    const std::string found = CharsetAfter(std::string_view(head).substr(at, close - at));
    if (!found.empty()) return found;
  }
  return {};
}

// Labels that pages use for a wider set than they name, as browsers read
// them; iconv knows the rest by their own names.
std::string IconvName(const std::string& charset) {
  if (charset == "iso-8859-1" || charset == "latin1" || charset == "us-ascii" || charset == "ascii")
    return "WINDOWS-1252";
  if (charset == "gb2312" || charset == "x-gbk") return "GBK";
  return charset;
}

class Converter {
 public:
  explicit Converter(const std::string& from) : Cd_(iconv_open("UTF-8", from.c_str())) {}
  ~Converter() {
    if (Valid()) iconv_close(Cd_);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool Valid() const { return Cd_ != reinterpret_cast<iconv_t>(-1); }

  std::string Convert(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 2);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    char buffer[4096];
    while (inLeft > 0) {
      char* to = buffer;
      std::size_t toLeft = sizeof buffer;
      const std::size_t rc = iconv(Cd_, &in, &inLeft, &to, &toLeft);
      out.append(buffer, static_cast<std::size_t>(to - buffer));
      if (rc != static_cast<std::size_t>(-1) || errno == E2BIG) continue;
      // EILSEQ: a byte that starts no character here; EINVAL: a character
      // cut off at the end (a body cut at its limit). Mark it and go on.
      out += kReplacement;
      if (errno == EINVAL) break;
      ++in;
      --inLeft;
    }
    char* to = buffer;
    std::size_t toLeft = sizeof buffer;
    iconv(Cd_, nullptr, nullptr, &to, &toLeft);  // the end of a stateful encoding
    out.append(buffer, static_cast<std::size_t>(to - buffer));
    return out;
  }

 private:
  iconv_t Cd_;
};

}  // namespace

std::string ResponseCharset(std::string_view contentType, std::string_view body) {
  std::string charset = CharsetAfter(Lower(contentType));
  if (charset.empty()) charset = MetaCharset(body);
  return charset;
}

std::string DecodeToUtf8(std::string_view bytes, std::string_view charset) {
  const std::string name = IconvName(Lower(charset));
  if (name.empty() || name == "utf-8" || name == "utf8") return std::string(bytes);
  Converter converter(name);
  if (!converter.Valid()) return std::string(bytes);
  return converter.Convert(bytes);
}

}  // namespace net
