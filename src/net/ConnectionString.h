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

// What the connection-string builder asks for. Empty fields are left out.
struct OdbcConnectionFields {
  std::string DataSource;  // a configured data source, or
  std::string Driver;      // an installed driver
  std::string Server;
  std::string Port;
  std::string Database;
  std::string User;
  std::string Password;
  std::string Extra;  // further "key=value" pairs, ";" between them
};

// "DSN=NAME" or "Driver={NAME}", then Server, Port, Database, Uid, Pwd and
// the extra pairs, joined by ";". A value that holds ";", a brace, or blanks
// at either end is put in braces ("}" doubled), so it reaches the driver as
// typed.
std::string ComposeConnectionString(const OdbcConnectionFields& fields);

}  // namespace net
