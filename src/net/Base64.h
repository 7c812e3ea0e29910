#pragma once
// Base64 (RFC 4648, standard alphabet, padded, no line breaks), as SMTP
// AUTH LOGIN and MIME encoded words use it.

#include <string>
#include <string_view>

namespace net {

std::string Base64(std::string_view data);

}  // namespace net
