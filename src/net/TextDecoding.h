#pragma once
// The text of a web page, whatever its character set. Keywords are typed and
// stored in UTF-8, so a page in GBK, Big5 or Windows-1252 is turned into
// UTF-8 before it is searched. glibc's iconv does the conversion.

#include <string>
#include <string_view>

namespace net {

// The character set a response names: the "charset" parameter of its
// Content-Type header, else the one a <meta charset="..."> or
// <meta http-equiv="Content-Type" content="...; charset=..."> tag names in
// the first 1,024 bytes of the body; empty when neither does.
std::string ResponseCharset(std::string_view contentType, std::string_view body);

// `bytes` in `charset` as UTF-8. Bytes that are not valid in the charset
// become U+FFFD. An empty or unknown charset, or UTF-8 itself, leaves the
// bytes as they are (taken as UTF-8).
std::string DecodeToUtf8(std::string_view bytes, std::string_view charset);

}  // namespace net
