#pragma once
// ODBC connection strings as an operator types them. The item editor keeps
// the string in a multi-line memo, so it may arrive with line breaks and
// blanks between its pairs; drivers would take those as part of the next
// key's name ("\r\n  Database") and fail every check.

#include <string>
#include <string_view>

namespace net {

// Splits on ";" outside "{...}" values ("}}" inside braces is a literal
// "}"), trims blanks and line breaks from both ends of each "key=value"
// pair, drops empty pairs and joins the rest with ";". A braced value is
// kept exactly as typed, line breaks and all.
std::string NormalizeConnectionString(std::string_view text);

}  // namespace net
